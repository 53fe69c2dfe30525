// "Send to the remote" in carousix.html, against the simulated remote running lrzsz. The page
// gets a Web Serial of the test's own (injected before the page's script runs): its port's
// streams are relayed through this process to the simulated remote's pseudo-terminal, so that
// the page's own YMODEM talks to lrzsz and no request leaves the page. Each send is compared
// whole with carousix-ccf send's against a second simulated remote holding the same file: the
// lines by stream, the file left on the remote, the backup offered as a download.
//
//   node tests/browser/remote.test.mjs <carousix.html> <remote_sim> <carousix-ccf> <work folder>
//
// Exits with 77, which CTest counts as skipped, when playwright-core (npm ci --prefix
// tests/browser), Chromium, the page, the simulated remote or lrzsz (sb, rb) is missing.
import assert from 'node:assert/strict';
import {spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, test} from 'node:test';
import tty from 'node:tty';
import {fileURLToPath, pathToFileURL} from 'node:url';
import {findChromium, launchArguments} from './find_chromium.mjs';

const SKIPPED = 77;
const here = path.dirname(fileURLToPath(import.meta.url));
const sourceDir = path.resolve(here, '..', '..');
if (process.argv.length !== 6) {
  console.error('usage: node remote.test.mjs <carousix.html> <remote_sim> <carousix-ccf> <work folder>');
  process.exit(2);
}
const [pageFile, remoteSim, carousixCcf, workDir] = process.argv.slice(2).map((arg) => path.resolve(arg));

const skip = (why) => {
  console.log(`SKIPPED: ${why}`);
  process.exit(SKIPPED);
};
let chromium;
try {
  ({chromium} = await import('playwright-core'));
} catch {
  skip('playwright-core is not installed; run npm ci --prefix tests/browser');
}
const executablePath = findChromium();
if (!executablePath) skip('Chromium not found on PATH (install Debian\'s chromium or set CHROMIUM)');
if (!fs.existsSync(pageFile)) skip(`${pageFile} is missing (cmake --workflow --preset web makes it)`);
if (!fs.existsSync(remoteSim)) skip(`${remoteSim} is missing (the ci workflow builds it)`);
for (const program of ['sb', 'rb']) {
  if (spawnSync('sh', ['-c', `command -v ${program}`]).status !== 0) {
    skip('lrzsz is missing (sb, rb): the simulated remote cannot move files');
  }
}

const testdata = path.join(sourceDir, 'ccf', 'testdata');
// What the simulated remote holds, and the file sent to it.
const held = path.join(testdata, 'color.ccf');
const sent = path.join(testdata, 'gray-ir.ccf');
const SENT_NAME = 'new.ccf';
// The remote's date and time, as the simulated remote answers q ccf.
const BACKUP_NAME = 'new.on-remote-20240102-131415.ccf';
const NO_SERIAL = 'Sending to the remote needs a browser with Web Serial (Chrome, Edge or Opera ' +
    'on a computer). The command line does the same: carousix-ccf send PORT FILE.ccf';

let browser;
before(async () => {
  fs.mkdirSync(workDir, {recursive: true});
  browser = await chromium.launch({executablePath, headless: true, args: launchArguments});
});
after(async () => {
  await browser?.close();
});

function freshFolder(name) {
  const folder = path.join(workDir, name);
  fs.rmSync(folder, {recursive: true, force: true});
  fs.mkdirSync(folder, {recursive: true});
  fs.copyFileSync(held, path.join(folder, 'held.ccf'));
  fs.copyFileSync(sent, path.join(folder, SENT_NAME));
  return folder;
}

// The simulated remote in `folder`, holding held.ccf; its port's path once it has printed it.
async function startRemote(folder, options) {
  const remote = spawn(remoteSim, ['--file', 'held.ccf', '--commands', 'commands.txt',
                                   '--received', 'received.ccf', ...options], {cwd: folder});
  const port = await new Promise((resolve, reject) => {
    let out = '';
    remote.stdout.on('data', (chunk) => {
      out += chunk;
      if (out.includes('\n')) resolve(out.trim());
    });
    remote.on('exit', (status) => reject(new Error(`remote_sim ended with ${status}`)));
  });
  return {port, stop: () => new Promise((resolve) => {
    if (remote.exitCode !== null) return resolve();
    remote.on('exit', resolve);
    remote.kill();
  })};
}

