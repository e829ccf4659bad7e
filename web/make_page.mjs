// The last step of the page's build, once every other file is in the page
// folder:
//   node web/make_page.mjs PAGE_FOLDER SOURCE_FOLDER XTERM_FOLDER LICENSE|- PROGRAM=LANGUAGE...
// - index.html from web/page/index.html, each program's manual link marked
//   with its language (LANGUAGE: hu, or en where the Hungarian page is not
//   written yet), with its style sheets (xterm.css, style.css) and its
//   script written into it: the terminal (xterm.js's module), app.js and
//   the modules it imports (app/, the table of code page 852). The page
//   then comes in one answer, while the program's files come in a second:
//   on a slow network each answer costs its round trip, and the first
//   prompt needs all of them.
// - LICENSES.txt: the licence of the page and its programs (the text of the
//   LICENSE file at the source's root, where there is one) and that of
//   xterm.js, from its npm package;
// - sw.js from web/page/sw.js: the list of the page's files for the offline
//   cache and a version made of their contents, so that a new build brings a
//   new cache.
import {createHash} from 'node:crypto';
import {readFileSync, readdirSync, statSync, writeFileSync} from 'node:fs';
import {join, posix, relative, sep} from 'node:path';

const [pageFolder, sourceFolder, xtermFolder, license, ...manuals] = process.argv.slice(2);
if (!manuals.length) {
  console.error('usage: node web/make_page.mjs PAGE_FOLDER SOURCE_FOLDER XTERM_FOLDER LICENSE|- PROGRAM=LANGUAGE...');
  process.exit(2);
}

let html = readFileSync(join(sourceFolder, 'web/page/index.html'), 'utf8');
for (const manual of manuals) {
  const [program, language] = manual.split('=');
  const link = `<a class="manual" href="man/${program}.html" target="_blank">`;
  const mark = `<!--manual-language:${program}-->`;
  if (!html.includes(link) || !html.includes(mark)) throw new Error(`index.html has no manual link for ${program}`);
  html = html.replace(link, `<a class="manual" href="man/${program}.html" target="_blank" hreflang="${language}">`)
    .replace(mark, language === 'hu' ? '' : ' (angol nyelvű)');
}
// The programs, as the page's buttons offer them, for the script that starts
// the one in the address before the buttons are there.
const buttons = [...html.matchAll(/<button type="button" data-program="(\w+)">/g)].map(match => match[1]);
if (!html.includes('[/*programs*/]')) throw new Error('index.html has no [/*programs*/] for the programs');
html = html.replace('[/*programs*/]', JSON.stringify(buttons));
for (const sheet of ['xterm.css', 'style.css']) {
  const link = `<link rel="stylesheet" href="${sheet}">`;
  if (!html.includes(link)) throw new Error(`index.html has no ${link}`);
  html = html.replace(link, () => `<style>\n${readFileSync(join(pageFolder, sheet), 'utf8').trim()}\n</style>`);
}
// The script: one module, xterm.js's own first (its export made a
// constant), then app.js and the modules it imports (app/, and the table of
// code page 852), each module a function of its own that returns what it
// exports, after the modules it imports: all in a block, so that no name of
// one meets a name of another or of xterm.js. The modules take named imports
// and export functions, classes and constants, nothing else.
const terminal = readFileSync(join(xtermFolder, 'lib/xterm.mjs'), 'utf8').replace(/\n\/\/# sourceMappingURL=.*\s*$/, '');
const exported = /export\{(\w+) as Terminal\};?\s*$/.exec(terminal);
if (!exported) throw new Error('xterm.mjs does not end by exporting Terminal alone');
const importLine = /^import (?:\{([\w, ]*)\} from )?'([^']+)';\n/gm;
const modules = new Map();  // a module's path in the page -> {variable, exports, code}; null while it is being linked
const linked = [];  // the modules, each after those it imports
function linkModule(path) {
  if (modules.has(path)) {
    if (!modules.get(path)) throw new Error(`the page's modules import one another in a circle, through ${path}`);
    return modules.get(path);
  }
  modules.set(path, null);
  const source = path === 'cp852.js' ? join(pageFolder, path) : join(sourceFolder, 'web/page', path);  // the table is the build's
  let body = readFileSync(source, 'utf8').replace(importLine, (line, list, from) => {
    const names = list ? list.split(',').map(name => name.trim()) : [];
    const target = posix.join(posix.dirname(path), from);
    if (target === 'xterm.mjs') {
      if (names.join() !== 'Terminal') throw new Error(`${path} takes from xterm.mjs what is not its Terminal`);
      return '';
    }
    const module = linkModule(target);
    const missing = names.filter(name => !module.exports.includes(name));
    if (missing.length) throw new Error(`${path} imports from ${target} what it does not export: ${missing.join(', ')}`);
    return names.length ? `const {${names.join(', ')}} = ${module.variable};\n` : '';
  });
  const exports = [...body.matchAll(/^export (?:async )?(?:function\*? |class |const )(\w+)/gm)].map(match => match[1]);
  body = body.replace(/^export (?=(?:async )?(?:function|class|const) )/gm, '');
  if (/^(import|export)\b/m.test(body)) throw new Error(`${path} has an import or export of a form the page's build does not take`);
  const variable = `module_${path.replace(/\W/g, '_')}`;
  const module = {variable, exports, code: `const ${variable} = (() => {\n${body}return {${exports.join(', ')}};\n})();\n`};
  modules.set(path, module);
  linked.push(module.code);
  return module;
}
linkModule('app.js');
const script = `${terminal.slice(0, exported.index)}const Terminal = ${exported[1]};\n{\n${linked.join('')}}\n`;
if (/<\/script|<!--/i.test(script)) throw new Error('the script holds what would end it within the page');
const scriptTag = '<script type="module" src="app.js"></script>\n';
if (!html.includes(scriptTag) || !html.includes('</body>')) throw new Error(`index.html has no ${scriptTag}`);
html = html.replace('<link rel="modulepreload" href="xterm.mjs">\n', '').replace('<link rel="modulepreload" href="cp852.js">\n', '')
  .replace(scriptTag, '').replace('</body>', () => `<script type="module">\n${script}</script>\n</body>`);
