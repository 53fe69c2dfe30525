// The carousix-preview page in a real browser: the example's output opened in headless Chromium
// and clicked through as a Pronto owner would, every button and hard key of the generated
// device checked against the CSF file itself, aliases broken on purpose, hostile names, a
// phone's width and a small hand-written configuration; the same example compiled into the
// remote's CCF file by carousix-ccf cdlist, previewed from the CCF; an editor's living room with a
// home list, which the page opens on; and the remote's sample files with home and macro panels
// and frames inside frames. Screenshots of the main pages go to <build dir>/preview-screenshots.
//
//   node tests/browser/preview.test.mjs <carousix> <carousix-ccf> <carousix-preview> <build dir>
//
// Exits with 77, which CTest counts as skipped, when playwright-core (npm ci --prefix
// tests/browser) or Chromium (on PATH, or the CHROMIUM variable) is not installed.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath, pathToFileURL} from 'node:url';
import {findChromium, launchArguments} from './find_chromium.mjs';

const SKIPPED = 77;
const here = path.dirname(fileURLToPath(import.meta.url));
const sourceDir = path.resolve(here, '..', '..');
const [carousix, carousixCcf, preview, buildDir] = process.argv.slice(2);
if (!buildDir) {
  console.error('usage: node preview.test.mjs <carousix> <carousix-ccf> <carousix-preview> <build dir>');
  process.exit(2);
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
const csfFiles = {};
let browser;

function run(program, args) {
  const result = spawnSync(program, args, {encoding: 'latin1'});
  assert.equal(result.error, undefined, `${program} could not be started`);
  return {status: result.status, stdout: result.stdout, stderr: result.stderr};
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
  assert.equal(shown.stdout, `Preview written to ${html}\n`);
  assert.equal(shown.stderr, '', 'every default picture is found');
  csfFiles[name] = csf;
  return html;
}

// Runs carousix-ccf cdlist on the example's CCF and carousix-preview on its output, which holds
// its pictures; the CSF that tells what each press must do is that CCF decompiled.
function makeCcfPreview(name, cdList, baseCcf) {
  const ccf = path.join(buildDir, `${name}.ccf`);
  const html = path.join(buildDir, `${name}.html`);
  const made = run(carousixCcf, ['cdlist', cdList, baseCcf, ccf]);
  assert.equal(made.status, 0, made.stdout);
  assert.match(made.stdout, /Completed\.\n$/);
  const shown = run(preview, [ccf, html]);
  assert.equal(shown.status, 0, shown.stdout);
  assert.equal(shown.stdout, `Preview written to ${html}\n`);
  assert.equal(shown.stderr, '', 'every picture is in the CCF');
  const decompiled = path.join(buildDir, `${name}-decompiled`);
  fs.rmSync(decompiled, {recursive: true, force: true});
  fs.mkdirSync(decompiled);
  const csf = path.join(decompiled, `${name}.csf`);
  const read = run(carousixCcf, ['decompile', ccf, csf]);
  assert.equal(read.status, 0, read.stdout);
  csfFiles[name] = csf;
  return html;
}

// An editor's living room: the example's devices with all seven hard keys, the soft keys jumping
// to the home list's device and to each other, and that device's panel leading to both.
function compileLivingRoom() {
  const keys = (right, device) => [
    `\t\tLeft("Home")\n\t\t{\n\t\t\tJumpDevicePanel("Home", "Home");\n\t\t}`,
    `\t\tRight("${right}")\n\t\t{\n\t\t\tJumpDevicePanel("${device}", "Main");\n\t\t}`,
    ...['Vol-', 'Vol+', 'Chan-', 'Chan+', 'Mute'].map((key) => `\t\t${key}()\n\t\t{\n\t\t}`),
    ''].join('\n');
  const homeButton = (name, y, number) => [
    `Button("${name}",10,${y},100,40,${number})`, '{', 'Action()', '{',
    `JumpDevicePanel("${name}", "Main");`, '}', '}'];
  const home = ['Home()', '{', 'Device("Home")', '{', 'Panel("Home")', '{',
                ...homeButton('CD', 10, 30), ...homeButton('Amplifier', 60, 31), '}', '}', '}', '']
                   .map((line) => `\t${line}`).join('\n');
  const csf = fs.readFileSync(path.join(sourceDir, 'examples', 'base.csf'), 'latin1')
                  .replace('Pronto("Living Room")\n{\n', (root) => root + home)
                  .replace('\tDevice("CD")\n\t{\n', (device) => device + keys('Amp', 'Amplifier'))
                  .replace('\tDevice("Amplifier")\n\t{\n', (device) => device + keys('CD', 'CD'));
  const source = path.join(buildDir, 'preview-living-room-base.csf');
  const ccf = path.join(buildDir, 'preview-living-room-base.ccf');
  fs.writeFileSync(source, csf, 'latin1');
  const compiled = run(carousixCcf, ['compile', source, ccf]);
  assert.equal(compiled.status, 0, compiled.stdout);
  return ccf;
}

// ---- The CSF file and the CD list, read here on their own to say what each press must do ----

// The statement tree of a CSF file: trimmed lines, "//" lines and blank lines skipped, "{" and
// "}" lines opening and closing the block of the statement before.
function readCsf(file) {
  const root = {text: '', children: []};
  const open = [root];
  for (const raw of fs.readFileSync(file, 'latin1').split('\n')) {
    const line = raw.trim();
    if (line === '' || line.startsWith('//')) continue;
    const parent = open.at(-1);
    if (line.startsWith('{')) {
      parent.children.at(-1).block = true;
      open.push(parent.children.at(-1));
    } else if (line.startsWith('}')) {
      open.pop();
    } else {
      parent.children.push({text: line, children: []});
    }
  }
  return root.children[0];
}

// The quoted arguments of a statement such as JumpDevicePanel("this", "A3").
const quoted = (text) => [...text.matchAll(/"([^"]*)"/g)].map((match) => match[1]);
const isStatement = (node, name) => node.text.toLowerCase().startsWith(`${name.toLowerCase()}(`);

function generatedDevice(csfFile) {
  const device = readCsf(csfFile).children.find((node) => node.text === 'Device("CD List")');
  assert.ok(device, 'the CSF holds the CD List device');
  const panels = device.children.filter((node) => isStatement(node, 'Panel')).map((node) => ({
    name: quoted(node.text)[0],
    buttons: node.children.filter((child) => isStatement(child, 'Button')).map((child) => ({
      number: Number(/,(\d+)\)/.exec(child.text)[1]),
      actions: child.children.find((grandchild) => grandchild.text === 'Action()')?.children ?? [],
    })),
  }));
  const keys = device.children.filter((node) => !isStatement(node, 'Panel') && node.children.length)
      .map((node) => ({name: node.text.slice(0, node.text.indexOf('(')), actions: node.children}));
  return {panels, keys};
}

