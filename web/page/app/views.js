// The page shows either the list of programs with their help, or a run
// (the last one, going on or ended) with its program's help alone, its
// controls and its status.
import {page} from './page_state.js';
import {fitTerminal, scrollableByKeyboard} from './layout.js';

// The programs, as the page's buttons offer them (index.html).
export const programs = Array.from(document.querySelectorAll('#programs button'), button => button.dataset.program);

const runArea = document.getElementById('run');
const screenBox = document.getElementById('screen');
const touchKeys = document.querySelector('.touch-keys');
const statusLine = document.getElementById('status');
const restart = document.getElementById('restart');
const listTitle = document.title;

export function say(text) {
  statusLine.textContent = text;
}

export function showRun(program) {
  document.body.classList.add('running');
  runArea.hidden = false;
  for (const button of document.querySelectorAll('#programs button'))
    button.setAttribute('aria-pressed', String(button.dataset.program === program));
  for (const help of document.querySelectorAll('.help'))
    help.classList.toggle('current', help.id === 'help-' + program);
  document.title = `${program} – ${listTitle.split(' – ')[0]}`;
  fitTerminal();
}

export function showList() {
  const from = runArea.contains(document.activeElement) && document.querySelector(`#programs button[data-program="${page.run?.program}"]`);
  document.body.classList.remove('running');
  runArea.hidden = true;
  if (from) from.focus();  // the focus, which was in the run, on its program in the list
  for (const button of document.querySelectorAll('#programs button')) button.removeAttribute('aria-pressed');
  for (const help of document.querySelectorAll('.help')) help.classList.remove('current');
  document.title = listTitle;
}

// The keys that stand for the terminal's (Enter, Ctrl+C, Ctrl+D) and the
// terminal's input take part only while a program runs; after the run they
// leave the Tab order, and Újraindítás comes. Where the focus was on one of
// them, it goes to the status, which says how the run ended, and a key
// pressed there does nothing.
export function runControls(on) {
  restart.hidden = on;
  const input = page.terminal.textarea;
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
