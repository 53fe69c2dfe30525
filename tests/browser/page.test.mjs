// carousix.html in a real browser: opened from its file in headless Chromium with every request
// refused and counted, its files chosen through the page's own file inputs as a person chooses
// them, and every download compared byte for byte with what the command-line programs write for
// the same files: a 400-disc list added to the example's CCF file (carousix-ccf cdlist), to a CSF
// folder with its pictures (carousix, then carousix-ccf compile), a CCF file alone decompiled, a
// CSF file alone compiled. Then every bad input, each with the command line's own message beside
// its file, the page usable after each; Cancel and a run replacing a run; the content policy; a
// phone's width; and the same page around a module of 64 MB, whose job too large for it ends as
// "ERROR: Out of memory", the page going on. A screenshot of the page after a run goes to
// <work>/web.png, and to docs/web.png when CAROUSIX_UPDATE_SCREENSHOT=1.
//
//   node tests/browser/page.test.mjs <carousix.html> <carousix> <carousix-ccf> <work folder>
//                                    <the page with a module of 64 MB>
//
// Exits with 77, which CTest counts as skipped, when playwright-core or fflate (npm ci --prefix
// tests/browser), Chromium (on PATH, or the CHROMIUM variable) or the page is missing.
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
if (process.argv.length !== 7) {
  console.error('usage: node page.test.mjs <carousix.html> <carousix> <carousix-ccf> <work folder> ' +
                '<the page with a module of 64 MB>');
  process.exit(2);
}
// The programs run in the folders of their files.
const [pageFile, carousix, carousixCcf, workDir, smallPageFile] =
    process.argv.slice(2).map((arg) => path.resolve(arg));

let chromium;
let unzipSync;
try {
  ({chromium} = await import('playwright-core'));
  ({unzipSync} = await import('fflate'));
} catch {
  console.log('SKIPPED: playwright-core or fflate is not installed; run npm ci --prefix tests/browser');
  process.exit(SKIPPED);
}
const executablePath = findChromium();
if (!executablePath) {
  console.log('SKIPPED: Chromium not found on PATH (install Debian\'s chromium or set CHROMIUM)');
  process.exit(SKIPPED);
}
for (const file of [pageFile, smallPageFile]) {
  if (!fs.existsSync(file)) {
    console.log(`SKIPPED: ${file} is missing (cmake --workflow --preset web makes it)`);
    process.exit(SKIPPED);
  }
}

const examples = path.join(sourceDir, 'examples');
let browser;

// ---- The files, and what the command line makes of them ----

// Runs a program in `folder` on the files there, as the page names them: by their names alone.
function run(program, args, folder) {
  // Read as a terminal shows them, which is how the page shows the module's lines.
  const result = spawnSync(program, args, {cwd: folder, encoding: 'utf8'});
  assert.equal(result.error, undefined, `${program} could not be started`);
  const lines = (text) => (text === '' ? [] : text.replace(/\n$/, '').split('\n'));
  return {status: result.status, stdout: lines(result.stdout), stderr: lines(result.stderr)};
}

function folderWith(name, files) {
  const folder = path.join(workDir, name);
  fs.rmSync(folder, {recursive: true, force: true});
  fs.mkdirSync(folder, {recursive: true});
  for (const [file, from] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(folder, file)), {recursive: true});
    if (typeof from === 'string') {
      fs.copyFileSync(from, path.join(folder, file));
    } else {
      fs.writeFileSync(path.join(folder, file), from);
    }
  }
  return folder;
}

// A collection of `count` discs, a few artists with several, names with accents and the odd
// character of HTML; the same bytes every time. Its discs by number: [artist, title].
function discList(count) {
  const first = ['Mara', 'Jörg', 'Ines', 'Lou', 'Amélie', 'Tom', 'Zora', 'Finn'];
  const last = ['Quist', 'Brandt', 'Okafor', 'Lindqvist', 'Moreau', '& the Lanes', '<b>Vidal</b>'];
  const discs = new Map();
  const lines = ['// A changer of the test: number ~ artist ~ short artist ~ title'];
  for (let number = 1; number <= count; number++) {
    const artist = `${first[number % first.length]} ${last[Math.floor(number / 3) % last.length]}`;
    const title = `Album ${number} "${['Weather', 'Fields', 'Gold', 'Tides'][number % 4]}"`;
    discs.set(String(number), [artist, title]);
    lines.push(`${number}~${artist}~~${title}`);
  }
  return {text: `${lines.join('\n')}\n`, discs};
}