// The devices of the home list, the device list and the macro list, in the order of the file:
// their panels, and their hard keys (every statement with a block that is not a panel or the
// device's OnSelect).
function configurationDevices(csfFile) {
  const lists = {Home: 'home', Macros: 'macros'};
  const devices = [];
  const add = (node, list) => devices.push({
    name: quoted(node.text)[0], list,
    panels: node.children.filter((child) => isStatement(child, 'Panel'))
                .map((child) => quoted(child.text)[0]),
    keys: node.children.filter((child) => child.block && !isStatement(child, 'Panel') &&
                                          !isStatement(child, 'OnSelect'))
              .map((child) => ({name: child.text.slice(0, child.text.indexOf('(')),
                                actions: child.children})),
  });
  for (const node of readCsf(csfFile).children) {
    const list = Object.keys(lists).find((name) => isStatement(node, name));
    if (list) {
      for (const child of node.children.filter((c) => isStatement(c, 'Device'))) add(child, lists[list]);
    } else if (isStatement(node, 'Device')) {
      add(node, 'devices');
    }
  }
  return devices;
}

// Where a press must end: the last jump of its action, "this" being the CD List device; a
// scroll moves to the panel before or after; no jump leaves the panel as it is.
function expectedPlace(actions, panels, current) {
  let place = {device: 'CD List', panel: panels[current].name};
  for (const action of actions) {
    if (isStatement(action, 'JumpDevicePanel')) {
      const [device, panel] = quoted(action.text);
      place = {device: device === 'this' ? 'CD List' : device, panel};
    } else if (isStatement(action, 'ScrollUp') || isStatement(action, 'ScrollDown')) {
      const next = current + (isStatement(action, 'ScrollUp') ? -1 : 1);
      if (next >= 0 && next < panels.length) place = {device: 'CD List', panel: panels[next].name};
    }
  }
  return place;
}

// The disc a disc button plays: the digit buttons its aliases press between Disc and Enter.
function discOf(actions) {
  const names = actions.filter((action) => isStatement(action, 'AliasDeviceButton'))
                    .map((action) => quoted(action.text)[2]);
  if (names[0] !== 'Disc' || names.at(-1) !== 'Enter') return null;
  return Number(names.slice(1, -1).join(''));
}

// Disc number to title and artist, with the CD list's defaults: an empty number is the line
// before's plus 1, an empty artist the line before's; an artist is named as first seen.
function readCdList(file) {
  const discs = new Map();
  const firstSeen = new Map();
  let number = 0;
  let artist = 'Unknown Artist';
  for (const line of fs.readFileSync(file, 'latin1').split('\n')) {
    if (line.trim() === '' || line.trim().startsWith('//')) continue;
    const [numberText, artistText, , title] = line.split('~').map((column) => column.trim());
    number = numberText === '' ? number + 1 : Number(numberText);
    if (artistText !== '') artist = artistText;
    const key = artist.replace(/[A-Z]/g, (c) => c.toLowerCase());
    if (!firstSeen.has(key)) firstSeen.set(key, artist);
    discs.set(number, {title, artist: firstSeen.get(key)});
  }
  return discs;
}

