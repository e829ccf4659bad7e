// The page in a real browser: chromium (found on PATH, or CHROMIUM) driven
// headless by playwright-core, the page served from 127.0.0.1.
//   node web/browser_test.mjs PAGE_FOLDER NPM_FOLDER [SCREENSHOT_FOLDER]
// Each program's worked example is typed from its transcript, line by line
// as the program asks; the console bytes the program wrote are compared
// with the transcript's, the terminal's text with them and the echo of the
// typed lines, and the report, downloaded, byte for byte with the
// transcript's. Then Backspace after an accented letter, Ctrl+D, and
// Ctrl+C during trialdiv's trace of a 12-digit prime, with the page
// responsive all the while. Exits 77 (skipped) where there is no chromium.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdirSync, readFileSync} from 'node:fs';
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
  await browser?.close();
  server?.close();
});

async function open(program) {
  const page = await browser.newPage({acceptDownloads: true, viewport: {width: 1000, height: 720}});
  const errors = [];
  page.on('pageerror', error => errors.push(error.message));
  await page.goto(address + '?program=' + program);
  await page.locator('.xterm-helper-textarea').focus();
  return {page, errors};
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
      const [download] = await Promise.all([page.waitForEvent('download'),
                                            page.getByRole('link', {name: report.name, exact: true}).click()]);
      assert.equal(download.suggestedFilename(), report.name);
      assertMatches([...readFileSync(await download.path())], report.bytes, `the report ${report.name}`);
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
  assert.match((await state(page)).status, /^A program véget ért \(kilépési kód: [01]\)\.$/);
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
