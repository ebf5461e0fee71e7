// Starts `tavo serve` on a free port with a data folder of its own and drives the page in
// Debian's chromium, headless.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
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

const axeSource = readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

// The serious and critical findings of axe-core on what the page shows now, as
// "rule: element" lines. axe runs inside the page, brought in through the debugging
// protocol, so the page's own script policy stays as it is.
export async function axeFindings(page) {
  if (!await page.evaluate(() => Boolean(window.axe))) await page.evaluate(axeSource);
  const violations = await page.evaluate(async () => (await window.axe.run(document, {
    resultTypes: ['violations'],
  })).violations.map(({ id, impact, nodes }) => ({ id, impact, targets: nodes.map((node) => node.target.join(' ')) })));
  return violations
    .filter((violation) => violation.impact === 'serious' || violation.impact === 'critical')
    .flatMap((violation) => violation.targets.map((target) => `${violation.id}: ${target}`));
}

// The findings in the light and then the dark appearance; the page is left light.
export async function axeFindingsLightAndDark(page) {
  const findings = [];
  for (const [colorScheme, toolbar] of [['light', '#fa693b'], ['dark', '#af4929']]) {
    await page.emulateMedia({ colorScheme });
    await page.waitForFunction((hex) => getComputedStyle(document.documentElement)
      .getPropertyValue('--theme-102').trim() === hex, toolbar);
    await settled(page);
    findings.push(...(await axeFindings(page)).map((finding) => `${colorScheme} ${finding}`));
  }
  await page.emulateMedia({ colorScheme: 'light' });
  await page.waitForFunction(() => getComputedStyle(document.documentElement)
    .getPropertyValue('--theme-102').trim() === '#fa693b');
  await settled(page);
  return findings;
}
