// The terminal in the room there is. All 80 columns in the width: on a
// narrow screen the font shrinks, down to the smallest legible size, and
// below that width the terminal's frame scrolls sideways (the page never
// does). As many of its 25 rows as leave the keys under it on the screen
// too, at least a few: the rest are in its scrollback. The line being typed
// and the keys under the terminal stay on the screen.
import {page} from './page_state.js';

const runArea = document.getElementById('run');
const screenBox = document.getElementById('screen');
const touchKeys = document.querySelector('.touch-keys');
const smallestFont = 7.5;
const fewestRows = 8;

// Fits the terminal now and whenever the window or its frame changes size;
// a finger moves its frame sideways.
export function keepFitted() {
  new ResizeObserver(fitTerminal).observe(screenBox);
  window.addEventListener('resize', fitTerminal);
  panSideways();
  fitTerminal();
}

export function fitTerminal() {
  if (!page.terminal || runArea.hidden) return;
  fitFont(page.terminal);
  fitRows(page.terminal);
  scrollableByKeyboard(screenBox, !page.run?.going);
}

function fitFont(terminal) {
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

function fitRows(terminal) {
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
export function scrollableByKeyboard(element, alone = true) {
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
export function keepInView() {
  const terminal = page.terminal;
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
