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

// A transcript fixture's typed lines, console and reports (tests/transcript/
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
    await page.waitForFunction(() => !pageState().running, null, {timeout: 20000});
    bytes = await page.evaluate(() => consoleBytes());
    shownText.push(bytes.slice(shownUpTo).map(shown852).join(''));
    assertMatches(bytes, fixture.console, 'the console');
    assert.equal((await state(page)).status, `A program véget ért (kilépési kód: ${fixture.exit}).`);
    const terminalRows = (await page.evaluate(() => terminalText())).split('\n').map(row => row.replace(/ +$/, ''));
    assert.deepEqual(terminalRows, rows(shownText.join('')));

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
  await page.waitForFunction(() => !pageState().running, null, {timeout: 20000});
  assertMatches(await page.evaluate(() => consoleBytes()), fixture.console, 'the console');
  await page.close();
});

test('Backspace takes back an accented letter whole, on the screen and in what the program gets', async () => {
  const {page} = await open('sqmult');
  for (const line of ['', '5', '13', '7']) {
    await untilWaiting(page);
    await typeLine(page, line);
  }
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
  await page.waitForFunction(() => !pageState().running, null, {timeout: 20000});
  // sqmult meets the end of input where it asks for u: its error report, said in words.
  assert.match((await state(page)).status, /^A futás hibával ért véget: a program hibajelentést írt, .*\(kilépési kód: 1\)\.$/);
  await page.close();
});

test('trialdiv traces a 12-digit prime with the page responsive; Ctrl+C ends the run at once', async t => {
  const {page} = await open('trialdiv');
  for (const line of ['', '999999999989', 'nyomkovetes.txt', '']) {
    await untilWaiting(page);
    await typeLine(page, line);
  }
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
  for (const line of ['', '2305843009213693951', '']) {
    await untilWaiting(page);
    await typeLine(page, line);
  }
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
  await page.waitForFunction(() => !pageState().running, null, {timeout: 20000});
  assertMatches(await page.evaluate(() => consoleBytes()), fixture.console, 'the console');
  // The run over, the focus is on Újraindítás; back from it, the report's links.
  assert.deepEqual(await focused(page), {what: 'restart', visible: true});
  const back = [];
  for (let i = 0; i < 4; i++) {
    await page.keyboard.press('Shift+Tab');
    const now = await focused(page);
    assert.ok(now.visible, `the focus on ${now.what} does not show`);
    back.push(now.what);
  }
  assert.deepEqual(back, ['print', 'save', 'rep-utf8.txt', 'rep.txt']);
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
  await page.waitForFunction(() => !pageState().running, null, {timeout: 20000});
  assert.match((await downloaded(page, 'telefon.txt')).toString('latin1'), /Megjegyz\xE9s:\xF5\xE9\r\n/);
  // Bemenet vége is Ctrl+D: at the first prompt the program meets the end of its input.
  await page.getByRole('button', {name: 'Újraindítás'}).tap();
  await untilWaiting(page);
  await page.getByRole('button', {name: /^Bemenet vége/}).tap();
  await page.waitForFunction(() => !pageState().running, null, {timeout: 20000});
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
  for (const line of ['', '5', '13']) {
    await untilWaiting(page);
    await typeLine(page, line);
  }
  await untilWaiting(page);
  await page.waitForFunction(() => /m \(<2\*10\^9\) :=/.test(document.getElementById('reader').textContent));
  let names = named(await tree());
  assert.ok(names.some(name => /^m \(<2\*10\^9\) :=/.test(name)), 'the prompt the program waits at');
  assert.ok(names.some(name => /Kilépés: CTRL\+C/.test(name)), "the program's lines");
  assert.ok(names.includes('A program bemenete: írja be a választ, majd Enter'), 'the input, labelled in Hungarian');
  assert.ok(!names.some(name => /Terminal input/.test(name)), 'no English label');
  for (const line of ['7', '', '']) {
    await untilWaiting(page);
    await typeLine(page, line);
  }
  await page.waitForFunction(() => !pageState().running, null, {timeout: 20000});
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

test('a run going on or a report not downloaded is thrown away only after a confirmation', async () => {
  const {page} = await open('sqmult');
  const dialogs = [];
  page.on('dialog', dialog => {
    dialogs.push(dialog.type());
    dialog.dismiss();
  });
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
  for (const line of ['5', '13', '7', 'rep.txt', '', '']) {
    await untilWaiting(page);
    await typeLine(page, line);
  }
  await page.waitForFunction(() => !pageState().running, null, {timeout: 20000});
  await page.getByRole('button', {name: /^gcdeq/}).click();
  assert.deepEqual(dialogs, ['confirm', 'beforeunload', 'confirm'], 'the report is not downloaded yet');
  await downloaded(page, 'rep-utf8.txt');
  await page.getByRole('button', {name: /^gcdeq/}).click();
  assert.equal(dialogs.length, 3, 'downloaded, the report goes without a question');
  await untilWaiting(page);
  assert.match(await page.evaluate(() => location.search), /gcdeq/);
  await page.close();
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
  for (const line of ['', '12', '']) {
    await untilWaiting(page);
    await typeLine(page, line);
  }
  await untilShown(page, /^ n = 2\^2 \* 3/);
  // Another of the five, never opened online.
  await page.getByRole('button', {name: /^remdiv/}).click();
  await untilWaiting(page);
  await untilShown(page, /Nyomjon Enter -t/);
  await context.close();
});

test('axe-core finds no violation on the landing page, during a run and after it', async () => {
  const {page} = await open('');
  const check = async when => {
    const {violations} = await new AxeBuilder({page}).analyze();
    assert.deepEqual(violations.map(v => `${v.id}: ${v.nodes.map(n => n.target.join(' ')).join(', ')}`), [], when);
  };
  await check('the landing page');
  await page.getByRole('button', {name: /^sqmult/}).click();
  await untilWaiting(page);
  await typeLine(page, '');
  await untilWaiting(page);
  await check('during a run');
  for (const line of ['5', '13', '7', 'rep.txt', '', '']) {
    await untilWaiting(page);
    await typeLine(page, line);
  }
  await page.waitForFunction(() => !pageState().running, null, {timeout: 20000});
  await check('after the run, its report offered');
  await page.close();
});
