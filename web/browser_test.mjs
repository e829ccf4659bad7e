// The page in a real browser: chromium (found on PATH, or CHROMIUM) driven
// headless by playwright-core, the page served from 127.0.0.1.
//   node web/browser_test.mjs PAGE_FOLDER NPM_FOLDER [SCREENSHOT_FOLDER]
// Each program's worked example is typed from its transcript, line by line
// as the program asks; the console bytes the program wrote are compared
// with the transcript's, the terminal's text with them and the echo of the
// typed lines, and the report, downloaded, byte for byte with the
// transcript's, and its UTF-8 copy letter for letter; the session saved is
// what the terminal showed, and printed it is whole. Then Backspace after an
// accented letter, Ctrl+D, and Ctrl+C during trialdiv's trace of a 12-digit
// prime, with the page responsive all the while; memory during a long trace;
// the keyboard alone; a phone; a screen reader's view; copying; leaving a
// run; the page from file://; the help; offline after one visit; axe-core's
// rules. Exits 77 (skipped) where there is no chromium.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdirSync, mkdtempSync, readFileSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';

import {serve} from './serve.mjs';

const root = dirname(dirname(fileURLToPath(import.meta.url)));
const [pageFolder, npmFolder, screenshots] = process.argv.slice(2);
if (!pageFolder || !npmFolder) {
  console.error('usage: node web/browser_test.mjs PAGE_FOLDER NPM_FOLDER [SCREENSHOT_FOLDER]');
  process.exit(2);
}

function chromiumOnPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  try {
    return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], {encoding: 'utf8'}).trim();
  } catch {
    return '';
  }
}
const executablePath = chromiumOnPath();
if (!executablePath) {
  console.log('no chromium on PATH (Debian: apt-get install chromium): the browser test is skipped');
  process.exit(77);
}
const {chromium} = await import(pathToFileURL(join(npmFolder, 'node_modules/playwright-core/index.mjs')).href);
const {AxeBuilder} = await import(pathToFileURL(join(npmFolder, 'node_modules/@axe-core/playwright/dist/index.mjs')).href);

// Code page 852 from the page's own table (made from the frame's), code page
// 1250 from the browser's standard decoder; each as a map to bytes.
const cp852High = /CP852_HIGH = '([^']*)'/.exec(readFileSync(join(pageFolder, 'cp852.js'), 'utf8'))[1]
  .replace(/\\u([0-9A-F]{4})/g, (_, hex) => String.fromCharCode(parseInt(hex, 16)));
const pages = {cp852: new Map(), cp1250: new Map()};
const decoder1250 = new TextDecoder('windows-1250');
for (let b = 0; b < 256; b++) {
  pages.cp852.set(b < 128 ? String.fromCharCode(b) : cp852High[b - 128], b);
  pages.cp1250.set(decoder1250.decode(Uint8Array.of(b)), b);
}
const shown852 = b => (b < 128 ? String.fromCharCode(b) : cp852High[b - 128]);

// A transcript fixture's typed lines, console and reports (tests/transcript_harness/
// fixture.h): the bytes expected, -1 where any byte will do.
function readFixture(program, name) {
  const text = readFileSync(join(root, 'tests/transcripts', program, name + '.transcript'), 'utf8');
  const sections = [];
  const lines = text.split('\n');
  if (lines.at(-1) === '') lines.pop();
  for (const line of lines) {
    if (line.startsWith('=== ')) sections.push({header: line.slice(4).split(' '), lines: []});
    else if (sections.length) sections.at(-1).lines.push(line);
  }
  const pattern = (lines, page) => {
    const bytes = [];
    for (let line of lines) {
      const joined = !line.endsWith('\\c') || line.endsWith('\\\\c');
      if (!joined) line = line.slice(0, -2);
      for (let i = 0; i < line.length; i++) {
        const rest = line.slice(i);
        let match;
        if (rest.startsWith('\\?')) { bytes.push(-1); i++; }
        else if (rest.startsWith('\\\\')) { bytes.push(92); i++; }
        else if ((match = /^\\x([0-9A-Fa-f]{2})/.exec(rest))) { bytes.push(parseInt(match[1], 16)); i += 3; }
        else {
          const character = String.fromCodePoint(rest.codePointAt(0));
          assert.ok(pages[page].has(character), `${name}: ${character} is not in ${page}`);
          bytes.push(pages[page].get(character));
          i += character.length - 1;
        }
      }
      if (joined) bytes.push(13, 10);
    }
    return bytes;
  };
  const section = kind => sections.find(s => s.header[0] === kind);
  return {
    typed: section('input').lines,
    console: pattern(section('console').lines, 'cp852'),
    exit: Number(section('exit').header[1]),
    reports: sections.filter(s => s.header[0] === 'report')
      .map(s => ({name: s.header.slice(1).join(' '), bytes: pattern(s.lines, 'cp1250')})),
  };
}

function assertMatches(actual, expected, what) {
  const at = expected.findIndex((b, i) => b !== -1 && b !== actual[i]);
  const length = actual.length === expected.length ? -1 : Math.min(actual.length, expected.length);
  const first = at === -1 ? length : length === -1 ? at : Math.min(at, length);
  if (first === -1) return;
  const around = bytes => bytes.slice(Math.max(0, first - 40), first + 40).map(b => (b === -1 ? '?' : shown852(b))).join('');
  assert.fail(`${what} differs at byte ${first} (${actual.length} bytes, ${expected.length} expected)\n` +
              `actual:   ${JSON.stringify(around(actual))}\nexpected: ${JSON.stringify(around(expected))}`);
}

// What an 80-column terminal shows of this text, row by row, trailing
// blanks dropped: CR to the row's start, LF to the next row, a letter past
// the last column on a new row.
function rows(text) {
  const shownRows = [[]];
  let column = 0;
  for (const character of text) {
    if (character === '\r') column = 0;
    else if (character === '\n') { shownRows.push([]); column = 0; }
    else {
      if (column === 80) { shownRows.push([]); column = 0; }
      const row = shownRows.at(-1);
      while (row.length < column) row.push(' ');
      row[column++] = character;
    }
  }
  const result = shownRows.map(row => row.join('').replace(/ +$/, ''));
  while (result.length && result.at(-1) === '') result.pop();
  return result;
}

