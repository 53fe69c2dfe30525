// The carousix-preview page in a real browser: the example's output opened in headless Chromium
// and clicked through as a Pronto owner would, plus a CD list of hostile names and a small
// hand-written configuration. Screenshots of the main pages go to <build dir>/preview-screenshots.
//
//   node tests/browser/preview.test.mjs <carousix> <carousix-preview> <build dir>
//
// Exits with 77, which CTest counts as skipped, when playwright-core (npm ci --prefix
// tests/browser) or Chromium (on PATH, or the CHROMIUM variable) is not installed.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath, pathToFileURL} from 'node:url';

const SKIPPED = 77;
const here = path.dirname(fileURLToPath(import.meta.url));
const sourceDir = path.resolve(here, '..', '..');
const [carousix, preview, buildDir] = process.argv.slice(2);
if (!buildDir) {
  console.error('usage: node preview.test.mjs <carousix> <carousix-preview> <build dir>');
  process.exit(2);
}

function findChromium() {
  if (process.env.CHROMIUM) return fs.existsSync(process.env.CHROMIUM) ? process.env.CHROMIUM : null;
  for (const folder of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(folder, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not in this folder
      }
    }
  }
  return null;
}

let chromium;
try {
  ({chromium} = await import('playwright-core'));
} catch {
  console.log('SKIPPED: playwright-core is not installed; run npm ci --prefix tests/browser');
  process.exit(SKIPPED);
}
const executablePath = findChromium();
if (!executablePath) {
  console.log(process.env.CHROMIUM ? `SKIPPED: CHROMIUM names ${process.env.CHROMIUM}, which is missing`
                                    : 'SKIPPED: Chromium not found on PATH (install Debian\'s chromium or set CHROMIUM)');
  process.exit(SKIPPED);
}

const screenshots = path.join(buildDir, 'preview-screenshots');
const outputs = {};
let browser;

function run(program, args) {
  const result = spawnSync(program, args, {encoding: 'latin1'});
  assert.equal(result.error, undefined, `${program} could not be started`);
  return {status: result.status, stdout: result.stdout};
}

// Runs carousix and carousix-preview; the CSF lands in the build folder, next to its BMP folder.
function makePreview(name, cdList, baseCsf) {
  const csf = path.join(buildDir, `${name}.csf`);
  const html = path.join(buildDir, `${name}.html`);
  const made = run(carousix, [cdList, baseCsf, csf]);
  assert.equal(made.status, 0, made.stdout);
  assert.match(made.stdout, /Completed\.\n$/);
  const shown = run(preview, [csf, html]);
  assert.equal(shown.status, 0, shown.stdout);
  assert.equal(shown.stdout, `Preview written to ${html}\n`, 'every default picture is found');
  return html;
}

before(() => {
  fs.rmSync(screenshots, {recursive: true, force: true});
  fs.mkdirSync(screenshots, {recursive: true});
  const base = path.join(sourceDir, 'examples', 'base.csf');
  outputs.example = makePreview('preview-example', path.join(sourceDir, 'examples', 'cdlist.txt'),
                                base);
  const hostileList = path.join(buildDir, 'preview-hostile.txt');
  fs.writeFileSync(hostileList, [
    '1~<img src=x onerror=alert(1)>~~<script>alert(2)</script>',
    '2~</script><script>alert(3)</script>~~"Quoted" & \'single\'',
    '3~<script>alert(4)</script>~~<b onmouseover=alert(5)>bold</b>',
    '',
  ].join('\n'));
  outputs.hostile = makePreview('preview-hostile', hostileList, base);
});