// The press line of a disc, as a listener would say it. Carousix draws Nine Inch Nails' name as
// a picture, so their heading gives no name to add.
function discLine(number, {title, artist}) {
  const drawn = /^(nine inch nails|nin)$/i.test(artist);
  return `Disc ${number}: ${title}${drawn ? '' : ` by ${artist}`}`;
}

before(() => {
  fs.rmSync(screenshots, {recursive: true, force: true});
  fs.mkdirSync(screenshots, {recursive: true});
  const base = path.join(sourceDir, 'examples', 'base.csf');
  outputs.example = makePreview('preview-example', path.join(sourceDir, 'examples', 'cdlist.txt'),
                                base);
  outputs.hostileList = path.join(buildDir, 'preview-hostile.txt');
  fs.writeFileSync(outputs.hostileList, [
    '1~<img src=x onerror=alert(1)>~~<script>alert(2)</script>',
    '2~</script><script>alert(3)</script>~~"Quoted" & \'single\'',
    '3~<script>alert(4)</script>~~<b onmouseover=alert(5)>bold</b>',
    '',
  ].join('\n'));
  outputs.hostile = makePreview('preview-hostile', outputs.hostileList, base);
  outputs.ccf = makeCcfPreview('preview-example-ccf', path.join(sourceDir, 'examples', 'cdlist.txt'),
                               path.join(sourceDir, 'examples', 'base.ccf'));
  outputs.livingRoom = makeCcfPreview('preview-living-room',
                                      path.join(sourceDir, 'examples', 'cdlist.txt'),
                                      compileLivingRoom());
});

before(async () => {
  browser = await chromium.launch({
    executablePath,
    headless: true,
    args: launchArguments,
  });
});

after(async () => {
  await browser?.close();
});

// Opens a page on a fresh profile and checks, once `body` is done, that it raised no error,
// opened no dialog, wrote nothing to the console and loaded nothing but its own file (pictures
// are data: addresses).
async function withPage(html, hash, body, viewport = {width: 1400, height: 820}) {
  const own = pathToFileURL(html).href;
  const context = await browser.newContext({viewport});
  const page = await context.newPage();
  const trouble = [];
  page.on('dialog', async (dialog) => {
    trouble.push(`dialog: ${dialog.message()}`);
    await dialog.dismiss();
  });
  page.on('pageerror', (error) => trouble.push(`page error: ${error.message}`));
  page.on('console', (message) => trouble.push(`console ${message.type()}: ${message.text()}`));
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

// Shows a panel through the address, as a link in the list does.
async function open(page, device, panel) {
  await page.evaluate(([d, p]) => {
    location.hash = `device=${encodeURIComponent(d)}&panel=${encodeURIComponent(p)}`;
  }, [device, panel]);
  await page.waitForFunction(([d, p]) => document.body.dataset.device === d &&
                                         document.body.dataset.panel === p, [device, panel]);
}

async function clearLog(page) {
  await page.locator('.clear-log').click();
}

const screenFrame = (page) => page.locator('.screen-frame');

// The panel shown draws `count` pictures, each embedded as a BMP and decoded at its own size,
// and no picture is missing.
async function expectPicturesEmbedded(page, count) {
  const pictures = await page.$$eval('#screen img', (images) => images.map((image) => ({
    loaded: image.complete && image.naturalWidth > 0,
    size: [image.naturalWidth, image.naturalHeight],
    box: [image.parentElement.offsetWidth, image.parentElement.offsetHeight],
    src: image.getAttribute('src').slice(0, 22)})));
  assert.equal(pictures.length, count);
  for (const picture of pictures) {
    assert.ok(picture.loaded);
    assert.deepEqual(picture.size, picture.box);
    assert.equal(picture.src, 'data:image/bmp;base64,');
  }
  assert.equal(await page.locator('.missing').count(), 0);
  assert.equal(await page.locator('.missing-pictures h2').count(), 0);
}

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

    await expectPicturesEmbedded(page, 29);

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
    assert.equal((await logSteps(page))[0].text, 'Disc 11: Streetlights by Amber Lane');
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
    // The list shows the panels of the device shown only, its current one marked.
    const lists = await page.$$eval('.device', (items) => items.map((item) => ({
      device: item.querySelector('.device-button').textContent,
      shown: (item.querySelector(':scope > ol')?.getBoundingClientRect().height ?? 0) > 0})));
    assert.deepEqual(lists, [{device: 'CD', shown: true}, {device: 'Amplifier', shown: false},
                             {device: 'CD List', shown: false}]);
    assert.deepEqual(await page.locator('.panel-list a.current').allTextContents(), ['Main']);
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
    '        Action()', '        {', '          Beep(3);',
    '          IRCode("0000 006D 0000 0022 0157 00AC 0015 0016 0015 0041");', '        }', '      }',
    '      Frame("",0,80,40,20)', '      {', '        Icon("constructor");', '      }',
    '    }', '  }', '}', ''].join('\n'));
  const html = path.join(buildDir, 'preview-handmade.html');
  const shown = run(preview, [csf, html]);
  assert.equal(shown.status, 0);
  assert.equal(shown.stderr,
               'WARNING: Picture BMP\\NoSuchPicture.bmp is missing or not a picture, shown as a ' +
               'marked box\nWARNING: Picture constructor is missing or not a picture, shown as a ' +
               'marked box\n');
  assert.equal(shown.stdout, `Preview written to ${html}\n`);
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
                     ['Pressed "Lost, found" on Tuner › Main', 'Beep(3); (not emulated)',
                      'IR 0000 006D 0000 0022 0157 00AC … (10 words)']);
  });
});

