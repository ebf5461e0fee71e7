// KaTeX's minified build comes as a deferred classic script (a third of the size of its module
// build); the page draws nothing before the document is ready, by when it has run.

// Typeset formulas are kept by their text: the same steps are drawn again after every action.
const cache = new Map();
const cacheLimit = 2000;

function typesetHtml(latex, displayMode, output) {
  const key = (displayMode ? 'D' : 'I') + output + '\n' + latex;
  let html = cache.get(key);
  if (html === undefined) {
    const options = { throwOnError: false, trust: false, displayMode, output, strict: 'ignore' };
    html = window.katex.renderToString(latex, options);
    // An unknown command shows as red source text; one without the line breaks of the step
    // texts is the last resort, so that raw LaTeX never reaches the screen.
    if (html.includes('katex-error')) {
      html = window.katex.renderToString(latex.replace(/\\\\|\n/g, ' '), options);
    }
    if (html.includes('katex-error')) {
      html = window.katex.renderToString('\\text{' + latex.replace(/[\\{}$&#^_%~]/g, ' ') + '}', options);
    }
    if (cache.size >= cacheLimit) cache.clear();
    cache.set(key, html);
  }
  return html;
}

// Fills `element` with the typeset formula; KaTeX keeps MathML beside the drawing for
// screen readers.
export function typeset(element, latex, displayMode = false) {
  element.innerHTML = typesetHtml(String(latex ?? ''), displayMode, 'htmlAndMathml');
  return element;
}

// The drawing alone, for formulas hidden from screen readers (a row's symbol and unit, which
// its label already names): half the elements to build and lay out.
export function typesetHidden(element, latex) {
  element.setAttribute('aria-hidden', 'true');
  element.innerHTML = typesetHtml(String(latex ?? ''), false, 'html');
  return element;
}