const list400 = discList(400);

before(async () => {
  fs.mkdirSync(workDir, {recursive: true});
  browser = await chromium.launch({
    executablePath,
    headless: true,
    args: launchArguments,
  });
});

after(async () => {
  await browser?.close();
});

// ---- The page ----

// Opens the page on a fresh profile, every request but the page's own file refused and
// counted, and checks, once `body` is done, that none was made and that the page raised no
// error, opened no dialog and wrote nothing to the console (unless `quiet` is false).
async function withPage(body, {viewport = {width: 1280, height: 900}, quiet = true,
                                file = pageFile} = {}) {
  const pageUrl = pathToFileURL(file).href;
  const context = await browser.newContext({viewport, acceptDownloads: true});
  const refused = [];
  await context.route('**/*', (route) => {
    if (route.request().url() === pageUrl) return route.continue();
    refused.push(route.request().url());
    return route.abort();
  });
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
    if (url !== pageUrl && !url.startsWith('blob:') && !url.startsWith('data:')) {
      trouble.push(`request: ${url}`);
    }
  });
  try {
    await page.goto(pageUrl);
    await page.waitForFunction(() => document.body.dataset.state === 'ready');
    await body(page, trouble);
    assert.deepEqual(refused, [], 'no request leaves the page');
    if (quiet) assert.deepEqual(trouble, []);
  } finally {
    await context.close();
  }
}

const state = (page) => page.evaluate(() => document.body.dataset.state);

// Chooses the files through the page's inputs: a disc list, and a configuration as files or as
// a folder; null leaves an input as it is.
async function choose(page, {list = null, files = null, folder = null}) {
  if (list) await page.setInputFiles('#list-file', list);
  if (files) await page.setInputFiles('#configuration-file', files);
  if (folder) await page.setInputFiles('#configuration-folder', folder);
  // The page reads each file and asks the module what it is.
  await page.waitForFunction(() => !document.querySelector('.file-kind')?.textContent.includes('reading') &&
      [...document.querySelectorAll('.file-kind')].every((kind) => !kind.textContent.includes('reading')));
}

async function runJob(page) {
  await page.locator('#run').click();
  await page.waitForFunction(() => ['done', 'failed'].includes(document.body.dataset.state));
  return state(page);
}

// The console as shown: its lines by stream, the command lines left out.
const consoleLines = (page) => page.$$eval('#console span', (spans) => spans.map((span) => ({
  stream: span.dataset.stream ?? null, text: span.textContent})));

async function streams(page) {
  const lines = (await consoleLines(page)).filter((line) => line.stream !== null);
  return {stdout: lines.filter((line) => line.stream === 'out').map((line) => line.text),
          stderr: lines.filter((line) => line.stream === 'err').map((line) => line.text)};
}

const besideFile = (page, which) =>
  page.$$eval(`#${which}-messages li`, (items) => items.map((item) => item.textContent));

// The download offered under `name`, its bytes.
async function download(page, name) {
  const link = page.locator(`#downloads a[data-name=${JSON.stringify(name)}]`);
  assert.equal(await link.count(), 1, `a download named ${name}`);
  const [file] = await Promise.all([page.waitForEvent('download'), link.click()]);
  assert.equal(file.suggestedFilename(), name);
  return fs.readFileSync(await file.path());
}

const downloadNames = (page) =>
  page.$$eval('#downloads a', (links) => links.map((link) => link.dataset.name));

// Every file of a folder, by its path inside it.
function folderFiles(folder, prefix = '') {
  const files = {};
  for (const entry of fs.readdirSync(folder, {withFileTypes: true})) {
    const inside = `${prefix}${entry.name}`;
    if (entry.isDirectory()) {
      Object.assign(files, folderFiles(path.join(folder, entry.name), `${inside}/`));
    } else {
      files[inside] = fs.readFileSync(path.join(folder, entry.name));
    }
  }
  return files;
}

