import { h, cssColor } from './dom.js';
import { typesetHidden } from './latex.js';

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

export function renderInputPage(input, app) {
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
