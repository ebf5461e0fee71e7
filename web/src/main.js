import { fetchState, sendAction, watchVersions } from './api.js';
import { renderApp } from './screens.js';
import { renderOverlays, runEffects } from './overlays.js';
import { applyThemeColors } from './dom.js';
import { fillWaiting, loadKatex, takeWaiting } from './latex.js';

// The page only draws the state it is given and reports taps; every decision is the app's.
// This module runs as soon as it has loaded, while the document may still be on its way: the
// first request goes out at once, the drawing waits for the document. KaTeX comes after the
// first screen, which needs none of it.
const dark = matchMedia('(prefers-color-scheme: dark)');
// The answer to the appearance is the first state to draw; becoming active follows it.
const firstState = sendAction('platform', 'appearance', { dark: dark.matches }).catch(() => null);
const documentReady = new Promise((resolve) => {
  if (document.readyState !== 'loading') return resolve();
  document.addEventListener('DOMContentLoaded', resolve, { once: true });
});
let phone = null;
let state = null;
let drawing = false;
// Formulas on the screen wait for KaTeX, which is on its way.
let typesetting = false;
let katexAsked = false;
let wanted = 0;
let pending = 0;

// aria-busy stays true while a tap is on its way and its state is not drawn yet.
function setBusy() {
  phone.setAttribute('aria-busy', String(pending > 0 || drawing || typesetting || !state));
}

const app = {
  get state() { return state; },
  // Draws the same state again after a change that is the page's own (the pager position).
  redraw() { if (state) show({ ...state }); },
  // Sends one tap and draws the state it leads to.
  async act(target, action, args = {}) {
    pending += 1;
    setBusy();
    try {
      const next = await sendAction(target, action, args);
      if (next) show(next);
      else await refresh();
      return next;
    } catch (error) {
      console.warn(error);
      return null;
    } finally {
      pending -= 1;
      setBusy();
    }
  },
};

function keepFocus() {
  const active = document.activeElement;
  const key = active && active.closest('[data-focus]')?.dataset.focus;
  const scrolls = {};
  for (const element of phone.querySelectorAll('[data-scroll]')) {
    scrolls[element.dataset.scroll] = element.scrollTop;
  }
  return () => {
    for (const element of phone.querySelectorAll('[data-scroll]')) {
      if (element.dataset.scroll in scrolls) element.scrollTop = scrolls[element.dataset.scroll];
    }
    if (!key || phone.querySelector('[data-modal]')) return;
    const again = phone.querySelector(`[data-focus="${CSS.escape(key)}"]`);
    if (again && document.activeElement !== again) again.focus({ preventScroll: true });
  };
}

// A region that scrolls must be reachable by keyboard to be scrolled: it takes the focus
// itself when nothing inside it can.
function markScrollables(root) {
  for (const element of root.querySelectorAll('[data-scroll], .step-formula, .video-tiles, .manual-body, .dialog-message')) {
    const scrolls = element.scrollWidth > element.clientWidth + 1 || element.scrollHeight > element.clientHeight + 1;
    const reachable = element.querySelector('button:not([disabled]), input, a[href], iframe, [tabindex="0"]');
    if (scrolls && !reachable) {
      element.tabIndex = 0;
      if (!element.hasAttribute('role')) element.setAttribute('role', 'group');
      if (!element.hasAttribute('aria-label')) element.setAttribute('aria-label', element.dataset.label || 'Scrolling content');
    }
  }
}

// After the frame being drawn has been painted.
function afterPaint(run) {
  requestAnimationFrame(() => setTimeout(run, 0));
}

function draw() {
  const first = !performance.getEntriesByName('tavo-first-draw').length;
  drawing = false;
  setBusy();
  const restore = keepFocus();
  const fragment = document.createDocumentFragment();
  fragment.append(...renderApp(state, app), ...renderOverlays(state, app));
  phone.replaceChildren(fragment);
  applyThemeColors(state.app?.theme);
  // Measuring the regions forces a layout; the first screen is painted before that.
  if (first) afterPaint(() => markScrollables(phone));
  else markScrollables(phone);
  setBusy();
  restore();
  runEffects(state, app);
  // Formulas drawn before KaTeX had loaded are filled in once it has; the screen counts as
  // ready meanwhile unless one of them is in sight (not on a hidden page or the closed menu).
  if (takeWaiting()) {
    typesetting ||= [...phone.querySelectorAll('.formula-waiting')]
      .some((formula) => !formula.closest('[hidden], [aria-hidden="true"]'));
    setBusy();
    if (!katexAsked) {
      katexAsked = true;
      // What is in sight waits for KaTeX; the rest is painted first.
      if (typesetting) loadKatex().then(fillFormulas);
      else afterPaint(() => loadKatex().then(fillFormulas));
    }
  }
  if (first && !typesetting) performance.mark('tavo-first-draw');
  document.dispatchEvent(new CustomEvent('tavo:drawn', { detail: state.version }));
}

function fillFormulas() {
  katexAsked = false;
  fillWaiting(phone);
  markScrollables(phone);
  if (typesetting && !performance.getEntriesByName('tavo-first-draw').length) {
    performance.mark('tavo-first-draw');
  }
  typesetting = false;
  setBusy();
}

// Later states are drawn at the next frame, so that a burst of them is drawn once; the
// first one at once, where nothing is on the screen yet to be replaced.
function show(next) {
  if (state && next.version < state.version) return;
  const first = !state;
  state = next;
  if (drawing) return;
  if (first) {
    draw();
    return;
  }
  drawing = true;
  setBusy();
  requestAnimationFrame(draw);
}

async function refresh() {
  try {
    show(await fetchState());
  } catch (error) {
    console.warn(error);
  }
}

async function start() {
  await documentReady;
  phone = document.getElementById('phone');
  // Formulas grow when their fonts arrive, and rows narrow with the window.
  document.fonts?.addEventListener('loadingdone', () => markScrollables(phone));
  window.addEventListener('resize', () => markScrollables(phone));
  const first = await firstState;
  if (first) show(first);
  // Ready before the first calculation is answered, but not in the way of the first paint.
  afterPaint(loadKatex);
  dark.addEventListener('change', () => app.act('platform', 'appearance', { dark: dark.matches }));
  // Its answer is drawn anew: after the first screen is on its way to the display. The page
  // counts as busy meanwhile, as it will be until that answer is drawn.
  pending += 1;
  setBusy();
  await new Promise((resolve) => afterPaint(resolve));
  pending -= 1;
  await app.act('app', 'didBecomeActive');
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible') app.act('app', 'didBecomeActive');
  });
  watchVersions((version) => {
    wanted = Math.max(wanted, version);
    if (!state || wanted > state.version) refresh();
  });
}

start();
