import { s } from './dom.js';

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
export function picture(name) {
  const known = pictures[name] || (String(name).startsWith('onboarding_youtube')
    ? { video: true, text: 'A tutorial video about the triangle' } : pictures.main_onboarding_1);
  return s('svg', {
    class: 'picture', viewBox: '0 0 248 196', role: 'img', 'aria-label': known.text,
  }, known.video ? video() : triangle(known.parts));
}