let server, browser, address;
const contextsClosing = [];
before(async () => {
  server = await serve(pageFolder);
  address = `http://127.0.0.1:${server.address().port}/`;
  browser = await chromium.launch({
    executablePath,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
});
after(async () => {
  await Promise.all(contextsClosing);
  await browser?.close();
  server?.close();
});

// A page of its own, the program started from the address; `errors` gets
// the page's errors, the console's and every request that failed.
async function open(program, options = {}) {
  const context = await browser.newContext({acceptDownloads: true, viewport: {width: 1000, height: 720}, ...options});
  const page = await context.newPage();
  // Closed with its page; the browser closes only once every such context
  // has, or the last one's closing would fail as the browser goes.
  page.on('close', () => contextsClosing.push(context.close()));
  const errors = [];
  page.on('pageerror', error => errors.push(error.message));
  page.on('console', message => message.type() === 'error' && errors.push(message.text()));
  page.on('response', response => response.status() >= 400 && errors.push(`${response.status()} ${response.url()}`));
  await page.addInitScript(() => { window.keepConsoleBytes = true; });
  await page.goto(address + (program ? '?program=' + program : ''));
  if (program) await page.locator('.xterm-helper-textarea').focus();
  return {page, errors};
}

async function downloaded(page, name) {
  const [download] = await Promise.all([page.waitForEvent('download'),
                                        page.getByRole('link', {name, exact: true}).click()]);
  assert.equal(download.suggestedFilename(), name);
  return readFileSync(await download.path());
}

// The text a PDF holds, every run of blanks as one.
function pdfText(bytes) {
  const folder = mkdtempSync(join(tmpdir(), 'printed-'));
  writeFileSync(join(folder, 'printed.pdf'), bytes);
  return execFileSync('pdftotext', ['-layout', join(folder, 'printed.pdf'), '-'], {encoding: 'utf8'}).replace(/\s+/g, ' ');
}

// Every dialog the page opens, dismissed, and noted in `dialogs`: its type,
// or what `noted` takes of it.
function dismissedDialogs(page, noted = dialog => dialog.type(), dialogs = []) {
  page.on('dialog', dialog => {
    dialogs.push(noted(dialog));
    dialog.dismiss();
  });
  return dialogs;
}

const state = page => page.evaluate(() => pageState());
async function untilWaiting(page) {
  await page.waitForFunction(() => pageState().waiting || !pageState().running, null, {timeout: 20000});
  return state(page);
}
async function untilShown(page, pattern) {
  await page.waitForFunction(source => new RegExp(source, 'm').test(terminalText()), pattern.source, {timeout: 20000});
}
async function typeLine(page, line) {
  if (line) await page.keyboard.type(line);
  await page.keyboard.press('Enter');
}
// Each line typed once the program waits for it.
async function answerAll(page, lines) {
  for (const line of lines) {
    await untilWaiting(page);
    await typeLine(page, line);
  }
}
const finished = page => page.waitForFunction(() => !pageState().running, null, {timeout: 20000});
const rowsOnScreen = async page => (await page.evaluate(() => terminalText())).split('\n').map(row => row.replace(/ +$/, ''));
// Two frames drawn: what a key did is on the screen by then.
const drawn = page => page.evaluate(() => new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done))));

const workedExamples = [
  ['sqmult', 'worked_example_with_report'],
  ['remdiv', 'worked_example_with_report'],
  ['gcdeq', 'euclid_worked_example_with_report'],
  ['crtmul', 'congruence_worked_example_with_report'],
  ['trialdiv', 'worked_example_12_with_report'],
];

for (const [program, name] of workedExamples) {
  test(`${program}: ${name} typed in the page`, async () => {
    const fixture = readFixture(program, name);
    const {page, errors} = await open(program);
    const shownText = [];  // the program's output up to each read, then the echo of the line typed there
    let shownUpTo = 0;
    let bytes = [];
    for (const line of fixture.typed) {
      const now = await untilWaiting(page);
      if (!now.running) break;
      bytes = await page.evaluate(() => consoleBytes());
      shownText.push(bytes.slice(shownUpTo).map(shown852).join(''), line + '\r\n');
      shownUpTo = bytes.length;
      await typeLine(page, line);
    }
    await finished(page);
    bytes = await page.evaluate(() => consoleBytes());
    shownText.push(bytes.slice(shownUpTo).map(shown852).join(''));
    assertMatches(bytes, fixture.console, 'the console');
    assert.equal((await state(page)).status, `A program véget ért (kilépési kód: ${fixture.exit}).`);
    assert.deepEqual(await rowsOnScreen(page), rows(shownText.join('')));

    for (const report of fixture.reports) {
      assertMatches([...await downloaded(page, report.name)], report.bytes, `the report ${report.name}`);
      // The UTF-8 copy: the same letters, each in UTF-8.
      const copyName = report.name.replace(/(\.[^.]*)?$/, '-utf8$1');
      const copy = new TextDecoder('utf-8', {fatal: true}).decode(await downloaded(page, copyName));
      assertMatches([...copy].map(character => pages.cp1250.get(character) ?? -2), report.bytes, `the UTF-8 copy ${copyName}`);
    }
    // The session saved: what the terminal showed, as UTF-8 text.
    const [saved] = await Promise.all([page.waitForEvent('download'),
                                       page.getByRole('button', {name: 'A munkamenet mentése (UTF-8 szöveg)'}).click()]);
    assert.equal(saved.suggestedFilename(), `${program}-munkamenet.txt`);
    const sessionText = shownText.join('').replace(/\r?\n/g, '\r\n');
    assert.equal(readFileSync(await saved.path(), 'utf8'), sessionText);
    // Printed: the whole session, far more than the terminal's 25 rows.
    const printed = pdfText(await page.pdf());
    let at = 0;
    for (const row of sessionText.split('\r\n').map(row => row.trim().replace(/\s+/g, ' ')).filter(Boolean)) {
      const found = printed.indexOf(row, at);
      assert.ok(found >= 0, `the printed session lacks ${JSON.stringify(row)} (after character ${at})`);
      at = found + row.length;
    }
    if (screenshots) {
      mkdirSync(screenshots, {recursive: true});
      await page.screenshot({path: join(screenshots, `${program}.png`)});
    }
    assert.deepEqual(errors, []);
    await page.close();
  });
}

test('lines typed ahead wait for the program, each read taking one', async () => {
  const fixture = readFixture('sqmult', 'worked_example_with_report');
  const {page} = await open('sqmult');
  for (const line of fixture.typed) await typeLine(page, line);
  await finished(page);
  assertMatches(await page.evaluate(() => consoleBytes()), fixture.console, 'the console');
  await page.close();
});

test('Backspace takes back an accented letter whole, on the screen and in what the program gets', async () => {
  const {page} = await open('sqmult');
  await answerAll(page, ['', '5', '13', '7']);
  await untilWaiting(page);
  await page.keyboard.type('jegyző');
  await page.keyboard.press('Backspace');
  await untilShown(page, /\) jegyz *$/);  // the ő is gone from the screen
  await typeLine(page, 'o.txt');
  await untilWaiting(page);
  await typeLine(page, 'é');
  await untilWaiting(page);
  await typeLine(page, '');
  await page.waitForFunction(() => !pageState().running);
  const [download] = await Promise.all([page.waitForEvent('download'),
                                        page.getByRole('link', {name: 'jegyzo.txt', exact: true}).click()]);
  const report = readFileSync(await download.path()).toString('latin1');
  assert.match(report, /^\r\n filename: jegyzo\.txt\r\n/, 'the name as typed, without the ő');
  assert.match(report, /\xE9\r\n/, 'the remark é in code page 1250');
  await untilShown(page, /^ Output file .*\n.*\) jegyzo\.txt *$/);
  await page.close();
});

