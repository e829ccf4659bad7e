// The page's figures, measured in headless chromium (a benchmark: it prints
// what it measures and fails nothing):
//   node web/benchmark.mjs PAGE_FOLDER NPM_FOLDER NATIVE_TRIALDIV [--minutes N]
// - the first prompt of ?program=sqmult on screen, from an empty cache over
//   chromium's "Fast 3G" (562.5 ms, 180 kB/s down) with the CPU slowed 4x;
//   then offline, from the service worker's cache, with the same CPU;
// - trialdiv's trace of 999 999 999 989 in the page against the native
//   program on a pseudo-terminal (python3's pty, read 64 KiB at a time),
//   side by side, three times each, and how long the page took to answer
//   during the page's trace;
// - the JavaScript heaps of the tab and of the worker and the program's
//   memory through N minutes (10 unless told) of trialdiv on 2^61-1.
import {spawnSync} from 'node:child_process';
import {join} from 'node:path';
import {pathToFileURL} from 'node:url';

import {serve} from './serve.mjs';

const args = process.argv.slice(2);
const minutesAt = args.indexOf('--minutes');
const minutes = minutesAt >= 0 ? Number(args.splice(minutesAt, 2)[1]) : 10;
const [pageFolder, npmFolder, native] = args;
if (!pageFolder || !npmFolder || !native || !(minutes >= 0)) {
  console.error('usage: node web/benchmark.mjs PAGE_FOLDER NPM_FOLDER NATIVE_TRIALDIV [--minutes N]');
  process.exit(2);
}
const {chromium} = await import(pathToFileURL(join(npmFolder, 'node_modules/playwright-core/index.mjs')).href);
const executablePath = process.env.CHROMIUM ||
  spawnSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], {encoding: 'utf8'}).stdout.trim();

const server = await serve(pageFolder);
const address = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', '--enable-precise-memory-info'],
});
const median = values => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
const seconds = ms => (ms / 1000).toFixed(2);
const mb = bytes => (bytes / (1 << 20)).toFixed(1);

async function typeLines(page, lines) {
  for (const line of lines) {
    await page.waitForFunction(() => pageState().waiting, null, {timeout: 120000});
    if (line) await page.keyboard.type(line);
    await page.keyboard.press('Enter');
  }
}

// The first prompt: pageState().firstPromptAt is taken by the page at the
// first frame after the prompt's text went into the terminal, in ms since
// the navigation began.
async function firstPrompt() {
  const times = {network: [], offline: []};
  for (let i = 0; i < 3; i++) {
    const context = await browser.newContext({viewport: {width: 1000, height: 720}});
    let page = await context.newPage();
    let cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions',
                   {offline: false, latency: 562.5, downloadThroughput: 180000, uploadThroughput: 84375});
    await cdp.send('Emulation.setCPUThrottlingRate', {rate: 4});
    await page.goto(address + '?program=sqmult', {waitUntil: 'commit'});
    await page.waitForFunction(() => window.pageState && pageState().firstPromptAt > 0, null, {timeout: 60000, polling: 50});
    times.network.push(await page.evaluate(() => pageState().firstPromptAt));
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller || true);
    await page.close();
    await context.setOffline(true);
    page = await context.newPage();
    cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', {rate: 4});
    await page.goto(address + '?program=sqmult', {waitUntil: 'commit'});
    await page.waitForFunction(() => window.pageState && pageState().firstPromptAt > 0, null, {timeout: 60000, polling: 50});
    times.offline.push(await page.evaluate(() => pageState().firstPromptAt));
    await context.close();
  }
  console.log(`first prompt, Fast 3G and CPU 4x, empty cache: ${times.network.map(seconds).join(', ')} s ` +
              `(median ${seconds(median(times.network))} s; goal 2 s)`);
  console.log(`first prompt, offline from the service worker, CPU 4x: ${times.offline.map(seconds).join(', ')} s ` +
              `(median ${seconds(median(times.offline))} s; goal 1 s)`);
}

// The native program on a pseudo-terminal whose other side is read as fast
// as it comes, as a terminal window would.
function nativeTrace() {
  const reader = `
import os, pty, sys, time
data = sys.stdin.buffer.read()
start = time.monotonic()
pid, fd = pty.fork()
if pid == 0:
    os.execv(sys.argv[1], [sys.argv[1]])
os.write(fd, data)
while True:
    try:
        if not os.read(fd, 1 << 16): break
    except OSError:
        break
os.waitpid(pid, 0)
print(time.monotonic() - start)
`;
  const run = spawnSync('python3', ['-c', reader, native], {input: '\n999999999989\n\n\n\n', encoding: 'utf8'});
  if (run.status !== 0) throw new Error(`the native trace: ${run.stderr}`);
  return Number(run.stdout) * 1000;
}

