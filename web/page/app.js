// The page: a program chosen, its run in a worker (worker.js), a terminal
// (xterm.js) with the console's line editing, the report file offered for
// download with the bytes the program wrote and as a UTF-8 copy, the session
// kept for saving and printing, and the program's lines for a screen reader.
// Runs follow one another in the terminal as on a console, each below the
// last; a link can start a run and type its answers (?program=&answers=).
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
const touchKeys = document.querySelector('.touch-keys');
const statusLine = document.getElementById('status');
const downloads = document.getElementById('downloads');
const restart = document.getElementById('restart');
const linkNote = document.getElementById('link-note');
const notice = document.getElementById('notice');
const reader = document.getElementById('reader');
const printout = document.getElementById('printout');
const listTitle = document.title;

// The session: everything the terminal showed, the program's lines and the
// lines typed, as text, every run of the page's life one after the other.
// Its first lines and its last ones are kept; in a long trace the middle
// goes, said so where it was, so that memory stays bounded however long the
// run. The text is kept in the pieces it came in, not line by line, so that
// a trace of millions of lines costs no more than its pieces.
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
    this.changes = 0;  // pieces added so far, for whether it has been saved since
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
}
Session.headLines = 2000;
Session.tailLines = 20000;

// The program's lines for a screen reader: a log that gets every line
// while the output comes at reading pace, and, when a trace floods it, the
// last few lines with the count of those passed over. The prompt the program
// waits at is read at once, and with Enter the answer typed to it.
const readerLimit = 200;  // lines kept in the log
const readerBatch = 40;  // lines added at most each time
let readerLines = [];
let readerSkipped = 0;
let readerPartial = '';
let readerTimer = 0;
let promptItem = null;  // the log's line of the prompt the program waits at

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

function toLog(line) {
  const item = document.createElement('p');
  item.textContent = line;
  reader.append(item);
  while (reader.childElementCount > readerLimit) reader.firstElementChild.remove();
  return item;
}

function flushReader(withPrompt) {
  clearTimeout(readerTimer);
  readerTimer = 0;
  const lines = [];
  if (readerSkipped) lines.push(`(${readerSkipped} sor kihagyva)`);
  lines.push(...readerLines.filter(line => line.trim() !== ''));
  readerLines = [];
  readerSkipped = 0;
  for (const line of lines) toLog(line);
  if (lines.length) promptItem = null;
  if (withPrompt && readerPartial.trim() !== '') {
    promptItem = toLog(readerPartial);
    readerPartial = '';
  }
}

// The answer typed with Enter, read back as the screen shows it: its
// prompt and what was typed, in the place of the prompt's own line. Enter
// alone adds nothing.
function readAnswer(typed) {
  flushReader(false);
  let prompt = readerPartial;
  readerPartial = '';
  const item = promptItem;
  promptItem = null;
  if (typed === '') return;
  if (!prompt && item && item === reader.lastElementChild) {
    prompt = item.textContent;
    item.remove();
  }
  toLog(prompt + typed);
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
const session = new Session();
let savedAt = 0;  // the session's changes when it was last saved
let shownCount = 0;  // console bytes the terminal has shown in this run
let workerMemory = 0;  // the program's memory, in bytes
let firstPromptAt = 0;  // when the first prompt was on the screen, in ms since the page was opened
// The last run, going on or ended: its program, its number among the
// page's runs, the answers it was given (the keys its link holds: each line
// with its Enter or its Ctrl+D) and the answers of the link that started
// it still to be typed.
let run = null;
let runCount = 0;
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

// Without blinking where the system asks for reduced motion.
const reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)');
reducedMotion.addEventListener('change', () => {
  if (terminal) terminal.options.cursorBlink = !reducedMotion.matches;
});

function createTerminal() {
  Terminal.strings.promptLabel = 'A program bemenete';
  Terminal.strings.tooMuchOutput = 'Túl sok kimenet, nem olvasható fel';
  terminal = new Terminal({
    cols: 80,
    rows: 25,
    scrollback: 10000,
    cursorBlink: !reducedMotion.matches,
    fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Consolas, Menlo, monospace',
    fontSize: 15,
  });
  terminal.open(document.getElementById('terminal'));
  const input = terminal.textarea;
  input.setAttribute('aria-label', 'A program bemenete: írja be a választ, majd Enter');
  input.setAttribute('aria-describedby', 'keys');
  terminal.attachCustomKeyEventHandler(keyEvent);
  terminal.onData(typedKeys);
  new ResizeObserver(fitTerminal).observe(screenBox);
  window.addEventListener('resize', fitTerminal);
  panSideways();
  fitTerminal();
}