const unzipped = (bytes) => Object.fromEntries(
    Object.entries(unzipSync(new Uint8Array(bytes))).map(([name, data]) => [name, Buffer.from(data)]));

// ---- The drawn result ----

const where = (page) => page.evaluate(() => ({
  device: document.getElementById('result').dataset.device,
  panel: document.getElementById('result').dataset.panel}));

// Presses the buttons of the disc page `panel` until one plays a disc; gives what the log says.
async function pressADisc(page, panel) {
  await page.locator('#result .panel-list a', {hasText: new RegExp(`^${panel}$`)}).click();
  assert.deepEqual(await where(page), {device: 'CD List', panel});
  const buttons = page.locator('#screen button.element');
  for (let i = 0; i < await buttons.count(); i++) {
    await page.locator('#log').evaluate((log) => log.replaceChildren());
    await buttons.nth(i).click();
    await page.waitForFunction(() => !document.getElementById('result').dataset.busy);
    const press = await page.$eval('#log .step', (step) => ({disc: step.dataset.disc ?? null,
                                                              text: step.textContent}));
    if (press.disc !== null) return press;
    await page.locator('#result .panel-list a', {hasText: new RegExp(`^${panel}$`)}).click();
  }
  assert.fail(`no button of ${panel} plays a disc`);
}

// ---- The jobs ----

test('from its file the page is ready, says the files stay here, and makes no request', async () => {
  await withPage(async (page) => {
    assert.match(await page.locator('#privacy').textContent(), /stay on this computer/);
    assert.equal(await page.locator('#run').isDisabled(), true);
    assert.equal(await page.locator('label[for=list-file]').textContent(), 'Your disc list');
    assert.equal(await page.locator('label[for=configuration-file]').textContent(),
                 'Your configuration from the editor');
  });
});

test('a 400-disc list and the example\'s CCF file give carousix-ccf cdlist\'s bytes and lines',
     async () => {
  const folder = folderWith('cdlist', {'discs.txt': Buffer.from(list400.text), 'base.ccf': path.join(examples, 'base.ccf')});
  await withPage(async (page) => {
    await choose(page, {list: path.join(folder, 'discs.txt'), files: path.join(folder, 'base.ccf')});
    assert.equal(await page.locator('#model').inputValue(), 'RAV2000');
    assert.equal(await runJob(page), 'done');
    const [name] = await downloadNames(page);
    const expected = run(carousixCcf, ['cdlist', 'discs.txt', 'base.ccf', name], folder);
    assert.equal(expected.status, 0, expected.stderr.join('\n'));
    assert.deepEqual(await streams(page), {stdout: expected.stdout, stderr: expected.stderr});
    assert.ok(fs.readFileSync(path.join(folder, name)).equals(await download(page, name)),
              'the downloaded file is carousix-ccf cdlist\'s');
    assert.match(await page.locator('#memory').textContent(), /of the 454,656 bytes of a RAV2000/);
    // The download gives its size as the memory report does, in thousands grouped by commas.
    const size = (await page.locator('#memory').textContent()).match(/: ([\d,]+) bytes, /)?.[1];
    assert.match(size ?? '', /^\d{1,3}(,\d{3})+$/);
    assert.equal(await page.locator('#downloads .download-note').textContent(), ` ${size} bytes`);

    // The result, drawn: it opens on the device made, and a disc press says which disc it plays.
    assert.equal((await where(page)).device, 'CD List');
    const press = await pressADisc(page, 'D3');
    const [artist, title] = list400.discs.get(press.disc);
    assert.equal(press.text, `Disc ${press.disc}: ${title} by ${artist}`);
  });
});

