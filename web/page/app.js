// The page: a program chosen, its run in a worker (worker.js), a terminal
// (xterm.js) with the console's line editing, the report file offered for
// download with the bytes the program wrote and as a UTF-8 copy, the session
// kept for saving and printing, and the program's lines for a screen reader.
// Runs follow one another in the terminal as on a console, each below the
// last; a link can start a run and type its answers (?program=&answers=).
// This file wires the page together; its parts are the modules of app/,
// one for each concern, and its state is one object (app/page_state.js).
import {reportsDownloaded} from './app/downloads.js';
import {keepFitted, keepInView} from './app/layout.js';
import {offlineLater} from './app/offline.js';
import {page} from './app/page_state.js';
import {Run} from './app/run.js';
import {answersOf, copyLink, forgetLink} from './app/run_link.js';
import {printSession, saveSession} from './app/session.js';
import {createTerminal} from './app/terminal.js';
import {programs, runControls, say, showList, showRun} from './app/views.js';
import './app/test_hooks.js';

const runArea = document.getElementById('run');
const notice = document.getElementById('notice');
const printout = document.getElementById('printout');

// The keys a phone's keyboard lacks, as buttons. A tap leaves the focus
// (and so the phone's keyboard) in the terminal.
for (const button of document.querySelectorAll('.touch-keys button')) {
  button.addEventListener('pointerdown', event => event.preventDefault());
  button.addEventListener('click', () => page.run?.type({enter: '\r', interrupt: '\x03', end: '\x04'}[button.dataset.key]));
}

// The session saved; printed, whole, on the button and on Ctrl+P, which ask
// first for a long one.
const sessionText = () => (page.terminal ? page.session.text() : '');
document.getElementById('save').addEventListener('click', () => saveSession(page.session));
document.getElementById('print').addEventListener('click', () => printSession(sessionText()));
window.addEventListener('beforeprint', () => {
  printout.textContent = sessionText();
});
window.addEventListener('afterprint', () => {
  printout.textContent = '';
});
window.addEventListener('keydown', event => {
  if ((event.ctrlKey || event.metaKey) && !event.altKey && !event.shiftKey && event.code === 'KeyP' && page.terminal) {
    event.preventDefault();
    event.stopPropagation();
    printSession(sessionText());
  }
}, true);

for (const button of document.querySelectorAll('#programs button')) {
  button.addEventListener('click', () => {
    if (mayInterrupt()) start(button.dataset.program);
    else page.terminal.focus();  // back to the run, which goes on
  });
}
document.getElementById('restart').addEventListener('click', () => {
  if (page.run && mayInterrupt()) start(page.run.program);
});
document.getElementById('copy-link').addEventListener('click', copyLink);

// A run going on ends only when the student says so; what it has shown
// stays in the terminal and in the session either way.
function mayInterrupt() {
  if (!page.run?.going) return true;
  if (!window.confirm('A program még fut: ha most kilép belőle, a futás megszakad (mint Ctrl+C-re), de ami a ' +
                      'képernyőn van, megmarad. Folytatja?')) return false;
  page.run.interrupt();
  return true;
}
// Leaving the page throws away a run going on, a report not downloaded and
// a session not saved since its last change: the browser asks first.
window.addEventListener('beforeunload', event => {
  if (page.run?.going || !reportsDownloaded() || page.session.unsaved) {
    event.preventDefault();
    event.returnValue = '';
  }
});

// The list of programs and a run are each an entry of the browser's
// history: Back from a run returns to the list.
const listAddress = () => location.pathname;
const runAddress = program => `${location.pathname}?program=${program}`;

// The address says which: a program named in it, its run (a jump to a
// place in the page, as the skip link's, changes nothing).
window.addEventListener('popstate', () => {
  const asked = new URLSearchParams(location.search).get('program');
  if (programs.includes(asked)) {
    if (page.run?.program === asked) showRun(asked);
    else start(asked);
  } else if (location.protocol !== 'file:') {
    if (!mayInterrupt()) {
      history.pushState({view: 'run'}, '', runAddress(page.run.program));  // back to the run, which goes on
      page.terminal.focus();
      return;
    }
    showList();
  }
});

// Starts `program` below the runs before it; `answers`, from a link, are
// typed at its questions one by one; `address` is its entry in the history.
function start(program, answers = [], address = runAddress(program)) {
  if (location.protocol === 'file:') return;  // index.html has said how to serve the page
  const last = page.run;
  if (!page.terminal) {
    runArea.hidden = false;
    page.terminal = createTerminal(document.getElementById('terminal'), keys => page.run?.type(keys));
    keepFitted();
  }
  last?.abandon();
  forgetLink();
  page.session.programs.add(program);
  const number = last ? last.number + 1 : 1;
  if (last) {
    // As on a console, the new run starts on a line of its own below the last.
    const terminal = page.terminal;
    terminal.write('\x1b[?25h');
    page.reader.flush(true);
    const heading = `─── ${number}. futás: ${program} ───`;
    const newLine = terminal.buffer.active.cursorX > 0 ? '\r\n' : '';
    terminal.write(`${newLine}\r\n\x1b[2m${heading}\x1b[0m\r\n`, () => page.session.add(`${newLine}\r\n${heading}\r\n`));
    page.reader.append(heading);
  }
  if (history.state?.view === 'run') history.replaceState({view: 'run'}, '', address);
  else history.pushState({view: 'run'}, '', address);
  showRun(program);
  const prepared = page.preparedRun?.program === program ? page.preparedRun : window.prepareRun(program);
  page.preparedRun = null;
  page.run = new Run(program, number, answers, prepared);
  runControls(true);
  say(`Fut: ${program}`);
  page.terminal.focus();
  keepInView();
}

// The run the address asks for, below the list's entry of the history, so
// that Back returns to the list; or why it cannot start.
const parameters = new URLSearchParams(location.search);
const asked = parameters.get('program');
const link = asked !== null || parameters.has('answers') ? answersOf(asked, parameters.get('answers')) : null;
if (link && link.refusal) {
  page.preparedRun?.worker.terminate();
  page.preparedRun = null;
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