// The terminal in the room there is. All 80 columns in the width: on a
// narrow screen the font shrinks, down to the smallest legible size, and
// below that width the terminal's frame scrolls sideways (the page never
// does). As many of its 25 rows as leave the keys under it on the screen
// too, at least a few: the rest are in its scrollback.
const smallestFont = 7.5;
const fewestRows = 8;

function fitTerminal() {
  if (!terminal || runArea.hidden) return;
  fitFont();
  fitRows();
  scrollableByKeyboard(screenBox, !running);
}

function fitFont() {
  const available = screenBox.clientWidth - 10;
  const width = () => terminal.element.querySelector('.xterm-screen').getBoundingClientRect().width;
  for (let i = 0; i < 4; i++) {
    const now = width();
    const size = terminal.options.fontSize;
    if (!now) return;
    let fitted = Math.floor(size * available / now * 4) / 4;
    if (now > available && fitted >= size) fitted = size - 0.25;
    fitted = Math.max(smallestFont, Math.min(15, fitted));
    if (fitted === size) return;
    terminal.options.fontSize = fitted;
    if (fitted > size && width() > available) {
      terminal.options.fontSize = size;
      return;
    }
  }
}

function fitRows() {
  const screen = terminal.element.querySelector('.xterm-screen').getBoundingClientRect();
  if (!screen.height) return;
  const cell = screen.height / terminal.rows;
  const keys = touchKeys.getBoundingClientRect().height;
  const room = window.innerHeight - keys - 36;  // the frame, the keys' margins, a scrollbar
  const rows = Math.max(fewestRows, Math.min(25, Math.floor(room / cell)));
  if (rows !== terminal.rows) terminal.resize(80, rows);
  // The place kept for 25 rows from the first paint, or the terminal's own
  // height, with the scrollbar of a frame that scrolls sideways.
  const sideways = screenBox.scrollWidth > screenBox.clientWidth;
  const bar = screenBox.offsetHeight - screenBox.clientHeight;
  screenBox.style.height = rows < 25 || sideways ? `${Math.ceil(cell * rows) + 8 + bar}px` : '';
}

// A frame that scrolls sideways (the terminal on a narrow screen, a worked
// example) is a stop of the Tab order where nothing in it is, so that the
// keyboard can scroll it too.
function scrollableByKeyboard(element, alone = true) {
  if (alone && element.scrollWidth > element.clientWidth) element.tabIndex = 0;
  else element.removeAttribute('tabindex');
}
const examples = document.querySelectorAll('pre.example');
const examplesObserver = new ResizeObserver(() => examples.forEach(example => scrollableByKeyboard(example)));
examples.forEach(example => examplesObserver.observe(example));

// A finger moves the terminal's frame sideways: the terminal takes a
// touch's moves for its own scrolling, up and down, and keeps them from
// the browser.
function panSideways() {
  let from = null;
  screenBox.addEventListener('touchstart', event => {
    from = event.touches.length === 1 ? {x: event.touches[0].clientX, left: screenBox.scrollLeft} : null;
  }, {passive: true});
  screenBox.addEventListener('touchmove', event => {
    if (from && event.touches.length === 1) screenBox.scrollLeft = from.left - (event.touches[0].clientX - from.x);
  }, {passive: true});
}

// The line being typed and the keys under the terminal on the screen: the
// page scrolls to them (the whole terminal with them where it fits), and
// the terminal's frame, where it scrolls sideways, to the cursor.
function keepInView() {
  if (!terminal || runArea.hidden) return;
  const view = window.visualViewport || {offsetTop: 0, height: window.innerHeight};
  const screen = terminal.element.querySelector('.xterm-screen').getBoundingClientRect();
  const cellHeight = screen.height / terminal.rows;
  const cellWidth = screen.width / terminal.cols;
  const buffer = terminal.buffer.active;
  const cursorTop = screen.top + buffer.cursorY * cellHeight;
  const keysBottom = touchKeys.getBoundingClientRect().bottom;
  let want = {top: screenBox.getBoundingClientRect().top, bottom: keysBottom};
  if (want.bottom - want.top > view.height) want = {top: cursorTop, bottom: keysBottom};
  if (want.bottom - want.top > view.height) want = {top: cursorTop - cellHeight, bottom: cursorTop + 2 * cellHeight};
  let by = 0;
  if (want.bottom > view.offsetTop + view.height) by = Math.ceil(want.bottom - (view.offsetTop + view.height));
  if (want.top - by < view.offsetTop) by = Math.floor(want.top - view.offsetTop);
  if (by) window.scrollBy(0, by);
  if (screenBox.scrollWidth > screenBox.clientWidth) {
    const frame = screenBox.getBoundingClientRect();
    const cursorLeft = screen.left + buffer.cursorX * cellWidth;
    if (cursorLeft + 2 * cellWidth > frame.right) screenBox.scrollLeft += cursorLeft + 2 * cellWidth - frame.right;
    else if (cursorLeft - 2 * cellWidth < frame.left) screenBox.scrollLeft -= frame.left - (cursorLeft - 2 * cellWidth);
  }
}

