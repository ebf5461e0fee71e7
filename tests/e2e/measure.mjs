// Measures the web app on loopback: the round trip of one action (a keypad press, a
// calculation) and, in headless chromium with an empty cache each time, the page's first
// usable screen with the bytes it loads, beside a bare static file of the same server.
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
// Only the calculation's own round trip is timed; going back to the input page is not.
const calculations = [];
for (let i = 0; i < 30; i++) {
  const start = performance.now();
  const state = await act('calculate', 'tappedCalculateButton');
  calculations.push(performance.now() - start);
  for (const alert of state.effects.alerts) await act('platform', 'tapAlert', { id: alert.id, index: 0 });
  for (const sheet of state.effects.sheets) await act('rating', 'cancel');
  await act('pages', 'selectPage', { index: 0 });
}
summary('calculate round trip (a=5, b=8, c=7)', calculations);

const browser = await launchBrowser();

// One load in a fresh tab with an empty cache: what a first visit costs.
async function coldLoad(path, ready) {
  const page = await browser.context.newPage();
  const session = await browser.context.newCDPSession(page);
  await session.send('Network.clearBrowserCache');
  await page.goto(new URL(path, server.url).href, { waitUntil: 'domcontentloaded' });
  const result = await page.evaluate(ready);
  await page.close();
  return result;
}

// The app is usable once it has drawn the first state it was sent, and on the screen once
// the browser has painted it (the toolbar's title, timed by Element Timing).
const appReady = () => new Promise((resolve) => {
  const paints = [];
  new PerformanceObserver((list) => paints.push(...list.getEntries()))
    .observe({ type: 'element', buffered: true });
  const check = () => {
    const mark = performance.getEntriesByName('tavo-first-draw')[0];
    const painted = mark && paints.find((entry) => entry.identifier === 'first-screen');
    if (!painted) return setTimeout(check, 5);
    const entries = [performance.getEntriesByType('navigation')[0], ...performance.getEntriesByType('resource')]
      .filter((entry) => entry.responseEnd <= painted.startTime);
    resolve({
      time: mark.startTime,
      painted: painted.startTime,
      bytes: entries.reduce((sum, entry) => sum + (entry.transferSize || 0), 0),
      files: entries.length,
    });
  };
  check();
});
// A file of the same server shown as it is: the floor any page of this server stands on.
// Its paint is the browser's first paint of the file.
const bareReady = () => new Promise((resolve) => {
  const check = () => {
    const navigation = performance.getEntriesByType('navigation')[0];
    const paint = performance.getEntriesByName('first-paint')[0];
    if (!navigation || navigation.loadEventEnd === 0 || !paint) return setTimeout(check, 5);
    resolve({ time: navigation.loadEventEnd, painted: paint.startTime, bytes: navigation.transferSize, files: 1 });
  };
  check();
});

const app = [];
const bare = [];
for (let i = 0; i < 11; i++) {
  bare.push(await coldLoad('/styles/app.css', bareReady));
  app.push(await coldLoad('/', appReady));
}
summary('bare static file, cold load', bare.map((load) => load.time));
summary('bare static file painted, cold load', bare.map((load) => load.painted));
summary('first usable screen, cold load', app.map((load) => load.time));
summary('first usable screen painted, cold load', app.map((load) => load.painted));
console.log(`first load: ${app[0].files} requests, ${(app[0].bytes / 1024).toFixed(0)} KiB transferred before the first screen was painted`);
await browser.close();
await server.stop();
removeDataDir(dataDir);
