// The session: everything the terminal showed, the program's lines and the
// lines typed, as text, every run of the page's life one after the other;
// saved as a file, printed whole.
import {saveFile} from './downloads.js';

export function linesIn(text) {
  let count = 0;
  for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) count++;
  return count;
}

// Its first lines and its last ones are kept; in a long trace the middle
// goes, said so where it was, so that memory stays bounded however long the
// run. The text is kept in the pieces it came in, not line by line, so that
// a trace of millions of lines costs no more than its pieces.
export class Session {
  constructor() {
    this.head = '';
    this.headCount = 0;  // lines in head
    this.tail = [];  // {text, lines}
    this.tailCount = 0;
    this.dropped = 0;
    this.changes = 0;  // pieces added so far, for whether it has been saved since
    this.savedChanges = 0;  // the changes when it was last saved
    this.programs = new Set();  // the programs of its runs, which name its file
  }
  add(text) {
    this.changes++;
    if (this.headCount < Session.headLines) {
      let at = -1;
      while (this.headCount < Session.headLines && (at = text.indexOf('\n', at + 1)) >= 0) this.headCount++;
      if (this.headCount < Session.headLines || at === text.length - 1) {
        this.head += text;
        return;
      }
      this.head += text.slice(0, at + 1);
      text = text.slice(at + 1);
    }
    const lines = linesIn(text);
    this.tail.push({text, lines});
    this.tailCount += lines;
    while (this.tail.length > 1 && this.tailCount - this.tail[0].lines >= Session.tailLines) {
      const gone = this.tail.shift();
      this.tailCount -= gone.lines;
      this.dropped += gone.lines;
      // The line the dropped piece ended in goes too: what is kept starts whole.
      const next = this.tail[0];
      const end = next.text.indexOf('\n');
      if (end >= 0 && !gone.text.endsWith('\n')) {
        next.text = next.text.slice(end + 1);
        next.lines--;
        this.tailCount--;
        this.dropped++;
      }
    }
  }
  text() {
    const note = this.dropped ? `[… ${this.dropped} sor kimaradt a munkamenet közepéről …]\r\n` : '';
    return this.head + note + this.tail.map(piece => piece.text).join('');
  }
  get unsaved() {
    return this.changes > this.savedChanges;
  }
}
Session.headLines = 2000;
Session.tailLines = 20000;

// "A munkamenet mentése": UTF-8 text, named after the programs it holds.
export function saveSession(session) {
  saveFile(`${[...session.programs].join('-')}-munkamenet.txt`,
           new Blob([session.text()], {type: 'text/plain;charset=utf-8'}));
  session.savedChanges = session.changes;
}

// Printing prints the whole session, not the terminal's visible rows. A
// long one is said in pages first (the printout's A4 page: 94 columns, 67
// rows), so that a long trace does not print hundreds of them unasked.
function printedPages(text) {
  let rows = 0;
  for (const row of text.split('\n')) rows += Math.max(1, Math.ceil(row.replace(/\r$/, '').length / 94));
  return Math.ceil(rows / 67);
}

export function printSession(text) {
  const pages = printedPages(text);
  if (pages > 10 && !window.confirm(`A munkamenet kinyomtatva körülbelül ${pages} A4-es oldal. Kinyomtatja? ` +
                                    '(A munkamenet mentése ugyanezt szövegfájlként adja.)')) return;
  window.print();
}