// A collector's table in place of the disc list: imported as carousix-ccf cdlist imports it, its
// check's findings shown beside it, and the same bytes written.
test('a spreadsheet\'s table as the disc list gives carousix-ccf cdlist\'s bytes and findings',
     async () => {
  const folder = folderWith('cdlist-table', {
    'collection.csv': path.join(sourceDir, 'tests', 'list', 'collection.csv'),
    'base.ccf': path.join(examples, 'base.ccf')});
  await withPage(async (page) => {
    await choose(page, {list: path.join(folder, 'collection.csv'), files: path.join(folder, 'base.ccf')});
    assert.equal(await runJob(page), 'done');
    const [name] = await downloadNames(page);
    const expected = run(carousixCcf, ['cdlist', 'collection.csv', 'base.ccf', name], folder);
    assert.equal(expected.status, 0, expected.stderr.join('\n'));
    assert.match(expected.stdout[0], /^Read collection\.csv as a comma-separated table: /);
    assert.deepEqual(await streams(page), {stdout: expected.stdout, stderr: expected.stderr});
    assert.ok(expected.stderr.length > 0, 'the table holds a finding of the check');
    assert.deepEqual(await besideFile(page, 'list'), expected.stderr);
    assert.ok(fs.readFileSync(path.join(folder, name)).equals(await download(page, name)));
  });
});

test('another model, chosen as --model, is the one the file is written for', async () => {
  const folder = folderWith('cdlist-model', {'discs.txt': Buffer.from(list400.text), 'base.ccf': path.join(examples, 'base.ccf')});
  await withPage(async (page) => {
    await choose(page, {list: path.join(folder, 'discs.txt'), files: path.join(folder, 'base.ccf')});
    const models = await page.$$eval('#model option', (options) => options.map((option) => option.value));
    const other = models.find((model) => model !== 'RAV2000' && model.startsWith('TSU'));
    assert.ok(other, models.join(', '));
    await page.selectOption('#model', other);
    assert.equal(await runJob(page), 'done');
    const [name] = await downloadNames(page);
    const expected = run(carousixCcf, ['cdlist', '--model', other, 'discs.txt', 'base.ccf', name], folder);
    assert.equal(expected.status, 0, expected.stderr.join('\n'));
    assert.ok(fs.readFileSync(path.join(folder, name)).equals(await download(page, name)));
  });
});

test('a CSF folder with its pictures gives carousix\'s CSF file and the compiled CCF file',
     async () => {
  // The example with discs, decompiled: a CSF file and its BMP folder, an old CD List inside.
  const source = folderWith('csf-source', {'cds.txt': path.join(examples, 'cdlist.txt'),
                                           'base.ccf': path.join(examples, 'base.ccf')});
  assert.equal(run(carousixCcf, ['cdlist', 'cds.txt', 'base.ccf', 'home.ccf'], source).status, 0);
  const home = path.join(workDir, 'csf-home', 'Home');
  fs.rmSync(path.dirname(home), {recursive: true, force: true});
  fs.mkdirSync(home, {recursive: true});
  assert.equal(run(carousixCcf, ['decompile', path.join(source, 'home.ccf'), 'home.csf'], home).status, 0);
  const pictures = Object.keys(folderFiles(home)).filter((name) => name.startsWith('BMP/'));
  assert.ok(pictures.length > 5, pictures.join(', '));
  const expected = folderWith('csf-expected', {'discs.txt': Buffer.from(list400.text), ...Object.fromEntries(
      Object.keys(folderFiles(home)).map((name) => [name, path.join(home, name)]))});

  await withPage(async (page) => {
    await choose(page, {list: path.join(expected, 'discs.txt'), folder: home});
    assert.match(await page.locator('#configuration-kind').textContent(),
                 new RegExp(`with ${pictures.length} pictures`));
    assert.equal(await runJob(page), 'done');
    const names = await downloadNames(page);
    assert.equal(names.length, 2, names.join(', '));
    const [zipName, ccfName] = names;
    assert.match(zipName, /\.zip$/);
    const zip = unzipped(await download(page, zipName));
    const csfName = Object.keys(zip).find((name) => name.endsWith('.csf'));
    const made = run(carousix, ['discs.txt', 'home.csf', csfName], expected);
    assert.equal(made.status, 0, made.stdout.join('\n'));
    assert.ok(fs.readFileSync(path.join(expected, csfName)).equals(zip[csfName]),
              'the CSF file in the zip is carousix\'s');
    for (const [name, bytes] of Object.entries(zip)) {
      if (name === csfName) continue;
      assert.match(name, /^BMP\/[^/]+\.bmp$/);
      assert.ok(fs.existsSync(path.join(expected, name)) || bytes.length > 0, name);
    }
    const compiled = run(carousixCcf, ['compile', csfName, ccfName], expected);
    assert.equal(compiled.status, 0, compiled.stderr.join('\n'));
    assert.ok(fs.readFileSync(path.join(expected, ccfName)).equals(await download(page, ccfName)),
              'the CCF file is carousix-ccf compile\'s of that CSF file');
    assert.equal((await where(page)).device, 'CD List');
  });
});