// What a button of the generated device shows: the letter of an Alphabet key, or the text on
// the strip beside an unlabelled button (the left button's on the upper strip, the right one's
// on the lower).
function shownFor(element, onScreen) {
  if (element.label !== '') return element.label;
  const stripY = element.x === 0 ? element.y : element.y + 17;
  return onScreen.find((other) => other.kind === 'frame' && other.x === 36 &&
                                  other.y === stripY)?.label ?? '';
}

const drawnAsPicture = (name) => /^(nine inch nails|nin)$/i.test(name);

// Presses every button and hard key of the generated device's panels (those `only` accepts) and
// checks each press against the CSF and the CD list: it must end where the statements of its
// action say, log no error, name the disc it plays with the title the CD list gives it, and an
// Alphabet key or an artist must open the page headed by that letter or artist.
async function walkGeneratedDevice(html, csf, cdList, only = () => true) {
  const {panels, keys} = generatedDevice(csf);
  const discs = readCdList(cdList);
  let checked = 0;
  await withPage(html, '', async (page) => {
    for (const [index, panel] of panels.entries()) {
      if (!only(panel.name)) continue;
      await open(page, 'CD List', panel.name);
      const onScreen = await elements(page);
      const numbers = await page.$$eval('#screen button.element',
                                        (buttons) => buttons.map((button) => Number(button.dataset.number)));
      assert.deepEqual(numbers, panel.buttons.map((button) => button.number), panel.name);
      const buttons = onScreen.filter((element) => element.kind === 'button');
      // A screen button is pressed at its corner: Nine Inch Nails' heading lies under the
      // picture of their name.
      const presses = [
        ...panel.buttons.map((button, i) => ({
          button, element: buttons[i], options: {position: {x: 1, y: 1}},
          selector: `#screen button.element[data-number="${button.number}"]`})),
        ...keys.map((key) => ({button: key, selector: `.keys button[data-key="${key.name}"]`})),
      ];
      for (const {button, element, selector, options} of presses) {
        const what = `${panel.name}: ${button.number ?? button.name}`;
        await open(page, 'CD List', panel.name);
        await clearLog(page);
        await page.locator(selector).click(options);
        await idle(page);
        const place = await where(page);
        const expected = expectedPlace(button.actions, panels, index);
        assert.deepEqual({device: place.device, panel: place.panel}, expected, what);
        const steps = await logSteps(page);
        assert.deepEqual(steps.filter((step) => step.kind === 'error'), [], what);
        const disc = discOf(button.actions);
        if (disc !== null) {
          assert.ok(discs.has(disc), `${what}: disc ${disc} is in the CD list`);
          assert.equal(steps[0].text, discLine(disc, discs.get(disc)), what);
        }
        const shown = element ? shownFor(element, onScreen) : '';
        const opensList = /^[AD]\d+$/.test(expected.panel) && expected.panel !== panel.name;
        const isLetter = panel.name === 'Alphabet' && /^([A-Z#])$/.test(shown);
        const isArtist = /^A\d+$/.test(panel.name) && /^D\d+$/.test(expected.panel) &&
            element?.label === '' && shown !== '' && !drawnAsPicture(shown);
        if (opensList && (isLetter || isArtist)) {
          const heading = (await elements(page)).find((other) => other.x === 0 && other.y === 0);
          assert.equal(heading?.label, shown, `${what} opens the page of "${shown}"`);
        }
        checked++;
      }
    }
  });
  return checked;
}

test('every button and hard key of the generated device leads where the CSF says', async () => {
  const checked = await walkGeneratedDevice(outputs.example, csfFiles['preview-example'],
                                            path.join(sourceDir, 'examples', 'cdlist.txt'));
  assert.ok(checked > 400, `${checked} presses checked`);
});

test('the walk through the device catches a layout that jumps wrong', async () => {
  const cdList = path.join(sourceDir, 'examples', 'cdlist.txt');
  const text = fs.readFileSync(csfFiles['preview-example'], 'latin1');
  const device = text.indexOf('Device("CD List")');
  const alphabet = text.indexOf('Panel("Alphabet")', device);
  const credits = text.indexOf('Panel("Credits")', device);
  const firstDiscPage = text.indexOf('Panel("D0")', device);
  const faults = {
    // The keys M to Z open the artist page after their own.
    'letters-late': [alphabet, credits, (block) => block.replace(
        /(Button\("[M-Z]",[^\n]*\n(?:[^\n]*\n){7}\s*JumpDevicePanel\("this", "A)(\d+)/g,
        (all, head, page) => `${head}${Number(page) + 1}`), (name) => name === 'Alphabet'],
    // The right-hand artist buttons open the disc page after their artist's.
    'right-artists-late': [credits, firstDiscPage, (block) => block.replace(
        /(Button\("",204,(\d+),36,34,\d+\)[^\n]*\n(?:[^\n]*\n){7}\s*JumpDevicePanel\("this", "D)(\d+)/g,
        (all, head, y, page) => `${head}${Number(page) + 1}`), (name) => /^A\d+$/.test(name)],
  };
  for (const [name, [from, to, mend, only]] of Object.entries(faults)) {
    const faulty = text.slice(0, from) + mend(text.slice(from, to)) + text.slice(to);
    assert.notEqual(faulty, text, `${name} changes the CSF`);
    const csf = path.join(buildDir, `preview-${name}.csf`);
    const html = path.join(buildDir, `preview-${name}.html`);
    fs.writeFileSync(csf, faulty, 'latin1');
    // The last letter may now name a page that is not there: a broken jump, caught too.
    assert.equal(run(preview, ['--force', csf, html]).status, 0);
    await assert.rejects(walkGeneratedDevice(html, csf, cdList, only), assert.AssertionError,
                         `${name} is caught`);
  }
});

test('aliases, jumps and hard keys broken on purpose are named, and shown as errors', async () => {
  const csf = path.join(buildDir, 'preview-broken.csf');
  const html = path.join(buildDir, 'preview-broken.html');
  let text = fs.readFileSync(csfFiles['preview-example'], 'latin1');
  const discButtons = text.split('AliasDeviceButton("CD","Main","Disc",').length - 1;
  text = text.replaceAll('AliasDeviceButton("CD","Main","Disc",', 'AliasDeviceButton("CD","Main","Disk",')
             .replace(/AliasDeviceButton\("CD","Main","Enter",\d+\)/g,
                      'AliasDeviceButton("CD","Main","Enter",99)')
             .replace('JumpDevicePanel("this", "Credits");', 'JumpDevicePanel("this", "Credit");')
             .replace('\t\tLeft("CD")\n\t\t{\n\t\t\tJumpDevicePanel("CD", "Main");',
                      '\t\tLeft("CD")\n\t\t{\n\t\t\tJumpDevicePanel("DC", "Main");');
  fs.writeFileSync(csf, text, 'latin1');
  const refused = run(preview, [csf, html]);
  fs.rmSync(html, {force: true});
  assert.equal(refused.status, 1);
  assert.equal(refused.stdout, '');
  const lines = refused.stderr.split('\n');
  const broken = 2 * discButtons + 2;
  assert.equal(lines.length, broken + 2, refused.stderr);
  assert.equal(lines.at(-2),
               `ERROR: ${broken} broken references, no page written (--force writes it anyway)`);
  assert.equal(lines.filter((line) => line.endsWith(
      ': button 1 on "CD" > "Main" is "Disc", not "Disk"')).length, discButtons);
  assert.equal(lines.filter((line) => line.endsWith(': no button 99 on "CD" > "Main"')).length,
               discButtons);
  assert.ok(lines.includes('ERROR: Broken jump in "CD List" > hard key Left: no device "DC"'));
  assert.ok(lines.includes('ERROR: Broken jump in "CD List" > "Alphabet" > button 45 "Credits": ' +
                           'no panel "Credit" in device "CD List"'), refused.stderr);
  assert.equal(fs.existsSync(html), false);

  const forced = run(preview, ['--force', csf, html]);
  assert.equal(forced.status, 0);
  assert.match(forced.stderr, new RegExp(`WARNING: ${broken} broken references, marked in the page's log\n$`));
  assert.equal(forced.stdout, `Preview written to ${html}\n`);
  await withPage(html, '#device=CD%20List&panel=D0', async (page) => {
    await pressAt(page, 0, 34);
    const steps = (await logSteps(page)).map(({kind, text}) => [kind, text]);
    assert.deepEqual(steps, [
      ['press', 'Pressed "First Takes" on CD List › D0'],
      ['error', 'Broken alias: button 1 on "CD" > "Main" is "Disc", not "Disk"'],
      ['alias', 'AliasDeviceButton → CD › Main › 8 (button 10)'],
      ['ir', 'IR 0000 006D 0000 0022 0157 00AC … (14 words)'],
      ['error', 'Broken alias: no button 99 on "CD" > "Main"'],
      ['jump', 'JumpDevicePanel → CD › Main'],
    ]);
    await open(page, 'CD List', 'Alphabet');
    await pressKey(page, 'Left');
    await pressLabelled(page, 'Credits');
    assert.deepEqual((await logSteps(page)).slice(-4).map(({kind}) => kind),
                     ['press', 'error', 'press', 'error']);
    assert.equal((await where(page)).panel, 'Alphabet');
  });
});

test('a CCF file shows with the pictures it holds, and its disc buttons play', async () => {
  await withPage(outputs.ccf, '', async (page) => {
    assert.deepEqual(await where(page), {device: 'CD List', panel: 'Alphabet', hash: ''});
    await expectPicturesEmbedded(page, 29);
    await screenFrame(page).screenshot({path: path.join(screenshots, 'alphabet-from-ccf.png')});

    await pressLabelled(page, 'A');
    await nextPageUntil(page, 'Amber Lane');
    await pressForStrip(page, 'Amber Lane');
    await clearLog(page);
    await pressForStrip(page, 'Streetlights');
    const steps = await logSteps(page);
    assert.equal(steps[0].text, 'Disc 11: Streetlights by Amber Lane');
    assert.deepEqual(steps.filter((step) => step.kind === 'alias').map((step) => step.button),
                     ['Disc', '1', '1', 'Enter']);
    assert.deepEqual(steps.filter((step) => step.kind === 'error'), []);
    assert.deepEqual(await where(page), {device: 'CD', panel: 'Main', hash: '#device=CD&panel=Main'});
  });
});

test('every button and hard key of a CCF\'s generated device leads where the CCF says', async () => {
  const checked = await walkGeneratedDevice(outputs.ccf, csfFiles['preview-example-ccf'],
                                            path.join(sourceDir, 'examples', 'cdlist.txt'));
  assert.ok(checked > 400, `${checked} presses checked`);
});

// A hand-written configuration whose device, panel, hard key and button names are markup.
function writeHostileConfiguration() {
  const csf = path.join(buildDir, 'preview-hostile-names.csf');
  fs.writeFileSync(csf, [
    'Pronto("<svg onload=alert(10)>")', '{',
    '  Device("<img src=x onerror=alert(11)>")', '  {',
    '    Left("<img src=y onerror=alert(12)>")', '    {',
    '      JumpDevicePanel("this", "<b onclick=alert(13)>x</b>");', '    }',
    '    Right("</script><script>alert(14)</script>")', '    {',
    '      JumpDevicePanel("this", "<iframe src=javascript:alert(15)>");', '    }',
    '    Panel("<iframe src=javascript:alert(15)>")', '    {',
    '      Button("<img src=z onerror=alert(16)>",0,0,120,40,1)', '      {',
    '        Action()', '        {',
    '          AliasDeviceButton("this","<iframe src=javascript:alert(15)>","<i>B</i>",2);',
    '          IRCode("<img src=w onerror=alert(17)>");',
    '          <script>alert(18)</script>', '        }', '      }',
    '      Button("<i>B</i>",0,50,120,40,2)', '      {', '        Action()', '        {',
    '          Beep("<img src=v onerror=alert(19)>");', '        }', '      }',
    '    }', '  }', '}', ''].join('\n'));
  return csf;
}

test('hostile device, panel, key and button names are shown as text when pressed', async () => {
  const csf = writeHostileConfiguration();
  const html = path.join(buildDir, 'preview-hostile-names.html');
  const shown = run(preview, ['--force', csf, html]);
  assert.equal(shown.status, 0, shown.stdout);
  const device = '<img src=x onerror=alert(11)>';
  const panel = '<iframe src=javascript:alert(15)>';
  await withPage(html, '', async (page) => {
    assert.deepEqual(await where(page), {device, panel, hash: ''});
    await page.locator('.device-button').click();
    assert.deepEqual(await page.locator('.panel-list a').allTextContents(), [panel]);
    await page.locator('.panel-list a').click();
    assert.equal((await where(page)).hash,
                 `#device=${encodeURIComponent(device)}&panel=${encodeURIComponent(panel)}`);
    await pressLabelled(page, '<img src=z onerror=alert(16)>');
    await pressLabelled(page, '<i>B</i>');
    await pressKey(page, 'Left');
    await pressKey(page, 'Right');
    assert.deepEqual((await logSteps(page)).map((step) => step.text), [
      `Pressed "<img src=z onerror=alert(16)>" on ${device} › ${panel}`,
      `AliasDeviceButton → ${device} › ${panel} › <i>B</i> (button 2)`,
      'Beep("<img src=v onerror=alert(19)>"); (not emulated)',
      'IR <img src=w onerror=alert(17)>',
      '<script>alert(18)</script> (not emulated)',
      `Pressed "<i>B</i>" on ${device} › ${panel}`,
      'Beep("<img src=v onerror=alert(19)>"); (not emulated)',
      `Pressed hard key Left "<img src=y onerror=alert(12)>" of ${device}`,
      `Broken jump: no panel "<b onclick=alert(13)>x</b>" in device "${device}"`,
      `Pressed hard key Right "</script><script>alert(14)</script>" of ${device}`,
      `JumpDevicePanel → ${device} › ${panel}`,
    ]);
    assert.equal(await page.locator('.key-label').nth(0).textContent(),
                 '<img src=y onerror=alert(12)>');
    // The address note names what the address asks for, as text.
    await page.evaluate(() => {
      location.hash = 'device=%3Cimg%20src%3Dq%20onerror%3Dalert(20)%3E';
    });
    await page.waitForFunction(() => document.querySelector('.note').textContent !== '');
    assert.equal(await page.locator('.note').textContent(),
                 'The address names a device "<img src=q onerror=alert(20)>" that is not here.');
    await page.evaluate((name) => {
      location.hash = `device=${encodeURIComponent(name)}&panel=%3Cb%3E`;
    }, device);
    await page.waitForFunction(() => document.querySelector('.note').textContent.includes('<b>'));
    assert.equal(await page.locator('img:not([src^="data:image/"]), iframe, b, i, svg').count(), 0);
    assert.equal(await page.locator('script').count(), 2);
  });
});

test('disc buttons with hostile names play and log them as text', async () => {
  const discs = readCdList(outputs.hostileList);
  await withPage(outputs.hostile, '', async (page) => {
    const pages = await page.$$eval('.panel-list a', (links) => links.map((link) => link.textContent));
    const logged = [];
    for (const panel of pages.filter((name) => /^D\d+$/.test(name))) {
      await open(page, 'CD List', panel);
      const count = await page.locator('#screen button.element[data-label=""]').count();
      for (let i = 0; i < count; i++) {
        await open(page, 'CD List', panel);
        await clearLog(page);
        await page.locator('#screen button.element[data-label=""]').nth(i).click();
        await idle(page);
        const first = (await logSteps(page))[0].text;
        if (first.startsWith('Disc ')) logged.push(first);
      }
    }
    assert.deepEqual(logged.sort(), [...discs].map(([number, disc]) => discLine(number, disc)).sort());
  });
});

test('the page fits a phone 412 pixels wide without sideways scrolling', async () => {
  await withPage(outputs.example, '', async (page) => {
    const fits = () => page.evaluate(() => ({
      scroll: document.documentElement.scrollWidth, width: window.innerWidth}));
    assert.deepEqual(await fits(), {scroll: 412, width: 412});
    await pressLabelled(page, 'B');
    await pressForStrip(page, 'Blue Harbour');
    await pressForStrip(page, 'Night Roads');
    assert.equal((await logSteps(page)).length > 8, true);
    assert.deepEqual(await fits(), {scroll: 412, width: 412});
    const box = await screenFrame(page).boundingBox();
    assert.ok(box.x >= 0 && box.x + box.width <= 412, JSON.stringify(box));
    await page.screenshot({path: path.join(screenshots, 'phone.png'), fullPage: true});
  }, {width: 412, height: 915});
});

test('an editor\'s living room opens on its home panel, and its hard keys jump where the CCF says',
     async () => {
  const devices = configurationDevices(csfFiles['preview-living-room']);
  assert.deepEqual(devices.map(({name, list}) => [name, list]),
                   [['Home', 'home'], ['CD', 'devices'], ['Amplifier', 'devices'],
                    ['CD List', 'devices']]);
  await withPage(outputs.livingRoom, '', async (page) => {
    assert.deepEqual(await where(page), {device: 'Home', panel: 'Home', hash: ''});
    const lists = await page.$$eval('nav .device-list', (uls) => uls.map((ul) => [
      ul.previousElementSibling.textContent,
      [...ul.querySelectorAll('.device-button')].map((button) => button.textContent)]));
    assert.deepEqual(lists, [['Home', ['Home']], ['Devices', ['CD', 'Amplifier', 'CD List']]]);
    for (const device of ['CD', 'Amplifier']) {
      await open(page, 'Home', 'Home');
      await pressLabelled(page, device);
      assert.deepEqual(await where(page),
                       {device, panel: 'Main', hash: `#device=${device}&panel=Main`});
    }
    let pressed = 0;
    for (const device of devices) {
      for (const key of device.keys) {
        const what = `${device.name}: ${key.name}`;
        await open(page, device.name, device.panels[0]);
        await clearLog(page);
        await pressKey(page, key.name);
        let expected = {device: device.name, panel: device.panels[0]};
        for (const action of key.actions) {
          if (isStatement(action, 'JumpDevicePanel')) {
            const [target, panel] = quoted(action.text);
            expected = {device: target === 'this' ? device.name : target, panel};
          } else if (isStatement(action, 'ScrollDown') && expected.device === device.name) {
            expected = {device: device.name, panel: device.panels[1] ?? device.panels[0]};
          }
        }
        const place = await where(page);
        assert.deepEqual({device: place.device, panel: place.panel}, expected, what);
        assert.deepEqual((await logSteps(page)).filter((step) => step.kind === 'error'), [], what);
        pressed++;
      }
    }
    assert.equal(pressed, 18);
  });
});

test('at 412 pixels a device\'s seven hard keys fit, and panel names never run together',
     async () => {
  await withPage(outputs.livingRoom, '#device=CD&panel=Main', async (page) => {
    assert.deepEqual(await page.evaluate(() => ({
      scroll: document.documentElement.scrollWidth, width: window.innerWidth})),
                     {scroll: 412, width: 412});
    const bezel = await page.locator('.bezel').boundingBox();
    const keys = await page.$$eval('.keys .key', (buttons) => buttons.map((button) => {
      const box = button.getBoundingClientRect();
      const label = button.querySelector('.key-label');
      return {key: button.dataset.key, left: box.left, right: box.right,
              cut: label.scrollWidth > label.clientWidth};
    }));
    assert.deepEqual(keys.map((key) => key.key),
                     ['Left', 'Right', 'Chan+', 'Chan-', 'Vol-', 'Vol+', 'Mute']);
    for (const key of keys) {
      assert.ok(!key.cut && key.left >= bezel.x && key.right <= bezel.x + bezel.width,
                JSON.stringify(key));
    }
    await page.locator('.bezel').screenshot({path: path.join(screenshots, 'phone-keys.png')});
  }, {width: 412, height: 915});
  // Side by side in the list, each name ends before the next begins.
  await withPage(outputs.livingRoom, '#device=CD%20List&panel=Alphabet', async (page) => {
    const links = await page.$$eval('.panel-list a', (all) => all.map((link) => {
      const box = link.getBoundingClientRect();
      return {name: link.textContent, left: box.left, right: box.right, top: box.top,
              lines: link.getClientRects().length};
    }));
    assert.deepEqual(links.slice(0, 3).map((link) => link.name), ['Alphabet', 'Credits', 'A0']);
    assert.deepEqual(links.filter((link) => link.lines !== 1), [], 'a name broken over lines');
    for (let i = 1; i < links.length; i++) {
      const [before, after] = [links[i - 1], links[i]];
      if (before.top === after.top) {
        assert.ok(before.right < after.left, `${before.name} runs into ${after.name}`);
      }
    }
  });
});

// The remote's own sample files: a gallery of home panels only, a file with all three lists, and
// frames inside frames, each drawn where its frames place it.
test('home and macro panels and the elements inside frames of the samples are drawn', async () => {
  const sample = (name) => {
    const html = path.join(buildDir, `preview-sample-${name}.html`);
    const shown = run(preview, [path.join(sourceDir, 'ccf', 'testdata', `${name}.ccf`), html]);
    assert.equal(shown.stdout, `Preview written to ${html}\n`);
    assert.equal(shown.stderr, '');
    return html;
  };
  const deviceLists = (page) => page.$$eval('nav .device-list', (uls) => uls.map((ul) => [
    ul.previousElementSibling.textContent,
    [...ul.querySelectorAll('.device-button')].map((button) => button.textContent)]));
  await withPage(sample('gallery-color'), '', async (page) => {
    assert.deepEqual(await where(page), {device: 'buttons', panel: 'default', hash: ''});
    assert.deepEqual(await labels(page, 'button'), ['Button']);
    assert.deepEqual(await deviceLists(page), [['Home', ['buttons']]]);
  });
  await withPage(sample('gray-timers'), '', async (page) => {
    assert.deepEqual(await where(page), {device: 'HOME', panel: 'Home', hash: ''});
    assert.deepEqual(await deviceLists(page), [
      ['Home', ['HOME', 'Lights']], ['Devices', ['TV', 'VCR']], ['Macros', ['Macros', 'Scenes']]]);
    await open(page, 'Macros', 'Evening');
    await pressLabelled(page, 'Movie');
    assert.deepEqual((await logSteps(page)).map((step) => [step.kind, step.button ?? null]), [
      ['press', 'Movie'], ['alias', 'On'], ['ir', null], ['delay', null], ['alias', 'Play'],
      ['ir', null]]);
  });
  await withPage(sample('gray-frames'), '#device=Frames&panel=Nested', async (page) => {
    assert.deepEqual((await elements(page)).map(({kind, x, y, label}) => [kind, x, y, label]), [
      ['frame', 5, 5, 'Outer'], ['frame', 15, 15, 'Middle'], ['frame', 20, 20, 'Inner'],
      ['button', 22, 22, 'Deep'], ['button', 75, 55, 'Four'], ['button', 15, 125, 'Plain'],
      ['button', 5, 170, 'Top']]);
    await pressLabelled(page, 'Deep');
    assert.deepEqual((await logSteps(page)).map((step) => step.kind), ['press', 'delay']);
    await screenFrame(page).screenshot({path: path.join(screenshots, 'nested-frames.png')});
  });
});
