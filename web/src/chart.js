import { s, safeHex } from './dom.js';

// The triangle drawing from the chart records: each line record is one coloured, labelled
// side; the axes run from 0 to the records' axis limit.
export function chartSvg(records, title) {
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