test('a CCF file alone is drawn and decompiled; a CSF file alone is drawn and compiled', async () => {
  const folder = folderWith('alone', {'timers.ccf': path.join(sourceDir, 'ccf', 'testdata', 'gray-timers.ccf'),
                                      'base.csf': path.join(examples, 'base.csf')});
  await withPage(async (page) => {
    await choose(page, {files: path.join(folder, 'timers.ccf')});
    assert.equal(await page.locator('#run').textContent(), 'Show it and decompile it');
    assert.equal(await runJob(page), 'done');
    assert.ok(await page.locator('#result #screen').count() === 1, 'the configuration is drawn');
    const [zipName] = await downloadNames(page);
    const zip = unzipped(await download(page, zipName));
    const decompiled = path.join(folder, 'decompiled');
    fs.mkdirSync(decompiled);
    const csfName = Object.keys(zip).find((name) => name.endsWith('.csf'));
    assert.equal(run(carousixCcf, ['decompile', path.join(folder, 'timers.ccf'), csfName], decompiled).status, 0);
    assert.deepEqual(Object.keys(zip).sort(), Object.keys(folderFiles(decompiled)).sort());
    for (const [name, bytes] of Object.entries(folderFiles(decompiled))) {
      assert.ok(bytes.equals(zip[name]), `${name} is carousix-ccf decompile's`);
    }

    await page.locator('#configuration-remove').click();
    await choose(page, {files: path.join(folder, 'base.csf')});
    assert.equal(await page.locator('#run').textContent(), 'Show it and compile it');
    assert.equal(await runJob(page), 'done');
    const [ccfName] = await downloadNames(page);
    assert.equal(run(carousixCcf, ['compile', 'base.csf', ccfName], folder).status, 0);
    assert.ok(fs.readFileSync(path.join(folder, ccfName)).equals(await download(page, ccfName)));
    assert.deepEqual(await where(page), {device: 'CD', panel: 'Main'});
  });
});

// ---- Bad inputs ----

