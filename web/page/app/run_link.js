// A link that starts a run: ?program=NAME&answers=KEYS, where KEYS are the
// keys typed, percent-encoded as in any address: each Enter a line end
// (%0A; %0D%0A and %0D count as one too), Ctrl+D %04, every other letter
// one that code page 852 has; a line without its Enter at the end is typed
// and left unsent. Control characters stand for themselves (the terminal
// shows them as ^ and a letter), except the keys that edit the line or end
// the run, which no answer holds. A link no longer than linkLimit
// characters is one every browser and web server takes.
import {inCodePage} from './codepage.js';
import {page} from './page_state.js';
import {programs} from './views.js';

const linkLimit = 2000;
// Why a longer link is refused, in the same words wherever one is.
const beyondLimit = `a böngészők és a webkiszolgálók csak a legfeljebb ${linkLimit} karakteres címeket fogadják el mind`;
const keysNoAnswerHolds = {'\x03': 'Ctrl+C', '\x08': 'Backspace', '\x7f': 'Backspace', '\x15': 'Ctrl+U', '\x1b': 'Esc'};
const linkNote = document.getElementById('link-note');

function linkOf(program, keys) {
  const address = `${location.origin}${location.pathname}?program=${program}`;
  return keys ? `${address}&answers=${encodeURIComponent(keys)}` : address;
}

// The answers of a link, each with its Enter or Ctrl+D, the last perhaps
// without; or why the link cannot start a run.
export function answersOf(program, keys) {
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
    return refused(`túl hosszú (${length} karakter), ${beyondLimit}.`);
  }
  const answers = [];
  let answer = '';
  for (const character of keys) {
    const at = `a ${answers.length + 1}. válaszban`;
    if (keysNoAnswerHolds[character]) {
      return refused(`${at} ${keysNoAnswerHolds[character]} áll; egy link csak azt hozhatja, ami a beírt ` +
                     'sorokban megmarad: betűket, Entert (%0A) és Ctrl+D-t (%04).');
    }
    if (!inCodePage(character)) {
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
export async function copyLink() {
  const keys = page.run.given.join('');
  const link = linkOf(page.run.program, keys);
  if (link.length > linkLimit) {
    linkNote.textContent = `A futás linkje túl hosszú lenne (${link.length} karakter; ${beyondLimit}), ezért nem ` +
      'került a vágólapra. A futást a munkamenet mentése őrzi meg.';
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

// A new run has no link copied yet.
export function forgetLink() {
  linkNote.replaceChildren();
}
