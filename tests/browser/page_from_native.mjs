// The browser page's test, from the native build's test run: configures and builds the web
// build (build/web, incrementally: only the page and the module it holds) and runs its test,
// web_page, there. Exits with 77, which CTest counts as skipped, naming what is missing and how
// to get it, when emscripten, Chromium or the npm packages of tests/browser are not there.
//
//   node tests/browser/page_from_native.mjs <cmake> <ctest>
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {findChromium} from './find_chromium.mjs';

const SKIPPED = 77;
const here = path.dirname(fileURLToPath(import.meta.url));
const sourceDir = path.resolve(here, '..', '..');
const [cmake, ctest] = process.argv.slice(2);
if (!ctest) {
  console.error('usage: node page_from_native.mjs <cmake> <ctest>');
  process.exit(2);
}

const onPath = (name) => (process.env.PATH ?? '').split(path.delimiter).some((folder) => {
  try {
    fs.accessSync(path.join(folder, name), fs.constants.X_OK);
    return true;
  } catch {
    return false;
  }
});
const installed = (pkg) => fs.existsSync(path.join(here, 'node_modules', pkg, 'package.json'));

const missing = [];
if (!onPath('emcc') || !onPath('em++')) missing.push('emscripten (apt-get install emscripten)');
if (!findChromium()) missing.push('Chromium (apt-get install chromium, or set CHROMIUM)');
if (!installed('playwright-core') || !installed('fflate')) {
  missing.push('the npm packages of tests/browser (npm ci --prefix tests/browser)');
}
if (missing.length > 0) {
  console.log(`SKIPPED: the browser page is not built and tried: ${missing.join(', ')} missing`);
  process.exit(SKIPPED);
}

function step(program, args) {
  console.log(`$ ${path.basename(program)} ${args.join(' ')}`);
  const result = spawnSync(program, args, {cwd: sourceDir, encoding: 'utf8'});
  process.stdout.write(result.stdout ?? '');
  process.stdout.write(result.stderr ?? '');
  if (result.status !== 0) {
    console.log(`FAILED: ${path.basename(program)} ended with ${result.status ?? result.signal}`);
    process.exit(1);
  }
  return result.stdout;
}

// Configured every time: the npm packages may have come since, and the page's test takes the
// native programs of build/ci once they are there.
step(cmake, ['--preset', 'web']);
step(cmake, ['--build', '--preset', 'web', '--target', 'carousix_page']);
const tested = step(ctest, ['--test-dir', path.join('build', 'web'), '-R', '^web_page$',
                            '--output-on-failure', '--no-tests=error']);
if (/\*\*\*Skipped/.test(tested)) process.exit(SKIPPED);
