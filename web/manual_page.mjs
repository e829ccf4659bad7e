// A manual page as groff writes it in HTML, made a page of the site:
//   node web/manual_page.mjs GROFF_HTML OUTPUT PROGRAM LANGUAGE PROGRAM...
// - its language (LANGUAGE: hu, or en where the Hungarian page is not
//   written yet), so that a screen reader reads it with the right voice;
// - a phone's viewport, a style that reads on a phone and in a dark
//   scheme, a sideways-scrolling frame the keyboard reaches for any
//   preformatted block;
// - its content in a `main` landmark, a way back to the page and to the
//   program's run, and the other programs' names (PROGRAM...) linked to
//   their pages;
// - none of groff's comments (its date among them, so that the same source
//   makes the same page).
// It works on groff's HTML alone, whatever the manual says, and on the
// article of the page's own link to it (web/page/index.html).
import {readFileSync, writeFileSync} from 'node:fs';

const [input, output, program, language, ...programs] = process.argv.slice(2);
if (!input || !output || !program || !['hu', 'en'].includes(language)) {
  console.error('usage: node web/manual_page.mjs GROFF_HTML OUTPUT PROGRAM hu|en PROGRAM...');
  process.exit(2);
}

// The Hungarian words take the article the page's own link gives the
// program's name ("Az sqmult kézikönyve", "A gcdeq kézikönyve").
const page = readFileSync(new URL('page/index.html', import.meta.url), 'utf8');
const named = new RegExp(`<a class="manual" href="man/${program}.html"[^>]*>(Az?) ${program} kézikönyve`).exec(page);
if (!named) throw new Error(`web/page/index.html has no link to the manual of ${program}`);
const words = {
  hu: {title: `${named[1]} ${program} kézikönyve`, back: 'Vissza a programokhoz', run: `${named[1]} ${program} indítása`,
       links: 'Az oldal'},
  en: {title: `The ${program} manual`, back: 'Back to the programs', run: `Start ${program}`, links: 'The page'},
}[language];

const style = `<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="color-scheme" content="light dark">
<style>
  body { margin: 0 auto; max-width: 52rem; padding: 0.5rem 1rem 2rem; font-family: system-ui, "DejaVu Sans", sans-serif;
         line-height: 1.45; overflow-wrap: break-word; }
  nav { margin: 0.3rem 0 0.6rem; }
  nav a { display: inline-block; padding: 0.5rem 0; margin-right: 1.2rem; }
  h1 { font-size: 1.4rem; }
  h2 { font-size: 1.1rem; margin: 1.2rem 0 0.3rem; }
  pre { overflow-x: auto; }
  html { background: #fff; color: #222; }
  a { color: #1a4a8a; }
  :focus-visible { outline: 3px solid #c05000; outline-offset: 2px; }
  @media (prefers-color-scheme: dark) {
    html { background: #15191e; color: #e4e2dc; }
    a { color: #8cb8ff; }
    :focus-visible { outline-color: #ff9c4a; }
  }
  @media (max-width: 40rem) {
    body { padding: 0.4rem 0.6rem 1.5rem; }
    /* groff's indents are shares of the width: on a phone the text takes it all */
    p[style*="margin-left"] { margin-left: 0 !important; }
    td:first-child:empty { display: none; }
  }
</style>`;

let html = readFileSync(input, 'utf8');
const replaced = (pattern, replacement) => {
  if (!pattern.test(html)) throw new Error(`${input}: groff's HTML has no ${pattern}`);
  html = html.replace(pattern, replacement);
};
html = html.replace(/<!--[\s\S]*?-->\s*/g, '');
replaced(/<!DOCTYPE[^>]*>/i, '<!DOCTYPE html>');
replaced(/<html>/i, `<html lang="${language}">`);
replaced(/<meta http-equiv="Content-Type"[^>]*>/i, '<meta charset="utf-8">');
replaced(/<title>[^<]*<\/title>/i, () => `<title>${words.title}</title>\n${style}`);
replaced(/<body>/i, () => `<body>
<nav aria-label="${words.links}"><a href="../">← ${words.back}</a> <a href="../?program=${program}">${words.run}</a></nav>
<main>`);
replaced(/<\/body>/i, '</main>\n</body>');
html = html.replace(/<pre>/g, '<pre tabindex="0">');
for (const other of programs.filter(name => name !== program)) {
  html = html.replaceAll(`<b>${other}</b>(1)`, `<a href="${other}.html"><b>${other}</b>(1)</a>`);
}
writeFileSync(output, html);