// Keys the terminal leaves to the page: Tab and Shift+Tab move the focus on,
// as everywhere else; Ctrl+V and Cmd+V paste, as in any text field (the
// browser's paste, which the terminal types); Ctrl+C with text selected
// copies it (the browser's copy, which the terminal fills with the
// selection) and so does Ctrl+Shift+C always; Ctrl+C without a selection
// interrupts.
function keyEvent(event) {
  if (event.key === 'Tab') return false;
  if ((event.ctrlKey || event.metaKey) && !event.altKey && event.code === 'KeyV') return false;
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

// Each report as the program wrote it, in code page 1250 for the teacher's
// tools, and a UTF-8 copy, which any editor shows with the right letters.
// The reports of earlier runs stay offered above those of the last.
function offerFiles() {
  for (const [path, file] of files) {
    const name = path.split('/').pop();
    const bytes = file.bytes.subarray(0, file.length);
    const utf8 = new TextEncoder().encode(new TextDecoder('windows-1250').decode(bytes));
    const item = document.createElement('li');
    if (run.number > 1) item.append(`${run.number}. futás (${run.program}): `);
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

// The keys that stand for the terminal's (Enter, Ctrl+C, Ctrl+D) and the
// terminal's input take part only while a program runs; after the run they
// leave the Tab order. Where the focus was on one of them, it goes to the
// status, which says how the run ended, and a key pressed there does nothing.
function runControls(on) {
  const input = terminal.textarea;
  if (on) {
    input.removeAttribute('tabindex');
    input.removeAttribute('aria-disabled');
  } else {
    input.tabIndex = -1;
    input.setAttribute('aria-disabled', 'true');
  }
  const focused = document.activeElement;
  for (const button of touchKeys.querySelectorAll('button')) button.disabled = !on;
  if (!on && focused && focused.disabled) statusLine.focus();
  scrollableByKeyboard(screenBox, !on);
}

function ended(text) {
  running = null;
  worker = null;
  line = [];
  waiting = false;
  flushReader(true);
  if (run.replay.length) {
    const unread = run.replay.length;
    run.replay = [];
    text += ` A link utolsó ${unread} válaszát a program már nem kérte.`;
  }
  say(text);
  offerFiles();
  restart.hidden = false;
  runControls(false);
  terminal.write('\x1b[?25l');  // no cursor where nothing can be typed
}

// A run going on ends only when the student says so; what it has shown
// stays in the terminal and in the session either way.
function mayInterrupt() {
  if (!running) return true;
  if (!window.confirm('A program még fut: ha most kilép belőle, a futás megszakad (mint Ctrl+C-re), de ami a ' +
                      'képernyőn van, megmarad. Folytatja?')) return false;
  interrupt();
  return true;
}
// Leaving the page throws away a run going on, a report not downloaded and
// a session not saved since its last change: the browser asks first.
function unsaved() {
  return running !== null || undownloaded > 0 || session.changes > savedAt;
}
window.addEventListener('beforeunload', event => {
  if (unsaved()) {
    event.preventDefault();
    event.returnValue = '';
  }
});

// The page shows either the list of programs with their help, or a run
// (the last one, going on or ended) with its program's help alone. Each is
// an entry of the browser's history: Back from a run returns to the list.
function showRun(program) {
  document.body.classList.add('running');
  runArea.hidden = false;
  for (const button of document.querySelectorAll('#programs button'))
    button.setAttribute('aria-pressed', String(button.dataset.program === program));
  for (const help of document.querySelectorAll('.help'))
    help.classList.toggle('current', help.id === 'help-' + program);
  document.title = `${program} – ${listTitle.split(' – ')[0]}`;
  fitTerminal();
}

function showList() {
  const from = runArea.contains(document.activeElement) && document.querySelector(`#programs button[data-program="${runProgram}"]`);
  document.body.classList.remove('running');
  runArea.hidden = true;
  if (from) from.focus();  // the focus, which was in the run, on its program in the list
  for (const button of document.querySelectorAll('#programs button')) button.removeAttribute('aria-pressed');
  for (const help of document.querySelectorAll('.help')) help.classList.remove('current');
  document.title = listTitle;
}

const listAddress = () => location.pathname;
const runAddress = program => `${location.pathname}?program=${program}`;

// The address says which: a program named in it, its run (a jump to a
// place in the page, as the skip link's, changes nothing).
window.addEventListener('popstate', () => {
  const asked = new URLSearchParams(location.search).get('program');
  if (programs.includes(asked)) {
    if (terminal && runProgram === asked) showRun(asked);
    else start(asked);
  } else if (location.protocol !== 'file:') {
    if (!mayInterrupt()) {
      history.pushState({view: 'run'}, '', runAddress(running));  // back to the run, which goes on
      terminal.focus();
      return;
    }
    showList();
  }
});

// Starts `program` below the runs before it; `answers`, from a link, are
// typed at its questions one by one; `address` is its entry in the history.
function start(program, answers = [], address = runAddress(program)) {
  if (location.protocol === 'file:') return;  // index.html has said how to serve the page
  const first = !terminal;
  if (first) {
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
  shownCount = 0;
  workerMemory = 0;
  restart.hidden = true;
  linkNote.replaceChildren();
  run = {program, number: ++runCount, given: [], replay: answers.slice()};
  programsRun.add(program);
  if (!first) {
    // As on a console, the new run starts on a line of its own below the last.
    terminal.write('\x1b[?25h');
    flushReader(true);
    const heading = `─── ${run.number}. futás: ${program} ───`;
    const newLine = terminal.buffer.active.cursorX > 0 ? '\r\n' : '';
    terminal.write(`${newLine}\r\n\x1b[2m${heading}\x1b[0m\r\n`, () => session.add(`${newLine}\r\n${heading}\r\n`));
    toLog(heading);
  }
  if (history.state?.view === 'run') history.replaceState({view: 'run'}, '', address);
  else history.pushState({view: 'run'}, '', address);
  showRun(program);
  running = program;
  runProgram = program;
  runControls(true);
  say(`Fut: ${program}`);
  const prepared = nextRun && nextRun.program === program ? nextRun : window.prepareRun(program);
  nextRun = null;
  const thisWorker = worker = prepared.worker;
  worker.onmessage = event => received(thisWorker, event.data);
  worker.onerror = event => {
    event.preventDefault();  // the runtime's own end of the run, after its exit message
  };
  Promise.all([prepared.glue, prepared.module]).then(([glue, module]) => {
    if (worker === thisWorker) worker.postMessage({type: 'start', program, glue, module});
    offlineLater();
  }, failure => {
    if (worker !== thisWorker) return;
    worker.terminate();
    run.replay = [];
    ended(`A program nem tölthető be (${failure.message}). Van hálózat? Egy sikeres látogatás után ` +
          'az oldal hálózat nélkül is működik.');
  });
  terminal.focus();
  keepInView();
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
      if (from !== worker) return;
      flushReader(true);
      if (!firstPromptAt) requestAnimationFrame(() => { firstPromptAt = performance.now(); });
      if (run.replay.length) {
        typedKeys(run.replay.shift(), true);
        if (!run.replay.length && running) say(`Fut: ${run.program} (a linkből ${run.given.length} válasz beírva)`);
      }
      if (document.activeElement === terminal.textarea) keepInView();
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
    const forRun = run;
    inTerminal += text.length;
    terminal.write(text, () => {
      session.add(text);
      if (forRun !== run) return;  // a run since started
      inTerminal -= text.length;
      if (shownBy !== worker) return;  // ended by Ctrl+C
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
  terminal.write(text, () => {
    session.add(forSession);
    if (forSession.endsWith('\n')) readAnswer(forSession.replace(/\r?\n$/, ''));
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

// The line as its link holds it: each letter as typed, a control
// character as itself.
function typedKeysOf() {
  return line.map(letter => String.fromCharCode(letter.width === 2 ? letter.byte : codeOfByte[letter.byte])).join('');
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
// While the answers of a link are being typed, the keyboard's wait (but
// for Ctrl+C).
function typedKeys(data, fromLink = false) {
  if (!running) return;
  if (!fromLink && run.replay.length) {
    if (data.includes('\x03')) interrupt();
    return;
  }
  for (let i = 0; i < data.length; i++) {
    const character = String.fromCodePoint(data.codePointAt(i));
    if (character.length === 2) i++;
    const code = character.codePointAt(0);
    if (character === '\r' || character === '\n') {
      if (character === '\r' && data[i + 1] === '\n') i++;
      run.given.push(typedKeysOf() + '\n');
      echo('\r\n', typedText() + '\r\n');
      send(line.map(letter => letter.byte).concat([10]));
      line = [];
    } else if (character === '\x7f' || character === '\b') {
      erase(1);
    } else if (character === '\x15') {
      erase(line.length);
    } else if (character === '\x04') {
      run.given.push(typedKeysOf() + '\x04');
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
  if (!fromLink) keepInView();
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
for (const button of touchKeys.querySelectorAll('button')) {
  button.addEventListener('pointerdown', event => event.preventDefault());
  button.addEventListener('click', () => typedKeys({enter: '\r', interrupt: '\x03', end: '\x04'}[button.dataset.key]));
}

// The session's file is named after the programs it holds.
const programsRun = new Set();
function sessionName() {
  return `${[...programsRun].join('-')}-munkamenet.txt`;
}

function saveSession() {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([session.text()], {type: 'text/plain;charset=utf-8'}));
  link.download = sessionName();
  document.body.append(link);
  link.click();
  link.remove();
  savedAt = session.changes;
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}
document.getElementById('save').addEventListener('click', saveSession);

// Printing prints the whole session, not the terminal's visible rows. A
// long one is said in pages first (the printout's A4 page: 94 columns, 67
// rows), so that a long trace does not print hundreds of them unasked;
// Ctrl+P asks the same as the button.
function printedPages(text) {
  let rows = 0;
  for (const row of text.split('\n')) rows += Math.max(1, Math.ceil(row.replace(/\r$/, '').length / 94));
  return Math.ceil(rows / 67);
}

function printSession() {
  const pages = printedPages(terminal ? session.text() : '');
  if (pages > 10 && !window.confirm(`A munkamenet kinyomtatva körülbelül ${pages} A4-es oldal. Kinyomtatja? ` +
                                    '(A munkamenet mentése ugyanezt szövegfájlként adja.)')) return;
  window.print();
}
window.addEventListener('beforeprint', () => {
  printout.textContent = terminal ? session.text() : '';
});
window.addEventListener('afterprint', () => {
  printout.textContent = '';
});
document.getElementById('print').addEventListener('click', printSession);
window.addEventListener('keydown', event => {
  if ((event.ctrlKey || event.metaKey) && !event.altKey && !event.shiftKey && event.code === 'KeyP' && terminal) {
    event.preventDefault();
    event.stopPropagation();
    printSession();
  }
}, true);

for (const button of document.querySelectorAll('#programs button')) {
  button.addEventListener('click', () => {
    if (mayInterrupt()) start(button.dataset.program);
    else terminal.focus();  // back to the run, which goes on
  });
}
restart.addEventListener('click', () => {
  if (runProgram && mayInterrupt()) start(runProgram);
});

// A link that starts a run: ?program=NAME&answers=KEYS, where KEYS are the
// keys typed, percent-encoded as in any address: each Enter a line end
// (%0A; %0D%0A and %0D count as one too), Ctrl+D %04, every other letter
// one that code page 852 has; a line without its Enter at the end is typed
// and left unsent. Control characters stand for themselves (the terminal
// shows them as ^ and a letter), except the keys that edit the line or end
// the run, which no answer holds. A link no longer than linkLimit
// characters is one every browser and web server takes.
const linkLimit = 2000;
const keysNoAnswerHolds = {'\x03': 'Ctrl+C', '\x08': 'Backspace', '\x7f': 'Backspace', '\x15': 'Ctrl+U', '\x1b': 'Esc'};

function linkOf(program, keys) {
  const address = `${location.origin}${location.pathname}?program=${program}`;
  return keys ? `${address}&answers=${encodeURIComponent(keys)}` : address;
}

// The answers of a link, each with its Enter or Ctrl+D, the last perhaps
// without; or why the link cannot start a run.
function answersOf(program, keys) {
  const refused = why => ({refusal: `Ez a link nem indít el futást: ${why}`});
  if (!program) {
    return refused('válaszokat hoz (answers=…), de nem nevezi meg a programot (program=…). Az oldal ' +
                   `programjai: ${programs.join(', ')}.`);
  }
  if (!programs.includes(program)) {
    return refused(`„${program}” nevű program nincs az oldalon. Az oldal programjai: ${programs.join(', ')}.`);
  }
  if (keys === null) return {answers: []};
  keys = keys.replace(/\r\n?/g, '\n');
  const length = linkOf(program, keys).length;
  if (length > linkLimit) {
    return refused(`túl hosszú (${length} karakter), a böngészők és a webkiszolgálók csak a legfeljebb ` +
                   `${linkLimit} karakteres címeket fogadják el mind.`);
  }
  const answers = [];
  let answer = '';
  for (const character of keys) {
    const at = `a ${answers.length + 1}. válaszban`;
    if (keysNoAnswerHolds[character]) {
      return refused(`${at} ${keysNoAnswerHolds[character]} áll; egy link csak azt hozhatja, ami a beírt ` +
                     'sorokban megmarad: betűket, Entert (%0A) és Ctrl+D-t (%04).');
    }
    if (character.codePointAt(0) >= 128 && !byteOfCharacter.has(character)) {
      return refused(`${at} a „${character}” nem a 852-es kódlap betűje, így a program nem kaphatja meg.`);
    }
    answer += character;
    if (character === '\n' || character === '\x04') {
      answers.push(answer);
      answer = '';
    }
  }
  if (answer) answers.push(answer);
  return {answers};
}

// "A futás linkje": the link of the last run, to the clipboard and on the
// page beside the button. It holds only what was typed.
async function copyLink() {
  const keys = run.given.join('');
  const link = linkOf(run.program, keys);
  if (link.length > linkLimit) {
    linkNote.textContent = `A futás linkje túl hosszú lenne (${link.length} karakter; a böngészők és a ` +
      `webkiszolgálók csak a legfeljebb ${linkLimit} karakteres címeket fogadják el mind), ezért nem került a ` +
      'vágólapra. A futást a munkamenet mentése őrzi meg.';
    return;
  }
  let copied = false;
  try {
    await navigator.clipboard.writeText(link);
    copied = true;
  } catch {
    // No clipboard for the page (an address other than https or this
    // machine's): the browser's own copy, of a field made for it.
    const back = document.activeElement;
    const field = document.createElement('textarea');
    field.value = link;
    document.body.append(field);
    field.select();
    copied = document.execCommand('copy');
    field.remove();
    back?.focus();
  }
  const anchor = document.createElement('a');
  anchor.href = link;
  anchor.target = '_blank';
  anchor.textContent = link;
  linkNote.replaceChildren(copied ? 'A futás linkje a vágólapra került: '
                                  : 'A futás linkje (a vágólapra nem sikerült másolni, innen kijelölhető): ', anchor);
}
document.getElementById('copy-link').addEventListener('click', copyLink);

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

// The run the address asks for, below the list's entry of the history, so
// that Back returns to the list; or why it cannot start.
const parameters = new URLSearchParams(location.search);
const asked = parameters.get('program');
const link = asked !== null || parameters.has('answers') ? answersOf(asked, parameters.get('answers')) : null;
if (link && link.refusal) {
  nextRun?.worker.terminate();
  nextRun = null;
  showList();
  notice.textContent = link.refusal;
  notice.className = 'warning';
}
if (link && !link.refusal && location.protocol !== 'file:') {
  if (history.state?.view !== 'run') {
    const address = location.href;
    history.replaceState({view: 'list'}, '', listAddress());
    history.pushState({view: 'run'}, '', address);
  }
  start(asked, link.answers, location.href);
} else {
  if (location.protocol !== 'file:') history.replaceState({view: 'list'}, '', location.href);
  offlineLater();
}

// For the browser test: the state of the run (waiting: at a prompt, for the
// keyboard, the answers of a link all typed), the bytes the program wrote
// to the console (when kept), the terminal's text line by line.
window.pageState = () => ({
  running: running !== null,
  waiting: waiting && !(run && run.replay.length),
  status: statusLine.textContent,
  shown: shownCount,
  workerMemory,
  fontSize: terminal?.options.fontSize,
  rows: terminal?.rows,
  cursor: terminal && {x: terminal.buffer.active.cursorX, y: terminal.buffer.active.cursorY},
  blinking: terminal?.options.cursorBlink,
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
