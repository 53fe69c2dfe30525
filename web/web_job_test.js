// node --no-experimental-fetch web_job_test.js <module's .js> <carousix-ccf> <source tree>:
// loads the module as the page's worker does and runs the cdlist job on the shipped examples,
// then compares it whole with carousix-ccf cdlist run on the same files: the exit status, the
// lines of standard output and standard error, and the bytes of the CCF file made. The
// progress lines must be the job's lines for standard output, as they came. A second job, a
// disc list with a bad line, must fail with the command line's message, the module still
// answering; describe must tell the examples' kinds.
'use strict';
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const [modulePath, tool, source] = process.argv.slice(2);
const loadCarousix = require(path.resolve(modulePath));

let failures = 0;
function check(condition, what) {
  if (!condition) {
    console.error(`FAILED: ${what}`);
    ++failures;
  }
}

// The tool on files of these names in a scratch folder: its status, its two streams as lines and
// the file it made.
function runTool(files, args, outputName) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'carousix-web-job-'));
  try {
    for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(folder, name), bytes);
    const run = childProcess.spawnSync(tool, args, {cwd: folder});
    const outputPath = path.join(folder, outputName);
    return {
      status: run.status,
      out: run.stdout.toString('latin1'),
      err: run.stderr.toString('latin1'),
      output: fs.existsSync(outputPath) ? fs.readFileSync(outputPath) : Buffer.alloc(0),
    };
  } finally {
    fs.rmSync(folder, {recursive: true, force: true});
  }
}

function linesOf(result, stream) {
  return result.messages.filter((m) => m.stream === stream).map((m) => m.text + '\n').join('');
}

function compareWithTool(module, discList, configuration, what) {
  const progress = [];
  module.onProgress = (line) => progress.push(line + '\n');
  const result = module.run({
    command: 'cdlist',
    discList: new Uint8Array(discList), discListName: 'cdlist.txt',
    configuration: new Uint8Array(configuration), configurationName: 'base.ccf',
    pictures: [], model: '', force: false, ignoreCrc: false, lossy: false, encoding: '',
  });
  const expected = runTool({'cdlist.txt': discList, 'base.ccf': configuration},
                           ['cdlist', 'cdlist.txt', 'base.ccf', result.outputName], result.outputName);
  check(result.status === expected.status, `${what}: status ${result.status}, expected ${expected.status}`);
  // The messages are texts of the remote's bytes; the tool's, read as Latin-1, compare alike for
  // the ASCII the examples give.
  check(linesOf(result, 'out') === expected.out, `${what}: standard output\n${linesOf(result, 'out')}\nexpected\n${expected.out}`);
  check(linesOf(result, 'err') === expected.err, `${what}: standard error\n${linesOf(result, 'err')}\nexpected\n${expected.err}`);
  check(Buffer.from(result.output).equals(expected.output),
        `${what}: ${result.output.length} bytes made, expected ${expected.output.length}, not the same`);
  check(progress.join('') === linesOf(result, 'out'), `${what}: the progress lines`);
  return result;
}

loadCarousix()
  .then((module) => {
    const discList = fs.readFileSync(path.join(source, 'examples/cdlist.txt'));
    const ccf = fs.readFileSync(path.join(source, 'examples/base.ccf'));
    const done = compareWithTool(module, discList, ccf, 'the examples');
    check(done.status === 0 && done.output.length > 0, 'the examples make a file');
    check(done.outputName === 'base-with-cds.ccf', `output name ${done.outputName}`);
    check(done.memoryReport.startsWith('Wrote base-with-cds.ccf: '), `memory report ${done.memoryReport}`);
    check(done.preview.startsWith('{"title":"base-with-cds.ccf"'), 'the preview data');

    const bad = compareWithTool(module, Buffer.from('1~Blue Harbour~BH~Tides\n5~Grey Owls\n'), ccf,
                                'a bad disc line');
    check(bad.status === 1 && bad.output.length === 0 && bad.preview === '', 'a bad line fails');

    const kinds = [
      [ccf, 'base.ccf', 'ccf'],
      [fs.readFileSync(path.join(source, 'examples/base.csf')), 'base.csf', 'csf'],
      [discList, 'cdlist.txt', 'disc-list'],
    ];
    for (const [bytes, name, kind] of kinds) {
      const description = module.describe(new Uint8Array(bytes), name);
      check(description.kind === kind, `${name} described as ${description.kind}`);
      check(description.models.length > 10, `${name}: the models`);
    }
    const ccfDescription = module.describe(new Uint8Array(ccf), 'base.ccf');
    check(ccfDescription.model !== '' && ccfDescription.models[0] === ccfDescription.model,
          `base.ccf is for ${ccfDescription.model}, first of ${ccfDescription.models}`);
    if (failures > 0) process.exit(1);
    console.log(`The module's cdlist job gives what ${tool} gives`);
  })
  .catch((error) => {
    console.error(`The module failed: ${error}`);
    process.exit(1);
  });