// carousix-ccf send with `sendOptions` on new.ccf in `folder` against a simulated remote started
// with `options`:
// its lines by stream, the port's path written PORT.
async function commandLineSend(folder, options, sendOptions = []) {
  const remote = await startRemote(folder, options);
  const result = await new Promise((resolve) => {
    const child = spawn(carousixCcf, ['send', ...sendOptions, remote.port, SENT_NAME], {cwd: folder});
    const out = {stdout: '', stderr: ''};
    child.stdout.on('data', (chunk) => out.stdout += chunk);
    child.stderr.on('data', (chunk) => out.stderr += chunk);
    child.on('exit', (status) => resolve({...out, status}));
  });
  await remote.stop();
  const lines = (text) => (text === '' ? [] : text.split(remote.port).join('PORT').replace(/\n$/, '').split('\n'));
  return {status: result.status, stdout: lines(result.stdout), stderr: lines(result.stderr)};
}

// The Web Serial of the test: one port, whose streams the test's process relays to and from the
// pseudo-terminal at `portPath`.
function fakeSerial() {
  const port = {
    readable: null,
    writable: null,
    async open(settings) {
      await window.serialOpened(settings);
      this.readable = new ReadableStream({
        start(controller) {
          window.serialIn = (bytes) => controller.enqueue(new Uint8Array(bytes));
        },
      });
      this.writable = new WritableStream({write: (chunk) => window.serialOut([...chunk])});
    },
    async close() {
      await window.serialClosed();
    },
    getInfo: () => ({}),
  };
  Object.defineProperty(navigator, 'serial', {
    value: {requestPort: async () => port, getPorts: async () => [port]},
  });
}

// The test's end of the page's port: opened on the pseudo-terminal when the page opens the port,
// closed when it closes it; what the port's settings were and how often it was closed.
async function relay(page, portPath, record) {
  const ends = {};
  const close = () => {
    ends.reader?.destroy();
    if (ends.writeFd !== undefined) fs.closeSync(ends.writeFd);
    ends.reader = ends.writeFd = undefined;
  };
  record.closed = 0;
  await page.exposeFunction('serialOpened', (settings) => {
    record.settings = settings;
    ends.writeFd = fs.openSync(portPath, 'r+');
    ends.reader = new tty.ReadStream(fs.openSync(portPath, 'r+'));
    ends.reader.on('data', (chunk) => page.evaluate((bytes) => window.serialIn(bytes), [...chunk]).catch(() => {}));
    ends.reader.on('error', () => {});
  });
  await page.exposeFunction('serialOut', (bytes) => {
    fs.writeSync(ends.writeFd, Buffer.from(bytes));
  });
  await page.exposeFunction('serialClosed', () => {
    record.closed++;
    close();
  });
  return close;
}

// A browser without Web Serial, as Firefox and Safari are: Chromium's taken away.
function withoutSerial() {
  delete Navigator.prototype.serial;
}

// Opens the page, with the test's Web Serial on `portPath`, or without any when it is null, every request
// refused and counted; checks once `body` is done that none was made and that the page raised no
// error and wrote nothing to the console.
async function withPage(portPath, body) {
  const pageUrl = pathToFileURL(pageFile).href;
  const context = await browser.newContext({acceptDownloads: true});
  const refused = [];
  await context.route('**/*', (route) => {
    if (route.request().url() === pageUrl) return route.continue();
    refused.push(route.request().url());
    return route.abort();
  });
  const page = await context.newPage();
  const trouble = [];
  page.on('pageerror', (error) => trouble.push(`page error: ${error.message}`));
  page.on('console', (message) => trouble.push(`console ${message.type()}: ${message.text()}`));
  const record = {};
  let closeRelay = () => {};
  if (portPath) {
    await page.addInitScript(fakeSerial);
    closeRelay = await relay(page, portPath, record);
  } else {
    await page.addInitScript(withoutSerial);
  }
  try {
    await page.goto(pageUrl);
    await page.waitForFunction(() => document.body.dataset.state === 'ready');
    await body(page, record);
    assert.deepEqual(refused, [], 'no request leaves the page');
    assert.deepEqual(trouble, []);
  } finally {
    closeRelay();
    await context.close();
  }
}

