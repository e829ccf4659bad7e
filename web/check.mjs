// The page's audits, on the page served from 127.0.0.1 in headless chromium:
//   node web/check.mjs PAGE_FOLDER NPM_FOLDER
// Lighthouse (mobile, its default: a phone's screen, a slow 4G network and a
// 4x slower CPU, simulated) on the landing page and on a program's page:
// accessibility 100, best practices 100, performance 95 or more; axe-core
// without a violation on the landing page, during a run and after it. Says
// each figure and ends with 1 where one falls short.
import {execFileSync} from 'node:child_process';
import {join} from 'node:path';
import {pathToFileURL} from 'node:url';

import {serve} from './serve.mjs';

const [pageFolder, npmFolder] = process.argv.slice(2);
if (!pageFolder || !npmFolder) {
  console.error('usage: node web/check.mjs PAGE_FOLDER NPM_FOLDER');
  process.exit(2);
}
const module = path => import(pathToFileURL(join(npmFolder, 'node_modules', path)).href);
const {default: lighthouse} = await module('lighthouse/core/index.js');
const chromeLauncher = await module('chrome-launcher/dist/index.js');
const {chromium} = await module('playwright-core/index.mjs');
const {AxeBuilder} = await module('@axe-core/playwright/dist/index.mjs');
const chromePath = process.env.CHROMIUM ||
  execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], {encoding: 'utf8'}).trim();

const server = await serve(pageFolder);
const address = `http://127.0.0.1:${server.address().port}/`;
const flags = ['--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
               '--disable-component-update', '--disable-sync'];
if (process.getuid?.() === 0) flags.push('--no-sandbox');  // chromium will not start as root otherwise

const goals = {accessibility: 100, 'best-practices': 100, performance: 95};
let short = false;

const chrome = await chromeLauncher.launch({chromePath, chromeFlags: flags});
try {
  for (const url of [address, address + '?program=sqmult']) {
    const {lhr} = await lighthouse(url, {port: chrome.port, output: 'json', logLevel: 'error',
                                         onlyCategories: Object.keys(goals)});
    const scores = Object.keys(goals).map(name => [name, Math.round(lhr.categories[name].score * 100)]);
    console.log(`lighthouse ${url}: ${scores.map(([name, score]) => `${name} ${score}`).join(', ')}`);
    for (const [name, score] of scores) {
      if (score >= goals[name]) continue;
      short = true;
      const failed = lhr.categories[name].auditRefs.map(ref => lhr.audits[ref.id])
        .filter(audit => audit.score !== null && audit.score < 1 && audit.scoreDisplayMode !== 'informative');
      for (const audit of failed) console.log(`  ${name} short of ${goals[name]}: ${audit.id} ${audit.displayValue || ''} (${audit.score})`);
    }
  }
} finally {
  await chrome.kill();
}

const browser = await chromium.launch({executablePath: chromePath, args: flags.filter(flag => !flag.startsWith('--headless'))});
try {
  const context = await browser.newContext({viewport: {width: 1000, height: 720}});
  const page = await context.newPage();
  const axe = async when => {
    const {violations} = await new AxeBuilder({page}).analyze();
    console.log(`axe-core ${when}: ${violations.length} violations`);
    for (const violation of violations) console.log(`  ${violation.id}: ${violation.nodes.map(n => n.target.join(' ')).join(', ')}`);
    if (violations.length) short = true;
  };
  const typeLine = async line => {
    await page.waitForFunction(() => pageState().waiting || !pageState().running);
    if (line) await page.keyboard.type(line);
    await page.keyboard.press('Enter');
  };
  await page.goto(address);
  await axe('on the landing page');
  await page.getByRole('button', {name: /^sqmult/}).click();
  await typeLine('');
  await page.waitForFunction(() => pageState().waiting);
  await axe('during a run');
  for (const line of ['5', '13', '7', 'rep.txt', '', '']) await typeLine(line);
  await page.waitForFunction(() => !pageState().running);
  await axe('after a run, its report offered');
} finally {
  await browser.close();
  server.close();
}
process.exit(short ? 1 : 0);