test('Ctrl+D on an empty line ends the input: the program meets the end and ends by itself', async () => {
  const {page} = await open('sqmult');
  await untilWaiting(page);
  await typeLine(page, '');
  await untilWaiting(page);
  await page.keyboard.press('Control+D');
  await finished(page);
  // sqmult meets the end of input where it asks for u: its error report, said in words.
  assert.match((await state(page)).status, /^A futás hibával ért véget: a program hibajelentést írt, .*\(kilépési kód: 1\)\.$/);
  await page.close();
});

test('trialdiv traces a 12-digit prime with the page responsive; Ctrl+C ends the run at once', async t => {
  const {page} = await open('trialdiv');
  await answerAll(page, ['', '999999999989', 'nyomkovetes.txt', '']);
  await page.waitForFunction(() => /noszti = \d{4,}/.test(terminalText()), null, {timeout: 20000});
  // The page's own thread answers at once while the worker traces: each
  // answer within a second, and ten of them before the trace ends. The
  // terminal takes a moment now and then to draw what came (up to 250 ms
  // here on an idle machine, twice that with every core busy); a page that
  // waited on the run would answer only when the whole trace is over, some
  // seconds after it began.
  let slowest = 0;
  for (let i = 0; i < 10; i++) {
    const started = Date.now();
    await page.evaluate(() => new Promise(done => setTimeout(done, 0)));
    slowest = Math.max(slowest, Date.now() - started);
  }
  t.diagnostic(`the page answered within ${slowest} ms during the trace`);
  assert.ok(slowest < 1000, `the page took ${slowest} ms to answer during the trace`);
  assert.equal((await state(page)).running, true, 'the trace is still going');
  await page.keyboard.press('Control+C');
  await page.waitForFunction(() => !pageState().running);
  assert.equal((await state(page)).status, 'A futás megszakítva (Ctrl+C).');
  await untilShown(page, /\^C *$(?![\s\S])/);
  const [download] = await Promise.all([page.waitForEvent('download'),
                                        page.getByRole('link', {name: 'nyomkovetes.txt', exact: true}).click()]);
  const report = readFileSync(await download.path());
  assert.ok(report.length > 0 && report.length % 128 === 0, `the report keeps whole 128-byte blocks: ${report.length}`);
  await page.close();
});

test('a long trace keeps the memory of the page and of the worker flat, and Ctrl+C ends it', async t => {
  // trialdiv on 2^61-1, a prime: about 1.5 billion trial divisors, each a line.
  const {page} = await open('trialdiv');
  const session = await page.context().newCDPSession(page);
  await session.send('HeapProfiler.enable');
  const heap = async () => {
    await session.send('HeapProfiler.collectGarbage');
    return (await session.send('Runtime.getHeapUsage')).usedSize;
  };
  await answerAll(page, ['', '2305843009213693951', '']);
  const shownAtLeast = megabytes => page.waitForFunction(bytes => pageState().shown >= bytes, megabytes << 20,
                                                         {timeout: 240000, polling: 200});
  await shownAtLeast(20);
  const early = {page: await heap(), worker: (await state(page)).workerMemory};
  await shownAtLeast(120);
  const late = {page: await heap(), worker: (await state(page)).workerMemory};
  t.diagnostic(`after 20 MB of trace: page ${early.page >> 20} MB, program ${early.worker >> 20} MB; ` +
               `after 120 MB: page ${late.page >> 20} MB, program ${late.worker >> 20} MB`);
  assert.ok(late.page < 64 << 20, `the page's heap is ${late.page} bytes`);
  assert.ok(late.page - early.page < 16 << 20, `the page's heap grew from ${early.page} to ${late.page} bytes`);
  assert.ok(late.worker < 64 << 20 && late.worker === early.worker, `the program's memory: ${early.worker}, then ${late.worker}`);
  await page.keyboard.press('Control+C');
  await page.waitForFunction(() => !pageState().running);
  assert.equal((await state(page)).status, 'A futás megszakítva (Ctrl+C).');
  await page.close();
});

// The element that has the focus, and whether it shows it (for the terminal,
// its frame does).
const focused = page => page.evaluate(() => {
  const element = document.activeElement;
  const terminal = element.classList.contains('xterm-helper-textarea');
  const framed = terminal ? document.getElementById('terminal') : element;
  const style = getComputedStyle(framed);
  return {
    what: terminal ? 'terminal' : element.dataset.program || element.id || element.textContent.trim(),
    visible: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2,
  };
});

test('the keyboard alone: Tab reaches every control, leaves the terminal, and the focus always shows', async () => {
  const {page} = await open('');
  const reached = [];
  for (let i = 0; i < 6; i++) {
    await page.keyboard.press('Tab');
    const now = await focused(page);
    assert.ok(now.visible, `the focus on ${now.what} does not show`);
    reached.push(now.what);
  }
  assert.deepEqual(reached, ['Ugrás a programhoz', 'sqmult', 'remdiv', 'gcdeq', 'crtmul', 'trialdiv']);
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Shift+Tab');
  assert.equal((await focused(page)).what, 'sqmult');
  await page.keyboard.press('Enter');
  await untilWaiting(page);
  assert.deepEqual(await focused(page), {what: 'terminal', visible: true});
  // Tab leaves the terminal for the buttons after it, typing nothing.
  await page.keyboard.press('Tab');
  assert.equal((await focused(page)).what, 'Enter');
  await page.keyboard.press('Shift+Tab');
  assert.equal((await focused(page)).what, 'terminal');
  assert.doesNotMatch(await page.evaluate(() => terminalText()), /\^I/);
  const fixture = readFixture('sqmult', 'worked_example_with_report');
  for (const line of fixture.typed) {
    if (!(await untilWaiting(page)).running) break;
    await typeLine(page, line);
  }
  await finished(page);
  assertMatches(await page.evaluate(() => consoleBytes()), fixture.console, 'the console');
  // The run over, the focus stays in the terminal, where another Enter does
  // nothing; Tab goes on past the terminal's keys, now disabled, to the
  // report's links and the session's buttons, and never back to them.
  assert.deepEqual(await focused(page), {what: 'terminal', visible: true});
  const afterRun = [];
  for (let i = 0; i < 6; i++) {
    await page.keyboard.press('Tab');
    const now = await focused(page);
    assert.ok(now.visible, `the focus on ${now.what} does not show`);
    afterRun.push(now.what);
  }
  assert.deepEqual(afterRun, ['rep.txt', 'rep-utf8.txt', 'save', 'print', 'copy-link', 'restart']);
  for (let i = 0; i < 6; i++) await page.keyboard.press('Shift+Tab');
  assert.equal((await focused(page)).what, 'trialdiv', 'back from the first link, the programs');
  await page.keyboard.press('Tab');
  assert.equal((await focused(page)).what, 'rep.txt');
  const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Enter')]);
  assert.equal(download.suggestedFilename(), 'rep.txt');
  await page.close();
});