test('every bad input gets the command line\'s message beside its file, and the page goes on',
     async () => {
  const folder = folderWith('bad', {
    'cds.txt': path.join(examples, 'cdlist.txt'),
    'more-cds.txt': path.join(examples, 'cdlist.txt'),
    'base.ccf': path.join(examples, 'base.ccf'),
    'no-changer.ccf': path.join(sourceDir, 'ccf', 'testdata', 'gray-timers.ccf'),
    'bad-line.txt': Buffer.from('1~Mara Quist~Quist~Weather\n238~Ruby Vance~Embers\n'),
    'big.txt': Buffer.from(discList(3000).text),
    'kanji.txt': Buffer.from('1~Café 日本~~Tides\n'),
    'picture.txt': Buffer.from([0x89, 0x50, 0x4e, 0x47, 0, 0, 0, 0, 0x0d, 0x0a]),
  });
  const huge = path.join(folder, 'huge.txt');
  fs.writeFileSync(huge, '');
  fs.truncateSync(huge, 2 ** 31 + 2 ** 20);
  // [what, disc list, configuration, the input whose messages tell]
  const cases = [
    ['a CCF file given as the disc list', 'base.ccf', 'base.ccf', 'list'],
    ['a disc list given as the configuration', 'cds.txt', 'more-cds.txt', 'configuration'],
    ['a disc list with a bad line', 'bad-line.txt', 'base.ccf', 'list'],
    ['a configuration without the changer\'s device', 'cds.txt', 'no-changer.ccf', 'configuration'],
    ['a list too big for the model', 'big.txt', 'base.ccf', 'list'],
    ['text the remote cannot show', 'kanji.txt', 'base.ccf', 'list'],
  ];
  await withPage(async (page) => {
    for (const [what, list, configuration, which] of cases) {
      await choose(page, {list: path.join(folder, list), files: path.join(folder, configuration)});
      assert.equal(await runJob(page), 'failed', what);
      const output = `${configuration.replace(/\.[^.]*$/, '')}-with-cds.ccf`;
      const expected = run(carousixCcf, ['cdlist', list, configuration, output], folder);
      assert.equal(expected.status, 1, what);
      assert.deepEqual(await streams(page), {stdout: expected.stdout, stderr: expected.stderr}, what);
      const errors = expected.stderr.filter((line) => line.startsWith('ERROR'));
      const beside = await besideFile(page, which);
      for (const error of errors) assert.ok(beside.includes(error), `${what}: ${error} beside the ${which}`);
      assert.equal(await page.locator('#downloads a').count(), 0, what);
    }

    // A file of no kind the tools read, and one larger than the page's whole memory.
    await page.locator('#list-remove').click();
    await choose(page, {files: path.join(folder, 'picture.txt')});
    const refused = await besideFile(page, 'configuration');
    assert.equal(refused.length, 1);
    assert.match(refused[0], /^ERROR: picture\.txt/);
    assert.equal(await page.locator('#run').isDisabled(), true);
    await choose(page, {list: huge, files: path.join(folder, 'base.ccf')});
    assert.deepEqual(await besideFile(page, 'list'), ['ERROR: Out of memory']);
    assert.equal(await page.locator('#run').isDisabled(), true);

    // Still usable: the good files give their result.
    await choose(page, {list: path.join(folder, 'cds.txt')});
    assert.deepEqual(await besideFile(page, 'list'), []);
    assert.equal(await runJob(page), 'done');
    assert.equal((await where(page)).device, 'CD List');
  });
});

// The command line's options beside the model and --force, each on a file that needs it: a CCF
// file whose checksum is wrong, a character the remote cannot show, a list of two character
// sets.
// Without the option the command fails; with it, the page gives its bytes and lines, and shows
// the command with it.
test('--ignore-crc, --lossy and --encoding, chosen in the page, do what they do on the command line',
     async () => {
  const badChecksum = fs.readFileSync(path.join(examples, 'base.ccf'));
  badChecksum[badChecksum.length - 1] ^= 0xff;
  const folder = folderWith('options', {
    'cds.txt': path.join(examples, 'cdlist.txt'),
    'base.ccf': path.join(examples, 'base.ccf'),
    'bad-checksum.ccf': badChecksum,
    'kanji.txt': Buffer.from('1~Café 日本~~Tides\n'),
    // A line of UTF-8 and one of Windows-1252: read as the one or the other only when told.
    'mixed.txt': Buffer.from('1~J\xc3\xb6rg Brandt~~Tides\n2~Caf\xe9 Noir~~Gold\n', 'latin1'),
  });
  // [disc list, configuration, the options, how the page is given them]
  const cases = [
    ['cds.txt', 'bad-checksum.ccf', ['--ignore-crc'], (page) => page.check('#ignore-crc')],
    ['kanji.txt', 'base.ccf', ['--lossy'], (page) => page.check('#lossy')],
    ['mixed.txt', 'base.ccf', ['--encoding', 'cp1252'],
     (page) => page.selectOption('#encoding', 'cp1252')],
  ];
  await withPage(async (page) => {
    for (const [list, configuration, options, setOption] of cases) {
      const what = options.join(' ');
      const output = `${configuration.replace(/\.[^.]*$/, '')}-with-cds.ccf`;
      const without = run(carousixCcf, ['cdlist', list, configuration, output], folder);
      assert.equal(without.status, 1, `${what}: the file needs it`);
      const expected = run(carousixCcf, ['cdlist', ...options, list, configuration, output], folder);
      assert.equal(expected.status, 0, `${what}: ${expected.stderr.join('\n')}`);

      await choose(page, {list: path.join(folder, list), files: path.join(folder, configuration)});
      await setOption(page);
      assert.equal(await runJob(page), 'done', what);
      const commands = (await consoleLines(page)).filter((line) => line.stream === null);
      assert.deepEqual(commands.map((line) => line.text),
                       [`$ carousix-ccf cdlist ${what} ${list} ${configuration}`]);
      assert.deepEqual(await streams(page), {stdout: expected.stdout, stderr: expected.stderr}, what);
      assert.ok(fs.readFileSync(path.join(folder, output)).equals(await download(page, output)), what);
      await page.uncheck('#ignore-crc');
      await page.uncheck('#lossy');
      await page.selectOption('#encoding', '');
    }
  });
});

