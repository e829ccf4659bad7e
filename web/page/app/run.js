// One run of one program: its worker (worker.js), what it wrote on its way
// to the terminal, the files it wrote, the line being typed, the answers it
// was given and those of its link still to be typed. Each run is a new Run;
// the page keeps the last one (page.run), going on or ended, and the runs
// follow one another in its one terminal and session.
import {textOf} from './codepage.js';
import {WrittenFiles, offerReports} from './downloads.js';
import {keepInView} from './layout.js';
import {TypedLine} from './line_editing.js';
import {offlineLater} from './offline.js';
import {page} from './page_state.js';
import {runControls, say} from './views.js';

// What the page hands the terminal at once, at the most; the rest waits
// until the terminal has shown it.
const inTerminalLimit = 1 << 19;

export class Run {
  // `prepared` is the program's download and its worker (index.html's
  // prepareRun); `answers`, from a link, are typed at its questions one by
  // one.
  constructor(program, number, answers, prepared) {
    this.program = program;
    this.number = number;  // among the page's runs, from 1
    this.given = [];  // the answers typed, the keys its link holds: each line with its Enter or its Ctrl+D
    this.replay = answers.slice();  // the answers of the link that started it, still to be typed
    this.line = new TypedLine();
    this.waiting = false;  // the program waits for a line
    this.files = new WrittenFiles();
    // What the program wrote, not yet in the terminal: handed over a piece
    // at a time, each acknowledged to the worker once shown, which keeps the
    // program from running ahead of the terminal. Ctrl+C drops what is
    // still waiting, as a terminal drops its output queue at an interrupt.
    this.toShow = [];
    this.inTerminal = 0;
    this.afterShown = null;  // the end of the run, told once its output is all shown
    this.shownCount = 0;  // console bytes the terminal has shown
    this.workerMemory = 0;  // the program's memory, in bytes
    this.consoleBytes = [];  // every byte the program wrote to the console, kept for the browser test alone
    this.worker = prepared.worker;  // null once the run has ended
    this.worker.onmessage = event => this.received(event.data);
    this.worker.onerror = event => {
      event.preventDefault();  // the runtime's own end of the run, after its exit message
    };
    Promise.all([prepared.glue, prepared.module]).then(([glue, module]) => {
      if (this.going) this.worker.postMessage({type: 'start', program, glue, module});
      offlineLater();
    }, failure => {
      if (!this.going) return;
      this.worker.terminate();
      this.replay = [];
      this.end(`A program nem tölthető be (${failure.message}). Van hálózat? Egy sikeres látogatás után ` +
               'az oldal hálózat nélkül is működik.');
    });
  }

  get going() {
    return this.worker !== null;
  }

  // Left without an end of its own, as a new run starts in its place.
  abandon() {
    if (!this.going) return;
    this.worker.terminate();
    this.worker = null;
  }

  received(message) {
    if (!this.going) return;
    if (message.type === 'batch') {
      let text = '';
      for (const part of message.messages) {
        if (part.type === 'output') {
          text += textOf(part.bytes);
          if (window.keepConsoleBytes) this.consoleBytes.push(part.bytes);
        } else {
          this.files.write(part.path, part.position, part.bytes);
        }
      }
      if (text) {
        this.toShow.push(text);
        this.show();
      }
    } else if (message.type === 'memory') {
      this.workerMemory = message.bytes;
    } else if (message.type === 'waiting') {
      this.waiting = true;
      this.afterShownOnce(() => this.atPrompt());
    } else if (message.type === 'exit') {
      this.afterShown = () => this.end(endedWith(message.code));
      this.show();
    } else if (message.type === 'failed') {
      this.worker.terminate();
      this.afterShown = () => this.end(`A program hibával leállt: ${message.message}`);
      this.show();
    }
  }

