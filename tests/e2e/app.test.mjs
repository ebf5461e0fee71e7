// The app in the browser, as a user meets it: first start, a solved triangle with its steps
// and drawing, refused input, exact fractions, units, search, the menu, the history across a
// server restart, and the rating prompt.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import {
  repo, makeDataDir, removeDataDir, startServer, launchBrowser, settled, axeFindingsLightAndDark,
} from './harness.mjs';

let dataDir;
let server;
let browser;
let page;

async function open() {
  page = await browser.context.newPage();
  page.setDefaultTimeout(10000);
  page.on('pageerror', (error) => assert.fail(`page error: ${error.message}`));
  await page.goto(server.url, { waitUntil: 'domcontentloaded' });
  await settled(page);
}

async function tap(locator) {
  try {
    await locator.click();
  } catch (error) {
    await page.screenshot({ path: join(repo, 'build', 'e2e-failure.png') }).catch(() => {});
    throw error;
  }
  await settled(page);
}

async function type(key, text) {
  await tap(page.locator(`input[data-key="${key}"]`));
  for (const character of [...text]) {
    await tap(page.getByRole('button', { name: character, exact: true }));
  }
}

async function clearAll() {
  await tap(page.getByRole('button', { name: 'Clear all inputs' }));
}

async function acceptAlerts() {
  for (let i = 0; i < 5; i++) {
    const dialog = page.getByRole('alertdialog');
    if (await dialog.count() === 0) return;
    await tap(dialog.getByRole('button').last());
  }
}

// What is drawn, without the MathML that KaTeX keeps for screen readers.
async function stepTexts() {
  return page.locator('#page-1 .step').evaluateAll((steps) => steps.map((step) =>
    [...step.querySelectorAll('.step-title, .katex-html')].map((part) => part.textContent).join(' ')));
}

