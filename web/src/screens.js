import { h } from './dom.js';
import { typeset } from './latex.js';
import { renderInputPage } from './input.js';
import { renderSolutionPage } from './solution.js';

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

export function renderApp(state, app) {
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
