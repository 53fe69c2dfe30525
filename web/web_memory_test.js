// node --no-experimental-fetch web_memory_test.js <small module's .js> <module's .js> <source>:
// a cdlist job on a list far too large for the small module's 64 MB ends as the command line's
// "ERROR: Out of memory" with status 1, and the same module then runs the examples' job and
// gives the very bytes the full module gives.
'use strict';
const fs = require('fs');
const path = require('path');

const [smallPath, fullPath, source] = process.argv.slice(2);

function fail(what) {
  console.error(`FAILED: ${what}`);
  process.exit(1);
}

function cdlist(module, discList, configuration) {
  return module.run({
    command: 'cdlist', discList, discListName: 'cdlist.txt', configuration,
    configurationName: 'base.ccf', model: 'CUSTOM',
  });
}

// 400,000 discs by 80,000 artists, some 16 MB.
function hugeList() {
  const lines = [];
  for (let disc = 1; disc <= 400000; ++disc) {
    lines.push(`${disc}~Artist number ${Math.floor(disc / 5)}~A${Math.floor(disc / 5)}~Title of disc ${disc}`);
  }
  return new TextEncoder().encode(lines.join('\n') + '\n');
}

(async () => {
  const small = await require(path.resolve(smallPath))();
  const full = await require(path.resolve(fullPath))();
  const ccf = new Uint8Array(fs.readFileSync(path.join(source, 'examples/base.ccf')));
  const examples = new Uint8Array(fs.readFileSync(path.join(source, 'examples/cdlist.txt')));

  const tooLarge = cdlist(small, hugeList(), ccf);
  const last = tooLarge.messages[tooLarge.messages.length - 1];
  if (tooLarge.status !== 1) fail(`status ${tooLarge.status} for a job too large`);
  if (!last || last.stream !== 'err' || last.text !== 'ERROR: Out of memory') {
    fail(`last message ${JSON.stringify(last)}`);
  }
  if (tooLarge.output.length !== 0) fail('a job out of memory gave an output');

  const after = cdlist(small, examples, ccf);
  const expected = cdlist(full, examples, ccf);
  if (after.status !== 0) fail(`the next job: status ${after.status}: ${JSON.stringify(after.messages)}`);
  if (!Buffer.from(after.output).equals(Buffer.from(expected.output))) {
    fail('the next job gave other bytes than the full module');
  }
  console.log('Out of memory reported, and the module went on');
})().catch((error) => fail(`the module failed: ${error}`));