async function chooseFile(page, file) {
  await page.setInputFiles('#configuration-file', file);
  await page.waitForFunction(() => !document.querySelector('#configuration-kind').textContent.includes('reading'));
}

// Presses Send and waits for the send to end; its lines by stream, the command left out.
async function send(page) {
  await page.locator('#send').click();
  await page.waitForFunction(() => ['done', 'failed'].includes(document.body.dataset.send), null,
                             {timeout: 60_000});
  const lines = await page.$$eval('#send-console span[data-stream]', (spans) =>
    spans.map((span) => ({stream: span.dataset.stream, text: span.textContent})));
  return {stdout: lines.filter((line) => line.stream === 'out').map((line) => line.text),
          stderr: lines.filter((line) => line.stream === 'err').map((line) => line.text)};
}

const commands = (folder) => fs.readFileSync(path.join(folder, 'commands.txt'), 'utf8').split('\n');

test('a send from the page leaves the file on the remote and offers its old one first, as the command line does', async () => {
  const expected = await commandLineSend(freshFolder('send-command-line'), []);
  assert.equal(expected.status, 0, expected.stderr.join('\n'));
  const folder = freshFolder('send-page');
  const remote = await startRemote(folder, []);
  try {
    await withPage(remote.port, async (page, record) => {
      await chooseFile(page, path.join(folder, SENT_NAME));
      assert.equal(await page.locator('#send-what').textContent(), `Sends ${SENT_NAME} to the remote.`);
      const backup = page.waitForEvent('download');
      const shown = await send(page);
      assert.deepEqual(shown, {stdout: expected.stdout, stderr: expected.stderr});
      assert.equal(await page.locator('#send-what').textContent(), 'Sent.');
      assert.equal(await page.locator('#send-console .command').textContent(),
                   `$ carousix-ccf send PORT ${SENT_NAME}`);
      assert.deepEqual(record.settings, {baudRate: 115200, dataBits: 8, parity: 'none', stopBits: 1});
      assert.equal(record.closed, 1, 'the port is closed at the end');
      const file = await backup;
      assert.equal(file.suggestedFilename(), BACKUP_NAME);
      assert.ok(fs.readFileSync(await file.path()).equals(fs.readFileSync(held)),
                'the backup is what the remote held');
      assert.deepEqual(await page.$$eval('#send-downloads a', (links) => links.map((link) => link.dataset.name)),
                       [BACKUP_NAME]);
    });
  } finally {
    await remote.stop();
  }
  assert.ok(fs.readFileSync(path.join(folder, 'received.ccf')).equals(fs.readFileSync(sent)),
            'the remote holds the file sent, byte for byte');
});

test('the file a run has made is the one sent', async () => {
  const folder = freshFolder('run-page');
  const remote = await startRemote(folder, []);
  try {
    await withPage(remote.port, async (page) => {
      await page.setInputFiles('#list-file', path.join(sourceDir, 'examples', 'cdlist.txt'));
      await chooseFile(page, path.join(sourceDir, 'examples', 'base.ccf'));
      assert.equal(await page.locator('#send-what').textContent(), 'Sends base.ccf to the remote.');
      await page.locator('#run').click();
      await page.waitForFunction(() => document.body.dataset.state === 'done');
      const made = 'base-with-cds.ccf';
      assert.equal(await page.locator('#send-what').textContent(), `Sends ${made} to the remote.`);
      const link = page.locator(`#downloads a[data-name="${made}"]`);
      const [download] = await Promise.all([page.waitForEvent('download'), link.click()]);
      const shown = await send(page);
      assert.equal(shown.stdout.at(-1), `Sent ${made} to the remote`, shown.stderr.join('\n'));
      assert.ok(fs.readFileSync(path.join(folder, 'received.ccf')).equals(fs.readFileSync(await download.path())),
                'the remote holds the file the run made');
    });
  } finally {
    await remote.stop();
  }
});