test('a phone: all 80 columns on the screen, the keys it lacks as buttons, accents from its keyboard', async () => {
  const phone = {viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
  const {page, errors} = await open('sqmult', phone);
  await untilWaiting(page);
  const layout = await page.evaluate(() => {
    const screen = document.querySelector('.xterm-screen').getBoundingClientRect();
    return {scrollWidth: document.documentElement.scrollWidth, left: screen.left, right: screen.right,
            fontSize: pageState().fontSize, cols: document.querySelector('.xterm-rows > div').textContent.length};
  });
  assert.ok(layout.scrollWidth <= 390, `the page is ${layout.scrollWidth} px wide`);
  assert.ok(layout.left >= 0 && layout.right <= 390, `the terminal stands from ${layout.left} to ${layout.right} px`);
  assert.ok(layout.fontSize >= 6, `the font is ${layout.fontSize} px`);
  const cdp = await page.context().newCDPSession(page);
  // What a phone's keyboard sends: text without key presses, an accent
  // composed first; Enter from the page's button.
  const enter = page.getByRole('button', {name: 'Enter', exact: true});
  await enter.tap();
  for (const line of ['5', '13', '7', 'telefon.txt']) {
    await untilWaiting(page);
    await cdp.send('Input.insertText', {text: line});
    await enter.tap();
  }
  await untilWaiting(page);
  await cdp.send('Input.imeSetComposition', {text: 'ő', selectionStart: 1, selectionEnd: 1});
  await cdp.send('Input.insertText', {text: 'ő'});
  // The next letter once the composed one is on the screen, as a person
  // types: the terminal takes a composition's letter from its input field a
  // moment after the composition ends, with whatever stands after it there,
  // so a letter inserted in that moment would reach the program twice.
  await page.waitForFunction(() => /ő$/.test(terminalText()));
  await cdp.send('Input.insertText', {text: 'é'});
  await enter.tap();
  await untilWaiting(page);
  await enter.tap();
  await finished(page);
  assert.match((await downloaded(page, 'telefon.txt')).toString('latin1'), /Megjegyz\xE9s:\xF5\xE9\r\n/);
  // Bemenet vége is Ctrl+D: at the first prompt the program meets the end of its input.
  await page.getByRole('button', {name: 'Újraindítás'}).tap();
  await untilWaiting(page);
  await page.getByRole('button', {name: /^Bemenet vége/}).tap();
  await finished(page);
  assert.match((await state(page)).status, /hibával ért véget/);
  // Megszakítás is Ctrl+C.
  await page.getByRole('button', {name: 'Újraindítás'}).tap();
  await untilWaiting(page);
  await page.getByRole('button', {name: /^Megszakítás/}).tap();
  await page.waitForFunction(() => !pageState().running);
  assert.equal((await state(page)).status, 'A futás megszakítva (Ctrl+C).');
  assert.deepEqual(errors, []);
  await page.close();
});

test("a screen reader gets the program's lines and the prompt it waits at, with Hungarian labels", async () => {
  const {page} = await open('sqmult');
  const cdp = await page.context().newCDPSession(page);
  const tree = async () => (await cdp.send('Accessibility.getFullAXTree')).nodes;
  const named = nodes => nodes.filter(node => !node.ignored).map(node => node.name?.value || '').filter(Boolean);
  await answerAll(page, ['', '5', '13']);
  await untilWaiting(page);
  await page.waitForFunction(() => /m \(<2\*10\^9\) :=/.test(document.getElementById('reader').textContent));
  let names = named(await tree());
  assert.ok(names.some(name => /^m \(<2\*10\^9\) :=/.test(name)), 'the prompt the program waits at');
  assert.ok(names.some(name => /Kilépés: CTRL\+C/.test(name)), "the program's lines");
  assert.ok(names.includes('A program bemenete: írja be a választ, majd Enter'), 'the input, labelled in Hungarian');
  assert.ok(!names.some(name => /Terminal input/.test(name)), 'no English label');
  await answerAll(page, ['7', '', '']);
  await finished(page);
  names = named(await tree());
  assert.ok(names.some(name => name.trim() === '5^13 = 5 (mod 7)'), 'the result');
  assert.ok(names.some(name => /^A program véget ért/.test(name)), 'the status');
  await page.close();
});

test('Ctrl+C copies a selection and interrupts without one; Ctrl+Shift+C copies', async () => {
  const context = await browser.newContext({viewport: {width: 1000, height: 720}, permissions: ['clipboard-read', 'clipboard-write']});
  const page = await context.newPage();
  await page.goto(address + '?program=trialdiv');
  await untilWaiting(page);
  // The banner's third row, selected with the mouse.
  const box = await page.locator('.xterm-screen').boundingBox();
  const row = box.height / 25;
  const select = async () => {
    await page.mouse.move(box.x + 2, box.y + row * 2.5);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width - 2, box.y + row * 2.5, {steps: 5});
    await page.mouse.up();
  };
  const clipboard = () => page.evaluate(() => navigator.clipboard.readText());
  await select();
  await page.keyboard.press('Control+C');
  await page.waitForFunction(() => navigator.clipboard.readText().then(text => /Eratoszthenesz szitája/.test(text)));
  assert.equal((await state(page)).running, true, 'the copy left the run going');
  await page.evaluate(() => navigator.clipboard.writeText(''));
  await select();
  await page.keyboard.press('Control+Shift+C');
  await page.waitForFunction(() => navigator.clipboard.readText().then(text => /Eratoszthenesz szitája/.test(text)));
  assert.equal((await state(page)).running, true, 'the copy left the run going');
  assert.match(await clipboard(), /^ \* +Eratoszthenesz szitája +\* *$/);
  // The selection went with the copy: Ctrl+C now interrupts.
  await page.keyboard.press('Control+C');
  await page.waitForFunction(() => !pageState().running);
  assert.equal((await state(page)).status, 'A futás megszakítva (Ctrl+C).');
  await context.close();
});

