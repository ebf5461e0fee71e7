// A small element builder: h('button', {class: 'key', onclick}, 'π').
export function h(tag, props = {}, ...children) {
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

export function s(tag, props = {}, ...children) {
  return h(tag, { ...props, svg: true }, ...children);
}

function append(element, children) {
  for (const child of children.flat(Infinity)) {
    if (child === null || child === undefined || child === false) continue;
    element.append(child instanceof Node ? child : document.createTextNode(String(child)));
  }
}

// A CSS colour from the state's colour objects: {"hex", "alpha"} or {"system", "alpha"}.
export function cssColor(color, fallback = 'inherit') {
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

export function safeHex(text, fallback = '#8987fa') {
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
export function readableOn(hex) {
  const light = luminance(hex);
  const onWhite = 1.05 / (light + 0.05);
  const onDark = (light + 0.05) / (luminance('#1c1c1e') + 0.05);
  return onWhite >= 4.5 || onWhite >= onDark ? '#ffffff' : '#1c1c1e';
}

// The theme colours the app sends (by tag) become style variables of the whole page.
export function applyThemeColors(theme, root = document.documentElement) {
  for (const tag of ['101', '102', '103']) {
    const hex = safeHex(theme?.[tag], '');
    if (!hex) continue;
    root.style.setProperty(`--theme-${tag}`, hex);
    root.style.setProperty(`--on-theme-${tag}`, readableOn(hex));
  }
}