test('Cancel stops a long run and a fresh worker takes over; a second run replaces the first',
     async () => {
  const folder = folderWith('cancel', {'big.txt': Buffer.from(discList(20000).text),
                                       'cds.txt': path.join(examples, 'cdlist.txt'),
                                       'base.ccf': path.join(examples, 'base.ccf')});
  await withPage(async (page) => {
    await choose(page, {list: path.join(folder, 'big.txt'), files: path.join(folder, 'base.ccf')});
    await page.locator('#run').click();
    await page.locator('#cancel').click();
    assert.equal(await state(page), 'ready');
    assert.match(await page.locator('#console').textContent(), /Cancelled\.\n$/);
    assert.equal(await page.locator('#progress').isHidden(), true);

    // A run started while one is under way takes its place.
    await page.locator('#run').click();
    await choose(page, {list: path.join(folder, 'cds.txt')});
    assert.equal(await runJob(page), 'done');
    const expected = run(carousixCcf, ['cdlist', 'cds.txt', 'base.ccf', 'base-with-cds.ccf'], folder);
    assert.deepEqual((await streams(page)).stdout, expected.stdout);
  });
});

// ---- Safety and fit ----

test('the content policy refuses a script put into the page', async () => {
  await withPage(async (page, trouble) => {
    const outcome = await page.evaluate(async () => {
      const refused = [];
      document.addEventListener('securitypolicyviolation', (event) => refused.push(event.violatedDirective));
      const script = document.createElement('script');
      script.append(document.createTextNode('window.injected = true;'));
      document.body.append(script);
      try {
        const handler = document.createElement('button');
        handler.setAttribute('onclick', 'window.injected = true;');
        document.body.append(handler);
        handler.click();
      } catch (error) {
        refused.push(`require-trusted-types-for (${error.message})`);
      }
      await new Promise((resolve) => setTimeout(resolve, 100));
      return {injected: window.injected ?? false, refused};
    });
    assert.equal(outcome.injected, false);
    assert.ok(outcome.refused.some((directive) => directive.startsWith('script-src') ||
                                                  directive.startsWith('require-trusted-types-for')),
              outcome.refused.join(', '));
    assert.ok(trouble.length > 0, 'Chromium says what it refused');
  }, {quiet: false});
});

// The policy names the page's own style and its two running scripts by their digests, lets the
// module compile and the worker start from a blob: address, and allows nothing else: no other
// Trusted Types policy, and no worker but the page's own (the one policy admits only its
// address).
test('the content policy admits the page\'s own style, scripts, module and worker, nothing more',
     async () => {
  await withPage(async (page) => {
    const seen = await page.evaluate(async () => {
      const digest = async (text) => `'sha256-${btoa(String.fromCharCode(...new Uint8Array(
          await crypto.subtle.digest('SHA-256', new TextEncoder().encode(text)))))}'`;
      const attempt = (make) => {
        try {
          make();
          return 'allowed';
        } catch {
          return 'refused';
        }
      };
      const otherWorker = URL.createObjectURL(new Blob(['postMessage(1);'], {type: 'text/javascript'}));
      return {
        policy: document.querySelector('meta[http-equiv="Content-Security-Policy"]').content,
        style: await digest(document.querySelector('style').textContent),
        scripts: await Promise.all([...document.querySelectorAll('script:not([type])')].map(
            (script) => digest(script.textContent))),
        attempts: {
          anotherPolicy: attempt(() => trustedTypes.createPolicy('another', {createScriptURL: String})),
          samePolicyAgain: attempt(() => trustedTypes.createPolicy('carousix-worker',
                                                                   {createScriptURL: String})),
          anotherWorker: attempt(() => new Worker(otherWorker)),
        },
      };
    });
    assert.equal(seen.scripts.length, 2, 'the drawing script and the page\'s own');
    assert.deepEqual(seen.policy.split('; '), [
      "default-src 'none'",
      'img-src data:',
      `style-src ${seen.style}`,
      `script-src ${seen.scripts.join(' ')} 'wasm-unsafe-eval'`,
      'worker-src blob:',
      "require-trusted-types-for 'script'",
      'trusted-types carousix-worker',
      "base-uri 'none'",
      "form-action 'none'",
    ]);
    assert.deepEqual(seen.attempts,
                     {anotherPolicy: 'refused', samePolicyAgain: 'refused', anotherWorker: 'refused'});
  }, {quiet: false});
});

