// Formulas are typeset by KaTeX's minified build (a third of the size of its module build),
// fetched after the first screen is drawn: that screen shows only short symbols and units,
// which the plain typesetter below draws without it.

// Typeset formulas are kept by their text: the same steps are drawn again after every action.
const cache = new Map();
const cacheLimit = 2000;
// A formula was asked for before KaTeX had loaded; the page draws again once it has.
let waiting = false;
let katexLoading = null;
let katexFailed = false;

function typesetHtml(latex, displayMode, output) {
  const key = (displayMode ? 'D' : 'I') + output + '\n' + latex;
  let html = cache.get(key);
  if (html === undefined) {
    if (!window.katex) {
      waiting = !katexFailed;
      return '';
    }
    const options = { throwOnError: false, trust: false, displayMode, output, strict: 'ignore' };
    html = window.katex.renderToString(latex, options);
    // An unknown command shows as red source text; one without the line breaks of the step
    // texts is the last resort, so that raw LaTeX never reaches the screen.
    if (html.includes('katex-error')) {
      html = window.katex.renderToString(latex.replace(/\\\\|\n/g, ' '), options);
    }
    if (html.includes('katex-error')) {
      html = window.katex.renderToString('\\text{' + latex.replace(/[\\{}$&#^_%~]/g, ' ') + '}', options);
    }
    if (cache.size >= cacheLimit) cache.clear();
    cache.set(key, html);
  }
  return html;
}

// Fetches KaTeX's style sheet, fonts and script once; resolves when the script has run (or
// failed: formulas then stay empty rather than raw).
export function loadKatex() {
  katexLoading ??= new Promise((resolve) => {
    if (window.katex) return resolve();
    const base = '/node_modules/katex/dist/';
    for (const font of ['KaTeX_Main-Regular', 'KaTeX_Math-Italic']) {
      const link = document.createElement('link');
      Object.assign(link, { rel: 'preload', as: 'font', type: 'font/woff2', crossOrigin: 'anonymous' });
      link.href = `${base}fonts/${font}.woff2`;
      document.head.append(link);
    }
    const sheet = document.createElement('link');
    Object.assign(sheet, { rel: 'stylesheet', href: `${base}katex.min.css` });
    const script = document.createElement('script');
    script.src = `${base}katex.min.js`;
    // The drawing waits for the style sheet too: without it a formula shows twice, drawn
    // and as MathML.
    const sheetLoaded = new Promise((done) => { sheet.onload = done; sheet.onerror = done; });
    script.onload = () => sheetLoaded.then(resolve);
    script.onerror = () => {
      katexFailed = true;
      console.warn('KaTeX did not load');
      resolve();
    };
    document.head.append(sheet, script);
  });
  return katexLoading;
}

// Whether a formula was left empty since the last call, for want of KaTeX.
export function takeWaiting() {
  const was = waiting;
  waiting = false;
  return was;
}

// Until KaTeX has loaded, a formula's element stays empty and keeps what to fill it with.
function fill(element, latex, displayMode, output) {
  element.innerHTML = typesetHtml(latex, displayMode, output);
  if (latex && !window.katex) {
    element.classList.add('formula-waiting');
    Object.assign(element.dataset, { latex, output, display: displayMode ? '1' : '' });
  }
  return element;
}

// Typesets the formulas left empty under `root`, in their place: nothing else is drawn
// again, so focus and scrolling stay as they are.
export function fillWaiting(root) {
  for (const element of root.querySelectorAll('.formula-waiting')) {
    const { latex, output, display } = element.dataset;
    element.classList.remove('formula-waiting');
    for (const name of ['latex', 'output', 'display']) delete element.dataset[name];
    fill(element, latex, Boolean(display), output);
  }
}

// Fills `element` with the typeset formula; KaTeX keeps MathML beside the drawing for
// screen readers.
export function typeset(element, latex, displayMode = false) {
  return fill(element, String(latex ?? ''), displayMode, 'htmlAndMathml');
}

const greek = {
  alpha: 'α', beta: 'β', gamma: 'γ', delta: 'δ', epsilon: 'ε', varepsilon: 'ε', eta: 'η',
  theta: 'θ', lambda: 'λ', mu: 'μ', pi: 'π', rho: 'ρ', sigma: 'σ', tau: 'τ', varphi: 'φ',
  phi: 'φ', omega: 'ω', Delta: 'Δ', Omega: 'Ω',
};
const symbols = { circ: '∘', degree: '°', prime: '′' };

function escapeHtml(text) {
  return text.replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);
}

// A short symbol as plain HTML: letters (italic), digits, Greek letters, \text{…}, and sub-
// and superscripts of these. Anything else gives null.
export function plainMath(latex) {
  let at = 0;
  const group = () => {
    if (latex[at] !== '{') return atom();
    const close = latex.indexOf('}', at);
    if (close < 0 || latex.slice(at + 1, close).includes('{')) return null;
    const inner = plainMath(latex.slice(at + 1, close));
    at = close + 1;
    return inner;
  };
  const atom = () => {
    const c = latex[at];
    if (c === undefined) return null;
    if (c === '\\') {
      const name = latex.slice(at + 1).match(/^[A-Za-z]+/)?.[0];
      if (!name) return null;
      at += 1 + name.length;
      if (name === 'text') {
        if (latex[at] !== '{') return null;
        const close = latex.indexOf('}', at);
        if (close < 0 || /[\\{$]/.test(latex.slice(at + 1, close))) return null;
        const text = latex.slice(at + 1, close);
        at = close + 1;
        return `<span class="upright">${escapeHtml(text)}</span>`;
      }
      if (name in greek) return `<i>${greek[name]}</i>`;
      if (name in symbols) return symbols[name];
      return null;
    }
    at += 1;
    if (/[A-Za-z]/.test(c)) return `<i>${c}</i>`;
    if (/[0-9.,()+\-=]/.test(c)) return escapeHtml(c);
    return null;
  };
  let html = '';
  while (at < latex.length) {
    if (latex[at] === ' ') {
      at += 1;
      continue;
    }
    const script = latex[at] === '_' ? 'sub' : latex[at] === '^' ? 'sup' : null;
    if (script) at += 1;
    const part = group();
    if (part === null) return null;
    html += script ? `<${script}>${part}</${script}>` : part;
  }
  return html;
}

// The drawing alone, for formulas hidden from screen readers (a row's symbol and unit, which
// its label already names): plain HTML where it will do, KaTeX without MathML otherwise.
export function typesetHidden(element, latex) {
  const text = String(latex ?? '');
  const plain = plainMath(text);
  element.setAttribute('aria-hidden', 'true');
  if (plain === null) return fill(element, text, false, 'html');
  element.classList.add('plain-math');
  element.innerHTML = plain;
  return element;
}
