// Draws the solved triangle a=5, b=8, c=7 at phone size and saves the picture the README
// shows. Run on purpose (scripts/screenshot), never by the tests.
// Usage: node tests/e2e/screenshot.mjs [output.png] [light|dark]
import { join } from 'node:path';
import { repo, makeDataDir, removeDataDir, startServer, launchBrowser, settled } from './harness.mjs';

const output = process.argv[2] || join(repo, 'docs', 'screenshot.png');
const colorScheme = process.argv[3] === 'dark' ? 'dark' : 'light';
const dataDir = makeDataDir();
const server = await startServer(dataDir);
const browser = await launchBrowser({ colorScheme });
try {
  const page = await browser.context.newPage();
  await page.goto(server.url, { waitUntil: 'domcontentloaded' });
  await settled(page);
  // The first start asks for the privacy notice and shows the introduction.
  for (let i = 0; i < 12; i++) {
    const alert = page.getByRole('alertdialog');
    const intro = page.getByRole('dialog', { name: 'Introduction' });
    if (await alert.count() > 0) await alert.getByRole('button').last().click();
    else if (await intro.count() > 0) await intro.getByRole('button').last().click();
    else break;
    await settled(page);
  }
  for (const [key, text] of [['a', '5'], ['b', '8'], ['c', '7']]) {
    await page.locator(`input[data-key="${key}"]`).click();
    await page.getByRole('button', { name: text, exact: true }).click();
    await settled(page);
  }
  await page.getByRole('button', { name: 'Calculate' }).click();
  await page.locator('#page-1:not([hidden]) .step').first().waitFor();
  await settled(page);
  await page.screenshot({ path: output });
  console.log(`wrote ${output}`);
} finally {
  await browser.close();
  await server.stop();
  removeDataDir(dataDir);
}
