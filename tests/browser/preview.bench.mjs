// Times a carousix-preview page in headless Chromium: how soon the first panel is painted, and
// how long each press takes, from the click to the frame that shows its result (the waits of
// Delay statements left out). Prints figures; asserts nothing.
//
//   node tests/browser/preview.bench.mjs <html file> [loads] [presses]
//
// Each load is a fresh browser context; the presses are a walk that picks, with a fixed seed,
// one of the buttons or hard keys of whatever the screen shows.
import fs from 'node:fs';
import {pathToFileURL} from 'node:url';

const [html, loadsText = '5', pressesText = '300'] = process.argv.slice(2);
if (!html) {
  console.error('usage: node preview.bench.mjs <html file> [loads] [presses]');
  process.exit(2);
}
const {chromium} = await import('playwright-core');
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', headless: true,
  args: ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
});
const url = pathToFileURL(html).href;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const quantile = (values, q) => [...values].sort((a, b) => a - b)[Math.floor(q * (values.length - 1))];
const fixed = (value) => value.toFixed(1).padStart(7);

async function load(context) {
  const page = await context.newPage();
  page.on('pageerror', (error) => console.log(`page error: ${error.message}`));
  await page.goto(url);
  await page.waitForSelector('#screen .element');
  const times = await page.evaluate(() => {
    const navigation = performance.getEntriesByType('navigation')[0];
    const paint = performance.getEntriesByName('first-contentful-paint')[0];
    return {paint: paint?.startTime ?? NaN, ready: navigation.domContentLoadedEventEnd};
  });
  return {page, ...times};
}

// A press from the click to the first frame after the action ended, less its Delay waits.
const timedPress = (page, selector) => page.evaluate(async (target) => {
  document.querySelector('#log').replaceChildren();
  const start = performance.now();
  document.querySelector(target).click();
  await new Promise((resolve) => {
    const settle = () => requestAnimationFrame(() => setTimeout(resolve, 0));
    const check = () => (document.body.dataset.busy ? setTimeout(check, 1) : settle());
    check();
  });
  const waited = [...document.querySelectorAll('#log .step.delay')]
                     .reduce((sum, step) => sum + Number(step.dataset.ms), 0);
  const first = document.querySelector('#log .step')?.textContent ?? '';
  return {ms: performance.now() - start - waited, first};
}, selector);

let seed = 17;
const pick = (count) => {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed % count;
};

const loads = [];
let page;
for (let i = 0; i < Number(loadsText); i++) {
  const context = await browser.newContext({viewport: {width: 1400, height: 820}});
  const loaded = await load(context);
  loads.push(loaded);
  if (page) await page.context().close();
  page = loaded.page;
}
const presses = [];
const discs = [];
for (let i = 0; i < Number(pressesText); i++) {
  const targets = await page.$$eval('#screen button.element, .keys button:not(:disabled)',
      (buttons) => buttons.map((button) => button.dataset.number !== undefined ?
          `#screen button.element[data-number="${button.dataset.number}"]` :
          `.keys button[data-key="${button.dataset.key}"]`));
  const {ms, first} = await timedPress(page, targets[pick(targets.length)]);
  presses.push(ms);
  if (process.env.SLOW && ms > Number(process.env.SLOW)) console.log(`slow: ${ms.toFixed(1)} ms ${first}`);
  if (first.startsWith('Disc ')) discs.push(ms);
}
await browser.close();

const size = fs.statSync(html).size;
console.log(`${html}: ${(size / 1e6).toFixed(1)} MB`);
console.log('                      median   fastest   slowest');
for (const [name, values] of [['first paint (ms)', loads.map((l) => l.paint)],
                              ['script done (ms)', loads.map((l) => l.ready)]]) {
  console.log(`${name.padEnd(20)}${fixed(median(values))}   ${fixed(Math.min(...values))}   ${fixed(Math.max(...values))}`);
}
console.log(`${presses.length} presses (ms)  ${fixed(median(presses))}   ${fixed(Math.min(...presses))}   ${fixed(Math.max(...presses))}   95%: ${fixed(quantile(presses, 0.95))}`);
if (discs.length > 0) {
  console.log(`${String(discs.length).padStart(3)} of them discs  ${fixed(median(discs))}   ${fixed(Math.min(...discs))}   ${fixed(Math.max(...discs))}`);
}