before(async () => {
  browser = await chromium.launch({
    executablePath,
    headless: true,
    args: ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
});

after(async () => {
  await browser?.close();
});

// Opens a page on a fresh profile and checks, once `body` is done, that it raised no error,
// opened no dialog and loaded nothing but its own file (pictures are data: addresses).
async function withPage(html, hash, body) {
  const own = pathToFileURL(html).href;
  const context = await browser.newContext({viewport: {width: 1400, height: 820}});
  const page = await context.newPage();
  const trouble = [];
  page.on('dialog', async (dialog) => {
    trouble.push(`dialog: ${dialog.message()}`);
    await dialog.dismiss();
  });
  page.on('pageerror', (error) => trouble.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') trouble.push(`console: ${message.text()}`);
  });
  page.on('request', (request) => {
    const url = request.url();
    if (!url.startsWith('data:') && url.split('#')[0] !== own) trouble.push(`request: ${url}`);
  });
  try {
    await page.goto(own + hash);
    await body(page);
    assert.deepEqual(trouble, []);
  } finally {
    await context.close();
  }
}

const where = (page) => page.evaluate(() => ({
  device: document.body.dataset.device, panel: document.body.dataset.panel, hash: location.hash}));

const idle = (page) => page.waitForFunction(() => !document.body.dataset.busy);

// Every element of the panel shown, in drawing order.
const elements = (page) => page.$$eval('#screen .element', (boxes) => boxes.map((box) => ({
  kind: box.classList.contains('button') ? 'button' : 'frame',
  x: Number(box.dataset.x), y: Number(box.dataset.y), label: box.dataset.label,
  shown: box.querySelector('.label')?.textContent ?? null,
  missing: box.dataset.missing ?? null,
})));

const labels = async (page, kind) =>
  (await elements(page)).filter((element) => element.kind === kind).map((element) => element.label);

async function click(page, selector) {
  await page.locator(selector).click();
  await idle(page);
}

const pressLabelled = (page, label) =>
  click(page, `#screen button.element[data-label=${JSON.stringify(label)}]`);
const pressAt = (page, x, y) => click(page, `#screen button.element[data-x="${x}"][data-y="${y}"]`);
const pressKey = (page, key) => click(page, `.keys button[data-key=${JSON.stringify(key)}]`);

// The square button that belongs to a strip of a list row: the left button for the upper strip,
// the right one for the lower strip.
async function pressForStrip(page, text) {
  const strip = (await elements(page)).find(
      (element) => element.kind === 'frame' && element.label === text);
  assert.ok(strip, `no strip "${text}" on this panel`);
  const upper = strip.y % 34 === 0;
  await pressAt(page, upper ? 0 : 204, upper ? strip.y : strip.y - 17);
}

// Steps on with the right footer until a strip shows `text`.
async function nextPageUntil(page, text) {
  for (let pages = 0; !(await labels(page, 'frame')).includes(text); pages++) {
    assert.ok(pages < 10, `"${text}" not found on the next pages`);
    await pressAt(page, 120, 204);
  }
}

const logSteps = (page) => page.$$eval('#log .step', (steps) => steps.map((step) => ({
  kind: step.dataset.kind, button: step.dataset.button, device: step.dataset.device,
  panel: step.dataset.panel, text: step.textContent})));

async function clearLog(page) {
  await page.locator('.clear-log').click();
}

const screenFrame = (page) => page.locator('.screen-frame');

test('the Alphabet panel shows first, drawn with the default pictures', async () => {
  await withPage(outputs.example, '', async (page) => {
    assert.deepEqual(await where(page), {device: 'CD List', panel: 'Alphabet', hash: ''});
    assert.deepEqual(await labels(page, 'button'), [
      '#', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'K', 'L', 'M', 'N', 'O', 'Q', 'R', 'S', 'T', 'U',
      'V', 'W', 'X', 'Y', 'Z', 'Credits']);
    const frames = (await elements(page)).filter((element) => element.kind === 'frame');
    assert.deepEqual(frames.slice(0, 4).map(({x, y, label}) => [x, y, label]),
                     [[100, 40, '.'], [150, 40, '.'], [200, 40, '.'], [0, 120, '.']]);
    assert.match(frames[4].shown, /^\[Carousix( [0-9.]+)?\]$/);
    const keyZ = (await elements(page)).find((element) => element.label === 'Z');
    assert.deepEqual([keyZ.x, keyZ.y], [200, 160]);

    // Every picture is embedded and decoded at its own size.
    const pictures = await page.$$eval('#screen img', (images) => images.map((image) => ({
      loaded: image.complete && image.naturalWidth > 0,
      size: [image.naturalWidth, image.naturalHeight],
      box: [image.parentElement.offsetWidth, image.parentElement.offsetHeight],
      src: image.getAttribute('src').slice(0, 22)})));
    assert.equal(pictures.length, 29);
    for (const picture of pictures) {
      assert.ok(picture.loaded);
      assert.deepEqual(picture.size, picture.box);
      assert.equal(picture.src, 'data:image/bmp;base64,');
    }
    assert.equal(await page.locator('.missing').count(), 0);
    assert.equal(await page.locator('.missing-pictures h2').count(), 0);

    // The panel's BackColor(DarkGray), and the screen shown at twice its size.
    assert.equal(await page.$eval('#screen', (screen) => getComputedStyle(screen).backgroundColor),
                 'rgb(80, 80, 80)');
    const box = await screenFrame(page).boundingBox();
    assert.deepEqual([box.width, box.height], [480, 440]);
    await screenFrame(page).screenshot({path: path.join(screenshots, 'alphabet.png')});
    await page.screenshot({path: path.join(screenshots, 'alphabet-page.png')});
  });
});

test('a letter key opens the artist page of its letter, and an artist its disc page', async () => {
  await withPage(outputs.example, '', async (page) => {
    await pressLabelled(page, 'B');
    const artistPage = await where(page);
    assert.match(artistPage.panel, /^A\d+$/);
    assert.equal(artistPage.hash, `#device=CD%20List&panel=${artistPage.panel}`);
    const rows = await elements(page);
    assert.deepEqual(rows[0], {kind: 'button', x: 0, y: 0, label: 'B', shown: 'B', missing: null});
    assert.ok(rows.some((element) => element.label === 'Blue Harbour'));
    const steps = await logSteps(page);
    assert.deepEqual(steps.map((step) => step.kind), ['press', 'jump']);
    assert.equal(steps[1].panel, artistPage.panel);
    await screenFrame(page).screenshot({path: path.join(screenshots, 'artist-page.png')});

    await pressForStrip(page, 'Blue Harbour');
    const discPage = await where(page);
    assert.match(discPage.panel, /^D\d+$/);
    const discs = await elements(page);
    assert.deepEqual(discs[0], {kind: 'button', x: 0, y: 0, label: 'Blue Harbour',
                                shown: 'Blue Harbour', missing: null});
    assert.deepEqual((await labels(page, 'frame')).slice(0, 3),
                     ['Tides', 'Live at Dawn', 'Night Roads']);
    await screenFrame(page).screenshot({path: path.join(screenshots, 'disc-page.png')});
    await page.screenshot({path: path.join(screenshots, 'disc-page-full.png')});

    // The artist heading leads back to the artist page.
    await pressAt(page, 0, 0);
    assert.equal((await where(page)).panel, artistPage.panel);
  });
});

test('a disc button replays Disc, each digit and Enter, then shows the CD device', async () => {
  await withPage(outputs.example, '', async (page) => {
    await pressLabelled(page, 'A');
    await nextPageUntil(page, 'Amber Lane');
    await pressForStrip(page, 'Amber Lane');
    await clearLog(page);
    const started = Date.now();
    await pressForStrip(page, 'Streetlights');  // disc 11: the two 1s need a delay between them
    assert.ok(Date.now() - started >= 200, 'Delay(200) waits');
    const steps = (await logSteps(page)).map(({kind, button, device, panel}) =>
      [kind, button ?? device ?? null, panel ?? null].filter((part) => part !== null));
    assert.deepEqual(steps, [
      ['press', ''],
      ['alias', 'Disc', 'Main'], ['ir'],
      ['alias', '1', 'Main'], ['ir'],
      ['delay'],
      ['alias', '1', 'Main'], ['ir'],
      ['alias', 'Enter', 'Main'], ['ir'],
      ['jump', 'CD', 'Main'],
    ]);
    assert.deepEqual(await where(page), {device: 'CD', panel: 'Main', hash: '#device=CD&panel=Main'});
    assert.ok((await labels(page, 'button')).includes('Disc'));

    // Back through the CD device's List button to the disc page: the README's picture.
    await pressLabelled(page, 'List');
    await pressLabelled(page, 'A');
    await nextPageUntil(page, 'Amber Lane');
    await pressForStrip(page, 'Amber Lane');
    assert.ok((await labels(page, 'frame')).includes('Streetlights'));
    const used = await page.evaluate(() => {
      const log = document.querySelector('.action-log').getBoundingClientRect();
      const main = document.querySelector('main').getBoundingClientRect();
      return {x: 0, y: 0, width: Math.ceil(log.right + 16), height: Math.ceil(main.bottom)};
    });
    await page.screenshot({path: path.join(screenshots, 'disc-played.png'), clip: used});
  });
});

// Follows one footer half from page to page until it is a plain frame; gives the panels seen.
async function followFooter(page, x) {
  const seen = [(await where(page)).panel];
  for (;;) {
    const footer = (await elements(page)).find((element) => element.x === x && element.y === 204);
    if (footer.kind !== 'button') return seen;
    await pressAt(page, x, 204);
    seen.push((await where(page)).panel);
    assert.ok(seen.length < 200, 'the footers lead round in a circle');
  }
}

test('the footer buttons step through the artist pages and the disc pages', async () => {
  await withPage(outputs.example, '#device=CD%20List&panel=A0', async (page) => {
    const panels = await page.$$eval('.panel-list a', (links) => links.map((link) => link.textContent));
    const artistPages = panels.filter((name) => /^A\d+$/.test(name));
    const discPages = panels.filter((name) => /^D\d+$/.test(name));
    assert.ok(artistPages.length > 3 && discPages.length > 3);
    assert.deepEqual(await followFooter(page, 120), artistPages);
    assert.deepEqual(await followFooter(page, 0), [...artistPages].reverse());
    await page.goto(pathToFileURL(outputs.example).href + '#device=CD%20List&panel=D0');
    assert.deepEqual(await followFooter(page, 120), discPages);
    assert.deepEqual(await followFooter(page, 0), [...discPages].reverse());
  });
});

test('Chan+ and Chan- scroll through the panels of the device', async () => {
  await withPage(outputs.example, '', async (page) => {
    const order = [];
    for (const key of ['Chan-', 'Chan-', 'Chan+', 'Chan+', 'Chan+']) {
      await pressKey(page, key);
      order.push((await where(page)).panel);
    }
    assert.deepEqual(order, ['Credits', 'A0', 'Credits', 'Alphabet', 'Alphabet']);
    const steps = await logSteps(page);
    assert.deepEqual(steps.map((step) => step.kind),
                     ['press', 'scroll', 'press', 'scroll', 'press', 'scroll', 'press', 'scroll',
                      'press', 'scroll']);
    assert.match(steps[9].text, /^ScrollUp: no earlier panel$/);
    const keys = await page.$$eval('.keys .key', (buttons) => buttons.map((button) => button.textContent));
    assert.deepEqual(keys, ['LeftCD', 'RightA-Z', 'Chan+', 'Chan-']);
  });
});

test('the hard keys and the CD device\'s List button move between the devices', async () => {
  await withPage(outputs.example, '#device=CD%20List&panel=A3', async (page) => {
    await pressKey(page, 'Right');
    assert.equal((await where(page)).panel, 'Alphabet');
    await pressKey(page, 'Left');
    assert.deepEqual(await where(page), {device: 'CD', panel: 'Main', hash: '#device=CD&panel=Main'});
    assert.equal(await page.locator('.keys button:disabled').count(), 4);
    await pressLabelled(page, 'List');
    assert.deepEqual(await where(page),
                     {device: 'CD List', panel: 'Alphabet', hash: '#device=CD%20List&panel=Alphabet'});
  });
});

test('the address names the panel shown, so a link or Back opens it again', async () => {
  await withPage(outputs.example, '#device=cd%20list&panel=Credits', async (page) => {
    assert.equal((await where(page)).panel, 'Credits');
    assert.ok((await labels(page, 'frame')).includes('[Tansy, I love you!]'));
    await pressLabelled(page, 'Alphabet');
    assert.equal((await where(page)).hash, '#device=CD%20List&panel=Alphabet');
    await page.goBack();
    assert.equal((await where(page)).panel, 'Credits');
    await page.goto(pathToFileURL(outputs.example).href + '#device=Amplifier&panel=Nowhere');
    assert.deepEqual(await where(page),
                     {device: 'Amplifier', panel: 'Main', hash: '#device=Amplifier&panel=Nowhere'});
    assert.match(await page.locator('.note').textContent(), /"Nowhere"/);
  });
});

test('hostile names are shown as text and run nothing', async () => {
  const html = fs.readFileSync(outputs.hostile, 'latin1');
  assert.equal(html.match(/<script/g).length, 2, 'only the data and the script itself');
  assert.ok(!html.includes('<img src=x') && !html.includes('<b onmouseover'));
  await withPage(outputs.hostile, '', async (page) => {
    const shown = new Set();
    const panels = await page.$$eval('.panel-list a', (links) => links.map((link) => link.textContent));
    for (const panel of panels) {
      await page.goto(`${pathToFileURL(outputs.hostile).href}#device=CD%20List&panel=${panel}`);
      for (const element of await elements(page)) shown.add(element.shown);
      await page.locator('#screen button.element').first().hover();
    }
    for (const name of ['<img src=x onerror=alert(1)>', '<script>alert(2)</script>',
                        '</script><script>alert(3)</script>', '"Quoted" & \'single\'',
                        '<script>alert(4)</script>', '<b onmouseover=alert(5)>bold</b>']) {
      assert.ok(shown.has(name), `${name} is shown as it is`);
    }
    assert.equal(await page.locator('script').count(), 2);
    assert.equal(await page.locator('b, img:not([src^="data:image/"])').count(), 0);
  });
});

test('a hand-written configuration: a marked box for a missing picture, Font(0) hides a label',
     async () => {
  const csf = path.join(buildDir, 'preview-handmade.csf');
  fs.writeFileSync(csf, [
    'Pronto("Study")', '{',
    '  Device("Tuner")', '  {',
    '    Panel("Main")', '    {',
    '      BackColor(LightGray);',
    '      Frame("Hidden",0,0,100,20)', '      {', '        TextColor(White)', '        Font(0);', '      }',
    '      Button("Lost, found",10,30,100,40,5)', '      {',
    '        ActiveIcons("BMP\\NoSuchPicture.bmp");', '        Font(10);',
    '        Action()', '        {', '          Beep(3);', '        }', '      }',
    '      Frame("",0,80,40,20)', '      {', '        Icon("constructor");', '      }',
    '    }', '  }', '}', ''].join('\n'));
  const html = path.join(buildDir, 'preview-handmade.html');
  const shown = run(preview, [csf, html]);
  assert.equal(shown.status, 0);
  assert.equal(shown.stdout,
               'WARNING: Picture BMP\\NoSuchPicture.bmp is missing or not a picture, shown as a ' +
               'marked box\nWARNING: Picture constructor is missing or not a picture, shown as a ' +
               `marked box\nPreview written to ${html}\n`);
  await withPage(html, '', async (page) => {
    assert.deepEqual(await where(page), {device: 'Tuner', panel: 'Main', hash: ''});
    assert.equal(await page.$eval('#screen', (screen) => getComputedStyle(screen).backgroundColor),
                 'rgb(176, 176, 176)');
    assert.deepEqual(await elements(page), [
      {kind: 'frame', x: 0, y: 0, label: 'Hidden', shown: null, missing: null},
      {kind: 'button', x: 10, y: 30, label: 'Lost, found', shown: 'Lost, found',
       missing: 'BMP\\NoSuchPicture.bmp'},
      {kind: 'frame', x: 0, y: 80, label: '', shown: null, missing: 'constructor'},
    ]);
    assert.deepEqual(await page.locator('.missing-pictures li').allTextContents(),
                     ['BMP\\NoSuchPicture.bmp', 'constructor']);
    await pressLabelled(page, 'Lost, found');
    assert.deepEqual((await logSteps(page)).map((step) => step.text),
                     ['Pressed button "Lost, found" on Tuner › Main', 'Beep(3); (not emulated)']);
  });
});