async function pageTrace() {
  const context = await browser.newContext({viewport: {width: 1000, height: 720}});
  const page = await context.newPage();
  await page.goto(address + '?program=trialdiv');
  await page.locator('.xterm-helper-textarea').focus();
  await typeLines(page, ['', '999999999989']);
  await page.waitForFunction(() => pageState().waiting);
  const started = Date.now();
  await page.keyboard.press('Enter');
  // While it runs: how long the page's own thread takes to answer.
  let slowest = 0;
  while (await page.evaluate(() => !pageState().waiting)) {
    const asked = Date.now();
    await page.evaluate(() => new Promise(done => setTimeout(done, 0)));
    slowest = Math.max(slowest, Date.now() - asked);
    await new Promise(done => setTimeout(done, 20));
  }
  const took = Date.now() - started;
  await context.close();
  return {took, slowest};
}

async function trace() {
  const nativeTimes = [];
  const pageTimes = [];
  let slowest = 0;
  for (let i = 0; i < 3; i++) {
    nativeTimes.push(nativeTrace());
    const run = await pageTrace();
    pageTimes.push(run.took);
    slowest = Math.max(slowest, run.slowest);
  }
  const ratio = median(pageTimes) / median(nativeTimes);
  console.log(`trialdiv's trace of 999999999989: page ${pageTimes.map(seconds).join(', ')} s, native on a pty ` +
              `${nativeTimes.map(seconds).join(', ')} s: ratio ${ratio.toFixed(2)} (goal 1.5); ` +
              `the page answered within ${slowest} ms (goal 100 ms)`);
}

// The worker's heap, through the page's DevTools session: the worker is
// attached as a target of its own and asked through it.
async function workerHeapReader(cdp) {
  let sessionId = null;
  let next = 1;
  const answers = new Map();
  cdp.on('Target.attachedToTarget', event => {
    if (event.targetInfo.type === 'worker') sessionId = event.sessionId;
  });
  cdp.on('Target.receivedMessageFromTarget', event => {
    const message = JSON.parse(event.message);
    answers.get(message.id)?.(message.result);
  });
  await cdp.send('Target.setAutoAttach', {autoAttach: true, waitForDebuggerOnStart: false, flatten: false});
  return async () => {
    if (!sessionId) return NaN;
    const id = next++;
    const answer = new Promise(done => answers.set(id, done));
    await cdp.send('Target.sendMessageToTarget', {sessionId, message: JSON.stringify({id, method: 'Runtime.getHeapUsage'})});
    const result = await Promise.race([answer, new Promise(done => setTimeout(() => done(null), 5000))]);
    return result ? result.usedSize : NaN;
  };
}

async function memory() {
  if (minutes === 0) return;
  const context = await browser.newContext({viewport: {width: 1000, height: 720}});
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const workerHeap = await workerHeapReader(cdp);
  await page.goto(address + '?program=trialdiv');
  await page.locator('.xterm-helper-textarea').focus();
  await typeLines(page, ['', '2305843009213693951', '']);
  const started = Date.now();
  const highest = {page: 0, worker: 0, program: 0};
  let shown = 0;
  while (Date.now() - started < minutes * 60000) {
    await new Promise(done => setTimeout(done, 15000));
    const tab = (await cdp.send('Runtime.getHeapUsage')).usedSize;
    const worker = await workerHeap();
    const state = await page.evaluate(() => pageState());
    highest.page = Math.max(highest.page, tab);
    highest.worker = Math.max(highest.worker, worker || 0);
    highest.program = Math.max(highest.program, state.workerMemory);
    shown = state.shown;
    console.log(`  ${seconds(Date.now() - started)} s: ${mb(shown)} MB shown; heap of the tab ${mb(tab)} MB, ` +
                `of the worker ${mb(worker)} MB, the program's memory ${mb(state.workerMemory)} MB`);
  }
  console.log(`trialdiv on 2^61-1 for ${minutes} min (${mb(shown)} MB of trace): highest heap of the tab ` +
              `${mb(highest.page)} MB, of the worker ${mb(highest.worker)} MB, the program's memory ` +
              `${mb(highest.program)} MB (goal: each heap under 64 MB)`);
  await context.close();
}

try {
  await firstPrompt();
  await trace();
  await memory();
} finally {
  await browser.close();
  server.close();
}
