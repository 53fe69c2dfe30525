// Writes a stand-in of the page's WebAssembly module (glue and an empty module) for trying the
// page before the module's job exists: describe() tells a file by its name and first bytes, and
// run() answers every command with fixed lines, the configuration given back as the output and
// the preview data given here.
//
//   node make.mjs <preview data file> <out folder>
import fs from 'node:fs';
import path from 'node:path';

const [dataFile, out] = process.argv.slice(2);
const data = fs.readFileSync(dataFile, 'utf8');
const glue = `var loadCarousix = (settings) => new Promise((resolve) => {
  settings.instantiateWasm({}, () => {});
  const DATA = ${JSON.stringify(data)};
  const kindOf = (bytes, name) => bytes[0] === 0x40 || /\\.ccf$/i.test(name) ? 'ccf' :
      /\\.csf$/i.test(name) ? 'csf' : /\\.txt$/i.test(name) ? 'disc-list' : 'unknown';
  resolve({
    describe: (bytes, name) => ({kind: kindOf(bytes, name), model: /\\.c[cs]f$/i.test(name) ? 'RAV2000' : '',
                                 models: ['RAV2000', 'TSU2000', 'RC5000i'],
                                 message: kindOf(bytes, name) === 'unknown' ? 'ERROR: ' + name + ' is not a file carousix reads' : ''}),
    run: (request) => {
      for (const line of ['CD list read', 'Base CSF read']) settings.onProgress(line);
      if (new TextDecoder().decode(request.discList ?? new Uint8Array(0)).includes('bad')) {
        return {status: 1, messages: [{stream: 'out', text: 'CD list read'},
                {stream: 'err', text: 'ERROR: ' + request.discListName + ': line 2: bad'}],
                output: new Uint8Array(0), outputName: '', pictures: [], memoryReport: '', preview: ''};
      }
      const name = request.configurationName.replace(/\\.[^.]*$/, '') +
          (request.command === 'decompile' || request.command === 'carousix' ? '.csf' : '-with-cds.ccf');
      return {status: 0, messages: [{stream: 'out', text: 'CD list read'}, {stream: 'out', text: 'Completed.'}],
              output: request.configuration, outputName: name,
              pictures: [{name: 'BMP/x.bmp', bytes: new Uint8Array([66, 77])}],
              memoryReport: 'Wrote ' + name + ': 1 bytes', preview: DATA};
    },
  });
});
`;
fs.mkdirSync(out, {recursive: true});
fs.writeFileSync(path.join(out, 'carousix_web.js'), glue);
fs.writeFileSync(path.join(out, 'carousix_web.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]));
