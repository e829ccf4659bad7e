// For the browser test and the benchmark: the state of the run (waiting: at
// a prompt, for the keyboard, the answers of a link all typed), the bytes
// the program wrote to the console (kept only when the test asks for them,
// window.keepConsoleBytes, before the page loads), the terminal's text line
// by line.
import {page} from './page_state.js';

const statusLine = document.getElementById('status');

window.pageState = () => {
  const {run, terminal} = page;
  return {
    running: run !== null && run.going,
    waiting: run !== null && run.waiting && run.replay.length === 0,
    status: statusLine.textContent,
    shown: run ? run.shownCount : 0,
    workerMemory: run ? run.workerMemory : 0,
    fontSize: terminal?.options.fontSize,
    rows: terminal?.rows,
    cursor: terminal && {x: terminal.buffer.active.cursorX, y: terminal.buffer.active.cursorY},
    blinking: terminal?.options.cursorBlink,
    firstPromptAt: page.firstPromptAt,
  };
};
window.consoleBytes = () => (page.run ? page.run.consoleBytes : []).flatMap(bytes => Array.from(bytes));
window.terminalText = () => {
  if (!page.terminal) return '';
  const buffer = page.terminal.buffer.active;
  const lines = [];
  for (let y = 0; y < buffer.length; y++) lines.push(buffer.getLine(y).translateToString(true));
  while (lines.length && lines[lines.length - 1] === '') lines.pop();
  return lines.join('\n');
};
