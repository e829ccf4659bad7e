// The page: a program chosen, its run in a worker (worker.js), a terminal
// (xterm.js) with the console's line editing, the report file offered for
// download with the bytes the program wrote and as a UTF-8 copy, the session
// kept for saving and printing, and the program's lines for a screen reader.
import {Terminal} from './xterm.mjs';
import {CP852_HIGH} from './cp852.js';

// The programs, as the page's buttons offer them (index.html).
const programs = Array.from(document.querySelectorAll('#programs button'), button => button.dataset.program);

// Code page 852 both ways, from the table the build made of the frame's.
const codeOfByte = new Uint16Array(256);
const byteOfCharacter = new Map();
for (let b = 0; b < 256; b++) codeOfByte[b] = b < 128 ? b : CP852_HIGH.charCodeAt(b - 128);
for (let b = 128; b < 256; b++) byteOfCharacter.set(CP852_HIGH[b - 128], b);

// The text of code page 852 bytes, a block at a time (a trace brings
// megabytes of them).
function shown(bytes) {
  const codes = new Uint16Array(bytes.length);
  for (let i = 0; i < bytes.length; i++) codes[i] = codeOfByte[bytes[i]];
  let text = '';
  for (let at = 0; at < codes.length; at += 8192) text += String.fromCharCode.apply(null, codes.subarray(at, at + 8192));
  return text;
}

// A typed character as the program gets it: its code page 852 byte, or "?"
// for a character that the code page lacks.
function byteOf(character) {
  const code = character.codePointAt(0);
  if (code < 128) return code;
  return byteOfCharacter.has(character) ? byteOfCharacter.get(character) : 0x3F;
}

const runArea = document.getElementById('run');
const screenBox = document.getElementById('screen');
const statusLine = document.getElementById('status');
const downloads = document.getElementById('downloads');
const restart = document.getElementById('restart');
const reader = document.getElementById('reader');
const printout = document.getElementById('printout');

// The session: everything the terminal showed, the program's lines and the
// lines typed, as text. Its first lines and its last ones are kept; in a
// long trace the middle goes, said so where it was, so that memory stays
// bounded however long the run. The text is kept in the pieces it came in,
// not line by line, so that a trace of millions of lines costs no more than
// its pieces.
function linesIn(text) {
  let count = 0;
  for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) count++;
  return count;
}

