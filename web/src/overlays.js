import { h, cssColor } from './dom.js';
import { renderSheet } from './sheets.js';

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

export function renderOverlays(state, app) {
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
export function runEffects(state, app) {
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