test('a run going on ends, and the page goes with work unsaved, only after a confirmation', async () => {
  const {page} = await open('sqmult');
  const dialogs = dismissedDialogs(page);
  await untilWaiting(page);
  await typeLine(page, '');
  await untilWaiting(page);
  await page.getByRole('button', {name: /^trialdiv/}).click();
  assert.deepEqual(dialogs, ['confirm']);
  assert.equal((await state(page)).running, true);
  assert.match(await page.evaluate(() => location.search), /sqmult/);
  const asked = page.waitForEvent('dialog');
  await page.close({runBeforeUnload: true});
  await asked;
  assert.deepEqual(dialogs, ['confirm', 'beforeunload']);
  assert.equal(page.isClosed(), false, 'the page stayed');
  await answerAll(page, ['5', '13', '7', 'rep.txt', '', '']);
  await finished(page);
  // Another program after the run: no question, its run starts below, and
  // the report stays offered.
  await page.getByRole('button', {name: /^gcdeq/}).click();
  await untilWaiting(page);
  assert.deepEqual(dialogs, ['confirm', 'beforeunload'], 'the run had ended: nothing is thrown away');
  assert.match(await page.evaluate(() => location.search), /gcdeq/);
  await untilShown(page, /5\^13 = 5 \(mod 7\)[\s\S]*─── 2\. futás: gcdeq ───/);
  await page.keyboard.press('Control+C');
  await page.waitForFunction(() => !pageState().running);
  // The report not downloaded, the session not saved: leaving asks.
  let leaving = page.waitForEvent('dialog');
  await page.close({runBeforeUnload: true});
  await leaving;
  assert.deepEqual(dialogs, ['confirm', 'beforeunload', 'beforeunload']);
  await downloaded(page, 'rep-utf8.txt');
  leaving = page.waitForEvent('dialog');
  await page.close({runBeforeUnload: true});
  await leaving;
  assert.equal(dialogs.length, 4, 'the report is downloaded, the session not yet saved');
  const [saved] = await Promise.all([page.waitForEvent('download'),
                                     page.getByRole('button', {name: /^A munkamenet mentése/}).click()]);
  assert.equal(saved.suggestedFilename(), 'sqmult-gcdeq-munkamenet.txt');
  const closed = page.waitForEvent('close');
  await page.close({runBeforeUnload: true});
  await closed;
  assert.equal(dialogs.length, 4, 'all saved, the page goes without a question');
});

test('opened from file://, the page says in Hungarian that it must be served, and how', async () => {
  const page = await browser.newPage();
  await page.goto(pathToFileURL(join(pageFolder, 'index.html')).href + '?program=sqmult');
  await page.waitForFunction(() => document.getElementById('notice').textContent !== '');
  const notice = await page.locator('#notice').textContent();
  assert.match(notice, /webkiszolgálóról kell megnyitni/);
  assert.match(notice, /node web\/serve\.mjs/);
  assert.equal(await page.locator('#run').isHidden(), true, 'no terminal that would never start');
  assert.equal(await page.locator('#status').textContent(), '');
  await page.close();
});

test("the help: each program's lines, its worked example as the program writes it, its manual page", async () => {
  const {page, errors} = await open('');
  for (const [program, name] of workedExamples) {
    const help = page.locator(`#help-${program}`);
    assert.equal(await help.isVisible(), true, `${program}'s help on the landing page`);
    const fixture = readFixture(program, name);
    const written = fixture.console.map(b => (b === -1 ? '?' : shown852(b))).join('').split('\r\n').map(row => row.trimEnd());
    const example = (await help.locator('pre.example').textContent()).split('\n');
    let at = 0;
    for (const row of example) {
      const found = written.indexOf(row.trimEnd(), at);
      assert.ok(found >= 0, `${program}'s example: ${JSON.stringify(row)} is not where the program writes it`);
      at = found + 1;
    }
    const manual = help.getByRole('link', {name: /kézikönyve/});
    const response = await page.request.get(new URL(await manual.getAttribute('href'), address).href);
    assert.equal(response.status(), 200);
    assert.match(await response.text(), new RegExp(program.toUpperCase()));
  }
  // During a run, the running program's help alone.
  await page.getByRole('button', {name: /^crtmul/}).click();
  await untilWaiting(page);
  assert.equal(await page.locator('#help-crtmul').isVisible(), true);
  assert.equal(await page.locator('#help-sqmult').isVisible(), false);
  const licences = await page.request.get(address + 'LICENSES.txt');
  assert.match(await licences.text(), /MIT[\s\S]*xterm\.js[\s\S]*Permission is hereby granted/);
  assert.deepEqual(errors, [], 'no request fails, the icon among them');
  await page.close();
});

test('after one visit the page runs offline, from the service worker, and can be installed', async () => {
  const context = await browser.newContext({viewport: {width: 1000, height: 720}});
  let page = await context.newPage();
  await page.goto(address + '?program=sqmult');
  await untilWaiting(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  // The manifest that makes it installable, read as the browser reads it.
  const cdp = await context.newCDPSession(page);
  const manifest = await cdp.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, []);
  const parsed = JSON.parse(manifest.data);
  assert.equal(parsed.display, 'standalone');
  assert.ok(parsed.icons.length > 0 && parsed.name && parsed.start_url);
  await page.close();
  await context.setOffline(true);
  page = await context.newPage();
  await page.goto(address + '?program=trialdiv');
  await answerAll(page, ['', '12', '']);
  await untilShown(page, /^ n = 2\^2 \* 3/);
  // Another of the five, never opened online.
  await page.getByRole('button', {name: /^remdiv/}).click();
  await untilWaiting(page);
  await untilShown(page, /Nyomjon Enter -t/);
  await context.close();
});

// axe-core's violations on the page as it is, each with the elements it concerns.
const axeViolations = async page => (await new AxeBuilder({page}).analyze()).violations
  .map(v => `${v.id}: ${v.nodes.map(n => n.target.join(' ')).join(', ')}`);

test('axe-core finds no violation on the landing page, during a run and after it', async () => {
  const {page} = await open('');
  const check = async when => assert.deepEqual(await axeViolations(page), [], when);
  await check('the landing page');
  await page.getByRole('button', {name: /^sqmult/}).click();
  await untilWaiting(page);
  await typeLine(page, '');
  await untilWaiting(page);
  await check('during a run');
  await answerAll(page, ['5', '13', '7', 'rep.txt', '', '']);
  await finished(page);
  await check('after the run, its report offered');
  await page.close();
});

