// Starts `tavo serve` on a free port with a data folder of its own and drives the page in
// Debian's chromium, headless.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
export const repo = join(here, '..', '..');
const require = createRequire(join(repo, 'web', 'package.json'));
const { chromium } = require('playwright-core');

export const tavoBinary = process.env.TAVO_BIN || join(repo, 'build', 'dev', 'src', 'app', 'tavo');

export function makeDataDir() {
  return mkdtempSync(join(tmpdir(), 'tavo-e2e-'));
}

export function removeDataDir(dir) {
  rmSync(dir, { recursive: true, force: true });
}

// Resolves with {url, stop} once the server prints its address.
export function startServer(dataDir) {
  return new Promise((resolve, reject) => {
    const child = spawn(tavoBinary, ['serve', '--port', '0', '--data-dir', dataDir], {
      env: { ...process.env, TAVO_WEB_DIR: join(repo, 'web'), TAVO_DATA_DIR: join(repo, 'data') },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let output = '';
    const timer = setTimeout(() => reject(new Error(`server did not start: ${output}`)), 15000);
    child.stdout.on('data', (chunk) => {
      output += chunk;
      const match = output.match(/running at (http:\/\/[^ ]+\/)/);
      if (match) {
        clearTimeout(timer);
        resolve({
          url: match[1],
          stop: () => new Promise((done) => {
            child.once('exit', (code, signal) => done({ code, signal }));
            child.kill('SIGTERM');
          }),
        });
      }
    });
    child.stderr.on('data', (chunk) => { output += chunk; });
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`server exited with ${code}: ${output}`));
    });
  });
}

export async function launchBrowser({ colorScheme = 'light' } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'tavo-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    viewport: { width: 390, height: 844 },
    deviceScaleFactor: 2,
    colorScheme,
  });
  return {
    context,
    close: async () => {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Waits until the page has drawn a state at least as new as the last action's.
export async function settled(page) {
  await page.waitForFunction(() => document.getElementById('phone')?.getAttribute('aria-busy') === 'false');
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}
