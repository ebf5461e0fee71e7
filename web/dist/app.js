// Built by web/bundle.mjs from web/src: edit the sources and run it again.

// api.js
const module_api = (() => {
// The page's link to the app: the whole state, one action at a time, and the version stream.
let queue = Promise.resolve();
// While the version stream is down the page asks for the state after each action instead.
let streamDown = false;
let onStateVersion = null;

async function fetchState() {
  const response = await fetch('/api/ui', { cache: 'no-store' });
  if (!response.ok) throw new Error(`state: ${response.status}`);
  return response.json();
}

// Actions go out one after the other, in the order of the taps.
function sendAction(target, action, args = {}) {
  const run = async () => {
    const response = await fetch('/api/ui/action', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ target, action, args }),
    });
    if (response.status === 404) return null;  // the screen changed under the tap
    if (!response.ok) throw new Error(`${target}.${action}: ${response.status}`);
    const next = await response.json();
    if (streamDown && onStateVersion) catchUp();
    return next;
  };
  const result = queue.then(run, run);
  queue = result.catch(() => {});
  return result;
}

// What an action queued for later (a notice running out, say) shows up in a state read a
// moment after it.
function catchUp() {
  setTimeout(() => {
    fetchState().then((state) => onStateVersion(state.version), () => {});
  }, 500);
}

// Calls `onVersion(version)` whenever the app's state changes without a tap of ours. A refused
// or dropped stream is opened again after a pause that doubles up to half a minute.
function watchVersions(onVersion) {
  onStateVersion = onVersion;
  let pause = 1000;
  const open = () => {
    const source = new EventSource('/api/events');
    source.addEventListener('version', (event) => {
      streamDown = false;
      pause = 1000;
      onVersion(Number(event.data));
    });
    source.addEventListener('error', () => {
      // Our own backoff instead of the browser's fixed retry, which a busy server refuses again.
      source.close();
      streamDown = true;
      setTimeout(open, pause);
      pause = Math.min(pause * 2, 30000);
    });
  };
  open();
}
return { fetchState, sendAction, watchVersions };
})();