test('a finished run stays: Enter after its end does nothing, a new run starts below it, the session holds both',
     async () => {
  const {page, errors} = await open('trialdiv');
  await answerAll(page, ['', '12', 'rep.txt', '']);
  await untilWaiting(page);  // at the last pause, " Köszönöm a munkát! Nyomjon Enter -t ! "
  await page.keyboard.press('Enter');
  await page.keyboard.press('Enter');  // a double press
  await finished(page);
  await drawn(page);
  const first = await rowsOnScreen(page);
  await page.keyboard.press('Enter');  // and a key held down after the end
  await page.keyboard.press('Enter');
  await drawn(page);
  assert.deepEqual(await rowsOnScreen(page), first, 'the keys after the end changed nothing');
  assert.ok(first.includes(' n = 2^2 * 3'));
  assert.equal((await state(page)).status, 'A program véget ért (kilépési kód: 0).');
  assert.equal((await focused(page)).what, 'terminal');
  // Újraindítás: the same program again, below the finished run.
  await page.getByRole('button', {name: 'Újraindítás'}).click();
  await answerAll(page, ['', '30', 'rep.txt', '', '']);
  await finished(page);
  const both = await rowsOnScreen(page);
  assert.deepEqual(both.slice(0, first.length), first, 'the first run is still there, as it was');
  const below = both.slice(first.length);
  const heading = below.indexOf('─── 2. futás: trialdiv ───');
  assert.ok(heading > 0 && below.slice(0, heading).every(row => row === ''), 'the new run below, under a heading');
  assert.ok(both.includes(' n = 2 * 3 * 5'));
  // Both runs' reports are offered; the session saved is both runs.
  assert.equal(await page.getByRole('link', {name: 'rep.txt', exact: true}).count(), 2);
  const [saved] = await Promise.all([page.waitForEvent('download'),
                                     page.getByRole('button', {name: /^A munkamenet mentése/}).click()]);
  assert.equal(saved.suggestedFilename(), 'trialdiv-munkamenet.txt');
  assert.deepEqual(rows(readFileSync(await saved.path(), 'utf8')), both);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a manual page opens in a tab of its own, and the run goes on where it was', async () => {
  const {page, errors} = await open('sqmult');
  const dialogs = dismissedDialogs(page);
  await answerAll(page, ['', '5']);
  await untilWaiting(page);
  const [manual] = await Promise.all([page.context().waitForEvent('page'),
                                      page.getByRole('link', {name: /^Az sqmult kézikönyve/}).click()]);
  await manual.waitForLoadState();
  assert.equal(manual.url(), address + 'man/sqmult.html');
  assert.deepEqual(dialogs, []);
  assert.equal(page.url(), address + '?program=sqmult');
  await page.bringToFront();
  await page.locator('.xterm-helper-textarea').focus();
  await answerAll(page, ['13', '7']);
  await untilShown(page, /^ Output file/);
  assert.equal((await state(page)).running, true);
  assert.deepEqual(errors, []);
  await manual.close();
  await page.close();
});

test('Ctrl+V pastes, as Shift+Insert does, a line or several, and the key help says so', async () => {
  const context = await browser.newContext({viewport: {width: 1000, height: 720}, permissions: ['clipboard-read', 'clipboard-write']});
  const page = await context.newPage();
  await page.addInitScript(() => { window.keepConsoleBytes = true; });
  await page.goto(address + '?program=sqmult');
  await page.locator('.xterm-helper-textarea').focus();
  await answerAll(page, ['']);
  await untilWaiting(page);
  await page.evaluate(() => navigator.clipboard.writeText('5'));
  await page.keyboard.press('Control+V');
  await untilShown(page, /^u := 5 *$/);
  await page.keyboard.press('Enter');
  await untilWaiting(page);
  await page.evaluate(() => navigator.clipboard.writeText('13\n7\n'));
  await page.keyboard.press('Shift+Insert');
  await untilShown(page, /^ Output file/);
  await answerAll(page, ['', '']);
  await finished(page);
  assert.match((await page.evaluate(() => consoleBytes())).map(shown852).join(''), /5\^13 = 5 \(mod 7\)/);
  assert.doesNotMatch(await page.evaluate(() => terminalText()), /\^V/);
  assert.match(await page.locator('#keys').textContent(), /Ctrl\+V: beillesztés/);
  await context.close();
});

// Where the line being typed stands, and the keys under the terminal, in
// the window's own pixels.
const inView = page => page.evaluate(() => {
  const screen = document.querySelector('.xterm-screen').getBoundingClientRect();
  const {rows, cursor} = pageState();
  const cell = screen.height / rows;
  const keys = document.querySelector('.touch-keys').getBoundingClientRect();
  return {cursorTop: screen.top + cursor.y * cell, cursorBottom: screen.top + (cursor.y + 1) * cell,
          keysTop: keys.top, keysBottom: keys.bottom, height: window.innerHeight, rows,
          scrollWidth: document.documentElement.scrollWidth, width: window.innerWidth};
});

for (const [what, size] of [
  ['at 200% zoom (640×450)', {viewport: {width: 640, height: 450}, deviceScaleFactor: 2}],
  ['on a phone on its side (844×390)', {viewport: {width: 844, height: 390}, deviceScaleFactor: 3, isMobile: true, hasTouch: true}],
]) {
  test(`${what}: the line being typed and the keys under the terminal are on the screen`, async () => {
    const {page, errors} = await open('sqmult', size);
    for (const line of ['', '5', '13']) {
      await untilWaiting(page);
      if (line) await page.keyboard.type(line);
      await drawn(page);
      const now = await inView(page);
      assert.ok(now.cursorTop >= 0 && now.cursorBottom <= now.height,
                `typing ${JSON.stringify(line)}: the line stands from ${now.cursorTop} to ${now.cursorBottom} px of ${now.height}`);
      assert.ok(now.keysTop >= 0 && now.keysBottom <= now.height,
                `the keys stand from ${now.keysTop} to ${now.keysBottom} px of ${now.height}`);
      assert.ok(now.scrollWidth <= now.width, `the page is ${now.scrollWidth} px wide`);
      await page.keyboard.press('Enter');
    }
    // What does not fit in the rows there is stays in the terminal's scrollback.
    assert.match(await page.evaluate(() => terminalText()), /^ \*{20,} *$/m);
    if (size.viewport.height < 400) assert.ok((await inView(page)).rows < 25);
    assert.deepEqual(errors, []);
    await page.close();
  });
}

test('at 320 px the font stays legible: the terminal scrolls sideways in its frame, to the cursor and by a finger',
     async () => {
  const {page, errors} = await open('sqmult', {viewport: {width: 320, height: 640}, deviceScaleFactor: 2,
                                               isMobile: true, hasTouch: true});
  await answerAll(page, ['', '5', '13', '7']);
  await untilWaiting(page);
  const frame = () => page.evaluate(() => {
    const box = document.getElementById('screen');
    return {scrollLeft: box.scrollLeft, scrollWidth: box.scrollWidth, clientWidth: box.clientWidth,
            page: document.documentElement.scrollWidth, font: pageState().fontSize};
  });
  let now = await frame();
  assert.ok(now.font >= 7.5, `the font is ${now.font} px`);
  assert.ok(now.page <= 320, `the page is ${now.page} px wide`);
  assert.ok(now.scrollWidth > now.clientWidth, 'the terminal is wider than its frame');
  // The report's name typed far to the right (from column 53 on, to 75):
  // the frame follows the cursor.
  await page.keyboard.type('jegyzokonyv-hosszu.txt');
  await drawn(page);
  const cursor = await page.evaluate(() => {
    const screen = document.querySelector('.xterm-screen').getBoundingClientRect();
    const frame = document.getElementById('screen').getBoundingClientRect();
    const x = screen.left + pageState().cursor.x * screen.width / 80;
    return {x, left: frame.left, right: frame.right};
  });
  assert.ok(cursor.x >= cursor.left && cursor.x <= cursor.right, `the cursor at ${cursor.x} px, the frame from ${cursor.left} to ${cursor.right}`);
  // A finger moves the frame back.
  now = await frame();
  assert.ok(now.scrollLeft > 0);
  const box = await page.locator('#screen').boundingBox();
  const cdp = await page.context().newCDPSession(page);
  const y = box.y + box.height / 2;
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: 60, y}]});
  for (const x of [100, 140, 180, 220, 260]) await cdp.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: [{x, y}]});
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  assert.ok((await frame()).scrollLeft < now.scrollLeft, 'the frame moved with the finger');
  assert.deepEqual(errors, []);
  await page.close();
});

