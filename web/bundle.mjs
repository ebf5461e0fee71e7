// Joins the page's modules (src/*.js, entry src/main.js) into dist/app.js, which the page
// loads: one request instead of one per module. Each module keeps its own scope inside a
// function; its imports become reads of the modules written before it.
// Usage: node web/bundle.mjs          writes dist/app.js
//        node web/bundle.mjs --check  exits 1 when dist/app.js is not what the sources give
import { readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const web = dirname(fileURLToPath(import.meta.url));
const sourceDir = join(web, 'src');
const output = join(web, 'dist', 'app.js');
const entry = 'main.js';

// The sources use only these two forms: named imports of a sibling file, exported functions.
const importLine = /^import\s*\{([^}]*)\}\s*from\s*'\.\/([\w-]+\.js)';\s*$/;
const exportLine = /^export\s+((?:async\s+)?function\*?\s+([\w$]+))/;

function moduleName(file) {
  return `module_${file.replace(/\.js$/, '').replace(/\W/g, '_')}`;
}

function parse(file) {
  const lines = readFileSync(join(sourceDir, file), 'utf8').split('\n');
  const imports = [];
  const exports = [];
  const body = lines.map((line, index) => {
    const imported = line.match(importLine);
    if (imported) {
      imports.push(imported[2]);
      return `const {${imported[1]}} = ${moduleName(imported[2])};`;
    }
    const exported = line.match(exportLine);
    if (exported) {
      exports.push(exported[2]);
      return line.replace(/^export\s+/, '');
    }
    if (/^\s*(import|export)\b/.test(line)) {
      throw new Error(`${file}:${index + 1}: only "import { … } from './x.js'" and "export function" are bundled`);
    }
    return line;
  });
  return { file, imports, exports, body };
}

// Every module after the ones it imports, each once.
function ordered(file, seen = new Set(), list = []) {
  if (seen.has(file)) return list;
  seen.add(file);
  const parsed = parse(file);
  for (const imported of parsed.imports) ordered(imported, seen, list);
  list.push(parsed);
  return list;
}

function bundle() {
  const parts = ['// Built by web/bundle.mjs from web/src: edit the sources and run it again.'];
  for (const { file, exports, body } of ordered(entry)) {
    const text = body.join('\n').trimEnd();
    if (file === entry) {
      parts.push(`\n// ${file}\n{\n${text}\n}`);
    } else {
      parts.push(`\n// ${file}\nconst ${moduleName(file)} = (() => {\n${text}\nreturn { ${exports.join(', ')} };\n})();`);
    }
  }
  return parts.join('\n') + '\n';
}

const text = bundle();
if (process.argv.includes('--check')) {
  let current = '';
  try { current = readFileSync(output, 'utf8'); } catch { /* missing counts as stale */ }
  if (current !== text) {
    console.error('web/dist/app.js is out of date: run node web/bundle.mjs');
    process.exit(1);
  }
} else {
  mkdirSync(dirname(output), { recursive: true });
  writeFileSync(output, text);
}