class Session {
  constructor() {
    this.head = '';
    this.headCount = 0;  // lines in head
    this.tail = [];  // {text, lines}
    this.tailCount = 0;
    this.dropped = 0;
  }
  add(text) {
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
}
Session.headLines = 2000;
Session.tailLines = 20000;

// The program's lines for a screen reader: a log that gets every line
// while the output comes at reading pace, and, when a trace floods it, the
// last few lines with the count of those passed over. The prompt the program
// waits at is read at once.
const readerLimit = 200;  // lines kept in the log
const readerBatch = 40;  // lines added at most each time
let readerLines = [];
let readerSkipped = 0;
let readerPartial = '';
let readerTimer = 0;

function toReader(text) {
  // Only the last lines of a piece can be read: the rest are counted.
  let start = text.length;
  let found = 0;
  while (found <= readerBatch && start > 0) {
    const at = text.lastIndexOf('\n', start - 1);
    if (at < 0) break;
    start = at;
    found++;
  }
  if (found > readerBatch) {
    readerSkipped += linesIn(text.slice(0, start + 1)) + readerLines.length;
    readerLines = [];
    readerPartial = '';
    text = text.slice(start + 1);
  }
  const parts = (readerPartial + text).split('\n');
  readerPartial = parts.pop();
  for (const part of parts) readerLines.push(part.replace(/\r$/, ''));
  if (readerLines.length > readerBatch) {
    readerSkipped += readerLines.length - readerBatch;
    readerLines = readerLines.slice(-readerBatch);
  }
  if (!readerTimer) readerTimer = setTimeout(flushReader, 250);
}

function flushReader(withPrompt) {
  clearTimeout(readerTimer);
  readerTimer = 0;
  const lines = [];
  if (readerSkipped) lines.push(`(${readerSkipped} sor kihagyva)`);
  lines.push(...readerLines.filter(line => line.trim() !== ''));
  if (withPrompt && readerPartial.trim() !== '') {
    lines.push(readerPartial);
    readerPartial = '';
  }
  readerLines = [];
  readerSkipped = 0;
  for (const line of lines) {
    const item = document.createElement('p');
    item.textContent = line;
    reader.append(item);
  }
  while (reader.childElementCount > readerLimit) reader.firstElementChild.remove();
}

// A new run's log starts empty.
function clearReader() {
  clearTimeout(readerTimer);
  readerTimer = 0;
  reader.replaceChildren();
  readerLines = [];
  readerSkipped = 0;
  readerPartial = '';
}

let terminal = null;
let running = null;  // the program of the run going on
let runProgram = null;  // the program of the last run, going on or ended
let worker = null;
let nextRun = window.firstRun || null;  // a run prepared by index.html
let files = new Map();  // path -> {bytes, length}: what the run wrote to files
let undownloaded = 0;  // reports offered and not yet downloaded
let line = [];  // the line being typed: {byte, width} per letter
let waiting = false;  // the program waits for a line
let session = new Session();
let shownCount = 0;  // console bytes the terminal has shown in this run
let workerMemory = 0;  // the program's memory, in bytes
let firstPromptAt = 0;  // when the first prompt was on the screen, in ms since the page was opened
// Every byte the program wrote to the console, kept only when the browser
// test asks for it (window.keepConsoleBytes) before the page loads.
let output = [];
// What the program wrote, not yet in the terminal: handed over a piece at a
// time, each acknowledged to the worker once shown, which keeps the program
// from running ahead of the terminal. Ctrl+C drops what is still waiting,
// as a terminal drops its output queue at an interrupt.
let toShow = [];
let inTerminal = 0;
let afterShown = null;  // the end of the run, told once its output is all shown

function say(text) {
  statusLine.textContent = text;
}

function createTerminal() {
  Terminal.strings.promptLabel = 'A program bemenete';
  Terminal.strings.tooMuchOutput = 'Túl sok kimenet, nem olvasható fel';
  terminal = new Terminal({
    cols: 80,
    rows: 25,
    scrollback: 10000,
    cursorBlink: true,
    fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Consolas, Menlo, monospace',
    fontSize: 15,
  });
  terminal.open(document.getElementById('terminal'));
  const input = terminal.textarea;
  input.setAttribute('aria-label', 'A program bemenete: írja be a választ, majd Enter');
  input.setAttribute('aria-describedby', 'keys');
  terminal.attachCustomKeyEventHandler(keyEvent);
  terminal.onData(typedKeys);
  new ResizeObserver(fitFont).observe(screenBox);
  fitFont();
}

// All 80 columns in the width there is: on a narrow screen the font shrinks
// (down to what is still legible), never below it the page scrolls sideways.
function fitFont() {
  const available = screenBox.clientWidth - 10;
  const width = () => terminal.element.querySelector('.xterm-screen').getBoundingClientRect().width;
  for (let i = 0; i < 4; i++) {
    const now = width();
    const size = terminal.options.fontSize;
    if (!now) return;
    let fitted = Math.floor(size * available / now * 4) / 4;
    if (now > available && fitted >= size) fitted = size - 0.25;
    fitted = Math.max(5, Math.min(15, fitted));
    if (fitted === size) return;
    terminal.options.fontSize = fitted;
    if (fitted > size && width() > available) {
      terminal.options.fontSize = size;
      return;
    }
  }
}

// Keys the terminal leaves to the page: Tab and Shift+Tab move the focus on,
// as everywhere else; Ctrl+C with text selected copies it (the browser's
// copy, which the terminal fills with the selection) and so does
// Ctrl+Shift+C always; Ctrl+C without a selection interrupts.
function keyEvent(event) {
  if (event.key === 'Tab') return false;
  if (event.ctrlKey && !event.altKey && !event.metaKey && event.code === 'KeyC') {
    if (event.type !== 'keydown') return false;
    if (event.shiftKey) {
      event.preventDefault();
      if (terminal.hasSelection()) copySelection(true);
      return false;
    }
    if (terminal.hasSelection()) {
      copySelection(false);
      return false;
    }
  }
  return true;
}

// The selection goes into the terminal's input field, selected there, for
// the browser's own copy of Ctrl+C (no permission needed); for Ctrl+Shift+C,
// which the browser does not copy with, the page copies it. After the copy
// the selection goes, so that the next Ctrl+C interrupts.
function copySelection(byPage) {
  const input = terminal.textarea;
  const text = terminal.getSelection();
  input.value = text;
  input.select();
  const done = () => {
    input.value = '';
    terminal.clearSelection();
  };
  if (!byPage) {
    setTimeout(done, 0);
    return;
  }
  const copied = navigator.clipboard ? navigator.clipboard.writeText(text) : Promise.reject(new Error('no clipboard'));
  copied.catch(() => document.execCommand('copy')).finally(done);
}

function written(path, position, bytes) {
  let file = files.get(path);
  if (!file) files.set(path, file = {bytes: new Uint8Array(1024), length: 0});
  const end = position + bytes.length;
  if (end > file.bytes.length) {
    const larger = new Uint8Array(Math.max(end, file.bytes.length * 2));
    larger.set(file.bytes.subarray(0, file.length));
    file.bytes = larger;
  }
  file.bytes.set(bytes, position);
  file.length = Math.max(file.length, end);
}

// "rep.txt" -> "rep-utf8.txt", "rep" -> "rep-utf8"
function utf8Name(name) {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? `${name.slice(0, dot)}-utf8${name.slice(dot)}` : `${name}-utf8`;
}

function downloadLink(name, blob, description) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  link.textContent = name;
  link.className = 'report';
  link.addEventListener('click', () => {
    if (!link.dataset.downloaded) undownloaded--;
    link.dataset.downloaded = 'yes';
    for (const other of link.parentElement.querySelectorAll('a')) other.dataset.downloaded = 'yes';
  });
  const note = document.createElement('span');
  note.textContent = description;
  return [link, note];
}