test('axe-core finds no violation at 320, 390, 768 and 1280 px, light and dark: the landing page, during a run, after it',
     async () => {
  const {page} = await open('', {viewport: {width: 1280, height: 800}});
  const everywhere = async when => {
    for (const colorScheme of ['light', 'dark']) {
      await page.emulateMedia({colorScheme});
      for (const width of [320, 390, 768, 1280]) {
        await page.setViewportSize({width, height: 800});
        await drawn(page);
        assert.deepEqual(await axeViolations(page), [], `${when} at ${width} px, ${colorScheme}`);
      }
    }
  };
  await everywhere('the landing page');
  await page.getByRole('button', {name: /^sqmult/}).click();
  await answerAll(page, ['', '5']);
  await untilWaiting(page);
  await everywhere('during a run');
  await answerAll(page, ['13', '7', 'rep.txt', '', '']);
  await finished(page);
  await everywhere('after the run');
  await page.close();
});

test('the manual pages: Hungarian, a phone\'s viewport, a main landmark, a way back; axe-core finds nothing', async () => {
  for (const [program] of workedExamples) {
    const context = await browser.newContext({viewport: {width: 390, height: 844}, isMobile: true, hasTouch: true,
                                              deviceScaleFactor: 2});
    const page = await context.newPage();
    await page.goto(`${address}man/${program}.html`);
    assert.equal(await page.getAttribute('html', 'lang'), 'hu');
    assert.match(await page.getAttribute('meta[name="viewport"]', 'content'), /width=device-width/);
    assert.equal(await page.getByRole('main').count(), 1);
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= 390), `${program}'s manual scrolls sideways`);
    for (const colorScheme of ['light', 'dark']) {
      await page.emulateMedia({colorScheme});
      assert.deepEqual(await axeViolations(page), [], `${program}'s manual, ${colorScheme}`);
    }
    await page.getByRole('link', {name: /^← Vissza a programokhoz/}).click();
    await page.waitForURL(address);
    await page.getByRole('button', {name: /^sqmult/}).waitFor();
    await context.close();
  }
});

test('Back returns to the list: after a run at once, during a run once the student says so', async () => {
  const {page} = await open('');
  const dialogs = [];
  let answer = 'dismiss';
  page.on('dialog', dialog => {
    dialogs.push(dialog.type());
    dialog[answer]();
  });
  await page.getByRole('button', {name: /^sqmult/}).click();
  await answerAll(page, ['']);
  await untilWaiting(page);
  assert.equal(page.url(), address + '?program=sqmult');
  let asked = page.waitForEvent('dialog');
  await page.goBack();
  await asked;
  assert.deepEqual(dialogs, ['confirm']);
  await page.waitForURL(address + '?program=sqmult');
  assert.equal((await state(page)).running, true, 'not said so: the run goes on');
  assert.equal(await page.locator('#run').isVisible(), true);
  answer = 'accept';
  asked = page.waitForEvent('dialog');
  await page.goBack();
  await asked;
  await page.waitForURL(address);
  await page.locator('#run').waitFor({state: 'hidden'});
  assert.deepEqual(dialogs, ['confirm', 'confirm']);
  assert.equal((await state(page)).status, 'A futás megszakítva (Ctrl+C).');
  assert.equal(await page.locator('#run').isHidden(), true);
  assert.equal(await page.locator('#help-remdiv').isVisible(), true, 'the list with every program\'s help');
  assert.equal((await focused(page)).what, 'sqmult', 'the focus on the program it came from');
  // Forward: the run as it was left; Back again, no question, as it has ended.
  await page.goForward();
  await page.waitForURL(address + '?program=sqmult');
  await untilShown(page, /\^C *$/);
  await page.goBack();
  await page.waitForURL(address);
  assert.deepEqual(dialogs, ['confirm', 'confirm']);
  await page.close();
  // A run started by its address has the list behind it too.
  const direct = await open('trialdiv');
  await untilWaiting(direct.page);
  await direct.page.goBack();
  await direct.page.waitForURL(address);
  assert.equal(await direct.page.locator('#help-trialdiv').isVisible(), true);
  await direct.page.close();
});

test('a dark page where the system is dark, the terminal black as a console; no blinking under reduced motion; ' +
     'the program in the title', async () => {
  const look = page => page.evaluate(() => ({
    page: getComputedStyle(document.body).backgroundColor,
    terminal: getComputedStyle(document.querySelector('.xterm-viewport, .xterm-screen').closest('#terminal')).backgroundColor,
    blinking: pageState().blinking,
    title: document.title,
  }));
  const brightness = colour => colour.match(/\d+/g).slice(0, 3).map(Number).reduce((sum, value) => sum + value, 0) / 3;
  const dark = await open('sqmult', {colorScheme: 'dark', reducedMotion: 'reduce'});
  await untilWaiting(dark.page);
  let now = await look(dark.page);
  assert.ok(brightness(now.page) < 60, `the dark page is ${now.page}`);
  assert.equal(now.terminal, 'rgb(0, 0, 0)');
  assert.equal(now.blinking, false);
  assert.equal(now.title, 'sqmult – Számelmélet és polinomok');
  const light = await open('trialdiv', {colorScheme: 'light', reducedMotion: 'no-preference'});
  await untilWaiting(light.page);
  now = await look(light.page);
  assert.ok(brightness(now.page) > 200, `the light page is ${now.page}`);
  assert.equal(now.terminal, 'rgb(0, 0, 0)');
  assert.equal(now.blinking, true);
  assert.equal(now.title, 'trialdiv – Számelmélet és polinomok');
  await light.page.goto(address);
  assert.equal(await light.page.title(), 'Számelmélet és polinomok – öt program a böngészőben');
  await dark.page.close();
  await light.page.close();
});

