// Carousix preview: draws the panels of a Pronto configuration at the remote's 240 x 220 and
// plays the buttons' Action() blocks, logging every step. The data is the configuration's
// statement tree as carousix-preview wrote it; every text from it reaches the page through
// textContent or a data- attribute, never as markup.
'use strict';

(() => {
  const GRAYS = {black: '#000000', darkgray: '#505050', lightgray: '#b0b0b0', white: '#ffffff'};
  const HARD_KEYS = ['Left', 'Right', 'Chan+', 'Chan-'];
  // The device Carousix generates; its first panel is the one shown when the address names none.
  const GENERATED_DEVICE = 'CD List';
  const DEFAULT_FONT = 8;
  const MAX_ALIAS_DEPTH = 16;
  const MAX_DELAY_MS = 10000;
  const MAX_LOG_ENTRIES = 400;

  const data = JSON.parse(document.getElementById('carousix-data').textContent);
  const pictures = data.pictures || {};
  // The embedded picture of a name, or null when carousix-preview could not read the file.
  const pictureUri = (name) => {
    const uri = Object.hasOwn(pictures, name) ? pictures[name] : null;
    return typeof uri === 'string' && uri.startsWith('data:image/') ? uri : null;
  };

  // ---- Reading the statements ----

  // Only A to Z fold, as in the remote's own name comparisons.
  const fold = (text) => String(text).replace(/[A-Z]/g, (c) => c.toLowerCase());
  const sameName = (a, b) => fold(a) === fold(b);
  const gray = (word) => GRAYS[fold(String(word ?? '').trim())] ?? null;
  const unquote = (text) => {
    const t = text.trim();
    return t.length >= 2 && t.startsWith('"') && t.endsWith('"') ? t.slice(1, -1) : t;
  };

  // "Name(arguments) anything": the name and the arguments, split at the commas outside double
  // quotes, quotes removed. A quote closes only before a comma or ")", so a name may hold one.
  function parseStatement(text) {
    const open = /^\s*([^\s(]+)\s*\(/.exec(text);
    if (!open) return {name: text.trim(), key: fold(text.trim()), args: []};
    const args = [];
    let current = '';
    let quoted = false;
    let inQuotes = false;
    for (let i = open[0].length; i < text.length; i++) {
      const c = text[i];
      if (inQuotes) {
        if (c === '"' && /^\s*(,|\)|$)/.test(text.slice(i + 1))) {
          inQuotes = false;
        } else {
          current += c;
        }
      } else if (c === '"' && !quoted && current.trim() === '') {
        inQuotes = quoted = true;
        current = '';
      } else if (c === ',' || c === ')') {
        args.push(quoted ? current : current.trim());
        if (c === ')' && args.length === 1 && args[0] === '' && !quoted) args.length = 0;
        current = '';
        quoted = false;
        if (c === ')') break;
      } else {
        current += c;
      }
    }
    return {name: open[1], key: fold(open[1]), args};
  }

  // The label may hold commas and quotes: the numbers are taken from the right.
  const FRAME_HEADER = /^\s*frame\s*\((.*),\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*\)/i;
  const BUTTON_HEADER =
      /^\s*button\s*\((.*),\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*\)/i;

  // Font, colour and background statements of a panel or an element; false for any other.
  function applyLook(look, statement) {
    const [first, second] = statement.args;
    switch (statement.key) {
      case 'font': {
        const size = Number.parseInt(first, 10);
        look.font = Number.isNaN(size) ? null : size;
        return true;
      }
      case 'backcolor':
        look.backColor = gray(first);
        return true;
      case 'textcolor':
        look.textColor = gray(first);
        return true;
      case 'activeunselectedcolor':
        look.background = gray(first);
        look.buttonText = gray(second);
        return true;
      default:
        return false;
    }
  }

  function readElement(node) {
    let kind = 'button';
    let header = BUTTON_HEADER.exec(node.text);
    if (!header) {
      kind = 'frame';
      header = FRAME_HEADER.exec(node.text);
    }
    if (!header) return null;
    const [x, y, width, height] = header.slice(2, 6).map(Number);
    const label = unquote(header[1]);
    const element = {
      kind, label, x, y, width, height,
      number: kind === 'button' ? Number(header[6]) : null,
      names: [label, node.button].filter((name) => typeof name === 'string'),
      picture: null, actions: null, font: null, textColor: null, background: null,
      buttonText: null,
    };
    for (const child of node.children || []) {
      const statement = parseStatement(child.text);
      if (statement.key === 'action') {
        element.actions = child.children || [];
      } else if (child.pictures && child.pictures.length > 0) {
        if (element.picture === null) element.picture = child.pictures[0];
      } else {
        applyLook(element, statement);
      }
    }
    return element;
  }

  function readPanel(node, device) {
    const panel = {
      name: node.panel, device, elements: [],
      font: null, backColor: null, textColor: null, background: null, buttonText: null,
    };
    for (const child of node.children || []) {
      const element = readElement(child);
      if (element) {
        panel.elements.push(element);
      } else {
        applyLook(panel, parseStatement(child.text));
      }
    }
    return panel;
  }

  // A device's panels, and its hard keys: the statements of the device with a block of their
  // own that are not panels (Left("CD") { ... }, Chan+() { ... }).
  function readDevice(node) {
    const device = {name: node.device, panels: [], keys: []};
    for (const child of node.children || []) {
      if (typeof child.panel === 'string') {
        device.panels.push(readPanel(child, device));
      } else if (child.children) {
        const statement = parseStatement(child.text);
        device.keys.push({name: statement.name, label: statement.args[0] ?? '',
                          actions: child.children});
      }
    }
    return device;
  }

  const root = data.root;
  const devices = (root ? [root, ...(root.children || [])] : [])
      .filter((node) => typeof node.device === 'string')
      .map(readDevice);

  // ---- The page ----

  const make = (tag, className, text) => {
    const element = document.createElement(tag);
    if (className) element.className = className;
    if (text !== undefined) element.textContent = text;
    return element;
  };
  const px = (value) => `${value}px`;

  const ui = {};
  function buildPage() {
    document.title = `${data.title} – Carousix preview`;
    const header = make('header', 'page-header');
    header.append(make('h1', '', 'Carousix preview'), make('p', 'file-name', data.title));
    const nav = make('nav', 'devices');
    nav.setAttribute('aria-label', 'Devices');
    nav.append(make('h2', '', 'Devices'));
    ui.deviceList = make('ul', 'device-list');
    nav.append(ui.deviceList, missingPictureNotice());

    const remote = make('section', 'remote');
    remote.setAttribute('aria-label', 'Remote');
    ui.where = make('h2', 'where');
    ui.deviceName = make('span', 'device-name');
    ui.panelName = make('span', 'panel-name');
    ui.position = make('span', 'position');
    ui.where.append(ui.deviceName, make('span', 'separator', ' › '), ui.panelName, ui.position);
    ui.screen = make('div', 'screen');
    ui.screen.id = 'screen';
    const bezel = make('div', 'bezel');
    const frame = make('div', 'screen-frame');
    frame.append(ui.screen);
    ui.keys = make('div', 'keys');
    bezel.append(frame, ui.keys);
    ui.note = make('p', 'note');
    remote.append(ui.where, bezel, ui.note);

    const logSection = make('section', 'action-log');
    logSection.setAttribute('aria-label', 'Action log');
    const logHeader = make('div', 'log-header');
    const clear = make('button', 'clear-log', 'Clear');
    clear.type = 'button';
    clear.addEventListener('click', () => ui.log.replaceChildren());
    logHeader.append(make('h2', '', 'Action log'), clear);
    ui.log = make('ol', 'log');
    ui.log.id = 'log';
    logSection.append(logHeader, ui.log);

    const layout = make('main', 'layout');
    layout.append(nav, remote, logSection);
    document.body.append(header, layout);
  }

  function missingPictureNotice() {
    const missing = Object.keys(pictures).filter((name) => !pictureUri(name)).sort();
    const notice = make('section', 'missing-pictures');
    if (missing.length === 0) return notice;
    notice.append(make('h2', '', 'Missing pictures'),
                  make('p', '', 'Shown as striped boxes. Place them beside the CSF file:'));
    const list = make('ul');
    for (const name of missing) list.append(make('li', '', name));
    notice.append(list);
    return notice;
  }

  function hashFor(device, panel) {
    const hash = `#device=${encodeURIComponent(device.name)}`;
    return panel ? `${hash}&panel=${encodeURIComponent(panel.name)}` : hash;
  }

  function renderDeviceList() {
    ui.deviceList.replaceChildren();
    for (const device of devices) {
      const item = make('li', device === state.device ? 'device current' : 'device');
      const open = make('button', 'device-button', device.name);
      open.type = 'button';
      open.dataset.device = device.name;
      open.addEventListener('click', () => show(device, 0));
      item.append(open);
      if (device === state.device && device.panels.length > 0) {
        const panels = make('ol', 'panel-list');
        device.panels.forEach((panel, index) => {
          const link = make('a', index === state.panelIndex ? 'current' : '', panel.name);
          link.href = hashFor(device, panel);
          const entry = make('li');
          entry.append(link);
          panels.append(entry);
        });
        item.append(panels);
      }
      ui.deviceList.append(item);
    }
  }

  function textColourOf(element, panel) {
    if (element.kind === 'button') {
      return element.buttonText ?? element.textColor ?? panel.buttonText ?? panel.textColor ??
          GRAYS.black;
    }
    return element.textColor ?? panel.textColor ?? GRAYS.black;
  }

  function renderElement(element, panel) {
    const isButton = element.kind === 'button';
    const box = make(isButton ? 'button' : 'div', `element ${element.kind}`);
    Object.assign(box.style, {left: px(element.x), top: px(element.y),
                              width: px(element.width), height: px(element.height)});
    Object.assign(box.dataset, {x: element.x, y: element.y, label: element.label});
    if (element.picture !== null) {
      const uri = pictureUri(element.picture);
      if (uri) {
        const image = make('img');
        image.alt = '';
        image.draggable = false;
        image.src = uri;
        box.append(image);
      } else {
        box.classList.add('missing');
        box.dataset.missing = element.picture;
        box.title = `Missing picture: ${element.picture}`;
      }
    } else if (isButton) {
      box.classList.add('plain');
      box.style.backgroundColor = element.background ?? panel.background ?? GRAYS.lightgray;
    }
    const font = element.font ?? panel.font ?? DEFAULT_FONT;
    if (font > 0 && element.label !== '') {
      const label = make('span', 'label', element.label);
      // Font(n) is the height of the remote's font in pixels: about the size of the capitals
      // and descenders of a CSS font two pixels larger.
      label.style.fontSize = px(font + 2);
      label.style.color = textColourOf(element, panel);
      box.append(label);
    }
    if (isButton) {
      box.type = 'button';
      box.dataset.number = element.number;
      box.setAttribute('aria-label', element.label || `Button ${element.number}`);
      box.addEventListener('click', () => enqueue(() => pressButton(element, panel)));
    }
    return box;
  }

  function renderKeys(device) {
    ui.keys.replaceChildren();
    const others = device ? device.keys.filter(
        (key) => !HARD_KEYS.some((name) => sameName(name, key.name))) : [];
    const slots = HARD_KEYS.map((name) => ({
      name, key: device?.keys.find((key) => sameName(key.name, name)) ?? null}));
    for (const slot of [...slots, ...others.map((key) => ({name: key.name, key}))]) {
      const button = make('button', 'key');
      button.type = 'button';
      button.dataset.key = slot.name;
      // A key without a label of its own, such as Chan+(), shows its name instead.
      const label = slot.key?.label ?? '';
      button.append(make('span', 'key-name', label === '' ? '' : slot.name),
                    make('span', 'key-label', label === '' ? slot.name : label));
      if (slot.key) {
        const {key} = slot;
        button.addEventListener('click', () => enqueue(() => pressKey(key, device)));
      } else {
        button.disabled = true;
        button.title = 'Not defined for this device';
      }
      ui.keys.append(button);
    }
  }

  // ---- Navigation ----

  const state = {device: null, panelIndex: 0};
  const currentPanel = () => state.device?.panels[state.panelIndex] ?? null;

  function show(device, panelIndex, updateAddress = true) {
    state.device = device;
    state.panelIndex = panelIndex;
    const panel = currentPanel();
    ui.screen.replaceChildren();
    ui.screen.style.backgroundColor = panel?.backColor ?? GRAYS.white;
    if (panel) {
      for (const element of panel.elements) ui.screen.append(renderElement(element, panel));
    } else {
      ui.screen.append(make('p', 'empty-screen', device ? 'This device has no panels.' :
                                                           'No Device statements found.'));
    }
    ui.deviceName.textContent = device?.name ?? '';
    ui.panelName.textContent = panel?.name ?? '';
    ui.position.textContent = panel ? ` (${panelIndex + 1} of ${device.panels.length})` : '';
    document.body.dataset.device = device?.name ?? '';
    document.body.dataset.panel = panel?.name ?? '';
    renderKeys(device);
    renderDeviceList();
    if (updateAddress && device && location.hash !== hashFor(device, panel)) {
      history.pushState(null, '', hashFor(device, panel));
    }
  }

  const findDevice = (name, context) =>
    sameName(name, 'this') ? context : devices.find((device) => sameName(device.name, name));
  const findPanelIndex = (device, name) =>
    device.panels.findIndex((panel) => sameName(panel.name, name));

  function showAddressedPanel() {
    const params = new URLSearchParams(location.hash.slice(1));
    const deviceName = params.get('device');
    if (deviceName === null) return false;
    const device = devices.find((candidate) => sameName(candidate.name, deviceName));
    if (!device) {
      ui.note.textContent = `The address names a device "${deviceName}" that is not here.`;
      return false;
    }
    const panelName = params.get('panel');
    let index = panelName === null ? 0 : findPanelIndex(device, panelName);
    if (index < 0) {
      ui.note.textContent = `The address names a panel "${panelName}" that ${device.name} lacks.`;
      index = 0;
    }
    show(device, index, false);
    return true;
  }

  function showDefault() {
    const device = devices.find((candidate) => sameName(candidate.name, GENERATED_DEVICE)) ??
        devices.find((candidate) => candidate.panels.length > 0) ?? devices[0] ?? null;
    show(device, 0, false);
  }

  // ---- Playing actions ----

  // One press at a time: a press during a Delay waits for the running one to finish.
  let queue = Promise.resolve();
  let running = 0;
  function enqueue(job) {
    running++;
    document.body.dataset.busy = 'true';
    queue = queue.then(job)
                .catch((error) => log(0, 'error', `Stopped: ${error}`))
                .finally(() => {
                  if (--running === 0) delete document.body.dataset.busy;
                });
  }

  function log(depth, kind, text, details = {}) {
    const item = make('li', `step ${kind}`, text);
    item.dataset.kind = kind;
    item.style.setProperty('--depth', depth);
    for (const [key, value] of Object.entries(details)) item.dataset[key] = value;
    ui.log.append(item);
    while (ui.log.childElementCount > MAX_LOG_ENTRIES) ui.log.firstElementChild.remove();
    ui.log.scrollTop = ui.log.scrollHeight;
  }

  const describeButton = (element) =>
    element.label === '' ? `button ${element.number}` : `button "${element.label}"`;

  async function pressButton(element, panel) {
    log(0, 'press', `Pressed ${describeButton(element)} on ${panel.device.name} › ${panel.name}`,
        {button: element.label, number: element.number});
    if (element.actions === null) {
      log(1, 'note', 'No Action() block: the button does nothing.');
      return;
    }
    await runActions(element.actions, panel.device, 1, 0);
  }

  async function pressKey(key, device) {
    const label = key.label === '' ? '' : ` "${key.label}"`;
    log(0, 'press', `Pressed hard key ${key.name}${label} of ${device.name}`, {key: key.name});
    await runActions(key.actions, device, 1, 0);
  }

  async function runActions(nodes, device, depth, aliasDepth) {
    for (const node of nodes) {
      const statement = parseStatement(node.text);
      switch (statement.key) {
        case 'jumpdevicepanel':
          jump(statement.args, device, depth);
          break;
        case 'aliasdevicebutton':
          await replayAlias(statement.args, device, depth, aliasDepth);
          break;
        case 'delay':
          await delay(statement.args, depth);
          break;
        case 'scrollup':
          scroll(-1, 'ScrollUp', depth);
          break;
        case 'scrolldown':
          scroll(1, 'ScrollDown', depth);
          break;
        case 'ir':
          log(depth, 'ir', `IR ${shorten(statement.args[0] ?? '', 40)}`);
          break;
        default:
          log(depth, 'other', `${node.text} (not emulated)`);
      }
    }
  }

  const shorten = (text, length) => text.length > length ? `${text.slice(0, length)}…` : text;

  function jump([deviceName = '', panelName = ''], context, depth) {
    const device = findDevice(deviceName, context);
    const index = device ? findPanelIndex(device, panelName) : -1;
    if (index < 0) {
      log(depth, 'error', `JumpDevicePanel: no panel "${panelName}" in device "${deviceName}"`);
      return;
    }
    log(depth, 'jump', `JumpDevicePanel → ${device.name} › ${device.panels[index].name}`,
        {device: device.name, panel: device.panels[index].name});
    show(device, index);
  }

  function findAliasTarget(device, panelName, buttonName, number) {
    const panel = device.panels.find((candidate) => sameName(candidate.name, panelName));
    const isButton = (element) => element.kind === 'button';
    const named = panel?.elements.find(
        (element) => isButton(element) && element.names.some((name) => sameName(name, buttonName)));
    if (named) return {panel, element: named};
    for (const candidate of device.panels) {
      const numbered = candidate.elements.find(
          (element) => isButton(element) && element.number === number);
      if (numbered) return {panel: candidate, element: numbered};
    }
    return null;
  }

  async function replayAlias([deviceName = '', panelName = '', buttonName = '', number = ''],
                             context, depth, aliasDepth) {
    const device = findDevice(deviceName, context);
    const target = device ? findAliasTarget(device, panelName, buttonName, Number(number)) : null;
    if (!target) {
      log(depth, 'error', `AliasDeviceButton: no button "${buttonName}" in ${deviceName} › ${panelName}`);
      return;
    }
    log(depth, 'alias', `AliasDeviceButton → ${device.name} › ${target.panel.name} › ` +
        `${target.element.label} (button ${target.element.number})`,
        {device: device.name, panel: target.panel.name, button: target.element.label});
    if (aliasDepth >= MAX_ALIAS_DEPTH) {
      log(depth + 1, 'error', `Aliases nested more than ${MAX_ALIAS_DEPTH} deep: stopped.`);
    } else if (target.element.actions === null) {
      log(depth + 1, 'note', 'No Action() block: nothing to replay.');
    } else {
      await runActions(target.element.actions, device, depth + 1, aliasDepth + 1);
    }
  }

  async function delay([milliseconds = ''], depth) {
    const wanted = Number.parseInt(milliseconds, 10);
    const wait = Number.isNaN(wanted) ? 0 : Math.min(Math.max(wanted, 0), MAX_DELAY_MS);
    log(depth, 'delay', `Delay ${wait} ms`, {ms: wait});
    await new Promise((resolve) => setTimeout(resolve, wait));
  }

  // Chan+ and Chan- step through the panels of the device shown, in the order of the file.
  function scroll(step, name, depth) {
    const device = state.device;
    const next = state.panelIndex + step;
    if (!device || next < 0 || next >= device.panels.length) {
      log(depth, 'scroll', `${name}: no ${step < 0 ? 'earlier' : 'later'} panel`);
      return;
    }
    log(depth, 'scroll', `${name} → ${device.panels[next].name}`,
        {device: device.name, panel: device.panels[next].name});
    show(device, next);
  }

  buildPage();
  if (!showAddressedPanel()) showDefault();
  window.addEventListener('hashchange', () => {
    ui.note.textContent = '';
    showAddressedPanel();
  });
})();
