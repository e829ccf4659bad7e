// The program's lines for a screen reader: a log (role="log") that gets
// every line while the output comes at reading pace, and, when a trace
// floods it, the last few lines with the count of those passed over. The
// prompt the program waits at is read at once, and with Enter the answer
// typed to it.
import {linesIn} from './session.js';

const kept = 200;  // lines kept in the log
const batch = 40;  // lines added at most each time

export class ReaderLog {
  constructor(element) {
    this.element = element;
    this.lines = [];  // lines not yet in the log
    this.skipped = 0;  // lines passed over before them
    this.partial = '';  // the last line, not yet ended: a prompt, perhaps
    this.timer = 0;
    this.promptItem = null;  // the log's line of the prompt the program waits at
  }

  add(text) {
    // Only the last lines of a piece can be read: the rest are counted.
    let start = text.length;
    let found = 0;
    while (found <= batch && start > 0) {
      const at = text.lastIndexOf('\n', start - 1);
      if (at < 0) break;
      start = at;
      found++;
    }
    if (found > batch) {
      this.skipped += linesIn(text.slice(0, start + 1)) + this.lines.length;
      this.lines = [];
      this.partial = '';
      text = text.slice(start + 1);
    }
    const parts = (this.partial + text).split('\n');
    this.partial = parts.pop();
    for (const part of parts) this.lines.push(part.replace(/\r$/, ''));
    if (this.lines.length > batch) {
      this.skipped += this.lines.length - batch;
      this.lines = this.lines.slice(-batch);
    }
    if (!this.timer) this.timer = setTimeout(() => this.flush(false), 250);
  }

  append(line) {
    const item = document.createElement('p');
    item.textContent = line;
    this.element.append(item);
    while (this.element.childElementCount > kept) this.element.firstElementChild.remove();
    return item;
  }

  flush(withPrompt) {
    clearTimeout(this.timer);
    this.timer = 0;
    const lines = [];
    if (this.skipped) lines.push(`(${this.skipped} sor kihagyva)`);
    lines.push(...this.lines.filter(line => line.trim() !== ''));
    this.lines = [];
    this.skipped = 0;
    for (const line of lines) this.append(line);
    if (lines.length) this.promptItem = null;
    if (withPrompt && this.partial.trim() !== '') {
      this.promptItem = this.append(this.partial);
      this.partial = '';
    }
  }

  // The answer typed with Enter, read back as the screen shows it: its
  // prompt and what was typed, in the place of the prompt's own line. Enter
  // alone adds nothing.
  answer(typed) {
    this.flush(false);
    let prompt = this.partial;
    this.partial = '';
    const item = this.promptItem;
    this.promptItem = null;
    if (typed === '') return;
    if (!prompt && item && item === this.element.lastElementChild) {
      prompt = item.textContent;
      item.remove();
    }
    this.append(prompt + typed);
  }
}