test('a screen reader hears the answers typed; after the run the keys that did nothing are disabled', async () => {
  const {page} = await open('sqmult');
  const cdp = await page.context().newCDPSession(page);
  const tree = async () => (await cdp.send('Accessibility.getFullAXTree')).nodes.filter(node => !node.ignored);
  await answerAll(page, ['', '5', '13']);
  await untilWaiting(page);
  await page.waitForFunction(() => /m \(<2\*10\^9\) :=/.test(document.getElementById('reader').textContent));
  const log = await page.locator('#reader p').allTextContents();
  assert.ok(log.includes('u := 5') && log.includes('k := 13'), `the log: ${JSON.stringify(log.slice(-6))}`);
  const names = (await tree()).map(node => node.name?.value || '');
  assert.ok(names.includes('u := 5'), 'the answer in the accessibility tree');
  for (const key of ['Enter', 'Megszakítás', 'Bemenet vége']) assert.equal(await page.getByRole('button', {name: new RegExp(`^${key}`)}).isEnabled(), true);
  await answerAll(page, ['7', '', '']);
  await finished(page);
  for (const key of ['Enter', 'Megszakítás', 'Bemenet vége']) {
    assert.equal(await page.getByRole('button', {name: new RegExp(`^${key}`)}).isDisabled(), true, `${key} after the run`);
  }
  const input = (await tree()).find(node => node.name?.value === 'A program bemenete: írja be a választ, majd Enter');
  assert.ok(input.properties.some(p => p.name === 'disabled' && p.value.value === true), 'the input after the run');
  await page.close();
});

test('a long session says how many pages it prints before it prints them', async () => {
  const {page} = await open('trialdiv');
  const dialogs = dismissedDialogs(page, dialog => dialog.message());
  await answerAll(page, ['', '100000007', '', '']);  // a prime: every trial divisor up to 10 000 is a line
  await finished(page);
  await page.getByRole('button', {name: 'Nyomtatás'}).click();
  assert.equal(dialogs.length, 1);
  const said = Number(/körülbelül (\d+) A4-es oldal/.exec(dialogs[0])?.[1]);
  // As printed (the page's own size, A4 where none is set).
  const pdf = join(mkdtempSync(join(tmpdir(), 'printed-')), 'printed.pdf');
  writeFileSync(pdf, await page.pdf({format: 'A4', preferCSSPageSize: true}));
  const pages = Number(/Pages:\s+(\d+)/.exec(execFileSync('pdfinfo', [pdf], {encoding: 'utf8'}))[1]);
  assert.ok(pages > 10 && Math.abs(said - pages) <= pages / 10, `said ${said} pages, printed ${pages}`);
  await page.close();
  // A short one prints at once.
  const short = (await open('trialdiv')).page;
  dismissedDialogs(short, dialog => dialog.message(), dialogs);
  await answerAll(short, ['', '12', '', '']);
  await finished(short);
  await short.evaluate(() => { window.print = () => { window.printed = true; }; });
  await short.getByRole('button', {name: 'Nyomtatás'}).click();
  assert.equal(await short.evaluate(() => window.printed), true);
  assert.equal(dialogs.length, 1);
  await short.close();
});

// The link of a run: the program and the keys typed, each Enter as %0A.
const linkFor = (program, lines) => `${address}?program=${program}&answers=${encodeURIComponent(lines.map(l => `${l}\n`).join(''))}`;

test('a link starts a run and types its answers as typed; the run\'s link, copied, brings the whole run back', async () => {
  const context = await browser.newContext({acceptDownloads: true, viewport: {width: 1000, height: 720},
                                            permissions: ['clipboard-read', 'clipboard-write']});
  const fixture = readFixture('sqmult', 'worked_example_with_report');
  const opened = async link => {
    const page = await context.newPage();
    await page.addInitScript(() => { window.keepConsoleBytes = true; });
    await page.goto(link);
    await page.locator('.xterm-helper-textarea').focus();
    return page;
  };
  // The first three answers from the link, the rest typed.
  let page = await opened(linkFor('sqmult', fixture.typed.slice(0, 3)));
  await untilWaiting(page);
  await untilShown(page, /^u := 5\nk := 13\nm \(<2\*10\^9\) := *$/);
  assert.equal((await state(page)).status, 'Fut: sqmult (a linkből 3 válasz beírva)');
  await answerAll(page, fixture.typed.slice(3));
  await finished(page);
  assertMatches(await page.evaluate(() => consoleBytes()), fixture.console, 'the console');
  assertMatches([...await downloaded(page, 'rep.txt')], fixture.reports[0].bytes, 'the report');
  await page.getByRole('button', {name: 'A futás linkje'}).click();
  const link = linkFor('sqmult', fixture.typed);
  await page.waitForFunction(expected => navigator.clipboard.readText().then(text => text === expected), link);
  assert.equal(await page.locator('#link-note a').textContent(), link);
  const screen = await rowsOnScreen(page);
  await page.close();
  // The link copied: the same run, every answer typed where it was.
  page = await opened(link);
  await finished(page);
  assertMatches(await page.evaluate(() => consoleBytes()), fixture.console, 'the console of the copied link');
  assert.deepEqual(await rowsOnScreen(page), screen);
  assertMatches([...await downloaded(page, 'rep.txt')], fixture.reports[0].bytes, 'the report of the copied link');
  await page.close();
  // A last line without its Enter is typed and left to the student.
  page = await opened(`${address}?program=sqmult&answers=%0A5%0A1`);
  await untilWaiting(page);
  await untilShown(page, /^k := 1 *$/);
  await typeLine(page, '3');
  await untilWaiting(page);
  await untilShown(page, /^k := 13\nm \(<2\*10\^9\) := *$/);
  await context.close();
});

test('a link that does not fit says why in Hungarian and starts nothing', async () => {
  const cases = [
    [`?program=sqmult&answers=${'1'.repeat(2000)}`, /^Ez a link nem indít el futást: túl hosszú \(\d+ karakter\), .*2000 karakteres/],
    ['?program=factor&answers=%0A12%0A', /^Ez a link nem indít el futást: „factor” nevű program nincs az oldalon\. Az oldal programjai: sqmult, remdiv/],
    ['?program=factor', /„factor” nevű program nincs az oldalon/],
    ['?answers=%0A5%0A', /nem nevezi meg a programot \(program=…\)/],
    ['?program=sqmult&answers=%0A5%E2%82%AC%0A', /a 2\. válaszban a „€” nem a 852-es kódlap betűje/],
    ['?program=sqmult&answers=%0A5%03%0A', /a 2\. válaszban Ctrl\+C áll; egy link csak/],
  ];
  for (const [query, said] of cases) {
    const page = await browser.newPage();
    await page.goto(address + query);
    await page.waitForFunction(() => window.pageState && document.getElementById('notice').textContent !== '');
    assert.match(await page.locator('#notice').textContent(), said, query);
    assert.equal(await page.locator('#run').isHidden(), true, `${query}: no terminal`);
    assert.equal((await state(page)).running, false, `${query}: no run`);
    assert.equal(await page.title(), 'Számelmélet és polinomok – öt program a böngészőben');
    await page.close();
  }
  // A run whose link would be too long says so when asked for it.
  const {page} = await open('sqmult');
  await untilWaiting(page);
  await page.keyboard.insertText('x'.repeat(2000));
  await page.keyboard.press('Enter');
  await untilWaiting(page);
  await page.getByRole('button', {name: 'A futás linkje'}).click();
  assert.match(await page.locator('#link-note').textContent(), /^A futás linkje túl hosszú lenne \(\d+ karakter;/);
  await page.close();
});
