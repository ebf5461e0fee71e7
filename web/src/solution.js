import { h, cssColor, readableOn, safeHex } from './dom.js';
import { typeset } from './latex.js';
import { chartSvg } from './chart.js';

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

export function renderSolutionPage(solution, app) {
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