test('a remote changed on itself and not copied off gets the command line\'s message and nothing; sent again with --force, the file goes', async () => {
  const expected = await commandLineSend(freshFolder('dirty-command-line'), ['--dirty']);
  assert.equal(expected.status, 1);
  const forced = await commandLineSend(freshFolder('forced-command-line'), ['--dirty'], ['--force']);
  assert.equal(forced.status, 0, forced.stderr.join('\n'));
  const folder = freshFolder('dirty-page');
  const remote = await startRemote(folder, ['--dirty']);
  try {
    await withPage(remote.port, async (page, record) => {
      await chooseFile(page, path.join(folder, SENT_NAME));
      const shown = await send(page);
      assert.deepEqual(shown, {stdout: expected.stdout, stderr: expected.stderr});
      assert.match(shown.stderr[0], /^ERROR: The configuration on the remote was changed on the remote itself/);
      assert.equal(await page.locator('#send-downloads a').count(), 0, 'no backup');
      assert.equal(await page.locator('#send-what').textContent(), 'Stopped: see the messages.');
      assert.ok(!commands(folder).includes('dl ccf'), 'nothing was sent');

      // The same page and module again, the port opened anew.
      await page.locator('#send-force').check();
      const backup = page.waitForEvent('download');
      assert.deepEqual(await send(page), {stdout: forced.stdout, stderr: forced.stderr});
      assert.equal(await page.locator('#send-console .command').textContent(),
                   `$ carousix-ccf send --force PORT ${SENT_NAME}`);
      assert.equal((await backup).suggestedFilename(), BACKUP_NAME);
      assert.equal(record.closed, 2);
    });
  } finally {
    await remote.stop();
  }
  assert.ok(fs.readFileSync(path.join(folder, 'received.ccf')).equals(fs.readFileSync(sent)));
});

test('Cancel during the transfer stops it, the remote told, the backup offered', async () => {
  const folder = freshFolder('cancel-page');
  // The file sent takes seconds at the line's pace: a hundred discs added to the example.
  const discs = Array.from({length: 100}, (_, i) => `${i + 1}~Artist ${i + 1}~A${i + 1}~Album number ${i + 1}\n`);
  fs.writeFileSync(path.join(folder, 'discs.txt'), discs.join(''));
  const made = spawnSync(carousixCcf, ['cdlist', 'discs.txt', path.join(sourceDir, 'examples', 'base.ccf'), SENT_NAME],
                         {cwd: folder, encoding: 'utf8'});
  assert.equal(made.status, 0, made.stderr);
  const remote = await startRemote(folder, ['--pace']);
  try {
    await withPage(remote.port, async (page) => {
      await chooseFile(page, path.join(folder, SENT_NAME));
      await page.locator('#send').click();
      await page.waitForFunction(() => [...document.querySelectorAll('#send-console span')]
          .some((span) => /^Sending: [1-9]/.test(span.textContent)), null, {timeout: 30_000});
      await page.locator('#send-cancel').click();
      await page.waitForFunction(() => document.body.dataset.send === 'failed', null, {timeout: 30_000});
      const errors = await page.$$eval('#send-console span[data-stream=err]', (spans) => spans.map((span) => span.textContent));
      assert.equal(errors.length, 1, errors.join('\n'));
      assert.match(errors[0], new RegExp('^ERROR: Stopped the transfer to the remote after \\d+ of \\d+ bytes ' +
          `\\(.*\\): the remote may now hold a partial configuration; send the file again to mend it\\. ` +
          `The backup ${BACKUP_NAME.replace(/\./g, '\\.')} stands\\.$`));
      assert.equal(await page.locator('#send-downloads a').count(), 1);
    });
  } finally {
    await remote.stop();
  }
  assert.ok(!fs.existsSync(path.join(folder, 'received.ccf')), 'the remote kept no file');
});

test('without Web Serial the page says where sending works, and offers no button', async () => {
  await withPage(null, async (page) => {
    await chooseFile(page, sent);
    assert.equal(await page.locator('#no-serial').textContent(), NO_SERIAL);
    assert.ok(await page.locator('#no-serial').isVisible());
    assert.ok(!(await page.locator('#send').isVisible()), 'no button');
  });
});
