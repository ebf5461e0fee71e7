import { h, readableOn } from './dom.js';
import { picture } from './pictures.js';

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

export function renderSheet(sheet, app, positions) {
  const content = sheet.content || {};
  if (Array.isArray(content.pages)) return introduction(sheet, app, positions);
  if (sheet.identifier === 'RatingViewController') return rating(sheet, app);
  if (sheet.identifier === 'ManualViewController') return manual(sheet, app);
  if (sheet.identifier === 'SelectionPopupTableViewController') return unitPopup(sheet, app);
  return null;
}
