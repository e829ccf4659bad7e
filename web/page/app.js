// The page: a program chosen, its run in a worker (worker.js), a terminal
// (xterm.js) with the console's line editing, and the report file offered
// for download with the bytes the program wrote.
'use strict';

// The programs, as the page's buttons offer them (index.html).
const programs = Array.from(document.querySelectorAll('#programs button'), button => button.dataset.program);

// Code page 852 both ways, from the table the build made of the frame's.
const shownByte = [];
const byteOfCharacter = new Map();
for (let b = 0; b < 256; b++) shownByte.push(b < 128 ? String.fromCharCode(b) : CP852_HIGH[b - 128]);
for (let b = 128; b < 256; b++) byteOfCharacter.set(CP852_HIGH[b - 128], b);

function shown(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i++) text += shownByte[bytes[i]];
  return text;
}

// A typed character as the program gets it: its code page 852 byte, or "?"
// for a character that the code page lacks.
function byteOf(character) {
  const code = character.codePointAt(0);
  if (code < 128) return code;
  return byteOfCharacter.has(character) ? byteOfCharacter.get(character) : 0x3F;
}

const terminal = new Terminal({
  cols: 80,
  rows: 25,
  scrollback: 10000,
  cursorBlink: true,
  fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Consolas, monospace',
  fontSize: 15,
});
terminal.open(document.getElementById('terminal'));

const statusLine = document.getElementById('status');
const downloads = document.getElementById('downloads');
const restart = document.getElementById('restart');

let worker = null;
let running = null;  // the program of the run going on
let files = new Map();  // path -> {bytes, length}: what the run wrote to files
let line = [];  // the line being typed: {byte, width} per letter
let waiting = false;  // the program waits for a line
let output = [];  // every byte the program wrote to the console, for the browser test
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

function offerFiles() {
  downloads.replaceChildren();
  for (const [path, file] of files) {
    const name = path.split('/').pop();
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([file.bytes.subarray(0, file.length)], {type: 'application/octet-stream'}));
    link.download = name;
    link.textContent = name;
    link.className = 'report';
    const item = document.createElement('li');
    item.append('A jegyzőkönyv letöltése: ', link, ` (${file.length} bájt, 1250-es kódlap, CR LF sorvégek)`);
    downloads.append(item);
  }
}

function ended(text) {
  running = null;
  worker = null;
  line = [];
  say(text);
  offerFiles();
  restart.hidden = false;
  restart.focus();
}

function start(program) {
  if (worker) worker.terminate();
  files = new Map();
  line = [];
  output = [];
  waiting = false;
  toShow = [];
  afterShown = null;
  downloads.replaceChildren();
  restart.hidden = true;
  terminal.reset();
  for (const button of document.querySelectorAll('#programs button'))
    button.setAttribute('aria-pressed', String(button.dataset.program === program));
  history.replaceState(null, '', '?program=' + program);
  running = program;
  say(`Fut: ${program}`);
  worker = new Worker('worker.js');
  worker.onmessage = event => {
    const message = event.data;
    if (message.type === 'batch') {
      let text = '';
      for (const part of message.messages) {
        if (part.type === 'output') {
          text += shown(part.bytes);
          output.push(part.bytes);
        }
        else written(part.path, part.position, part.bytes);
      }
      if (text) {
        toShow.push({text, count: text.length});
        show();
      }
    } else if (message.type === 'waiting') {
      waiting = true;
    } else if (message.type === 'exit') {
      afterShown = () => ended(`A program véget ért (kilépési kód: ${message.code}).`);
      show();
    } else if (message.type === 'failed') {
      worker.terminate();
      afterShown = () => ended(`A program hibával leállt: ${message.message}`);
      show();
    }
  };
  worker.onerror = event => {
    event.preventDefault();  // the runtime's own end of the run, after its exit message
  };
  worker.postMessage({type: 'start', program});
  terminal.focus();
}

function show() {
  while (inTerminal < (1 << 18) && toShow.length > 0) {
    const piece = toShow.shift();
    const shownBy = worker;
    inTerminal += piece.count;
    terminal.write(piece.text, () => {
      inTerminal -= piece.count;
      if (shownBy && shownBy === worker) shownBy.postMessage({type: 'shown', count: piece.count});
      show();
    });
  }
  if (inTerminal === 0 && toShow.length === 0 && afterShown) {
    const then = afterShown;
    afterShown = null;
    then();
  }
}

function send(bytes) {
  waiting = false;
  if (worker) worker.postMessage({type: 'input', bytes: Uint8Array.from(bytes)});
}

function erase(count) {
  for (let i = 0; i < count; i++) {
    const letter = line.pop();
    if (!letter) return;
    terminal.write('\b \b'.repeat(letter.width));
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
      terminal.write('\r\n');
      send(line.map(letter => letter.byte).concat([10]));
      line = [];
    } else if (character === '\x7f' || character === '\b') {
      erase(1);
    } else if (character === '\x15') {
      erase(line.length);
    } else if (character === '\x04') {
      if (line.length === 0) {
        waiting = false;
        if (worker) worker.postMessage({type: 'end'});
      } else {
        send(line.map(letter => letter.byte));
      }
      line = [];
    } else if (character === '\x03') {
      toShow = [];
      terminal.write('^C\r\n');
      worker.terminate();
      ended('A futás megszakítva (Ctrl+C).');
      return;
    } else if (character === '\x1b') {
      // an escape sequence: skipped up to its last letter
      if (data[i + 1] === '[' || data[i + 1] === 'O') {
        i += 2;
        while (i < data.length && !/[@-~]/.test(data[i])) i++;
      }
    } else if (code < 32) {
      line.push({byte: code, width: 2});
      terminal.write('^' + String.fromCharCode(code + 64));
    } else {
      const byte = byteOf(character);
      line.push({byte, width: 1});
      terminal.write(shownByte[byte]);
    }
  }
}
terminal.onData(typedKeys);

const list = document.getElementById('programs');
for (const button of list.querySelectorAll('button')) button.onclick = () => start(button.dataset.program);
restart.onclick = () => {
  const program = new URLSearchParams(location.search).get('program');
  if (programs.includes(program)) start(program);
};

const asked = new URLSearchParams(location.search).get('program');
if (programs.includes(asked)) start(asked);
else say('Válasszon programot!');

// For the browser test: the state of the run, the bytes the program wrote
// to the console, the terminal's text line by line.
window.pageState = () => ({running: running !== null, waiting, status: statusLine.textContent});
window.consoleBytes = () => output.flatMap(bytes => Array.from(bytes));
window.terminalText = () => {
  const buffer = terminal.buffer.active;
  const lines = [];
  for (let y = 0; y < buffer.length; y++) lines.push(buffer.getLine(y).translateToString(true));
  while (lines.length && lines[lines.length - 1] === '') lines.pop();
  return lines.join('\n');
};
