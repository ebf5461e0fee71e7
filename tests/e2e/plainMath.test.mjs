// The short symbols the first screen draws without KaTeX: what it takes, and that it refuses
// anything else rather than draw it wrongly.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { plainMath } from '../../web/src/latex.js';

test('row symbols and units become plain HTML', () => {
  const cases = [
    ['a', '<i>a</i>'],
    ['\\alpha', '<i>α</i>'],
    ['h_a', '<i>h</i><sub><i>a</i></sub>'],
    ['h_{c}', '<i>h</i><sub><i>c</i></sub>'],
    ['r_{ab}', '<i>r</i><sub><i>a</i><i>b</i></sub>'],
    ['\\text{m}', '<span class="upright">m</span>'],
    ['\\text{m}^{2}', '<span class="upright">m</span><sup>2</sup>'],
    ['^{\\circ}', '<sup>∘</sup>'],
    ['\\text{<ft>}', '<span class="upright">&lt;ft&gt;</span>'],
    ['', ''],
    ['a b', '<i>a</i><i>b</i>'],
  ];
  for (const [latex, html] of cases) assert.equal(plainMath(latex), html, latex);
});

test('anything else is left to KaTeX', () => {
  for (const latex of ['\\frac{1}{2}', '\\sqrt{2}', 'x^', 'h_', '{a', '\\text{m', '\\text{\\alpha}',
    '\\text m', 'a_{b_{c}}', '\\', 'a & b', '\\unknown']) {
    assert.equal(plainMath(latex), null, latex);
  }
});