test('after a run the page fits a phone 412 pixels wide without sideways scrolling', async () => {
  const folder = folderWith('phone', {'discs.txt': Buffer.from(list400.text), 'base.ccf': path.join(examples, 'base.ccf')});
  await withPage(async (page) => {
    const fits = () => page.evaluate(() => ({
      scroll: document.documentElement.scrollWidth, width: window.innerWidth}));
    assert.deepEqual(await fits(), {scroll: 412, width: 412});
    await choose(page, {list: path.join(folder, 'discs.txt'), files: path.join(folder, 'base.ccf')});
    await page.locator('#run').focus();
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.body.dataset.state === 'done');
    assert.deepEqual(await fits(), {scroll: 412, width: 412});
    await pressADisc(page, 'D0');
    assert.deepEqual(await fits(), {scroll: 412, width: 412});
  }, {viewport: {width: 412, height: 915}});
});

test('a screenshot of the page after a run', async () => {
  const folder = folderWith('screenshot', {'cdlist.txt': path.join(examples, 'cdlist.txt'),
                                           'Living Room.ccf': path.join(examples, 'base.ccf')});
  await withPage(async (page) => {
    await choose(page, {list: path.join(folder, 'cdlist.txt'), files: path.join(folder, 'Living Room.ccf')});
    assert.equal(await runJob(page), 'done');
    await pressADisc(page, 'D0');
    // The disc page again, its press in the log.
    await page.locator('#result .device-button[data-device="CD List"]').click();
    await page.locator('#result .panel-list a', {hasText: /^D0$/}).click();
    const shot = path.join(workDir, 'web.png');
    await page.screenshot({path: shot, fullPage: true});
    if (process.env.CAROUSIX_UPDATE_SCREENSHOT === '1') {
      fs.copyFileSync(shot, path.join(sourceDir, 'docs', 'web.png'));
    }
  }, {viewport: {width: 1280, height: 900}});
});

test('a job too large for the module\'s memory ends as "Out of memory", and the page goes on',
     async () => {
  // Some 100,000 discs: the job needs far more than 64 MB.
  const folder = folderWith('memory', {'many.txt': Buffer.from(discList(100000).text),
                                       'cds.txt': path.join(examples, 'cdlist.txt'),
                                       'base.ccf': path.join(examples, 'base.ccf')});
  await withPage(async (page) => {
    await choose(page, {list: path.join(folder, 'many.txt'), files: path.join(folder, 'base.ccf')});
    await page.check('#force');
    assert.equal(await runJob(page), 'failed');
    const {stderr} = await streams(page);
    assert.deepEqual(stderr.filter((line) => line.startsWith('ERROR')), ['ERROR: Out of memory']);
    assert.ok((await besideFile(page, 'configuration')).includes('ERROR: Out of memory') ||
              (await besideFile(page, 'list')).includes('ERROR: Out of memory'));
    assert.equal(await page.locator('#downloads a').count(), 0);

    await choose(page, {list: path.join(folder, 'cds.txt')});
    assert.equal(await runJob(page), 'done');
    assert.equal(run(carousixCcf, ['cdlist', '--force', 'cds.txt', 'base.ccf', 'base-with-cds.ccf'],
                     folder).status, 0);
    assert.ok(fs.readFileSync(path.join(folder, 'base-with-cds.ccf')).equals(
        await download(page, 'base-with-cds.ccf')));
  }, {file: smallPageFile});
});