function clearDownloads() {
  for (const link of downloads.querySelectorAll('a')) URL.revokeObjectURL(link.href);
  downloads.replaceChildren();
  undownloaded = 0;
}

// Each report as the program wrote it, in code page 1250 for the teacher's
// tools, and a UTF-8 copy, which any editor shows with the right letters.
function offerFiles() {
  clearDownloads();
  for (const [path, file] of files) {
    const name = path.split('/').pop();
    const bytes = file.bytes.subarray(0, file.length);
    const utf8 = new TextEncoder().encode(new TextDecoder('windows-1250').decode(bytes));
    const item = document.createElement('li');
    item.append('A jegyzőkönyv: ',
                ...downloadLink(name, new Blob([bytes], {type: 'application/octet-stream'}),
                                ` (${file.length} bájt, 1250-es kódlap, CR LF sorvégek, ahogy a program írta), `),
                'UTF-8 másolata: ',
                ...downloadLink(utf8Name(name), new Blob([utf8], {type: 'text/plain;charset=utf-8'}),
                                ` (${utf8.length} bájt, bármely szövegszerkesztőben olvasható)`));
    downloads.append(item);
    undownloaded++;
  }
}

function endedWith(code) {
  if (code === 0) return 'A program véget ért (kilépési kód: 0).';
  if (code === 1) {
    return 'A futás hibával ért véget: a program hibajelentést írt, a hiba leírása a terminál utolsó ' +
           'soraiban olvasható (kilépési kód: 1).';
  }
  return `A program véget ért (kilépési kód: ${code}).`;
}

function ended(text) {
  running = null;
  worker = null;
  line = [];
  waiting = false;
  flushReader(true);
  say(text);
  offerFiles();
  restart.hidden = false;
  restart.focus();
}

// A run going on or a report not downloaded is thrown away only when the
// student says so.
function mayDiscard() {
  if (!running && undownloaded === 0) return true;
  return window.confirm(running
    ? 'A program még fut: ha most kilép, a futás és a jegyzőkönyve elvész. Folytatja?'
    : 'A jegyzőkönyvet még nem töltötte le: ha most kilép, elvész. Folytatja?');
}
window.addEventListener('beforeunload', event => {
  if (running || undownloaded > 0) {
    event.preventDefault();
    event.returnValue = '';
  }
});