  // The program waits for a line, and what it wrote is on the screen: the
  // screen reader reads the prompt, a link's next answer is typed.
  atPrompt() {
    if (!this.going) return;
    page.reader.flush(true);
    if (!page.firstPromptAt) requestAnimationFrame(() => { page.firstPromptAt = performance.now(); });
    if (this.replay.length) {
      this.type(this.replay.shift(), true);
      if (!this.replay.length && this.going) say(`Fut: ${this.program} (a linkből ${this.given.length} válasz beírva)`);
    }
    if (document.activeElement === page.terminal.textarea) keepInView();
  }

  // Runs `then` once what has come so far is in the terminal.
  afterShownOnce(then) {
    if (this.inTerminal === 0 && this.toShow.length === 0) then();
    else page.terminal.write('', then);
  }

  show() {
    while (this.inTerminal < inTerminalLimit && this.toShow.length > 0) {
      const text = this.toShow.shift();
      this.inTerminal += text.length;
      page.terminal.write(text, () => {
        page.session.add(text);
        this.inTerminal -= text.length;
        if (!this.going) return;  // ended by Ctrl+C, or a run since started in its place
        this.shownCount += text.length;
        page.reader.add(text);
        this.worker.postMessage({type: 'shown', count: text.length});
        this.show();
      });
    }
    if (this.inTerminal === 0 && this.toShow.length === 0 && this.afterShown) {
      const then = this.afterShown;
      this.afterShown = null;
      then();
    }
  }

  // The keys typed, or with `fromLink` a link's answer. While the answers
  // of a link are being typed, the keyboard waits (but for Ctrl+C).
  type(keys, fromLink = false) {
    if (!this.going) return;
    if (!fromLink && this.replay.length) {
      if (keys.includes('\x03')) this.interrupt();
      return;
    }
    this.line.edit(keys, this);
    if (!fromLink && this.going) keepInView();
  }

  // What the terminal shows of the typing; `forSession` goes to the session
  // in the terminal's order, after the program's output written before it,
  // and a line ended there to the screen reader.
  echo(text, forSession) {
    if (!forSession) {
      page.terminal.write(text);
      return;
    }
    page.terminal.write(text, () => {
      page.session.add(forSession);
      if (forSession.endsWith('\n')) page.reader.answer(forSession.replace(/\r?\n$/, ''));
    });
  }

  send(bytes) {
    this.waiting = false;
    if (this.worker) this.worker.postMessage({type: 'input', bytes: Uint8Array.from(bytes)});
  }

  // Enter: the line with its line end.
  sendLine() {
    this.given.push(this.line.keys() + '\n');
    this.echo('\r\n', this.line.text() + '\r\n');
    this.send(this.line.bytes().concat([10]));
    this.line.clear();
  }

  // Ctrl+D: the line without a line end, or on an empty line the end of the
  // input.
  sendWithoutEnd() {
    this.given.push(this.line.keys() + '\x04');
    if (this.line.length) {
      this.echo('', this.line.text());
      this.send(this.line.bytes());
    } else {
      this.waiting = false;
      if (this.worker) this.worker.postMessage({type: 'end'});
    }
    this.line.clear();
  }

  // Ctrl+C: the run ends at once; what the program wrote and the terminal
  // has not shown yet is dropped.
  interrupt() {
    if (!this.going) return;
    this.toShow = [];
    this.echo('^C\r\n', this.line.text() + '^C\r\n');
    this.worker.terminate();
    this.end('A futás megszakítva (Ctrl+C).');
  }

  // The status says how the run ended; its reports are offered, its
  // controls leave the Tab order, and the cursor goes.
  end(text) {
    this.worker = null;
    this.waiting = false;
    page.reader.flush(true);
    if (this.replay.length) {
      const unread = this.replay.length;
      this.replay = [];
      text += ` A link utolsó ${unread} válaszát a program már nem kérte.`;
    }
    say(text);
    offerReports(this.files, this.number > 1 ? `${this.number}. futás (${this.program}): ` : '');
    runControls(false);
    page.terminal.write('\x1b[?25l');  // no cursor where nothing can be typed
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
