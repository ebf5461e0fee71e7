// Measures the web app on loopback: the round trip of one action (a keypad press, a
// calculation) and the page's first render in headless chromium with the bytes it loads.
// Usage: TAVO_BIN=build/release/src/app/tavo node tests/e2e/measure.mjs
import { startServer, launchBrowser, makeDataDir, removeDataDir } from './harness.mjs';

const dataDir = makeDataDir();
const server = await startServer(dataDir);

async function act(target, action, args = {}) {
  const response = await fetch(new URL('/api/ui/action', server.url), {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ target, action, args }),
  });
  if (!response.ok) throw new Error(`${target}.${action}: ${response.status}`);
  return response.json();
}

function summary(name, times) {
  const sorted = [...times].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  console.log(`${name}: n=${sorted.length} median=${at(0.5).toFixed(2)} ms p95=${at(0.95).toFixed(2)} ms`);
}

async function timed(count, run) {
  const times = [];
  for (let i = 0; i < count; i++) {
    const start = performance.now();
    await run(i);
    times.push(performance.now() - start);
  }
  return times;
}

const first = await (await fetch(new URL('/api/ui', server.url))).json();
for (const alert of first.effects.alerts) await act('platform', 'tapAlert', { id: alert.id, index: 0 });
for (const sheet of first.effects.sheets) await act('introduction', 'close', { identifier: sheet.identifier });

await act('calculate', 'textFieldShouldBeginEditing', { key: 'a' });
summary('keypad press round trip', await timed(200, async (i) => {
  await act('calculate', i % 2 ? 'tappedDeleteButton' : 'tappedKeypadButtonWithValue', { value: '5' });
}));

for (const [key, value] of [['a', '5'], ['b', '8'], ['c', '7']]) {
  await act('calculate', 'textFieldShouldBeginEditing', { key });
  await act('calculate', 'tappedKeypadButtonWithValue', { value });
}
summary('calculate round trip (a=5, b=8, c=7)', await timed(30, async () => {
  const state = await act('calculate', 'tappedCalculateButton');
  for (const alert of state.effects.alerts) await act('platform', 'tapAlert', { id: alert.id, index: 0 });
  for (const sheet of state.effects.sheets) await act('rating', 'cancel');
  await act('pages', 'selectPage', { index: 0 });
}));

const browser = await launchBrowser();
const renders = [];
let bytes = 0;
for (let i = 0; i < 5; i++) {
  const page = await browser.context.newPage();
  await page.goto(server.url, { waitUntil: 'domcontentloaded' });
  const result = await page.evaluate(() => new Promise((resolve) => {
    const check = () => {
      const mark = performance.getEntriesByName('tavo-first-draw')[0];
      if (!mark) return setTimeout(check, 10);
      const resources = performance.getEntriesByType('resource');
      const navigation = performance.getEntriesByType('navigation')[0];
      const loaded = [navigation, ...resources].reduce((sum, entry) => sum + (entry.encodedBodySize || 0), 0);
      resolve({ firstDraw: mark.startTime, bytes: loaded, files: resources.length + 1 });
    };
    check();
  }));
  renders.push(result.firstDraw);
  bytes = result.bytes;
  if (i === 0) console.log(`page loads ${result.files} files, ${(result.bytes / 1024).toFixed(0)} KiB`);
  await page.close();
}
summary('first render in headless chromium (cache allowed after the first)', renders);
console.log(`bytes of the last load: ${(bytes / 1024).toFixed(0)} KiB`);
await browser.close();
await server.stop();
removeDataDir(dataDir);