function start(program) {
  if (location.protocol === 'file:') return;  // index.html has said how to serve the page
  if (!terminal) {
    runArea.hidden = false;
    createTerminal();
  }
  if (worker) worker.terminate();
  files = new Map();
  line = [];
  output = [];
  waiting = false;
  toShow = [];
  inTerminal = 0;
  afterShown = null;
  session = new Session();
  shownCount = 0;
  workerMemory = 0;
  clearReader();
  clearDownloads();
  restart.hidden = true;
  terminal.reset();
  document.body.classList.add('running');
  for (const button of document.querySelectorAll('#programs button'))
    button.setAttribute('aria-pressed', String(button.dataset.program === program));
  for (const help of document.querySelectorAll('.help'))
    help.classList.toggle('current', help.id === 'help-' + program);
  history.replaceState(null, '', '?program=' + program);
  running = program;
  runProgram = program;
  say(`Fut: ${program}`);
  const run = nextRun && nextRun.program === program ? nextRun : window.prepareRun(program);
  nextRun = null;
  const thisWorker = worker = run.worker;
  worker.onmessage = event => received(thisWorker, event.data);
  worker.onerror = event => {
    event.preventDefault();  // the runtime's own end of the run, after its exit message
  };
  Promise.all([run.glue, run.module]).then(([glue, module]) => {
    if (worker === thisWorker) worker.postMessage({type: 'start', program, glue, module});
    offlineLater();
  }, failure => {
    if (worker !== thisWorker) return;
    worker.terminate();
    ended(`A program nem tölthető be (${failure.message}). Van hálózat? Egy sikeres látogatás után ` +
          'az oldal hálózat nélkül is működik.');
  });
  terminal.focus();
}

function received(from, message) {
  if (from !== worker) return;
  if (message.type === 'batch') {
    let text = '';
    for (const part of message.messages) {
      if (part.type === 'output') {
        text += shown(part.bytes);
        if (window.keepConsoleBytes) output.push(part.bytes);
      } else {
        written(part.path, part.position, part.bytes);
      }
    }
    if (text) {
      toShow.push(text);
      show();
    }
  } else if (message.type === 'memory') {
    workerMemory = message.bytes;
  } else if (message.type === 'waiting') {
    waiting = true;
    afterShownOnce(() => {
      flushReader(true);
      if (!firstPromptAt) requestAnimationFrame(() => { firstPromptAt = performance.now(); });
    });
  } else if (message.type === 'exit') {
    afterShown = () => ended(endedWith(message.code));
    show();
  } else if (message.type === 'failed') {
    worker.terminate();
    afterShown = () => ended(`A program hibával leállt: ${message.message}`);
    show();
  }
}

// Runs `then` once what has come so far is in the terminal.
function afterShownOnce(then) {
  if (inTerminal === 0 && toShow.length === 0) then();
  else terminal.write('', then);
}

function show() {
  while (inTerminal < (1 << 19) && toShow.length > 0) {
    const text = toShow.shift();
    const shownBy = worker;
    const forSession = session;
    inTerminal += text.length;
    terminal.write(text, () => {
      if (forSession !== session) return;  // a run since started again
      inTerminal -= text.length;
      session.add(text);
      if (shownBy !== worker) return;
      shownCount += text.length;
      toReader(text);
      shownBy.postMessage({type: 'shown', count: text.length});
      show();
    });
  }
  if (inTerminal === 0 && toShow.length === 0 && afterShown) {
    const then = afterShown;
    afterShown = null;
    then();
  }
}

// What the terminal shows of the typing; `forSession` goes to the session
// in the terminal's order, after the program's output written before it.
function echo(text, forSession) {
  if (!forSession) {
    terminal.write(text);
    return;
  }
  const into = session;
  terminal.write(text, () => {
    into.add(forSession);
    if (into === session && forSession.endsWith('\n')) readerPartial = '';
  });
}

function send(bytes) {
  waiting = false;
  if (worker) worker.postMessage({type: 'input', bytes: Uint8Array.from(bytes)});
}

// A typed letter as the terminal shows it: a control character as ^ and its
// letter, any other in code page 852.
function letterText(letter) {
  return letter.width === 2 ? '^' + String.fromCharCode(letter.byte + 64) : String.fromCharCode(codeOfByte[letter.byte]);
}

function typedText() {
  return line.map(letterText).join('');
}

function erase(count) {
  for (let i = 0; i < count; i++) {
    const letter = line.pop();
    if (!letter) return;
    echo('\b \b'.repeat(letter.width));
  }
}

