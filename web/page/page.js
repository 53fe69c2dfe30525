// Carousix in the browser: the disc list and the configuration chosen or dropped, the job run by
// the WebAssembly module in a worker, its lines shown as the command line prints them, the result
// drawn by the preview's own script (drawCarousixPreview) and offered for download. The files are
// read here and go nowhere: the page makes no request at all. Every text from a file reaches the
// page through textContent or an attribute setter, never as markup.
// The page's own script follows the glue of the remote's link module in one element: strict mode
// is asked for here, where it covers this script alone.
(() => {
  'use strict';

  const WORKER_POLICY = 'carousix-worker';
  const GENERATED_DEVICE = 'CD List';
  // The progress line that ends the reading of the disc list.
  const LIST_READ = 'CD list read';
  const OUT_OF_MEMORY = 'ERROR: Out of memory';
  // The module's memory ends at 2 GiB: a file larger than that can never be read into it.
  const MAX_FILE_BYTES = 2 ** 31;
  const CONFIGURATION = /\.(ccf|csf)$/i;
  const PICTURE = /\.bmp$/i;

  const $ = (id) => document.getElementById(id);
  const make = (tag, className, text) => {
    const element = document.createElement(tag);
    if (className) element.className = className;
    if (text !== undefined) element.textContent = text;
    return element;
  };
  const setState = (state) => {
    document.body.dataset.state = state;
  };
  const stem = (name) => name.replace(/\.[^./]*$/, '');
  const baseName = (path) => path.slice(path.lastIndexOf('/') + 1);
  // "28,088 bytes", grouped as the command line groups it. Not with toLocaleString: the browser
  // loads its locale data at the first call, which took a run's drawing 16 ms.
  const bytesText = (count) => `${String(count).replace(/\B(?=(\d{3})+$)/g, ',')} bytes`;

  const ui = {
    form: $('inputs'), run: $('run'), cancel: $('cancel'), what: $('what'), model: $('model'),
    force: $('force'), lossy: $('lossy'), ignoreCrc: $('ignore-crc'), encoding: $('encoding'),
    memoryTitle: $('memory-title'),
    report: $('report'), progress: $('progress'), console: $('console'), memory: $('memory'),
    downloads: $('downloads'), resultSection: $('result-section'), resultName: $('result-name'),
    result: $('result'),
    noSerial: $('no-serial'), serial: $('serial'), send: $('send'), sendCancel: $('send-cancel'),
    sendWhat: $('send-what'), sendForce: $('send-force'), sendReboot: $('send-reboot'),
    sendConsole: $('send-console'), sendDownloads: $('send-downloads'),
  };

  // ---- The worker, and the module inside it ----

  // The worker's script is the page's own text, given to it as a blob: address that the page's
  // one Trusted Types policy admits, and nothing else.
  const workerAddress = URL.createObjectURL(
      new Blob([$('carousix-worker').textContent], {type: 'text/javascript'}));
  const workerPolicy = self.trustedTypes?.createPolicy(WORKER_POLICY, {
    createScriptURL: (address) => {
      if (address !== workerAddress) throw new TypeError(`Not the page's worker: ${address}`);
      return address;
    },
  });

  function decodeBase64(text) {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }
  // Compiled once; every worker, a fresh one after a Cancel too, instantiates the same module.
  const compiled = WebAssembly.compile(decodeBase64($('carousix-wasm').textContent));

  const engine = {worker: null, ready: false, broken: null, calls: new Map(), nextId: 1};

  function startWorker() {
    const worker = new Worker(workerPolicy ? workerPolicy.createScriptURL(workerAddress) :
                                             workerAddress);
    engine.worker = worker;
    engine.ready = false;
    worker.onmessage = ({data: message}) => {
      if (worker !== engine.worker) return;
      if (message.type === 'ready') {
        engine.ready = true;
        for (const [id, call] of engine.calls) worker.postMessage({...call.message, id});
        if (document.body.dataset.state === 'loading') {
          performance.mark('carousix-ready');
          setState('ready');
        }
        updateAction();
        return;
      }
      if (message.type === 'broken') {
        engine.broken = message.text;
        finishAll(message.text);
        updateAction();
        return;
      }
      const call = engine.calls.get(message.id);
      if (!call) return;
      if (message.type === 'progress') {
        call.onProgress?.(message.text);
      } else {
        engine.calls.delete(message.id);
        call.resolve(message);
      }
    };
    // The worker itself failed (its memory exhausted beyond what the module reports): the calls
    // under way end with the command line's message and a fresh worker takes over.
    // One that fails before it is ready would fail again: the page says so and stops there.
    worker.onerror = (event) => {
      event.preventDefault();
      if (worker !== engine.worker) return;
      const text = /memory/i.test(event.message ?? '') ? OUT_OF_MEMORY :
          `ERROR: ${event.message || 'the page\'s worker stopped'}`;
      if (engine.ready) {
        restartWorker(text);
      } else {
        engine.broken = text;
        finishAll(text);
        setState('broken');
        updateAction();
      }
    };
    compiled.then((module) => worker.postMessage({type: 'load', module}),
                  (error) => {
                    engine.broken = `ERROR: ${error.message}`;
                    finishAll(engine.broken);
                    updateAction();
                  });
  }

  // Ends every run under way with `text`; questions about files are asked again of the next
  // worker, or answered with `text` when there is none.
  function finishAll(text, keepQuestions = false) {
    for (const [id, call] of engine.calls) {
      if (keepQuestions && call.message.type === 'describe') continue;
      engine.calls.delete(id);
      call.resolve(call.message.type === 'describe' ?
          {type: 'described', description: {kind: 'unknown', model: '', models: [], message: text}} :
          {type: 'done', results: [{status: 1, messages: [{stream: 'err', text}], outputName: '',
                                    memoryReport: '', preview: '', failed: true}],
           downloads: [], stopped: text});
    }
  }

  function restartWorker(text) {
    engine.worker?.terminate();
    finishAll(text, true);
    startWorker();
  }

  function call(message, onProgress) {
    return new Promise((resolve) => {
      if (engine.broken) {
        engine.calls.set(0, {message, resolve});
        finishAll(engine.broken);
        return;
      }
      const id = engine.nextId++;
      engine.calls.set(id, {message, resolve, onProgress});
      if (engine.ready) engine.worker.postMessage({...message, id});
    });
  }

  // ---- The two inputs ----

  const inputs = {list: null, configuration: null};
  const slots = {
    list: {input: $('list-file'), drop: $('list-drop'), chosen: $('list-chosen'),
           name: $('list-name'), kind: $('list-kind'), remove: $('list-remove'),
           messages: $('list-messages'), section: $('list-input'), version: 0, refused: false},
    configuration: {input: $('configuration-file'), folder: $('configuration-folder'),
                    drop: $('configuration-drop'), chosen: $('configuration-chosen'),
                    name: $('configuration-name'), kind: $('configuration-kind'),
                    remove: $('configuration-remove'), messages: $('configuration-messages'),
                    section: $('configuration-input'), version: 0, refused: false},
  };

  const KIND_NAMES = {
    'ccf': 'the remote\'s CCF file', 'csf': 'a CSF configuration', 'table': 'a table of discs',
    'disc-list': 'a disc list', 'unknown': 'not a file Carousix reads',
  };

  // The lines shown beside a file: its own problems, as the command line words them.
  function showMessages(which, lines) {
    const slot = slots[which];
    slot.messages.replaceChildren(...lines.map((text) => {
      const item = make('li', /^ERROR/.test(text) ? 'error' : /^WARNING/.test(text) ? 'warning' : 'note',
                        text);
      return item;
    }));
    slot.section.classList.toggle('has-error', lines.some((text) => /^ERROR/.test(text)));
  }

  function showChosen(which, name, kind) {
    const slot = slots[which];
    slot.chosen.hidden = name === null;
    slot.name.textContent = name ?? '';
    slot.kind.textContent = kind ?? '';
  }

  function clearInput(which) {
    const slot = slots[which];
    slot.version++;
    slot.refused = false;
    inputs[which] = null;
    lastCcf = null;
    slot.input.value = '';
    if (slot.folder) slot.folder.value = '';
    showChosen(which, null);
    showMessages(which, []);
    if (which === 'configuration') fillModels(null);
    updateAction();
    updateSend();
  }

  // The bytes of a file, or the command line's message when it cannot be had.
  async function readFile(file, name) {
    if (file.size > MAX_FILE_BYTES) return {problem: OUT_OF_MEMORY};
    try {
      return {bytes: new Uint8Array(await file.arrayBuffer())};
    } catch (error) {
      return {problem: error instanceof RangeError ? OUT_OF_MEMORY :
          `ERROR: Cannot read from ${name}: ${error.message || 'the browser could not read it'}`};
    }
  }

  async function chooseList(files) {
    const slot = slots.list;
    const version = ++slot.version;
    if (files.length === 0) return;
    lastCcf = null;
    slot.refused = false;
    const file = files[0];
    const notes = files.length > 1 ?
        [`Only one disc list is used: ${file.name}, not ${files.slice(1).map((f) => f.name).join(', ')}`] : [];
    inputs.list = null;
    showChosen('list', file.name, 'reading…');
    showMessages('list', notes);
    updateAction();
    const read = await readFile(file, file.name);
    if (version !== slot.version) return;
    if (read.problem) {
      showChosen('list', file.name, '');
      showMessages('list', [...notes, read.problem]);
      slot.refused = true;
      updateAction();
      return;
    }
    const {description} = await call({type: 'describe', bytes: read.bytes, name: file.name});
    if (version !== slot.version) return;
    // A file of another kind is given to the job all the same, which refuses it as the command
    // line does, with the command to use instead.
    showChosen('list', file.name, KIND_NAMES[description.kind] ?? '');
    const problem = description.message;
    showMessages('list', problem ? [...notes, problem] : notes);
    slot.refused = Boolean(problem);
    inputs.list = problem ? null : {name: file.name, bytes: read.bytes, description};
    updateAction();
  }

  // The files of a folder dropped on the page, with their paths inside it.
  async function filesOfEntry(entry, folder, found) {
    if (entry.isFile) {
      const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
      found.push({path: folder + file.name, file});
      return;
    }
    const reader = entry.createReader();
    for (;;) {
      const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
      if (batch.length === 0) break;
      for (const child of batch) await filesOfEntry(child, `${folder}${entry.name}/`, found);
    }
  }

  async function droppedFiles(transfer) {
    const entries = [...transfer.items].map((item) => item.webkitGetAsEntry?.()).filter(Boolean);
    if (entries.length === 0) return [...transfer.files].map((file) => ({path: file.name, file}));
    const found = [];
    for (const entry of entries) await filesOfEntry(entry, '', found);
    return found;
  }

  // The configuration among the files chosen, and its pictures named as the configuration's
  // folder sees them ("BMP/Icons.bmp" for a folder's Home/BMP/Icons.bmp beside Home/home.csf).
  function pickConfiguration(chosen) {
    const candidates = chosen.filter(({path}) => CONFIGURATION.test(path));
    const others = chosen.filter(({path}) => !CONFIGURATION.test(path) && !PICTURE.test(path));
    if (candidates.length === 0 && others.length === 1) candidates.push(others[0]);
    if (candidates.length !== 1) {
      const names = candidates.map(({path}) => path).join(', ');
      return {problem: candidates.length === 0 ?
          'ERROR: No configuration among the files chosen: choose the .ccf file, or the .csf file with its pictures' :
          `ERROR: Several configurations among the files chosen (${names}): choose one`};
    }
    const [main] = candidates;
    const folder = main.path.slice(0, main.path.lastIndexOf('/') + 1);
    const pictures = chosen.filter((entry) => entry !== main && PICTURE.test(entry.path))
                         .map(({path, file}) => ({
                           name: path.startsWith(folder) ? path.slice(folder.length) : path, file}));
    return {main, pictures};
  }

  // Pictures chosen as loose files, without their folder, are offered both beside the CSF file
  // and in its BMP folder, where the editor keeps them.
  function picturesForJob(pictures) {
    const names = new Set(pictures.map(({name}) => name.toLowerCase()));
    const loose = pictures.filter(({name}) => !name.includes('/') &&
                                              !names.has(`bmp/${name.toLowerCase()}`));
    return [...pictures, ...loose.map(({name, bytes}) => ({name: `BMP/${name}`, bytes}))];
  }

  async function chooseConfiguration(chosen) {
    const slot = slots.configuration;
    const version = ++slot.version;
    if (chosen.length === 0) return;
    lastCcf = null;
    slot.refused = false;
    inputs.configuration = null;
    fillModels(null);
    const picked = pickConfiguration(chosen);
    if (picked.problem) {
      showChosen('configuration', chosen.length === 1 ? baseName(chosen[0].path) :
                                                        `${chosen.length} files`, '');
      showMessages('configuration', [picked.problem]);
      slot.refused = true;
      updateAction();
      return;
    }
    const name = baseName(picked.main.path);
    const withPictures = picked.pictures.length === 0 ? '' :
        ` with ${picked.pictures.length} picture${picked.pictures.length === 1 ? '' : 's'}`;
    showChosen('configuration', name, 'reading…');
    showMessages('configuration', []);
    updateAction();
    const read = await readFile(picked.main.file, name);
    const pictures = [];
    const problems = read.problem ? [read.problem] : [];
    for (const picture of picked.pictures) {
      const bytes = await readFile(picture.file, picture.name);
      if (bytes.problem) {
        problems.push(bytes.problem === OUT_OF_MEMORY ? OUT_OF_MEMORY : bytes.problem);
      } else {
        pictures.push({name: picture.name, bytes: bytes.bytes});
      }
    }
    if (version !== slot.version) return;
    if (problems.length > 0) {
      showChosen('configuration', name, '');
      showMessages('configuration', problems);
      slot.refused = true;
      updateAction();
      return;
    }
    const {description} = await call({type: 'describe', bytes: read.bytes, name});
    if (version !== slot.version) return;
    const kind = KIND_NAMES[description.kind] ?? '';
    const problem = description.message;
    showChosen('configuration', name, problem ? kind : `${kind}${withPictures}`);
    showMessages('configuration', problem ? [problem] : []);
    slot.refused = Boolean(problem);
    if (!problem) {
      inputs.configuration = {name, bytes: read.bytes, description, pictures: picturesForJob(pictures)};
      fillModels(description);
    }
    updateAction();
    updateSend();
  }

  function fillModels(description) {
    ui.model.replaceChildren();
    const models = description?.models ?? [];
    if (models.length === 0) {
      ui.model.append(make('option', '', description ? '(not known)' : '(choose a configuration)'));
      ui.model.value = '';
      ui.model.disabled = true;
      return;
    }
    // A file that names no model is made for the tools' default one, as without --model.
    if (!description.model) ui.model.append(make('option', '', 'the file names none: the default'));
    for (const model of models) {
      const option = make('option', '', model === description.model ? `${model} (the file's own)` : model);
      option.value = model;
      ui.model.append(option);
    }
    ui.model.value = description.model;
    ui.model.disabled = false;
  }

  // ---- What the button does ----

  // The commands a run gives the module, as the command line would be given them, and the
  // button's words for it.
  function plan() {
    const {list, configuration} = inputs;
    const refused = Object.entries(slots).find(([, slot]) => slot.refused);
    if (refused) {
      return {label: 'Add my discs', why: refused[0] === 'list' ?
          'Your disc list cannot be used: choose another, or remove it.' :
          'Your configuration cannot be used: choose another.'};
    }
    if (!configuration) {
      return {label: 'Add my discs', why: list ? 'Choose your configuration too.' :
                                                 'Choose your disc list and your configuration.'};
    }
    const own = configuration.description.model;
    const model = ui.model.value === own ? '' : ui.model.value;
    const forModel = ui.model.value ? ` for a ${ui.model.value}` : '';
    const force = ui.force.checked;
    const lossy = ui.lossy.checked;
    const ignoreCrc = ui.ignoreCrc.checked;
    const encoding = ui.encoding.value;
    const base = {configuration: configuration.bytes, configurationName: configuration.name,
                  pictures: configuration.pictures, model, force, ignoreCrc, lossy, encoding};
    // The options as the command line takes them: a compile's, and a reader's of a CCF file.
    const optionWords = `${model ? ` --model ${model}` : ''}${force ? ' --force' : ''}` +
        `${encoding ? ` --encoding ${encoding}` : ''}${lossy ? ' --lossy' : ''}`;
    const readWords = ignoreCrc ? ' --ignore-crc' : '';
    // Anything but a CSF file goes to the CCF reader, which says what is wrong with it.
    const isCcf = configuration.description.kind !== 'csf';
    if (list) {
      const job = {...base, discList: list.bytes, discListName: list.name};
      if (isCcf) {
        return {label: 'Add my discs', why: `Adds your discs to ${configuration.name}${forModel}.`,
                start: GENERATED_DEVICE,
                steps: [{request: {...job, command: 'cdlist'}, download: 'file',
                         words: `carousix-ccf cdlist${readWords}${optionWords} ${list.name} ${configuration.name}`}]};
      }
      return {label: 'Add my discs', why: `Adds your discs to ${configuration.name}, then compiles it${forModel}.`,
              start: GENERATED_DEVICE,
              steps: [{request: {...job, command: 'carousix'}, download: 'zip',
                       words: `carousix ${list.name} ${configuration.name}`},
                      {request: {...base, command: 'compile'}, fromPrevious: true, download: 'file',
                       words: `carousix-ccf compile${optionWords}`}]};
    }
    if (isCcf) {
      return {label: 'Show it and decompile it', why: `Draws ${configuration.name} and decompiles it into a .csf file and its pictures.`,
              start: null,
              steps: [{request: {...base, command: 'preview'}, words: `carousix-preview${readWords} ${configuration.name}`},
                      {request: {...base, command: 'decompile'}, download: 'zip',
                       words: `carousix-ccf decompile${readWords} ${configuration.name}`}]};
    }
    return {label: 'Show it and compile it', why: `Draws ${configuration.name} and compiles it${forModel}.`,
            start: null,
            steps: [{request: {...base, command: 'preview'}, words: `carousix-preview ${configuration.name}`},
                    {request: {...base, command: 'compile'}, download: 'file',
                     words: `carousix-ccf compile${optionWords} ${configuration.name}`}]};
  }

  let running = null;

  function updateAction() {
    const next = plan();
    ui.run.textContent = next.label;
    const reading = Object.values(slots).some((slot) => slot.kind.textContent === 'reading…');
    ui.run.disabled = !next.steps || reading || !engine.ready || engine.broken !== null;
    if (running) return;
    ui.what.textContent = engine.broken ? `The page cannot work here: ${engine.broken}` :
        !engine.ready ? 'Starting…' : next.why;
  }

  // ---- A run ----

  function clearReport() {
    lastCcf = null;
    updateSend();
    for (const link of ui.downloads.querySelectorAll('a')) URL.revokeObjectURL(link.href);
    ui.downloads.replaceChildren();
    ui.console.replaceChildren();
    ui.memory.hidden = true;
    ui.memoryTitle.hidden = true;
    ui.memory.textContent = '';
    ui.resultSection.hidden = true;
    ui.result.replaceChildren();
  }

  function consoleLine(text, className, stream = null) {
    const line = make('span', className, text);
    if (stream) line.dataset.stream = stream;
    ui.console.append(line, '\n');
  }

  const lineClass = ({stream, text}) => (/^ERROR/.test(text) ? 'error' :
      /^WARNING/.test(text) ? 'warning' : stream === 'err' ? 'advice' : 'out');

  // The problems of a run, each beside the file it names first: an ERROR or WARNING line with the
  // lines of advice after it. One that names neither file concerns the disc list while the list
  // is read (until "CD list read"), and the configuration after.
  function problemsByFile(messages) {
    const byFile = {list: [], configuration: []};
    const names = [['list', inputs.list?.name], ['configuration', inputs.configuration?.name]]
                      .filter(([, name]) => name);
    let group = null;
    let listRead = !inputs.list;
    const close = () => {
      if (!group) return;
      const whole = group.join('\n');
      let which = listRead ? 'configuration' : 'list';
      let at = Infinity;
      for (const [key, name] of names) {
        const found = whole.indexOf(name);
        if (found >= 0 && found < at) [which, at] = [key, found];
      }
      byFile[which].push(...group);
      group = null;
    };
    for (const message of messages) {
      if (/^(ERROR|WARNING)/.test(message.text)) {
        close();
        group = [message.text];
      } else if (message.stream === 'err' && group) {
        group.push(message.text);
      } else {
        close();
        if (message.stream === 'out' && message.text === LIST_READ) listRead = true;
      }
    }
    close();
    return byFile;
  }

  function addDownload(download, note) {
    const link = make('a', 'download', `Download ${download.name}`);
    link.href = URL.createObjectURL(new Blob([download.bytes], {type: 'application/octet-stream'}));
    link.download = download.name;
    link.dataset.name = download.name;
    ui.downloads.append(link, make('span', 'download-note', ` ${bytesText(download.bytes.length)}${note}`));
  }

  async function startRun(event) {
    event?.preventDefault();
    const job = plan();
    if (!job.steps || ui.run.disabled) return;
    if (running) restartWorker('Replaced by a new run.');
    const token = {};
    running = token;
    performance.clearMarks('carousix-run');
    performance.mark('carousix-run');
    setState('running');
    clearReport();
    for (const which of Object.keys(slots)) {
      if (inputs[which]) showMessages(which, []);
    }
    ui.report.hidden = false;
    ui.progress.hidden = false;
    ui.progress.removeAttribute('value');
    ui.cancel.hidden = false;
    ui.what.textContent = 'Working…';
    consoleLine(`$ ${job.steps[0].words}`, 'command');
    const answer = await call({type: 'run', steps: job.steps.map(({request, fromPrevious, download}) =>
        ({request, fromPrevious: Boolean(fromPrevious), download: download ?? null}))},
    (text) => {
      if (running !== token) return;
      consoleLine(text, 'out', 'out');
    });
    if (running !== token) return;
    running = null;
    performance.mark('carousix-answer');
    showRun(job, answer);
  }

  function showRun(job, answer) {
    ui.progress.hidden = true;
    ui.cancel.hidden = true;
    ui.console.replaceChildren();
    const allMessages = [];
    answer.results.forEach((result, index) => {
      if (job.steps[index]) consoleLine(`$ ${job.steps[index].words}`, 'command');
      for (const message of result.messages) {
        consoleLine(message.text, lineClass(message), message.stream);
        allMessages.push(message);
      }
    });
    const byFile = problemsByFile(allMessages);
    for (const which of Object.keys(slots)) {
      if (inputs[which]) showMessages(which, byFile[which]);
    }
    const memory = answer.results.map((result) => result.memoryReport).filter(Boolean).at(-1);
    if (memory) {
      ui.memory.textContent = memory;
      ui.memory.hidden = false;
      ui.memoryTitle.hidden = false;
    }
    for (const download of answer.downloads ?? []) {
      addDownload(download, download.name.endsWith('.zip') ? ', the .csf file and its pictures' : '');
    }
    lastCcf = (answer.downloads ?? []).findLast((download) => /\.ccf$/i.test(download.name)) ?? null;
    const preview = answer.results.map((result) => result.preview).find(Boolean);
    if (preview) drawResult(preview, job.start, answer.results.at(-1));
    const failed = answer.results.some((result) => result.status !== 0);
    if (answer.results.some((result) => result.failed) && !answer.stopped) {
      restartWorker(OUT_OF_MEMORY);
    }
    // The whole run, and its part in the worker (the module's job and the messages to and fro).
    performance.mark('carousix-done');
    performance.measure('carousix-job', 'carousix-run', 'carousix-done');
    performance.measure('carousix-worker', 'carousix-run', 'carousix-answer');
    ui.what.textContent = answer.stopped ?? (failed ? 'Stopped: see the messages.' : 'Done.');
    setState(failed || answer.stopped ? 'failed' : 'done');
    updateAction();
    updateSend();
  }

  function drawResult(preview, start, last) {
    ui.resultSection.hidden = false;
    ui.resultName.textContent = last.outputName || inputs.configuration?.name || '';
    try {
      drawCarousixPreview(ui.result, preview, {start});
    } catch (error) {
      ui.result.replaceChildren(make('p', 'error', `ERROR: The result could not be drawn: ${error.message}`));
    }
  }

  function cancelRun() {
    if (!running) return;
    running = null;
    restartWorker('Cancelled.');
    ui.progress.hidden = true;
    ui.cancel.hidden = true;
    consoleLine('Cancelled.', 'advice');
    ui.what.textContent = 'Cancelled.';
    setState('ready');
    updateAction();
  }

  // ---- Sending to the remote ----

  // carousix-ccf send's own steps, run by the remote's link module here in the page (Web Serial
  // lives here, not in a worker) on the port the user chooses: its reads and writes are this
  // script's, over the port's streams. The module's messages name the port as the command line
  // shown above them does: PORT.
  const PORT_NAME = 'PORT';
  const LINE_SETTINGS = {baudRate: 115200, dataBits: 8, parity: 'none', stopBits: 1};
  const SEND_STOPPED = 'Stopped: see the messages.';
  let lastCcf = null;
  let sending = null;
  let linkModule = null;

  // The file a send takes: the last run's .ccf download, else the .ccf file chosen.
  function sendable() {
    if (lastCcf) return lastCcf;
    const {configuration} = inputs;
    return configuration?.description.kind === 'ccf' ? configuration : null;
  }

  function updateSend() {
    if (!navigator.serial || sending) return;
    const file = sendable();
    ui.send.disabled = !file;
    ui.sendWhat.textContent = file ? `Sends ${file.name} to the remote.` :
        'Choose a .ccf file, or make one, to send it.';
  }

  function loadLinkModule() {
    linkModule ??= WebAssembly.compile(decodeBase64($('carousix-link-wasm').textContent))
        .then((module) => loadCarousixLink({
          instantiateWasm(imports, done) {
            WebAssembly.instantiate(module, imports).then((instance) => done(instance));
            return {};
          },
          print() {},
          printErr() {},
        }));
    return linkModule;
  }

  // The port's bytes as the module reads them: whatever has arrived, else a wait of at most
  // `timeout` ms that data, a failure of the port or a Cancel ends.
  function serialLine(port, session) {
    const reader = port.readable.getReader();
    const writer = port.writable.getWriter();
    const queue = [];
    let failed = null;
    let wake = null;
    const wakeUp = () => {
      const waiting = wake;
      wake = null;
      waiting?.();
    };
    session.wakeUp = wakeUp;
    const pumped = (async () => {
      try {
        for (;;) {
          const {value, done} = await reader.read();
          if (done) break;
          if (value?.length) queue.push(value);
          wakeUp();
        }
        failed ??= 'the port was closed';
      } catch (error) {
        failed ??= error?.message || 'the port failed';
      }
      wakeUp();
    })();
    const take = (size) => {
      const first = queue[0];
      if (first.length <= size) return queue.shift();
      queue[0] = first.subarray(size);
      return first.subarray(0, size);
    };
    return {
      async read(size, timeout) {
        const deadline = performance.now() + timeout;
        for (;;) {
          if (session.stop) return {stopped: true};
          if (queue.length > 0) return {bytes: take(size)};
          if (failed) return {failed};
          const left = deadline - performance.now();
          if (left <= 0) return {};
          await new Promise((resolve) => {
            wake = resolve;
            setTimeout(resolve, left);
          });
        }
      },
      async write(bytes) {
        try {
          await writer.write(bytes);
          return '';
        } catch (error) {
          return error?.message || 'the port failed';
        }
      },
      discardInput() {
        queue.length = 0;
      },
      stopRequested: () => session.stop,
      async close() {
        failed ??= 'the port was closed';
        try {
          await reader.cancel();
          await pumped;
          reader.releaseLock();
          await writer.close();
          writer.releaseLock();
          await port.close();
        } catch {
          // The port is gone already (unplugged): nothing is left to close.
        }
      },
    };
  }

  function sendLine(text, stream) {
    const line = make('span', lineClass({stream, text}), text);
    line.dataset.stream = stream;
    ui.sendConsole.append(line, '\n');
  }

  function offerBackup(name, bytes) {
    const link = make('a', 'download', `Download ${name}`);
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    link.download = name;
    link.dataset.name = name;
    ui.sendDownloads.append(link, make('span', 'download-note',
                                       ` ${bytesText(bytes.length)}, what the remote held`));
    link.click();
  }

  // The module's run of the send: the file's bytes in its memory, the names and options.
  async function runSend(link, file, options) {
    const at = link._malloc(Math.max(file.bytes.length, 1));
    link.HEAPU8.set(file.bytes, at);
    try {
      return await link.ccall('carousix_send', 'number',
                              ['number', 'number', 'string', 'string', 'number', 'number', 'number'],
                              [at, file.bytes.length, file.name, PORT_NAME, options.force,
                               options.reboot, options.ignoreCrc], {async: true});
    } finally {
      link._free(at);
    }
  }

  async function startSend() {
    const file = sendable();
    if (!file || sending) return;
    let port;
    try {
      port = await navigator.serial.requestPort();
    } catch {
      ui.sendWhat.textContent = 'No port was chosen: nothing was sent.';
      return;
    }
    const session = {stop: false, wakeUp: null};
    sending = session;
    document.body.dataset.send = 'sending';
    const options = {force: ui.sendForce.checked ? 1 : 0, reboot: ui.sendReboot.checked ? 1 : 0,
                     ignoreCrc: ui.ignoreCrc.checked ? 1 : 0};
    ui.send.disabled = true;
    ui.sendCancel.hidden = false;
    ui.sendWhat.textContent = `Sending ${file.name}…`;
    for (const link of ui.sendDownloads.querySelectorAll('a')) URL.revokeObjectURL(link.href);
    ui.sendDownloads.replaceChildren();
    ui.sendConsole.replaceChildren();
    ui.sendConsole.hidden = false;
    const words = `${options.force ? ' --force' : ''}${options.reboot ? ' --reboot' : ''}` +
        `${options.ignoreCrc ? ' --ignore-crc' : ''}`;
    ui.sendConsole.append(make('span', 'command', `$ carousix-ccf send${words} ${PORT_NAME} ${file.name}`), '\n');
    let status = 1;
    try {
      await port.open(LINE_SETTINGS);
    } catch (error) {
      sendLine(`ERROR: Cannot open the serial port ${PORT_NAME} (${error?.message || 'refused'})`, 'err');
      port = null;
    }
    if (port) {
      const line = serialLine(port, session);
      try {
        const link = await loadLinkModule();
        link.serial = line;
        link.onLine = (text, problem) => {
          for (const each of text.replace(/\n$/, '').split('\n')) sendLine(each, problem ? 'err' : 'out');
        };
        link.onBackup = offerBackup;
        status = await runSend(link, file, options);
      } catch (error) {
        // The module ended itself (its memory exhausted): the next send starts a fresh one.
        linkModule = null;
        sendLine(/memory|alloc/i.test(error?.message ?? '') ? OUT_OF_MEMORY :
                 `ERROR: ${error?.message || 'the link to the remote stopped'}`, 'err');
      }
      await line.close();
    }
    sending = null;
    ui.sendCancel.hidden = true;
    updateSend();
    ui.sendWhat.textContent = status === 0 ? 'Sent.' : SEND_STOPPED;
    document.body.dataset.send = status === 0 ? 'done' : 'failed';
  }

  // Cancel is Ctrl-C: the module sees the stop at its next read, or between two blocks of a
  // transfer, and tells the remote.
  function cancelSend() {
    if (!sending) return;
    sending.stop = true;
    sending.wakeUp?.();
  }

  if (navigator.serial) {
    ui.serial.hidden = false;
    ui.send.addEventListener('click', startSend);
    ui.sendCancel.addEventListener('click', cancelSend);
  } else {
    ui.noSerial.hidden = false;
  }

  // ---- Wiring ----

  function dropZone(zone, take) {
    zone.addEventListener('dragover', (event) => {
      event.preventDefault();
      zone.classList.add('dragging');
    });
    zone.addEventListener('dragleave', () => zone.classList.remove('dragging'));
    zone.addEventListener('drop', async (event) => {
      event.preventDefault();
      event.stopPropagation();
      zone.classList.remove('dragging');
      take(await droppedFiles(event.dataTransfer));
    });
  }

  const listed = (files) => [...files].map((file) => ({path: file.webkitRelativePath || file.name, file}));
  slots.list.input.addEventListener('change', () => chooseList([...slots.list.input.files]));
  slots.configuration.input.addEventListener('change',
      () => chooseConfiguration(listed(slots.configuration.input.files)));
  slots.configuration.folder.addEventListener('change',
      () => chooseConfiguration(listed(slots.configuration.folder.files)));
  dropZone(slots.list.drop, (found) => chooseList(found.map(({file}) => file)));
  dropZone(slots.configuration.drop, chooseConfiguration);
  for (const which of Object.keys(slots)) {
    slots[which].remove.addEventListener('click', () => clearInput(which));
  }
  // A file dropped beside the two places is not opened by the browser in place of the page.
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', (event) => event.preventDefault());
  ui.model.addEventListener('change', updateAction);
  for (const option of [ui.force, ui.lossy, ui.ignoreCrc, ui.encoding]) {
    option.addEventListener('change', updateAction);
  }
  ui.form.addEventListener('submit', startRun);
  ui.cancel.addEventListener('click', cancelRun);

  setState('loading');
  startWorker();
  updateAction();
})();