writeFileSync(join(pageFolder, 'index.html'), html);

const xterm = JSON.parse(readFileSync(join(xtermFolder, 'package.json'), 'utf8'));
const ours = license !== '-' ? readFileSync(license, 'utf8').trim()
  : 'The page and its programs are free software under the MIT (Expat) licence: its text is the file\n' +
    'LICENSE at the root of their source.';
writeFileSync(join(pageFolder, 'LICENSES.txt'), [
  'Licencek – Licences',
  '',
  'Az oldal és az öt program: MIT (Expat) licenc.',
  'The page and its five programs: the MIT (Expat) licence.',
  '',
  ours,
  '',
  '',
  `A terminál: xterm.js (${xterm.name} ${xterm.version}), MIT licenc.`,
  `The terminal: xterm.js (${xterm.name} ${xterm.version}), the MIT licence.`,
  '',
  readFileSync(join(xtermFolder, 'LICENSE'), 'utf8').trim(),
  '',
].join('\n'));

// Every file of the page but the service worker itself, those written into
// others, and the source maps, which only a developer's tools ask for.
function filesUnder(folder) {
  return readdirSync(folder).flatMap(name => {
    const path = join(folder, name);
    return statSync(path).isDirectory() ? filesUnder(path) : [path];
  });
}
const files = filesUnder(pageFolder).map(path => relative(pageFolder, path).split(sep).join('/'))
  .filter(name => !['sw.js', 'cp852.js', 'xterm.css', 'style.css', 'app.js', 'xterm.mjs'].includes(name) && !name.endsWith('.map')).sort();
const hash = createHash('sha256');
for (const name of files) hash.update(name + '\0').update(readFileSync(join(pageFolder, name)));
const worker = readFileSync(join(sourceFolder, 'web/page/sw.js'), 'utf8');
hash.update(worker);
writeFileSync(join(pageFolder, 'sw.js'), worker.replace('@VERSION@', hash.digest('hex').slice(0, 16))
  .replace('@FILES@', ['./', ...files].map(name => JSON.stringify(name)).join(', ')));
