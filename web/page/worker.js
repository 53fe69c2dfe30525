// The page's worker: holds the WebAssembly module and runs its jobs, so that the page stays
// responsive however long a job takes. Its script follows the module's glue (loadCarousix) and
// the zip library (fflate) in one text. The page talks to it in messages:
//
//   page -> worker  {type: 'load', module: WebAssembly.Module}
//                   {id, type: 'describe', bytes, name}
//                   {id, type: 'run', steps: [{request, fromPrevious, download}, ...]}
//   worker -> page  {type: 'ready'} | {type: 'broken', text}
//                   {id, type: 'progress', text}
//                   {id, type: 'described', description}
//                   {id, type: 'done', results: [<result>, ...], downloads: [{name, bytes}, ...]}
//
// A run's requests go to the module one after the other, and stop at the first that fails; a
// step with fromPrevious is given the output of the step before as its configuration. A step's
// download is its output ('file'), or its output and the pictures it made as one .zip file
// ('zip'). A failure of the module itself (its memory exhausted, an exception) ends the run as
// the command line ends, with an ERROR line and status 1, and the page starts a fresh worker.
'use strict';

{
  const OUT_OF_MEMORY = 'ERROR: Out of memory';
  const WARM_UP_RUNS = 3;
  let carousix = null;
  let running = null;

  const isOutOfMemory = (error) => error instanceof RangeError ||
      /out of memory|memory access out of bounds|Cannot enlarge memory|allocation failed/i
          .test(String(error?.message ?? error));

  function load(compiled) {
    const settings = {
      print: () => {},
      printErr: () => {},
      onProgress: (text) => {
        if (running !== null) postMessage({id: running, type: 'progress', text: String(text)});
      },
      instantiateWasm: (imports, receive) => {
        WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled),
                                                        (error) => broken(error));
        return {};
      },
    };
    loadCarousix(settings).then((loaded) => {
      carousix = loaded;
      warmUp();
      postMessage({type: 'ready'});
    }, broken);
  }

  // The module's code is compiled as it is first run, and made fast once it has run a while:
  // the shipped example (carousixWarmUp, put before this script with the glue) compiled and
  // given its discs a few times, before the page's first job, makes that job as fast as the
  // next.
  function warmUp() {
    const encode = (text) => new TextEncoder().encode(text);
    const {csf, discs} = self.carousixWarmUp;
    const compiled = carousix.run({command: 'compile', configuration: encode(csf),
                                   configurationName: 'base.csf', pictures: []});
    for (let i = 0; i < WARM_UP_RUNS && compiled.status === 0; i++) {
      carousix.run({command: 'cdlist', discList: encode(discs), discListName: 'cdlist.txt',
                    configuration: own(compiled.output), configurationName: 'base.ccf',
                    pictures: []});
    }
  }

  function broken(error) {
    postMessage({type: 'broken', text: isOutOfMemory(error) ? OUT_OF_MEMORY :
                                                              `ERROR: ${error?.message ?? error}`});
  }

  // Bytes of their own: what the module returns may view its memory, which must neither travel
  // whole nor be handed over.
  const own = (bytes) => new Uint8Array(bytes);
  const stem = (name) => name.replace(/\.[^./]*$/, '');

  // The zip of a result: its output, then the pictures it made, each under the name the output
  // gives it in its folder (BMP/...). The pictures it was given are left out: they are the
  // user's own, beside the file already.
  function zipOf(result) {
    const files = {[result.outputName]: own(result.output)};
    for (const picture of result.pictures) files[picture.name] = own(picture.bytes);
    return fflate.zipSync(files, {level: 6, mtime: '1980-01-01T00:00:00'});
  }

  // What the page shows of a result: all but its bytes.
  const report = ({status, messages, outputName, memoryReport, preview}) =>
    ({status, messages: messages.map(({stream, text}) => ({stream, text})), outputName,
      memoryReport, preview});

  // The steps of a run, one command each, the next given the output of the one before when it
  // says so; the run stops at the first that fails.
  function run(id, steps) {
    running = id;
    const results = [];
    const downloads = [];
    let previous = null;
    try {
      for (const {request, fromPrevious, download} of steps) {
        const given = fromPrevious ?
            {...request, configuration: previous.output, configurationName: previous.outputName,
             pictures: [...request.pictures, ...previous.pictures]} : request;
        const result = carousix.run(given);
        results.push(report(result));
        if (result.status !== 0) break;
        if (download && result.output.length > 0) {
          downloads.push(download === 'zip' ?
              {name: `${stem(result.outputName)}.zip`, bytes: zipOf(result)} :
              {name: result.outputName, bytes: own(result.output)});
        }
        previous = result;
      }
    } catch (error) {
      const text = isOutOfMemory(error) ? OUT_OF_MEMORY : `ERROR: ${error?.message ?? error}`;
      results.push({status: 1, messages: [{stream: 'err', text}], outputName: '', memoryReport: '',
                    preview: '', failed: true});
    } finally {
      running = null;
    }
    postMessage({id, type: 'done', results, downloads},
                downloads.map((download) => download.bytes.buffer));
  }

  self.onmessage = ({data: message}) => {
    switch (message.type) {
      case 'load':
        load(message.module);
        break;
      case 'describe':
        try {
          postMessage({id: message.id, type: 'described',
                       description: carousix.describe(message.bytes, message.name)});
        } catch (error) {
          const text = isOutOfMemory(error) ? OUT_OF_MEMORY : `ERROR: ${error?.message ?? error}`;
          postMessage({id: message.id, type: 'described', description: {
            kind: 'unknown', model: '', models: [], message: text, failed: true}});
        }
        break;
      case 'run':
        run(message.id, message.steps);
        break;
      default:
        break;
    }
  };
}
