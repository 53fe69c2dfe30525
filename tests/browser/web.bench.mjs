// Times carousix.html in headless Chromium beside the native carousix-ccf cdlist, in one run on
// the same files: the job for 400 and for 10,000 discs added to the shipped examples/base.ccf
// (--force, so that the larger list is written too, as it is in the page), from the press of the
// button to the result drawn and its download ready, against the native command's whole run; the
// page's load, from opening its file to ready; the size of the page, which holds the module.
// Prints figures (medians of RUNS, default 5) and the targets; asserts nothing.
//
//   node tests/browser/web.bench.mjs <carousix.html> <native carousix-ccf> [work folder]
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const sourceDir = path.resolve(here, '..', '..');
const [pageArg, nativeArg, workArg] = process.argv.slice(2);
if (!nativeArg) {
  console.error('usage: node web.bench.mjs <carousix.html> <native carousix-ccf> [work folder]');
  process.exit(2);
}
const pageFile = path.resolve(pageArg);
const native = path.resolve(nativeArg);
const work = path.resolve(workArg ?? fs.mkdtempSync(path.join(os.tmpdir(), 'carousix-web-bench-')));
const runs = Number(process.env.RUNS ?? 5);
const sizes = [400, 10000];

const {chromium} = await import('playwright-core');
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', headless: true,
  args: ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
});
const url = pathToFileURL(pageFile).href;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const ms = (value) => `${value.toFixed(1)} ms`.padStart(11);

// A collection of `count` discs, a fifth as many artists, the same bytes every time.
function discList(count) {
  const lines = ['// number ~ artist ~ short artist ~ title'];
  for (let number = 1; number <= count; number++) {
    lines.push(`${number}~Artist ${(number * 7919) % Math.max(1, Math.floor(count / 5))}~~Album ${number}`);
  }
  return `${lines.join('\n')}\n`;
}

fs.mkdirSync(work, {recursive: true});
const base = path.join(work, 'base.ccf');
fs.copyFileSync(path.join(sourceDir, 'examples', 'base.ccf'), base);
const lists = Object.fromEntries(sizes.map((discs) => {
  const file = path.join(work, `cds-${discs}.txt`);
  fs.writeFileSync(file, discList(discs));
  return [discs, file];
}));

function nativeRun(discs) {
  const output = path.join(work, `native-${discs}.ccf`);
  const start = process.hrtime.bigint();
  const result = spawnSync(native, ['cdlist', '--force', lists[discs], base, output], {cwd: work});
  const time = Number(process.hrtime.bigint() - start) / 1e6;
  if (result.status !== 0) throw new Error(`carousix-ccf cdlist failed: ${result.stderr}`);
  return {time, bytes: fs.readFileSync(output)};
}

async function openPage(context) {
  const page = await context.newPage();
  page.on('pageerror', (error) => console.log(`page error: ${error.message}`));
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.state === 'ready');
  const ready = await page.evaluate(() => performance.getEntriesByName('carousix-ready')[0].startTime);
  return {page, ready};
}

// One job in the page: the files chosen, the button pressed, the result drawn and downloadable.
async function pageRun(page, discs) {
  await page.setInputFiles('#list-file', lists[discs]);
  await page.setInputFiles('#configuration-file', base);
  await page.waitForFunction(() => !document.getElementById('run').disabled);
  if (!await page.isChecked('#force')) await page.check('#force');
  await page.click('#run');
  await page.waitForFunction(() => document.body.dataset.state === 'done', null, {timeout: 120000});
  const [job, worker] = await page.evaluate(() => ['carousix-job', 'carousix-worker'].map(
      (name) => performance.getEntriesByName(name).at(-1).duration));
  return {job, worker};
}

const native400 = nativeRun(400);
const times = {native: {}, page: {}, worker: {}, ready: []};
for (const discs of sizes) {
  times.native[discs] = [];
  times.page[discs] = [];
  times.worker[discs] = [];
}
for (let run = 0; run < runs; run++) {
  const context = await browser.newContext({acceptDownloads: true});
  const {page, ready} = await openPage(context);
  times.ready.push(ready);
  for (const discs of sizes) {
    times.native[discs].push(nativeRun(discs).time);
    const {job, worker} = await pageRun(page, discs);
    times.page[discs].push(job);
    times.worker[discs].push(worker);
  }
  await context.close();
}

// The page's file against the native output, once, to be sure both did the same job.
{
  const context = await browser.newContext({acceptDownloads: true});
  const {page} = await openPage(context);
  await pageRun(page, 400);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#downloads a')]);
  const same = fs.readFileSync(await download.path()).equals(native400.bytes);
  console.log(`400 discs: the page's file is ${same ? '' : 'NOT '}the native one's, byte for byte`);
  await context.close();
}
await browser.close();

const wasm = fs.readFileSync(pageFile, 'latin1').match(/id="carousix-wasm">([^<]*)</)?.[1].length ?? 0;
console.log(`\nmedians of ${runs} runs, in ${work}`);
// The page's job is the whole of it, from the button to the result drawn and downloadable; the
// worker's part is the module's job and the messages to and from it.
console.log('discs    native cdlist   page job     page/native   of which in the worker');
for (const discs of sizes) {
  const n = median(times.native[discs]);
  const p = median(times.page[discs]);
  console.log(`${String(discs).padStart(6)} ${ms(n)}   ${ms(p)}   ${(p / n).toFixed(2)}x`.padEnd(46) +
              ms(median(times.worker[discs])));
}
console.log(`page ready after opening: ${ms(median(times.ready))}`);
const size = fs.statSync(pageFile).size;
console.log(`carousix.html: ${size.toLocaleString('en-US')} bytes (the module in it: ${
  Math.round(wasm * 3 / 4).toLocaleString('en-US')} bytes of WebAssembly as base64)`);
console.log('targets: page job at most 3x native; 400 discs drawn and ready under 300 ms; ' +
            'ready under 1000 ms; page and module under 3,000,000 bytes');
