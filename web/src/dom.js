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
