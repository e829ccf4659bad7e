// The terminal (xterm.js): 80 columns and 25 rows as on the console, its
// input labelled in Hungarian, the cursor still where the system asks for
// reduced motion, and the keys it leaves to the page.
import {Terminal} from '../xterm.mjs';

const reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)');

// The terminal, opened in `container`; `typed` gets the keys typed into it.
export function createTerminal(container, typed) {
  Terminal.strings.promptLabel = 'A program bemenete';
  Terminal.strings.tooMuchOutput = 'Túl sok kimenet, nem olvasható fel';
  const terminal = new Terminal({
    cols: 80,
    rows: 25,
    scrollback: 10000,
    cursorBlink: !reducedMotion.matches,
    fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Consolas, Menlo, monospace',
    fontSize: 15,
  });
  reducedMotion.addEventListener('change', () => {
    terminal.options.cursorBlink = !reducedMotion.matches;
  });
  terminal.open(container);
  const input = terminal.textarea;
  input.setAttribute('aria-label', 'A program bemenete: írja be a választ, majd Enter');
  input.setAttribute('aria-describedby', 'keys');
  terminal.attachCustomKeyEventHandler(event => keyEvent(terminal, event));
  terminal.onData(typed);
  return terminal;
}

// Keys the terminal leaves to the page: Tab and Shift+Tab move the focus on,
// as everywhere else; Ctrl+V and Cmd+V paste, as in any text field (the
// browser's paste, which the terminal types); Ctrl+C with text selected
// copies it (the browser's copy, which the terminal fills with the
// selection) and so does Ctrl+Shift+C always; Ctrl+C without a selection
// interrupts.
function keyEvent(terminal, event) {
  if (event.key === 'Tab') return false;
  if ((event.ctrlKey || event.metaKey) && !event.altKey && event.code === 'KeyV') return false;
  if (event.ctrlKey && !event.altKey && !event.metaKey && event.code === 'KeyC') {
    if (event.type !== 'keydown') return false;
    if (event.shiftKey) {
      event.preventDefault();
      if (terminal.hasSelection()) copySelection(terminal, true);
      return false;
    }
    if (terminal.hasSelection()) {
      copySelection(terminal, false);
      return false;
    }
  }
  return true;
}

// The selection goes into the terminal's input field, selected there, for
// the browser's own copy of Ctrl+C (no permission needed); for Ctrl+Shift+C,
// which the browser does not copy with, the page copies it. After the copy
// the selection goes, so that the next Ctrl+C interrupts.
function copySelection(terminal, byPage) {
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
