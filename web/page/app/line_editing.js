// The console's line editing: the letters are shown as typed and go to the
// program with Enter; Backspace takes back one letter, Ctrl+U the line;
// Ctrl+D sends the line without a line end, and on an empty line ends the
// input; Ctrl+C ends the run at once. Arrow and function keys do nothing.
import {byteOf, characterOf} from './codepage.js';

// A typed letter as the terminal shows it: a control character as ^ and its
// letter, any other in code page 852.
function letterText(letter) {
  return letter.width === 2 ? '^' + String.fromCharCode(letter.byte + 64) : characterOf(letter.byte);
}

// The line being typed: {byte, width} per letter.
export class TypedLine {
  constructor() {
    this.letters = [];
  }
  get length() {
    return this.letters.length;
  }
  // As the screen shows it.
  text() {
    return this.letters.map(letterText).join('');
  }
  // As a link holds it: each letter as typed, a control character as itself.
  keys() {
    return this.letters.map(letter => (letter.width === 2 ? String.fromCharCode(letter.byte) : characterOf(letter.byte))).join('');
  }
  // As the program gets it.
  bytes() {
    return this.letters.map(letter => letter.byte);
  }
  clear() {
    this.letters = [];
  }

  // Takes the keys typed; `run` shows them (echo) and does what Enter
  // (sendLine), Ctrl+D (sendWithoutEnd) and Ctrl+C (interrupt) ask. The
  // keys after a Ctrl+C are not read.
  edit(keys, run) {
    for (let i = 0; i < keys.length; i++) {
      const character = String.fromCodePoint(keys.codePointAt(i));
      if (character.length === 2) i++;
      const code = character.codePointAt(0);
      if (character === '\r' || character === '\n') {
        if (character === '\r' && keys[i + 1] === '\n') i++;
        run.sendLine();
      } else if (character === '\x7f' || character === '\b') {
        this.takeBack(1, run);
      } else if (character === '\x15') {
        this.takeBack(this.letters.length, run);
      } else if (character === '\x04') {
        run.sendWithoutEnd();
      } else if (character === '\x03') {
        run.interrupt();
        return;
      } else if (character === '\x1b') {
        // an escape sequence: skipped up to its last letter
        if (keys[i + 1] === '[' || keys[i + 1] === 'O') {
          i += 2;
          while (i < keys.length && !/[@-~]/.test(keys[i])) i++;
        }
      } else {
        const letter = code < 32 ? {byte: code, width: 2} : {byte: byteOf(character), width: 1};
        this.letters.push(letter);
        run.echo(letterText(letter));
      }
    }
  }

  takeBack(count, run) {
    for (let i = 0; i < count; i++) {
      const letter = this.letters.pop();
      if (!letter) return;
      run.echo('\b \b'.repeat(letter.width));
    }
  }
}