// The console's line editing: the letters are shown as typed and go to the
// program with Enter; Backspace takes back one letter, Ctrl+U the line;
// Ctrl+D sends the line without a line end, and on an empty line ends the
// input; Ctrl+C ends the run at once. Arrow and function keys do nothing.
function typedKeys(data) {
  if (!running) return;
  for (let i = 0; i < data.length; i++) {
    const character = String.fromCodePoint(data.codePointAt(i));
    if (character.length === 2) i++;
    const code = character.codePointAt(0);
    if (character === '\r' || character === '\n') {
      echo('\r\n', typedText() + '\r\n');
      send(line.map(letter => letter.byte).concat([10]));
      line = [];
    } else if (character === '\x7f' || character === '\b') {
      erase(1);
    } else if (character === '\x15') {
      erase(line.length);
    } else if (character === '\x04') {
      if (line.length) echo('', typedText());
      if (line.length === 0) {
        waiting = false;
        if (worker) worker.postMessage({type: 'end'});
      } else {
        send(line.map(letter => letter.byte));
      }
      line = [];
    } else if (character === '\x03') {
      interrupt();
      return;
    } else if (character === '\x1b') {
      // an escape sequence: skipped up to its last letter
      if (data[i + 1] === '[' || data[i + 1] === 'O') {
        i += 2;
        while (i < data.length && !/[@-~]/.test(data[i])) i++;
      }
    } else {
      const letter = code < 32 ? {byte: code, width: 2} : {byte: byteOf(character), width: 1};
      line.push(letter);
      echo(letterText(letter));
    }
  }
}

function interrupt() {
  if (!running) return;
  toShow = [];
  echo('^C\r\n', typedText() + '^C\r\n');
  worker.terminate();
  ended('A futás megszakítva (Ctrl+C).');
}

// The keys a phone's keyboard lacks, as buttons. A tap leaves the focus
// (and so the phone's keyboard) in the terminal.
for (const button of document.querySelectorAll('.touch-keys button')) {
  button.addEventListener('pointerdown', event => event.preventDefault());
  button.addEventListener('click', () => typedKeys({enter: '\r', interrupt: '\x03', end: '\x04'}[button.dataset.key]));
}

function saveSession() {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([session.text()], {type: 'text/plain;charset=utf-8'}));
  link.download = `${runProgram}-munkamenet.txt`;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}
document.getElementById('save').addEventListener('click', saveSession);

// Printing prints the whole session, not the terminal's visible rows.
window.addEventListener('beforeprint', () => {
  printout.textContent = terminal ? session.text() : '';
});
window.addEventListener('afterprint', () => {
  printout.textContent = '';
});
document.getElementById('print').addEventListener('click', () => window.print());

for (const button of document.querySelectorAll('#programs button')) {
  button.addEventListener('click', () => {
    if (mayDiscard()) start(button.dataset.program);
    else if (running) terminal.focus();  // back to the run, which goes on
  });
}
restart.addEventListener('click', () => {
  if (runProgram && mayDiscard()) start(runProgram);
});

// After the first visit the page works offline: the service worker keeps
// the page and the five programs. It is registered once the page and the
// run's program are in, so that its downloads never slow the first prompt.
let offlineAsked = false;
function offlineLater() {
  if (offlineAsked || !('serviceWorker' in navigator) || location.protocol === 'file:') return;
  offlineAsked = true;
  const register = () => navigator.serviceWorker.register('sw.js').catch(() => {});
  if (document.readyState === 'complete') setTimeout(register, 500);
  else window.addEventListener('load', () => setTimeout(register, 500), {once: true});
}

const asked = new URLSearchParams(location.search).get('program');
if (programs.includes(asked)) start(asked);
else offlineLater();

// For the browser test: the state of the run, the bytes the program wrote
// to the console (when kept), the terminal's text line by line.
window.pageState = () => ({
  running: running !== null,
  waiting,
  status: statusLine.textContent,
  shown: shownCount,
  workerMemory,
  fontSize: terminal?.options.fontSize,
  firstPromptAt,
});
window.consoleBytes = () => output.flatMap(bytes => Array.from(bytes));
window.terminalText = () => {
  if (!terminal) return '';
  const buffer = terminal.buffer.active;
  const lines = [];
  for (let y = 0; y < buffer.length; y++) lines.push(buffer.getLine(y).translateToString(true));
  while (lines.length && lines[lines.length - 1] === '') lines.pop();
  return lines.join('\n');
};