// dom.js
const module_dom = (() => {
// A small element builder: h('button', {class: 'key', onclick}, 'π').
function h(tag, props = {}, ...children) {
  const element = tag === 'svg' || props.svg
    ? document.createElementNS('http://www.w3.org/2000/svg', tag)
    : document.createElement(tag);
  for (const [name, value] of Object.entries(props)) {
    if (value === undefined || value === null || value === false || name === 'svg') continue;
    if (name.startsWith('on') && typeof value === 'function') {
      element.addEventListener(name.slice(2).toLowerCase(), value);
    } else if (name === 'style' && typeof value === 'object') {
      Object.assign(element.style, value);
    } else if (name === 'dataset') {
      Object.assign(element.dataset, value);
    } else if (name === 'value' && 'value' in element) {
      element.value = value;
    } else {
      element.setAttribute(name, value === true ? '' : String(value));
    }
  }
  append(element, children);
  return element;
}

function s(tag, props = {}, ...children) {
  return h(tag, { ...props, svg: true }, ...children);
}

function append(element, children) {
  for (const child of children.flat(Infinity)) {
    if (child === null || child === undefined || child === false) continue;
    element.append(child instanceof Node ? child : document.createTextNode(String(child)));
  }
}

// A CSS colour from the state's colour objects: {"hex", "alpha"} or {"system", "alpha"}.
function cssColor(color, fallback = 'inherit') {
  if (!color || typeof color !== 'object') return fallback;
  const alpha = typeof color.alpha === 'number' ? color.alpha : 1;
  if (typeof color.hex === 'string' && /^#[0-9a-fA-F]{6}$/.test(color.hex)) {
    const value = parseInt(color.hex.slice(1), 16);
    return `rgba(${value >> 16}, ${(value >> 8) & 255}, ${value & 255}, ${alpha})`;
  }
  if (typeof color.system === 'string' && /^[A-Za-z0-9]+$/.test(color.system)) {
    return `color-mix(in srgb, var(--sys-${color.system}, currentColor) ${Math.round(alpha * 100)}%, transparent)`;
  }
  return fallback;
}

function safeHex(text, fallback = '#8987fa') {
  return typeof text === 'string' && /^#[0-9a-fA-F]{6}$/.test(text) ? text : fallback;
}

function luminance(hex) {
  const value = parseInt(hex.slice(1), 16);
  const linear = [value >> 16, (value >> 8) & 255, value & 255].map((channel) => {
    const c = channel / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2];
}

// White or near-black, whichever reads better on `hex`: white on the light theme orange
// would fall below the contrast small text needs.
function readableOn(hex) {
  const light = luminance(hex);
  const onWhite = 1.05 / (light + 0.05);
  const onDark = (light + 0.05) / (luminance('#1c1c1e') + 0.05);
  return onWhite >= 4.5 || onWhite >= onDark ? '#ffffff' : '#1c1c1e';
}

// The theme colours the app sends (by tag) become style variables of the whole page.
function applyThemeColors(theme, root = document.documentElement) {
  for (const tag of ['101', '102', '103']) {
    const hex = safeHex(theme?.[tag], '');
    if (!hex) continue;
    root.style.setProperty(`--theme-${tag}`, hex);
    root.style.setProperty(`--on-theme-${tag}`, readableOn(hex));
  }
}
return { h, s, cssColor, safeHex, readableOn, applyThemeColors };
})();

// latex.js
const module_latex = (() => {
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
function loadKatex() {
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
function takeWaiting() {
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
function fillWaiting(root) {
  for (const element of root.querySelectorAll('.formula-waiting')) {
    const { latex, output, display } = element.dataset;
    element.classList.remove('formula-waiting');
    for (const name of ['latex', 'output', 'display']) delete element.dataset[name];
    fill(element, latex, Boolean(display), output);
  }
}

// Fills `element` with the typeset formula; KaTeX keeps MathML beside the drawing for
// screen readers.
function typeset(element, latex, displayMode = false) {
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
function plainMath(latex) {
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
function typesetHidden(element, latex) {
  const text = String(latex ?? '');
  const plain = plainMath(text);
  element.setAttribute('aria-hidden', 'true');
  if (plain === null) return fill(element, text, false, 'html');
  element.classList.add('plain-math');
  element.innerHTML = plain;
  return element;
}
return { loadKatex, takeWaiting, fillWaiting, typeset, plainMath, typesetHidden };
})();

// input.js
const module_input = (() => {
const { h, cssColor } = module_dom;
const { typesetHidden } = module_latex;

// Keys typed on a hardware keyboard become taps on the app's keypad.
const keyboardKeys = { '*': null, p: 'π', P: 'π' };

function keyFor(event, keypad) {
  if (event.ctrlKey || event.metaKey || event.altKey) return null;
  if (event.key in keyboardKeys) return keyboardKeys[event.key];
  return keypad.includes(event.key) ? event.key : null;
}

function inputRow(row, input, app) {
  const marked = Array.isArray(input.errorTagArray) && input.errorTagArray.includes(row.tag);
  const current = input.currentTextField === row.key;
  const errorId = `error-${row.key}`;
  const field = h('input', {
    class: 'field',
    type: 'text',
    inputmode: 'none',
    autocomplete: 'off',
    spellcheck: 'false',
    'aria-label': row.title || row.key,
    'aria-invalid': marked ? 'true' : null,
    'aria-describedby': marked && input.errorMessage ? errorId : null,
    'data-focus': `field-${row.key}`,
    'data-key': row.key,
    value: row.text ?? '',
    // The row being typed into shows the focus colour; the others their mark or neutral grey.
    style: current && !marked ? {} : { borderBottomColor: cssColor(row.highlight, '') },
    onfocus: () => {
      if (input.currentTextField !== row.key || !input.focused) {
        app.act('calculate', 'textFieldShouldBeginEditing', { key: row.key });
      }
    },
    onkeydown: (event) => {
      if (event.key === 'Backspace') {
        event.preventDefault();
        app.act('calculate', 'tappedDeleteButton');
      } else if (event.key === 'Enter') {
        event.preventDefault();
        app.act('calculate', 'tappedCalculateButton');
      } else if (event.key.length === 1) {
        event.preventDefault();
        const key = keyFor(event, input.keypad || []);
        if (key) app.act('calculate', 'tappedKeypadButtonWithValue', { value: key });
      }
    },
    onbeforeinput: (event) => event.preventDefault(),
    onpaste: (event) => event.preventDefault(),
    onmouseup: (event) => reportSelection(event.target, app),
  });
  field.addEventListener('keyup', (event) => {
    if (event.key.startsWith('Arrow') || event.key === 'Home' || event.key === 'End') {
      reportSelection(field, app);
    }
  });
  if (current && input.selection) {
    queueMicrotask(() => {
      if (document.activeElement === field) {
        field.setSelectionRange(caretIndex(field.value, input.selection.start),
          caretIndex(field.value, input.selection.end));
      }
    });
  }
  const symbol = typesetHidden(h('span', { class: 'symbol' }), row.latex);
  return h('li', { class: `input-row${marked ? ' marked' : ''}${current ? ' current' : ''}` },
    h('label', { class: 'row-title' }, row.title),
    h('div', { class: 'row-line' },
      symbol,
      field,
      typesetHidden(h('span', { class: 'unit' }), row.unitLabel || '')),
    marked && input.errorMessage
      ? h('p', {
        class: 'error-line', id: errorId,
        style: { borderLeftColor: cssColor(row.highlight, '') },
      }, input.errorMessage) : null);
}

// The app counts positions in characters, the browser in UTF-16 code units.
function caretIndex(text, characters) {
  return [...text].slice(0, characters).join('').length;
}

function characterIndex(text, codeUnits) {
  return [...text.slice(0, codeUnits)].length;
}

function reportSelection(field, app) {
  app.act('calculate', 'textFieldSelectionChanged', {
    start: characterIndex(field.value, field.selectionStart ?? 0),
    end: characterIndex(field.value, field.selectionEnd ?? 0),
  });
}

// Digits sit as on a calculator (7 8 9 above 4 5 6 above 1 2 3, then 0 and the point); the
// other keys of the app's keypad get a row of their own above them.
const digitOrder = ['7', '8', '9', '4', '5', '6', '1', '2', '3', '0', '.'];
const keyNames = { '-': 'Minus', '/': 'Fraction bar', '(': 'Opening bracket', ')': 'Closing bracket', '.': 'Point' };

function keyButton(key, app, extraClass = '') {
  return h('button', {
    type: 'button', class: `key${extraClass}`, 'data-focus': `key-${key}`, 'data-value': key,
    'aria-label': key, title: keyNames[key] || null,
    // A key press must not take the caret out of the field being typed.
    onmousedown: (event) => event.preventDefault(),
    onclick: () => app.act('calculate', 'tappedKeypadButtonWithValue', { value: key }),
  }, key === '-' ? '−' : key);
}

function keypad(input, app) {
  const keys = input.keypad || [];
  const digits = digitOrder.filter((key) => keys.includes(key));
  const others = keys.filter((key) => !digitOrder.includes(key));
  const deleteKey = h('button', {
    type: 'button', class: 'key action other', 'data-focus': 'key-delete', 'aria-label': 'Delete',
    onmousedown: (event) => event.preventDefault(),
    onclick: () => app.act('calculate', 'tappedDeleteButton'),
  }, '⌫');
  const calculate = h('button', {
    type: 'button', class: 'calculate', 'data-focus': 'calculate', 'aria-label': 'Calculate',
    disabled: Boolean(input.isCalculating),
    onmousedown: (event) => event.preventDefault(),
    onclick: () => app.act('calculate', 'tappedCalculateButton'),
  }, h('span', { class: 'calculate-mark', 'aria-hidden': 'true' }, '✓'), h('span', {}, 'Calculate'));
  return h('div', { class: 'keypad', role: 'group', 'aria-label': 'Keypad' },
    h('div', { class: 'keys-other' }, others.map((key) => keyButton(key, app, ' other')), deleteKey),
    h('div', { class: 'keys-digits' },
      digits.map((key) => keyButton(key, app, key === '0' ? ' zero' : '')),
      calculate));
}

function slider(input, app) {
  const state = input.slider || {};
  return h('div', { class: 'slider-row' },
    h('label', { for: 'decimal-slider', class: 'slider-title' }, state.title || 'Decimal places'),
    h('input', {
      id: 'decimal-slider', type: 'range', 'data-focus': 'slider',
      min: state.minimum ?? 0, max: state.maximum ?? 5, step: 1, value: state.value ?? 2,
      'aria-valuetext': state.label,
      onchange: (event) => app.act('calculate', 'sliderValueChanged', { value: Number(event.target.value) }),
    }),
    h('output', { class: 'slider-label', for: 'decimal-slider' }, state.label ?? ''));
}

function searchAndUnit(input, app) {
  const search = input.search || {};
  let pending = null;
  return h('div', { class: 'search-row' },
    h('input', {
      type: 'search', class: 'search', 'data-focus': 'search', placeholder: 'Search',
      'aria-label': 'Search the values', value: search.text ?? '',
      onfocus: () => { if (!search.focused) app.act('calculate', 'searchBarTextDidBeginEditing'); },
      oninput: (event) => {
        clearTimeout(pending);
        const text = event.target.value;
        pending = setTimeout(() => app.act('calculate', 'searchBarTextDidChange', { text }), 120);
      },
      onkeydown: (event) => {
        if (event.key === 'Enter') {
          event.preventDefault();
          clearTimeout(pending);
          app.act('calculate', 'searchBarTextDidChange', { text: event.target.value })
            .then(() => app.act('calculate', 'searchBarSearchButtonClicked'));
        }
      },
    }),
    h('button', {
      type: 'button', class: 'unit-button', 'data-focus': 'unit-button', 'data-anchor': 'unitButton',
      'aria-label': `Length unit: ${input.unitButton ?? ''}`, 'aria-haspopup': 'dialog',
      onclick: () => app.act('calculate', 'tappedUnitButton'),
    }, input.unitButton ?? ''),
    h('button', {
      type: 'button', class: 'icon-button', 'data-focus': 'help', 'aria-label': 'Help',
      onclick: () => app.act('calculate', 'manualButtonPressed'),
    }, '?'));
}

function renderInputPage(input, app) {
  if (!input) return null;
  const rows = (input.rows || []).map((row) => inputRow(row, input, app));
  return h('div', { class: 'input-page' },
    searchAndUnit(input, app),
    h('div', { class: 'input-scroll', 'data-scroll': 'input' },
      h('h2', { class: 'section-header' }, input.sectionHeader || ''),
      h('ul', { class: 'input-rows' }, rows)),
    slider(input, app),
    keypad(input, app));
}
return { renderInputPage };
})();

// chart.js
const module_chart = (() => {
const { s, safeHex } = module_dom;

// The triangle drawing from the chart records: each line record is one coloured, labelled
// side; the axes run from 0 to the records' axis limit.
function chartSvg(records, title) {
  const lines = (records || []).filter((record) => record && record.chartDataType === 'line');
  const limit = Math.max(1, ...lines.map((line) => Number(line.axisLimit) || 0)) + 1;
  const ratio = Number(lines[0]?.frameRatio) > 0 ? Number(lines[0].frameRatio) : 1;
  const width = 320;
  const height = width / ratio;
  const pad = 28;
  const px = (x) => pad + (x / limit) * (width - 2 * pad);
  const py = (y) => height - pad - (y / limit) * (height - 2 * pad);
  const ticks = [];
  const step = limit > 12 ? Math.ceil(limit / 6) : limit > 6 ? 2 : 1;
  for (let value = 0; value <= limit; value += step) {
    ticks.push(
      s('text', { x: px(value), y: py(0) + 14, class: 'tick', 'text-anchor': 'middle' }, value),
      s('text', { x: px(0) - 6, y: py(value) + 4, class: 'tick', 'text-anchor': 'end' }, value),
      s('line', { x1: px(value), y1: py(0), x2: px(value), y2: py(limit), class: 'grid' }),
      s('line', { x1: px(0), y1: py(value), x2: px(limit), y2: py(value), class: 'grid' }));
  }
  const sides = lines.map((line) => {
    const color = safeHex(line.chartColorHexCode);
    const [x1, y1] = line.startPoint || [0, 0];
    const [x2, y2] = line.endPoint || [0, 0];
    const [mx, my] = (line.markedPoints && line.markedPoints[0]) || [(x1 + x2) / 2, (y1 + y2) / 2];
    return s('g', { class: 'side', 'data-name': line.dataName },
      s('line', { x1: px(x1), y1: py(y1), x2: px(x2), y2: py(y2), stroke: color, 'stroke-width': 3, 'stroke-linecap': 'round' }),
      s('circle', { cx: px(x1), cy: py(y1), r: 3, fill: color }),
      s('text', { x: px(mx), y: py(my) - 6, class: 'side-label', fill: color, 'text-anchor': 'middle' }, line.label || line.dataName));
  });
  const name = title || lines[0]?.chartTitle || 'Drawing';
  const description = lines.map((line) => line.label).filter(Boolean).join(', ');
  return s('svg', {
    class: 'chart', viewBox: `0 0 ${width} ${height}`, role: 'img',
    'aria-label': description ? `${name}: ${description}` : name,
  },
  s('g', { class: 'grid-lines' }, ticks),
  s('line', { x1: px(0), y1: py(0), x2: px(limit), y2: py(0), class: 'axis' }),
  s('line', { x1: px(0), y1: py(0), x2: px(0), y2: py(limit), class: 'axis' }),
  sides);
}
return { chartSvg };
})();

// solution.js
const module_solution = (() => {
const { h, cssColor, readableOn, safeHex } = module_dom;
const { typeset } = module_latex;
const { chartSvg } = module_chart;

function stepRow(row) {
  // A formula wider than the row scrolls sideways inside it.
  const formula = typeset(h('div', {
    class: 'step-formula', 'data-label': row.title && !row.titleHidden ? row.title : 'Formula',
  }), row.latex, true);
  return h('li', { class: 'step' },
    row.title && !row.titleHidden
      ? h('h3', { class: `step-title${row.titleFont === 'Avenir-Heavy' ? ' bold' : ''}` }, row.title) : null,
    formula);
}

function drawingRow(row) {
  return h('li', { class: 'drawing' }, h('figure', {}, chartSvg(row.charts)));
}

// The player starts where the link says (a whole number of seconds), with the options the
// screen chose; nothing else of the link reaches the address.
function embedAddress(id, options) {
  const query = new URLSearchParams();
  if (options && Number.isInteger(options.start) && options.start > 0) query.set('start', String(options.start));
  if (options && Number.isInteger(options.iv_load_policy)) query.set('iv_load_policy', String(options.iv_load_policy));
  const text = query.toString();
  return `https://www.youtube-nocookie.com/embed/${id}${text ? `?${text}` : ''}`;
}

// A button in its theme colour, its title in the text colour that reads on it.
function themed(theme, name) {
  const background = theme?.[name]?.backgroundColor;
  if (!background) return {};
  const hex = safeHex(background.hex, '');
  return { background: cssColor(background, ''), ...(hex ? { color: readableOn(hex) } : {}) };
}

function videoStrip(row, app) {
  const covered = !row.coverHidden;
  const tiles = (row.tiles || []).map((tile) => {
    const id = typeof tile.videoId === 'string' && /^[A-Za-z0-9_-]{6,20}$/.test(tile.videoId) ? tile.videoId : null;
    if (covered || !id || tile.playerHidden) {
      return h('div', { class: 'video-tile placeholder', 'aria-hidden': 'true' }, '▶');
    }
    return h('iframe', {
      class: 'video-tile',
      src: embedAddress(id, tile.options),
      title: `Tutorial video ${id}`,
      loading: 'lazy',
      referrerpolicy: 'strict-origin-when-cross-origin',
      sandbox: 'allow-scripts allow-same-origin allow-presentation',
      allow: 'encrypted-media; picture-in-picture; fullscreen',
    });
  });
  return h('li', { class: 'video-strip' },
    h('div', { class: 'video-header' },
      h('h3', {}, row.title || ''),
      h('button', {
        type: 'button', class: 'icon-button', 'aria-label': 'Video privacy',
        onclick: () => app.act('solution', 'tappedVideoPrivacy'),
      }, row.privacySymbol === 'lock.open.fill' ? '🔓' : '🔒'),
      h('button', {
        type: 'button', class: 'icon-button', 'aria-label': 'Video help',
        onclick: () => app.act('solution', 'tappedVideoHelp'),
      }, '?')),
    h('div', { class: 'video-tiles' }, tiles,
      covered ? h('button', {
        type: 'button', class: 'video-cover', 'data-focus': 'video-cover',
        onclick: () => app.act('solution', 'tappedVideoCover'),
      }, row.coverButton || 'Unlock videos') : null));
}

// Where two triangles fit: the sentence that says so and a switch between them.
function triangleSwitch(triangles, app) {
  if (!triangles || !Array.isArray(triangles.labels)) return null;
  return h('div', { class: 'triangle-switch' },
    triangles.headline ? h('p', { class: 'triangle-headline', role: 'status' }, triangles.headline) : null,
    h('div', { class: 'triangle-tabs', role: 'tablist' }, triangles.labels.map((label, index) =>
      h('button', {
        type: 'button', role: 'tab', class: `triangle-tab${index === triangles.shown ? ' selected' : ''}`,
        'aria-selected': index === triangles.shown ? 'true' : 'false',
        'data-focus': `triangle-${index}`,
        onclick: () => app.act('solution', 'showTriangle', { index }),
      }, label))));
}

function renderSolutionPage(solution, app) {
  const sections = (solution.sections || []).map((section) =>
    h('ul', { class: `solution-section ${section.kind}` }, (section.rows || []).map((row) =>
      row.kind === 'step' ? stepRow(row)
        : row.kind === 'drawing' ? drawingRow(row)
          : row.kind === 'videoStrip' ? videoStrip(row, app) : null)));
  const actions = h('div', { class: 'solution-actions' },
    solution.shareButtonHidden ? null : h('button', {
      type: 'button', class: 'flat-button', 'data-focus': 'share', 'aria-label': 'Share the solution as an image',
      style: themed(solution.theme, 'shareButton'),
      onclick: () => app.act('solution', 'shareSolution'),
    }, '⤴ Share'),
    solution.manualButtonHidden ? null : h('button', {
      type: 'button', class: 'flat-button', 'data-focus': 'solution-help', 'aria-label': 'Help',
      style: themed(solution.theme, 'manualButton'),
      onclick: () => app.act('solution', 'showManual'),
    }, '? Help'));
  const overlay = solution.busyOverlay
    ? h('div', { class: 'busy', role: 'progressbar', 'aria-label': 'Working' }, h('div', { class: 'spinner' })) : null;
  return h('div', { class: 'solution-page' },
    actions,
    h('div', { class: 'solution-scroll', id: 'solution-content', 'data-scroll': 'solution', 'data-label': 'Solution' },
      triangleSwitch(solution.triangles, app), sections),
    overlay);
}
return { renderSolutionPage };
})();

// screens.js
const module_screens = (() => {
const { h } = module_dom;
const { typeset } = module_latex;
const { renderInputPage } = module_input;
const { renderSolutionPage } = module_solution;

const icons = { menu: '☰', history: '🕘', share: '⤴', help: '?', clear: '🗑', trash: '🗑', edit: '✎', checkmark: '✓' };
// Names that say what a toolbar button does, for screen readers and keyboard users.
const buttonNames = {
  toolbarRemoveButton: 'Clear all inputs',
  historyClearButton: 'Clear history',
  historyEditButton: 'Edit history',
};

function toolbar(toolbarState, app) {
  const editing = Boolean(toolbarState.history?.editing);
  const buttons = (toolbarState.buttons || []).map((button) =>
    h('button', {
      class: `toolbar-button${button.title ? ' text' : ''}`,
      type: 'button',
      'data-focus': `toolbar-${button.identifier}`,
      'aria-label': buttonNames[button.identifier] || button.title || button.identifier,
      'aria-pressed': button.identifier === 'historyEditButton' ? String(editing) : null,
      onclick: () => app.act('toolbar', 'tapButton', { identifier: button.identifier }),
    }, button.title || icons[button.icon] || button.identifier));
  return h('header', { class: 'toolbar' },
    h('button', {
      class: 'toolbar-button menu-button',
      type: 'button',
      'aria-label': 'Open menu',
      'data-focus': 'menu-button',
      onclick: () => app.act('toolbar', 'menuButton'),
    }, icons.menu),
    // Its paint is the first screen's, timed by the browser (Element Timing).
    h('h1', { class: 'toolbar-title', elementtiming: 'first-screen' }, (toolbarState.title || '').trim()),
    h('div', { class: 'toolbar-buttons' }, buttons));
}

function tabs(pages, app) {
  const selected = pages.selectedIndex ?? 0;
  const tabList = h('div', { class: 'tabs', role: 'tablist', 'aria-label': 'Pages' },
    (pages.tabs || []).map((tab, index) => h('button', {
      class: 'tab',
      type: 'button',
      role: 'tab',
      id: `tab-${index}`,
      'data-focus': `tab-${index}`,
      'aria-selected': String(index === selected),
      'aria-controls': `page-${index}`,
      tabindex: index === selected ? '0' : '-1',
      disabled: tab.enabled === false,
      onclick: () => app.act('pages', 'selectPage', { index }),
      onkeydown: (event) => {
        if (event.key !== 'ArrowRight' && event.key !== 'ArrowLeft') return;
        event.preventDefault();
        app.act('pages', 'selectPage', { index: event.key === 'ArrowRight' ? 1 : 0 });
      },
    }, tab.title)));
  const input = h('section', {
    class: 'page', id: 'page-0', role: 'tabpanel', 'aria-labelledby': 'tab-0', hidden: selected !== 0,
  }, renderInputPage(pages.input, app));
  const solution = h('section', {
    class: 'page', id: 'page-1', role: 'tabpanel', 'aria-labelledby': 'tab-1', hidden: selected !== 1,
  }, pages.solution ? renderSolutionPage(pages.solution, app) : null);
  const container = h('div', { class: 'pages' }, input, solution);
  addSwipe(container, selected, pages, app);
  return [tabList, container];
}

// A horizontal swipe turns the page, as on the phone.
function addSwipe(element, selected, pages, app) {
  let start = null;
  element.addEventListener('pointerdown', (event) => {
    if (event.pointerType !== 'mouse') start = { x: event.clientX, y: event.clientY };
  });
  element.addEventListener('pointerup', (event) => {
    if (!start) return;
    const dx = event.clientX - start.x;
    const dy = event.clientY - start.y;
    start = null;
    if (Math.abs(dx) < 60 || Math.abs(dy) > Math.abs(dx)) return;
    const index = dx < 0 ? 1 : 0;
    if (index !== selected && (pages.tabs?.[index]?.enabled ?? true)) {
      app.act('pages', 'selectPage', { index });
    }
  });
}

function history(list, app) {
  const rows = list.rows || [];
  const items = rows.map((row, index) => {
    const formula = typeset(h('span', { class: 'history-formula' }), row.latex);
    const controls = list.editing ? h('div', { class: 'history-controls' },
      h('button', {
        type: 'button', class: 'icon-button', 'aria-label': `Move entry ${index + 1} up`,
        disabled: index === 0,
        onclick: () => app.act('history', 'moveRow', { from: index, to: index - 1 }),
      }, '↑'),
      h('button', {
        type: 'button', class: 'icon-button', 'aria-label': `Move entry ${index + 1} down`,
        disabled: index === rows.length - 1,
        onclick: () => app.act('history', 'moveRow', { from: index, to: index + 1 }),
      }, '↓'),
      h('button', {
        type: 'button', class: 'icon-button destructive', 'aria-label': `Delete entry ${index + 1}`,
        onclick: () => app.act('history', 'deleteRow', { row: index }),
      }, '✕')) : null;
    return h('li', { class: 'history-row' },
      h('button', {
        type: 'button', class: 'history-open', 'data-focus': `history-${index}`,
        'aria-label': `Open calculation ${index + 1}: ${row.latex}`,
        onclick: () => app.act('history', 'didSelectRow', { row: index }),
      }, formula),
      controls);
  });
  return h('section', { class: 'history', 'aria-label': list.title || 'History' },
    h('ol', { class: 'history-list', 'data-scroll': 'history' }, items));
}

function menu(left, opened, app) {
  const sections = (left?.menu?.sections || []).map((section, sectionIndex) =>
    h('div', { class: 'menu-section' },
      section.header ? h('h2', { class: 'menu-header' }, section.header.trim()) : null,
      h('ul', {}, (section.rows || []).map((text, row) => h('li', {},
        h('button', {
          type: 'button', class: 'menu-row', 'data-focus': `menu-${sectionIndex}-${row}`,
          tabindex: opened ? '0' : '-1',
          onclick: () => app.act('menu', 'didSelectRow', { section: sectionIndex, row }),
        }, text))))));
  return h('nav', {
    class: `side-menu${opened ? ' open' : ''}`, 'aria-label': 'Menu', 'aria-hidden': String(!opened),
    inert: !opened,
  },
  h('div', { class: 'menu-title' }, (left?.title || '').trim()),
  h('div', { class: 'menu-body', 'data-scroll': 'menu' }, sections));
}

function renderApp(state, app) {
  const drawer = state.app?.drawer;
  if (!drawer) return [h('p', { class: 'loading' }, 'Starting…')];
  const opened = Boolean(drawer.leftViewOpened);
  const main = drawer.main || {};
  const content = main.content === 'history' && main.history
    ? [history(main.history, app)]
    : main.pages ? tabs(main.pages, app) : [];
  const mainView = h('div', { class: 'main', inert: opened },
    toolbar(main, app), ...content);
  const scrim = h('div', {
    class: `scrim${opened ? ' open' : ''}`,
    onclick: () => app.act('drawer', 'closeLeftView'),
  });
  const shell = h('div', {
    class: 'shell',
    onkeydown: (event) => {
      if (event.key === 'Escape' && opened) app.act('drawer', 'closeLeftView');
    },
  }, mainView, scrim, menu(drawer.left, opened, app));
  return [shell];
}
return { renderApp };
})();

// pictures.js
const module_pictures = (() => {
const { s } = module_dom;

// Our own drawings for the introduction pages and the help page: one labelled triangle in the
// style of the solution drawing (side a opposite α, b opposite β, c opposite γ), each page
// showing what its text is about. Colours come from the style sheet, light or dark.
const A = [34, 150];
const B = [214, 150];
const C = [146, 42];

function foot(point, from, to) {
  const [dx, dy] = [to[0] - from[0], to[1] - from[1]];
  const t = ((point[0] - from[0]) * dx + (point[1] - from[1]) * dy) / (dx * dx + dy * dy);
  return [from[0] + t * dx, from[1] + t * dy];
}

const mid = (p, q) => [(p[0] + q[0]) / 2, (p[1] + q[1]) / 2];
const line = (p, q, className) => s('line', { x1: p[0], y1: p[1], x2: q[0], y2: q[1], class: className });
const label = (at, text, className, dx = 0, dy = 0) =>
  s('text', { x: at[0] + dx, y: at[1] + dy, class: `pic-label ${className}`, 'text-anchor': 'middle' }, text);

function sides() {
  return [
    line(B, C, 'pic-side pic-a'), line(C, A, 'pic-side pic-b'), line(A, B, 'pic-side pic-c'),
    label(mid(B, C), 'a', 'pic-a', 12, -2), label(mid(C, A), 'b', 'pic-b', -12, -2),
    label(mid(A, B), 'c', 'pic-c', 0, 18),
  ];
}

function angles() {
  return [
    s('path', { d: `M ${A[0] + 22} ${A[1]} A 22 22 0 0 0 ${A[0] + 14.5} ${A[1] - 16.5}`, class: 'pic-angle' }),
    s('path', { d: `M ${B[0] - 22} ${B[1]} A 22 22 0 0 1 ${B[0] - 12.5} ${B[1] - 18}`, class: 'pic-angle' }),
    s('path', { d: `M ${C[0] - 12} ${C[1] + 18} A 22 22 0 0 0 ${C[0] + 10} ${C[1] + 19.5}`, class: 'pic-angle' }),
    label(A, 'α', 'pic-angle-label', 34, -6), label(B, 'β', 'pic-angle-label', -32, -8),
    label(C, 'γ', 'pic-angle-label', 0, 36),
  ];
}

function corners() {
  return [label(A, 'A', 'pic-corner', -10, 14), label(B, 'B', 'pic-corner', 10, 14), label(C, 'C', 'pic-corner', 0, -8)];
}

// Each height with its name (h and the side as a subscript) near its foot, where the three
// lines lie apart.
function heights() {
  const feet = [
    [A, foot(A, B, C), 'a', 0.78, [-4, 14]], [B, foot(B, C, A), 'b', 0.45, [4, 15]], [C, foot(C, A, B), 'c', 0.78, [9, 0]],
  ];
  return feet.map(([from, to, side, along, [dx, dy]]) => {
    const at = [from[0] + along * (to[0] - from[0]) + dx, from[1] + along * (to[1] - from[1]) + dy];
    return s('g', {},
      line(from, to, 'pic-height'),
      s('circle', { cx: to[0], cy: to[1], r: 2.5, class: 'pic-height-foot' }),
      s('text', { x: at[0], y: at[1], class: 'pic-label pic-height-label', 'text-anchor': 'middle' },
        'h', s('tspan', { dy: 3, class: 'pic-sub' }, side)));
  });
}

function measures() {
  return [
    s('polygon', { points: [A, B, C].map((p) => p.join(',')).join(' '), class: 'pic-area' }),
    label([96, 136], 'A', 'pic-measure'),
    s('text', { x: 124, y: 186, class: 'pic-formula', 'text-anchor': 'middle' }, 'U = a + b + c'),
  ];
}

function triangle(parts) {
  const drawn = [];
  if (parts.includes('area')) drawn.push(...measures());
  drawn.push(...sides());
  if (parts.includes('heights')) drawn.push(...heights());
  if (parts.includes('angles')) drawn.push(...angles());
  if (parts.includes('corners')) drawn.push(...corners());
  return drawn;
}

function video() {
  return [
    s('rect', { x: 20, y: 20, width: 208, height: 140, rx: 14, class: 'pic-screen' }),
    s('g', { transform: 'translate(36 18) scale(0.72)' }, triangle(['angles'])),
    s('circle', { cx: 124, cy: 90, r: 24, class: 'pic-play' }),
    s('path', { d: 'M 116 78 L 136 90 L 116 102 Z', class: 'pic-play-mark' }),
  ];
}

const pictures = {
  main_onboarding_1: { parts: ['angles', 'corners'], text: 'A triangle with sides a, b, c opposite the angles α, β, γ' },
  single_onboarding_2: { parts: ['angles'], text: 'The given values of the triangle: sides a, b, c and angles α, β, γ' },
  single_onboarding_3: { parts: ['heights'], text: 'The heights h_a, h_b, h_c of the triangle on the sides a, b, c' },
  single_onboarding_4: { parts: ['area'], text: 'The perimeter U = a + b + c and the area A of the triangle' },
  main_onboarding_4: { parts: ['angles', 'heights', 'area'], text: 'Every value of the triangle, worked out step by step' },
  at_info: {
    parts: ['angles', 'heights', 'area'],
    text: 'A triangle with sides a, b, c opposite the angles α, β, γ, its heights h_a, h_b, h_c, the perimeter U and the area A',
  },
};

// The drawing for an image name of the app's pages; the video pages share one.
function picture(name) {
  const known = pictures[name] || (String(name).startsWith('onboarding_youtube')
    ? { video: true, text: 'A tutorial video about the triangle' } : pictures.main_onboarding_1);
  return s('svg', {
    class: 'picture', viewBox: '0 0 248 196', role: 'img', 'aria-label': known.text,
  }, known.video ? video() : triangle(known.parts));
}
return { picture };
})();

// sheets.js
const module_sheets = (() => {
const { h, readableOn } = module_dom;
const { picture } = module_pictures;

function dialog(kind, label, content, extraClass = '') {
  return h('div', { class: `backdrop ${extraClass}` },
    h('div', { class: `dialog ${kind}`, role: 'dialog', 'aria-modal': 'true', 'aria-label': label, 'data-modal': kind },
      content));
}

function introduction(sheet, app, positions) {
  const pages = sheet.content?.pages || [];
  const position = Math.min(positions.get(sheet.identifier) ?? 0, Math.max(0, pages.length - 1));
  const page = pages[position] || {};
  const last = position >= pages.length - 1;
  const go = (index) => {
    positions.set(sheet.identifier, index);
    app.redraw();
  };
  const close = () => app.act('introduction', 'close', { identifier: sheet.identifier });
  const tint = /^#[0-9a-fA-F]{6}$/.test(sheet.content?.tintColor || '') ? sheet.content.tintColor : null;
  const element = dialog('introduction', 'Introduction', [
    h('div', { class: 'intro-picture' }, picture(page.image)),
    h('p', { class: 'intro-text', 'aria-live': 'polite' }, page.text || ''),
    h('div', { class: 'intro-dots', 'aria-hidden': 'true' },
      pages.map((_, index) => h('span', { class: index === position ? 'dot on' : 'dot' }))),
    h('div', { class: 'dialog-actions' },
      position > 0 ? h('button', { type: 'button', class: 'dialog-button', onclick: () => go(position - 1) }, 'Back') : null,
      h('button', {
        type: 'button', class: 'dialog-button primary', 'data-autofocus': true,
        style: tint ? { background: tint, color: readableOn(tint) } : {},
        onclick: () => (last ? close() : go(position + 1)),
      }, page.button || (last ? 'Done' : 'Next'))),
  ]);
  element.onEscape = close;
  return element;
}

function rating(sheet, app) {
  const content = sheet.content || {};
  let stars = 0;
  const starButtons = [1, 2, 3, 4, 5].map((value) => h('button', {
    type: 'button', class: 'star', role: 'radio', 'aria-checked': 'false',
    'aria-label': `${value} star${value > 1 ? 's' : ''}`,
    onclick: () => {
      stars = value;
      starButtons.forEach((button, index) => {
        button.setAttribute('aria-checked', String(index + 1 === value));
        button.classList.toggle('on', index < value);
      });
      send.disabled = false;
    },
  }, '★'));
  const send = h('button', {
    type: 'button', class: 'dialog-button primary', disabled: true,
    onclick: () => app.act('rating', 'send', { stars }),
  }, content.sendTitle || 'Send');
  const element = dialog('rating', content.label || 'Rate', [
    h('h2', { class: 'dialog-title' }, content.label || 'Rate'),
    h('div', { class: 'stars', role: 'radiogroup', 'aria-label': 'Stars' }, starButtons),
    h('div', { class: 'dialog-actions' },
      h('button', { type: 'button', class: 'dialog-button', onclick: () => app.act('rating', 'cancel') },
        content.cancelTitle || 'Cancel'),
      send),
  ]);
  element.onEscape = () => app.act('rating', 'cancel');
  return element;
}

function manual(sheet, app) {
  const content = sheet.content || {};
  const close = () => app.act('manual', 'close');
  const element = dialog('manual', content.title || 'Assistance', [
    h('div', { class: 'sheet-bar' },
      h('h2', { class: 'dialog-title' }, content.title || 'Assistance'),
      h('button', { type: 'button', class: 'icon-button', 'aria-label': 'Close help', 'data-autofocus': true, onclick: close }, '✕')),
    h('div', { class: 'manual-body' },
      h('div', { class: 'manual-picture' }, picture(content.image)),
      h('p', {}, 'Type the values you know with the keypad: tap a row, then the keys. '
        + 'Three values, at least one of them a length, fix the triangle. '
        + 'The slider sets the decimal places; at ∞ results stay exact fractions. '
        + 'Calculate shows every step on the Result page.')),
  ], 'sheet');
  element.onEscape = close;
  return element;
}

function unitPopup(sheet, app) {
  const rows = sheet.content?.rows || [];
  const highlighted = Math.max(0, rows.findIndex((row) => row.highlighted));
  const element = dialog('unit-popup', 'Length unit', [
    h('ul', { class: 'popup-list', role: 'listbox', 'aria-label': 'Length unit' },
      rows.map((row, index) => h('li', {},
        h('button', {
          type: 'button', class: `popup-row${row.highlighted ? ' highlighted' : ''}`, role: 'option',
          'aria-selected': String(Boolean(row.highlighted)), 'data-autofocus': row.highlighted || null,
          onclick: () => app.act('calculate', 'pickUnit', { index }),
        }, row.text)))),
  ], 'popup');
  element.onEscape = () => app.act('calculate', 'pickUnit', { index: highlighted });
  return element;
}

function renderSheet(sheet, app, positions) {
  const content = sheet.content || {};
  if (Array.isArray(content.pages)) return introduction(sheet, app, positions);
  if (sheet.identifier === 'RatingViewController') return rating(sheet, app);
  if (sheet.identifier === 'ManualViewController') return manual(sheet, app);
  if (sheet.identifier === 'SelectionPopupTableViewController') return unitPopup(sheet, app);
  return null;
}
return { renderSheet };
})();

// overlays.js
const module_overlays = (() => {
const { h, cssColor } = module_dom;
const { renderSheet } = module_sheets;

// What the page has done already of the effects still listed in the state.
const handled = new Set();
const announced = new Set();
const introPages = new Map();
// Rendered share images stay in the page; the app only holds their local addresses.
const images = new Map();

function focusTrap(dialog, onEscape) {
  dialog.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && onEscape) {
      event.preventDefault();
      onEscape();
      return;
    }
    if (event.key !== 'Tab') return;
    const focusable = [...dialog.querySelectorAll('button:not([disabled]), input, [tabindex="0"]')];
    if (focusable.length === 0) return;
    const first = focusable[0];
    const last = focusable[focusable.length - 1];
    if (event.shiftKey && document.activeElement === first) {
      event.preventDefault();
      last.focus();
    } else if (!event.shiftKey && document.activeElement === last) {
      event.preventDefault();
      first.focus();
    }
  });
}

function alertDialog(alert, app) {
  const titleId = `alert-title-${alert.id}`;
  const messageId = `alert-message-${alert.id}`;
  const cancelIndex = (alert.actions || []).findIndex((action) => action.style === 'cancel');
  const dialog = h('div', {
    class: 'dialog alert', role: 'alertdialog', 'aria-modal': 'true', 'data-modal': 'alert',
    'aria-labelledby': alert.title != null ? titleId : null,
    'aria-describedby': alert.message != null ? messageId : null,
  },
  alert.title != null ? h('h2', { id: titleId, class: 'dialog-title' }, alert.title) : null,
  alert.message != null ? h('p', { id: messageId, class: 'dialog-message' }, alert.message) : null,
  h('div', { class: 'dialog-actions' }, (alert.actions || []).map((action, index) => h('button', {
    type: 'button', class: `dialog-button ${action.style}`,
    onclick: () => app.act('platform', 'tapAlert', { id: alert.id, index }),
  }, action.title))));
  focusTrap(dialog, cancelIndex >= 0
    ? () => app.act('platform', 'tapAlert', { id: alert.id, index: cancelIndex }) : null);
  return h('div', { class: 'backdrop' }, dialog);
}

function notice(item) {
  const style = {
    background: cssColor(item.background, 'rgba(0,0,0,0.8)'),
    color: cssColor(item.textColor, '#fff'),
    borderRadius: `${item.cornerRadius ?? 10}px`,
    width: `${Math.round((item.widthFraction ?? 0.9) * 100)}%`,
    bottom: `${item.bottomOffset ?? 80}px`,
    fontSize: `${item.fontSize ?? 14}px`,
    padding: `${(item.extraHeight ?? 20) / 2}px 12px`,
    animationDuration: `${item.fadeSeconds ?? 2}s`,
    animationDelay: `${Math.max(0, (item.secondsLeft ?? 0) - (item.fadeSeconds ?? 2))}s`,
  };
  return h('div', { class: 'notice', style, 'data-notice': item.id }, item.text);
}

function renderOverlays(state, app) {
  const effects = state.effects || {};
  const layers = [];
  for (const sheet of effects.sheets || []) {
    const dialog = renderSheet(sheet, app, introPages);
    if (dialog) {
      focusTrap(dialog.querySelector('[role="dialog"]') || dialog, dialog.onEscape);
      layers.push(dialog);
    }
  }
  const alerts = effects.alerts || [];
  if (alerts.length > 0) layers.push(alertDialog(alerts[alerts.length - 1], app));
  layers.push(h('div', { class: 'notices' }, (effects.notices || []).map(notice)));
  return layers;
}

function announce(text) {
  const region = document.getElementById('announcer');
  region.textContent = '';
  setTimeout(() => { region.textContent = text; }, 30);
}

function isWebLink(url) {
  try {
    const { protocol } = new URL(url);
    return protocol === 'http:' || protocol === 'https:';
  } catch {
    return false;
  }
}

// The image renderer is needed only when someone shares: it is fetched then, once.
let imageRenderer = null;
function loadImageRenderer() {
  imageRenderer ??= new Promise((resolve, reject) => {
    const script = h('script', { src: '/node_modules/html-to-image/dist/html-to-image.js' });
    script.addEventListener('load', () => resolve(window.htmlToImage));
    script.addEventListener('error', () => {
      imageRenderer = null;
      reject(new Error('html-to-image did not load'));
    });
    document.head.append(script);
  });
  return imageRenderer;
}

async function renderShareImage(request, app) {
  const target = document.getElementById('solution-content');
  let image = null;
  try {
    if (target && await loadImageRenderer()) {
      const dark = matchMedia('(prefers-color-scheme: dark)').matches;
      target.classList.add('for-image');
      const blob = await window.htmlToImage.toBlob(target, {
        pixelRatio: 2, backgroundColor: dark ? '#1c1c1e' : '#ffffff',
        height: target.scrollHeight, style: { height: 'auto', overflow: 'visible' },
      });
      if (blob) {
        image = URL.createObjectURL(blob);
        images.set(image, blob);
      }
    }
  } catch (error) {
    console.warn('share image', error);
  }
  target?.classList.remove('for-image');
  await app.act('solution', 'shareImageRendered', image ? { image } : {});
}

async function share(item, app) {
  const files = (item.content?.images || [])
    .map((address) => images.get(address))
    .filter(Boolean)
    .map((blob, index) => new File([blob], `tavo-solution${index ? `-${index}` : ''}.png`, { type: 'image/png' }));
  try {
    if (files.length > 0 && navigator.canShare && navigator.canShare({ files })) {
      await navigator.share({ files, title: 'Tavo' });
    } else {
      for (const file of files) {
        const link = h('a', { href: URL.createObjectURL(file), download: file.name });
        document.body.append(link);
        link.click();
        link.remove();
      }
    }
  } catch (error) {
    console.warn('share', error);
  }
  await app.act('platform', 'shareDone', { id: item.id });
}

// Carries out what the state asks of the browser, once each.
function runEffects(state, app) {
  const effects = state.effects || {};
  for (const item of effects.notices || []) {
    if (!announced.has(item.id)) {
      announced.add(item.id);
      announce(item.text);
    }
  }
  for (const alert of effects.alerts || []) {
    const key = `alert-${alert.id}`;
    if (!announced.has(key)) {
      announced.add(key);
    }
  }
  // Only the topmost dialog can be used; what lies under it is inert.
  const layers = [...document.querySelectorAll('#phone > .shell, #phone > .backdrop')];
  layers.forEach((layer, index) => { layer.inert = index < layers.length - 1; });
  const modals = document.querySelectorAll('[data-modal]');
  const modal = modals[modals.length - 1];
  if (modal && !modal.contains(document.activeElement)) {
    (modal.querySelector('[data-autofocus]') || modal.querySelector('button, input'))?.focus();
  }
  for (const item of effects.openUrls || []) {
    const key = `url-${item.id}`;
    if (handled.has(key)) continue;
    handled.add(key);
    if (isWebLink(item.url)) window.open(item.url, '_blank', 'noopener,noreferrer');
    app.act('platform', 'urlOpened', { id: item.id });
  }
  for (const item of effects.share || []) {
    const key = `share-${item.id}`;
    if (handled.has(key)) continue;
    handled.add(key);
    share(item, app);
  }
  const solution = state.app?.drawer?.main?.pages?.solution;
  const request = solution?.renderRequest;
  if (request != null && !handled.has(`render-${request}`)) {
    handled.add(`render-${request}`);
    setTimeout(() => renderShareImage(request, app), 50);
  }
}
return { renderOverlays, runEffects };
})();

// main.js
{
const { fetchState, sendAction, watchVersions } = module_api;
const { renderApp } = module_screens;
const { renderOverlays, runEffects } = module_overlays;
const { applyThemeColors } = module_dom;
const { fillWaiting, loadKatex, takeWaiting } = module_latex;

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
}