// The marks' colours in plain rgb(), however the style sheet mixed them.
async function markColors() {
  // In one go: the page may draw again between a query and a later read.
  const colors = await page.evaluate(() => [...document.querySelectorAll('.input-row.marked .field')]
    .map((field) => getComputedStyle(field).borderBottomColor));
  return colors.map((color) => {
    const mixed = color.match(/^color\(srgb ([\d.]+) ([\d.]+) ([\d.]+)/);
    return mixed ? `rgb(${mixed.slice(1).map((part) => Math.round(Number(part) * 255)).join(', ')})` : color;
  });
}

// No serious or critical accessibility finding on the screen shown, light or dark.
async function assertAccessible(screen) {
  assert.deepEqual(await axeFindingsLightAndDark(page), [], screen);
}

async function unitOf(key) {
  return page.locator(`.input-row:has(input[data-key="${key}"]) .unit`).textContent();
}

before(async () => {
  dataDir = makeDataDir();
  server = await startServer(dataDir);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.stop();
  removeDataDir(dataDir);
});

test('first start shows the privacy notice over the introduction', async () => {
  await open();
  const privacy = page.getByRole('alertdialog');
  await privacy.waitFor();
  // In one go, as a state drawn between finding the notice and asking would leave its old copy.
  assert.ok(await page.evaluate(() => document.querySelector('[role="alertdialog"]')
    ?.contains(document.activeElement)), 'the notice takes the focus');
  await assertAccessible('privacy notice');
  await acceptAlerts();
  assert.equal(await page.getByRole('alertdialog').count(), 0);
  const intro = page.getByRole('dialog', { name: 'Introduction' });
  await intro.waitFor();
  await assertAccessible('introduction');
  const texts = new Set();
  for (let i = 0; i < 10 && await intro.count() > 0; i++) {
    texts.add(await intro.locator('.intro-text').textContent());
    assert.match(await intro.getByRole('img').getAttribute('aria-label'), /triangle/i, 'a picture per page');
    await tap(intro.getByRole('button').last());
  }
  assert.equal(await intro.count(), 0);
  assert.ok(texts.size >= 3, `${texts.size} introduction pages`);
});

test('solves a=5, b=8, c=7 typed on the keypad', async () => {
  await clearAll();
  await assertAccessible('input');
  assert.equal(await page.locator('input[data-key="a"]').getAttribute('inputmode'), 'none');
  await type('a', '5');
  await type('b', '8');
  await type('c', '7');
  assert.equal(await page.locator('input[data-key="a"]').inputValue(), '5');
  await tap(page.getByRole('button', { name: 'Calculate' }));
  await acceptAlerts();
  await page.locator('#page-1:not([hidden]) .step').first().waitFor();
  assert.equal(await page.getByRole('tab', { selected: true }).getAttribute('id'), 'tab-1');

  const steps = await stepTexts();
  assert.ok(steps.length > 10, `only ${steps.length} steps`);
  assert.equal(await page.locator('#page-1 .katex-error').count(), 0);
  assert.equal(await page.locator('#page-1 .step math').count(), steps.length, 'MathML kept for screen readers');
  const text = steps.join('\n');
  assert.match(text, /a=5/);
  assert.ok(steps.every((step) => step.trim().length > 0), 'every step shows something');
  assert.match(text, /60/, 'gamma... one angle of this triangle is 60°');
  assert.doesNotMatch(text, /\\(frac|text|alpha|cdot)/, 'no raw LaTeX');

  // Wide formulas scroll sideways inside their row, and the keyboard reaches them.
  const formulas = await page.evaluate(() => [...document.querySelectorAll('#page-1 .step-formula')]
    .map((element) => ({
      wide: element.scrollWidth > element.clientWidth + 1,
      cut: element.scrollHeight > element.clientHeight + 1,
      reachable: element.tabIndex === 0,
    })));
  assert.ok(formulas.some((formula) => formula.wide), 'a formula wider than the phone');
  assert.deepEqual(formulas.filter((formula) => formula.wide && !formula.reachable), []);
  assert.deepEqual(formulas.filter((formula) => formula.cut), [], 'nothing is cut off');
  const wide = page.locator('#page-1 .step-formula[tabindex="0"]').first();
  await wide.focus();
  await page.keyboard.press('ArrowRight');
  await page.waitForFunction((element) => element.scrollLeft > 0, await wide.elementHandle());

  const sides = await page.locator('#page-1 svg.chart g.side').evaluateAll((groups) =>
    groups.map((group) => [group.dataset.name, group.querySelector('text').textContent]));
  assert.deepEqual(sides.map(([name]) => name).sort(), ['a', 'b', 'c']);
  assert.ok(sides.some(([, label]) => /^a = 5/.test(label)), JSON.stringify(sides));
  await assertAccessible('result');

  await tap(page.locator('#page-1').getByRole('button', { name: 'Help' }));
  const manual = page.getByRole('dialog', { name: /Assistance|Help/ });
  await manual.waitFor();
  assert.match(await manual.getByRole('img').getAttribute('aria-label'), /sides a, b, c .*heights/);
  await assertAccessible('manual');
  await tap(manual.getByRole('button', { name: 'Close help' }));

  // Opened again on the result, the page draws before its typesetter has loaded: once it
  // counts as settled, every step is typeset in place and wide ones are reachable.
  const formulaCount = await page.locator('#page-1 .step-formula').count();
  const first = page;
  await open();
  const again = await page.evaluate(() => ({
    waiting: document.querySelectorAll('.formula-waiting').length,
    steps: [...document.querySelectorAll('#page-1 .step-formula')].map((element) => ({
      typeset: element.querySelector('.katex math') !== null,
      wideButUnreachable: element.scrollWidth > element.clientWidth + 1 && element.tabIndex !== 0,
    })),
  }));
  await page.close();
  page = first;
  assert.equal(again.waiting, 0);
  assert.equal(again.steps.length, formulaCount);
  assert.deepEqual(again.steps.filter((step) => !step.typeset || step.wideButUnreachable), []);
});

test('the bars and the menu take the theme colours of the appearance', async () => {
  const colors = () => page.evaluate(() => ['.toolbar', '.tabs', '.side-menu', '.menu-title']
    .map((selector) => getComputedStyle(document.querySelector(selector)).backgroundColor));
  assert.deepEqual(await colors(),
    ['rgb(250, 105, 59)', 'rgb(191, 54, 13)', 'rgb(250, 105, 59)', 'rgb(135, 0, 0)']);
  await page.emulateMedia({ colorScheme: 'dark' });
  await page.waitForFunction(() => getComputedStyle(document.querySelector('.toolbar')).backgroundColor
    === 'rgb(175, 73, 41)');
  assert.deepEqual(await colors(),
    ['rgb(175, 73, 41)', 'rgb(134, 37, 9)', 'rgb(175, 73, 41)', 'rgb(95, 0, 0)']);
  await page.emulateMedia({ colorScheme: 'light' });
  await settled(page);
});

test('an impossible triangle marks its rows and says why', async () => {
  await tap(page.getByRole('tab', { name: /Input/ }));
  await clearAll();
  await type('a', '1');
  await type('b', '2');
  await type('c', '10');
  await tap(page.getByRole('button', { name: 'Calculate' }));
  const marked = await page.locator('.input-row.marked input').evaluateAll((fields) =>
    fields.map((field) => field.dataset.key));
  assert.ok(marked.length >= 1, 'rows are marked');
  const errors = await page.locator('.error-line').allTextContents();
  assert.equal(errors.length, marked.length);
  const notice = (await page.locator('.notice').first().textContent()).trim();
  for (const error of errors) {
    assert.equal(error, notice, 'the row says what the notice says');
    assert.doesNotMatch(error, /§|MustBe/, 'words, not the error key');
  }
  assert.equal(await page.locator('input[aria-invalid="true"]').count(), marked.length);
  await assertAccessible('input with marked rows');
  assert.deepEqual(await markColors(), new Array(marked.length).fill('rgb(255, 59, 48)'), 'red');

  // Too few values mark every row orange, in dark mode in its dark form.
  await clearAll();
  await tap(page.getByRole('button', { name: 'Calculate' }));
  const orange = await markColors();
  assert.ok(orange.length > 3 && orange.every((color) => color === 'rgb(255, 149, 0)'), orange.join());
  await page.emulateMedia({ colorScheme: 'dark' });
  await settled(page);
  assert.equal((await markColors())[0], 'rgb(255, 159, 10)');
  await page.emulateMedia({ colorScheme: 'light' });
  await settled(page);
});

test('the keypad reads like a calculator, at phone width and in a desktop window', async () => {
  // In one go: a state arriving between the query and the measuring (a notice running out)
  // would leave detached buttons, all at the top.
  const rows = () => page.evaluate(() => {
    const lines = new Map();
    for (const button of document.querySelectorAll('.keypad button')) {
      const { top } = button.getBoundingClientRect();
      const line = [...lines.keys()].find((y) => Math.abs(y - top) < 4) ?? top;
      lines.set(line, [...(lines.get(line) || []), button.getAttribute('aria-label')]);
    }
    return [...lines.entries()].sort((a, b) => a[0] - b[0]).map(([, labels]) => labels.join(' '));
  });
  await tap(page.getByRole('tab', { name: /Input/ }));
  const expected = ['π e / - ( ) Delete', '7 8 9 Calculate', '4 5 6', '1 2 3', '0 .'];
  assert.deepEqual(await rows(), expected);
  await page.setViewportSize({ width: 1280, height: 800 });
  assert.deepEqual(await rows(), expected);
  await page.setViewportSize({ width: 390, height: 844 });

  // Hardware keys type through the same keypad.
  await clearAll();
  await tap(page.locator('input[data-key="a"]'));
  await page.keyboard.type('4.5');
  await settled(page);
  await page.keyboard.press('Backspace');
  await settled(page);
  assert.equal(await page.locator('input[data-key="a"]').inputValue(), '4.');
});

test('with the slider at ∞ results stay exact fractions', async () => {
  await clearAll();
  const slider = page.locator('#decimal-slider');
  const max = await slider.getAttribute('max');
  await slider.fill(max);
  await settled(page);
  assert.equal(await page.locator('.slider-label').textContent(), '∞');
  await type('a', '3');
  await type('b', '4');
  await type('c', '5');
  await tap(page.getByRole('button', { name: 'Calculate' }));
  await acceptAlerts();
  await page.locator('#page-1:not([hidden]) .step').first().waitFor();
  assert.ok(await page.locator('#page-1 .step .mfrac').count() > 0, 'fractions are typeset');
  await tap(page.getByRole('tab', { name: /Input/ }));
  await slider.fill('2');
  await settled(page);
});

test('a new length unit relabels the rows', async () => {
  const before = await unitOf('a');
  await tap(page.getByRole('button', { name: /Length unit/ }));
  const other = page.locator('.popup-row:not(.highlighted)').nth(2);
  await other.waitFor();
  const name = (await other.textContent()).trim();
  await tap(other);
  assert.equal(await page.getByRole('listbox').count(), 0);
  const after = await unitOf('a');
  assert.notEqual(after, before, `picked ${name}`);
  assert.equal(await unitOf('b'), after);
  assert.equal(await unitOf('A'), `${after}2`);
});

test('search narrows the rows', async () => {
  const all = await page.locator('.input-row').count();
  await page.getByRole('searchbox').fill('height');
  await page.waitForFunction((count) => document.querySelectorAll('.input-row').length < count, all);
  await settled(page);
  const left = await page.locator('.input-row .row-title').allTextContents();
  assert.ok(left.length > 0 && left.length < all, left.join(','));
  await page.getByRole('searchbox').fill('');
  await page.waitForFunction((count) => document.querySelectorAll('.input-row').length === count, all);
});

test('the menu opens the history, which survives a restart and reopens an entry', async () => {
  await tap(page.getByRole('button', { name: 'Open menu' }));
  const menu = page.getByRole('navigation', { name: 'Menu' });
  assert.equal(await menu.getAttribute('aria-hidden'), 'false');
  const rows = await menu.getByRole('button').allTextContents();
  assert.ok(rows.length >= 3, rows.join(','));
  await assertAccessible('menu');
  await tap(menu.getByRole('button', { name: /History/i }).first());
  const entries = page.locator('.history-row');
  const count = await entries.count();
  assert.ok(count >= 2, `history: ${await entries.allTextContents()}`);
  const first = await entries.first().textContent();
  await assertAccessible('history');

  await page.close();
  await server.stop();
  server = await startServer(dataDir);
  await open();
  await acceptAlerts();
  await tap(page.getByRole('button', { name: 'Open menu' }));
  await tap(page.getByRole('navigation', { name: 'Menu' }).getByRole('button', { name: /History/i }).first());
  assert.equal(await page.locator('.history-row').count(), count);
  assert.equal(await page.locator('.history-row').first().textContent(), first);

  await tap(page.locator('.history-open').first());
  await acceptAlerts();
  assert.equal(await page.locator('.history').count(), 0);
  const typed = await page.locator('input[data-key]').evaluateAll((fields) =>
    fields.filter((field) => field.value !== '').map((field) => field.dataset.key));
  assert.ok(typed.length >= 3, typed.join(','));
});

test('history rows can be reordered and deleted', async () => {
  // Reopening the entry was the input page's fifth appearance: the rating prompt is up.
  const prompt = page.getByRole('dialog', { name: /rate/i });
  if (await prompt.count() > 0) await tap(prompt.getByRole('button', { name: 'Cancel' }));
  await tap(page.getByRole('button', { name: 'Open menu' }));
  await tap(page.getByRole('navigation', { name: 'Menu' }).getByRole('button', { name: /History/i }).first());
  const texts = () => page.locator('.history-open').allTextContents();
  const start = await texts();
  assert.ok(start.length >= 2);
  await tap(page.getByRole('button', { name: /Edit/ }));
  await tap(page.getByRole('button', { name: 'Move entry 1 down' }));
  const moved = await texts();
  assert.deepEqual(moved.slice(0, 2), [start[1], start[0]]);
  await tap(page.getByRole('button', { name: 'Delete entry 1' }));
  await acceptAlerts();
  const left = await texts();
  assert.equal(left.length, start.length - 1);
  assert.equal(left[0], start[0]);
});

test('the rating prompt comes at the fifth appearance of the input page', async () => {
  await page.close();
  await server.stop();
  removeDataDir(dataDir);
  dataDir = makeDataDir();
  server = await startServer(dataDir);
  await open();
  await acceptAlerts();
  const intro = page.getByRole('dialog', { name: 'Introduction' });
  for (let i = 0; i < 10 && await intro.count() > 0; i++) {
    await tap(intro.getByRole('button').last());
  }
  await type('a', '5');
  await type('b', '8');
  await type('c', '7');
  await tap(page.getByRole('button', { name: 'Calculate' }));
  await acceptAlerts();
  const prompt = page.getByRole('dialog', { name: /rate/i });
  const shownAt = [];
  // The start was the first appearance.
  for (let appearance = 2; appearance <= 6; appearance++) {
    if (await prompt.count() > 0) {
      shownAt.push(appearance - 1);
      break;
    }
    await tap(page.getByRole('tab', { name: /Result/ }));
    await tap(page.getByRole('tab', { name: /Input/ }));
  }
  if (shownAt.length === 0 && await prompt.count() > 0) shownAt.push(6);
  assert.deepEqual(shownAt, [5]);
  await assertAccessible('rating prompt');
  assert.ok(await prompt.evaluate((element) => element.contains(document.activeElement)));
  const send = prompt.getByRole('button', { name: 'Send' });
  assert.ok(await send.isDisabled(), 'nothing to send before a star is chosen');
  await tap(prompt.getByRole('radio', { name: '2 stars' }));
  assert.equal(await prompt.locator('.star.on').count(), 2);
  await tap(send);
  assert.equal(await prompt.count(), 0);
  await acceptAlerts();
});
