// Carousix preview: draws the panels of a Pronto configuration at the remote's 240 x 220 and
// plays the buttons' actions, logging every step. The data is what carousix-preview writes: a
// head line (devices, panel names, hard keys, pictures) and one line per panel, parsed when the
// panel is first shown, with every jump and alias already resolved. Every text from it reaches
// the page through textContent or an attribute setter, never as markup; the page's content
// policy refuses markup made from strings outright.
//
// A preview page holds its data in the element carousix-data and is drawn whole, its address
// naming the panel shown. Another page draws a configuration into one of its own elements with
// drawCarousixPreview(root, data, {start: device name}): the panel list then works by clicks,
// the address is left alone, and the view opens on the first panel of the named device.
'use strict';

// Draws the configuration of `data` into `root` and returns nothing; `root` holds the state of
// what is shown in its data attributes (device, panel, and busy while a press plays).
function drawCarousixPreview(root, data, {page = false, start = null} = {}) {
  const GRAYS = ['#000000', '#505050', '#b0b0b0', '#ffffff'];
  const BLACK = GRAYS[0];
  const WHITE = GRAYS[3];
  const LIGHT_GRAY = GRAYS[2];
  const HARD_KEYS = ['Left', 'Right', 'Chan+', 'Chan-'];
  // The device Carousix generates; its first panel is the one shown when the address names none
  // and the configuration has no home panel, where the remote itself starts.
  const GENERATED_DEVICE = 'CD List';
  // The remote's three lists of devices, in the order the page lists them; the device list is
  // the one whose devices have no "list" of their own.
  const DEVICE_LISTS = [['home', 'Home'], [null, 'Devices'], ['macros', 'Macros']];
  const PANEL_WIDTH = 240;
  const DEFAULT_FONT = 8;
  const MAX_ALIAS_DEPTH = 16;
  const MAX_DELAY_MS = 10000;
  const MAX_LOG_ENTRIES = 400;
  const CODE_WORDS_SHOWN = 6;
  const PANEL_GROUP = 200;

  const lines = data.split('\n');
  const head = JSON.parse(lines[0]);
  const pictures = head.pictures.map(([name, uri, problem]) => ({
    name, problem, uri: typeof uri === 'string' && uri.startsWith('data:image/') ? uri : null}));

  // Only A to Z fold, as in the remote's own name comparisons.
  const fold = (text) => String(text).replace(/[A-Z]/g, (c) => c.toLowerCase());
  const sameName = (a, b) => fold(a) === fold(b);
  const gray = (level) => GRAYS[level] ?? null;

  // ---- The configuration ----

  let nextLine = 1;
  const devices = head.devices.map((entry, index) => {
    const device = {index, name: entry.name, panelNames: entry.panels, firstLine: nextLine,
                    panels: new Array(entry.panels.length), list: null, links: null,
                    group: entry.list ?? null};
    nextLine += entry.panels.length;
    device.keys = entry.keys.map(([name, label, actions]) => ({name, label, actions}));
    return device;
  });

  const readLook = (look, values = []) => {
    [look.font, look.backColor, look.textColor, look.background, look.buttonText] =
        [0, 1, 2, 3, 4].map((i) => values[i] ?? null);
    return look;
  };

  // The panel's elements, read from its line when it is first needed.
  function panelOf(device, index) {
    if (!device.panels[index]) {
      const [look, elements] = JSON.parse(lines[device.firstLine + index]);
      const panel = readLook({name: device.panelNames[index], device, index}, look);
      panel.elements = elements.map((values) => readLook({
        kind: values[0] === 1 ? 'button' : 'frame',
        x: values[1], y: values[2], width: values[3], height: values[4], label: values[5],
        number: values[6] ?? null, actions: values[7] ?? null, picture: values[8] ?? null,
      }, values.slice(9)));
      device.panels[index] = panel;
    }
    return device.panels[index];
  }

  const findDevice = (name) => devices.find((device) => sameName(device.name, name));
  const findPanelIndex = (device, name) =>
    device.panelNames.findIndex((panelName) => sameName(panelName, name));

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
    const header = make('header', 'page-header');
    if (page) {
      document.title = `${head.title} – Carousix preview`;
      header.append(make('h1', '', 'Carousix preview'), make('p', 'file-name', head.title));
    }
    const nav = make('nav', 'devices');
    nav.setAttribute('aria-label', 'Devices');
    for (const [group, title] of DEVICE_LISTS) {
      const members = devices.filter((device) => device.group === group);
      // The device list is named even when empty, unless the other lists have devices.
      if (members.length === 0 && (group !== null || devices.length > 0)) continue;
      const list = make('ul', 'device-list');
      list.dataset.list = group ?? 'devices';
      for (const device of members) list.append(deviceEntry(device));
      nav.append(make('h2', '', title), list);
    }
    nav.append(missingPictureNotice());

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

    const layout = make(page ? 'main' : 'div', 'layout');
    layout.append(nav, remote, logSection);
    if (page) {
      root.append(header, layout);
    } else {
      root.replaceChildren(layout);
    }
  }

  function deviceEntry(device) {
    device.item = make('li', 'device');
    const open = make('button', 'device-button', device.name);
    open.type = 'button';
    open.dataset.device = device.name;
    open.addEventListener('click', () => show(device, 0));
    device.item.append(open);
    return device.item;
  }

  // The device's list of panels, made the first time the device is shown and kept. A device of
  // thousands of panels gets them in groups of PANEL_GROUP, each filled when it is first opened,
  // so that the page never lays out more links than anyone looks at.
  function panelList(device) {
    if (device.list) return;
    const count = device.panelNames.length;
    device.links = new Array(count);
    device.groups = [];
    if (count <= PANEL_GROUP) {
      device.groups.push({item: null, toggle: null, list: null, start: 0, end: count});
      fillGroup(device, 0);
      device.list = device.groups[0].list;
    } else {
      device.list = make('ol', 'panel-groups');
      for (let start = 0; start < count; start += PANEL_GROUP) {
        const end = Math.min(count, start + PANEL_GROUP);
        const item = make('li', 'panel-group');
        const toggle = make('button', 'group-name',
                            `${device.panelNames[start]} – ${device.panelNames[end - 1]}`);
        toggle.type = 'button';
        toggle.setAttribute('aria-expanded', 'false');
        const index = device.groups.length;
        toggle.addEventListener('click',
                                () => openGroup(device, index, !group.list || group.list.hidden));
        item.append(toggle);
        const group = {item, toggle, list: null, start, end};
        device.groups.push(group);
        device.list.append(item);
      }
    }
    device.item.append(device.list);
  }

  function fillGroup(device, index) {
    const group = device.groups[index];
    if (group.list) return;
    group.list = make('ol', 'panel-list');
    for (let panel = group.start; panel < group.end; panel++) {
      const link = make('a', '', device.panelNames[panel]);
      link.href = hashFor(device, panel);
      if (!page) {
        link.addEventListener('click', (event) => {
          event.preventDefault();
          show(device, panel);
        });
      }
      const entry = make('li');
      entry.append(link);
      group.list.append(entry);
      device.links[panel] = link;
    }
    group.item?.append(group.list);
  }

  // Opens a group of a long list (its links made on first use) or closes it again.
  function openGroup(device, index, open) {
    const group = device.groups[index];
    if (open) fillGroup(device, index);
    if (!group.toggle) return;
    group.list.hidden = !open;
    group.toggle.setAttribute('aria-expanded', String(open));
  }

  // The link of a panel, its group opened.
  function panelLink(device, panel) {
    panelList(device);
    openGroup(device, Math.floor(panel / PANEL_GROUP), true);
    return device.links[panel];
  }

  function missingPictureNotice() {
    const missing = pictures.filter((picture) => !picture.uri)
                        .sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
    const notice = make('section', 'missing-pictures');
    if (missing.length === 0) return notice;
    notice.append(make('h2', '', 'Missing pictures'),
                  make('p', '', 'Shown as striped boxes. Place them beside the CSF file:'));
    const list = make('ul');
    for (const picture of missing) {
      const item = make('li', '', picture.name);
      item.title = `${picture.name} ${picture.problem ?? 'is missing'}`;
      list.append(item);
    }
    notice.append(list);
    return notice;
  }

  function hashFor(device, panelIndex) {
    const hash = `#device=${encodeURIComponent(device.name)}`;
    const name = device.panelNames[panelIndex];
    return name === undefined ? hash : `${hash}&panel=${encodeURIComponent(name)}`;
  }

  function textColourOf(element, panel) {
    const level = element.kind === 'button' ?
        element.buttonText ?? element.textColor ?? panel.buttonText ?? panel.textColor :
        element.textColor ?? panel.textColor;
    return gray(level) ?? BLACK;
  }

  function renderElement(element, panel) {
    const isButton = element.kind === 'button';
    const box = make(isButton ? 'button' : 'div', `element ${element.kind}`);
    Object.assign(box.style, {left: px(element.x), top: px(element.y),
                              width: px(element.width), height: px(element.height)});
    Object.assign(box.dataset, {x: element.x, y: element.y, label: element.label});
    if (element.picture !== null) {
      const picture = pictures[element.picture];
      if (picture?.uri) {
        const image = make('img');
        image.alt = '';
        image.draggable = false;
        image.src = picture.uri;
        box.append(image);
      } else {
        box.classList.add('missing');
        box.dataset.missing = picture?.name ?? '';
        box.title = `Missing picture: ${picture?.name ?? ''}`;
      }
    } else if (isButton) {
      box.classList.add('plain');
      box.style.backgroundColor = gray(element.background ?? panel.background) ?? LIGHT_GRAY;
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

  const state = {device: null, panelIndex: 0, keysOf: undefined, link: null};
  const currentPanel = () => {
    const device = state.device;
    return device && state.panelIndex < device.panelNames.length ?
        panelOf(device, state.panelIndex) : null;
  };

  function show(device, panelIndex, updateAddress = true) {
    state.device = device;
    state.panelIndex = panelIndex;
    const panel = currentPanel();
    const boxes = panel ? panel.elements.map((element) => renderElement(element, panel)) :
        [make('p', 'empty-screen', device ? 'This device has no panels.' :
                                            'No Device statements found.')];
    ui.screen.replaceChildren(...boxes);
    ui.screen.style.backgroundColor = gray(panel?.backColor) ?? WHITE;
    ui.deviceName.textContent = device?.name ?? '';
    ui.panelName.textContent = panel?.name ?? '';
    ui.position.textContent = panel ? ` (${panelIndex + 1} of ${device.panelNames.length})` : '';
    root.dataset.device = device?.name ?? '';
    root.dataset.panel = panel?.name ?? '';
    if (state.keysOf !== device) {
      renderKeys(device);
      state.keysOf = device;
    }
    markCurrent(device, panelIndex);
    if (page && updateAddress && device && location.hash !== hashFor(device, panelIndex)) {
      history.pushState(null, '', hashFor(device, panelIndex));
    }
  }

  // Marks the device and panel shown in the list; only the two entries that change are touched.
  function markCurrent(device, panelIndex) {
    for (const other of devices) {
      const current = other === device;
      other.item.classList.toggle('current', current);
      other.list?.classList.toggle('folded', !current);
    }
    state.link?.classList.remove('current');
    state.link = null;
    if (device && device.panelNames.length > 0) {
      state.link = panelLink(device, panelIndex);
      state.link.classList.add('current');
    }
  }

  function showAddressedPanel() {
    const params = new URLSearchParams(location.hash.slice(1));
    const deviceName = params.get('device');
    if (deviceName === null) return false;
    const device = findDevice(deviceName);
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
    if (head.home) {
      show(devices[head.home[0]], head.home[1], false);
      return;
    }
    const device = findDevice(GENERATED_DEVICE) ??
        devices.find((candidate) => candidate.panelNames.length > 0) ?? devices[0] ?? null;
    show(device, 0, false);
  }

  // ---- Playing actions ----

  // One press at a time: a press during a Delay waits for the running one to finish.
  let queue = Promise.resolve();
  let running = 0;
  function enqueue(job) {
    running++;
    root.dataset.busy = 'true';
    queue = queue.then(job)
                .catch((error) => {
                  console.error(error);
                  log(0, 'error', `Stopped: ${error}`);
                })
                .finally(() => {
                  if (--running === 0) delete root.dataset.busy;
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
    return item;
  }

  const aliasTarget = ([, device, panel, element]) => {
    const targetPanel = panelOf(devices[device], panel);
    return {panel: targetPanel, element: targetPanel.elements[element]};
  };

  // The disc a button plays, when its action replays the changer's Disc button, digit buttons
  // and Enter button, as the buttons of the generated disc pages do.
  function discNumber(element) {
    const names = (element.actions ?? []).filter((action) => action[0] === 'a')
                      .map((action) => aliasTarget(action).element.label);
    if (names.length < 3 || !sameName(names[0], 'Disc') || !sameName(names.at(-1), 'Enter')) {
      return null;
    }
    const digits = names.slice(1, -1);
    return digits.every((name) => /^[0-9]$/.test(name)) ? digits.join('') : null;
  }

  // The text drawn beside an unlabelled button: the strip it touches, level with its top when
  // the strip is to its right and with its bottom when to its left, as the list pages draw them.
  function stripBeside(element, panel) {
    const strips = panel.elements.filter((other) => other.kind === 'frame' && other.label !== '' &&
        other.y < element.y + element.height && element.y < other.y + other.height);
    const right = strips.find((strip) => strip.x === element.x + element.width &&
                                         strip.y === element.y);
    const left = strips.find((strip) => strip.x + strip.width === element.x &&
                                        strip.y + strip.height === element.y + element.height);
    return (right ?? left)?.label ?? null;
  }

  // The heading row above an element: the nearest full-width element higher up.
  function headingAbove(element, panel) {
    let heading = null;
    for (const other of panel.elements) {
      if (other.width >= PANEL_WIDTH && other.y + other.height <= element.y &&
          (!heading || other.y > heading.y)) {
        heading = other;
      }
    }
    return heading;
  }

  // What a press does in the user's terms: "Disc 240: OK Computer by Radiohead", "Radiohead",
  // or the button's own label or number.
  function describePress(element, panel) {
    const disc = discNumber(element);
    const strip = element.label === '' ? stripBeside(element, panel) : null;
    if (disc !== null) {
      const artist = headingAbove(element, panel)?.label ?? '';
      const title = strip === null ? '' : `: ${strip}`;
      return {text: `Disc ${disc}${title}${artist === '' ? '' : ` by ${artist}`}`, disc};
    }
    const name = element.label !== '' ? `"${element.label}"` : strip !== null ? `"${strip}"` :
        `button ${element.number}`;
    return {text: `Pressed ${name} on ${panel.device.name} › ${panel.name}`};
  }

  async function pressButton(element, panel) {
    const press = describePress(element, panel);
    const details = {button: element.label, number: element.number};
    if (press.disc !== undefined) details.disc = press.disc;
    log(0, 'press', press.text, details);
    if (element.actions === null) {
      log(1, 'note', 'No Action() block: the button does nothing.');
      return;
    }
    await runActions(element.actions, 1, 0);
  }

  async function pressKey(key, device) {
    const label = key.label === '' ? '' : ` "${key.label}"`;
    log(0, 'press', `Pressed hard key ${key.name}${label} of ${device.name}`, {key: key.name});
    await runActions(key.actions, 1, 0);
  }

  async function runActions(actions, depth, aliasDepth) {
    for (const action of actions) {
      switch (action[0]) {
        case 'j':
          jump(devices[action[1]], action[2], depth);
          break;
        case 'a':
          await replayAlias(action, depth, aliasDepth);
          break;
        case 'x': {
          const kind = /^\s*alias/i.test(action[1]) ? 'alias' : 'jump';
          log(depth, 'error', `Broken ${kind}: ${action[2]}`, {statement: action[1]});
          break;
        }
        case 'w':
          await delay(action[1], depth);
          break;
        case 'u':
          scroll(-1, 'ScrollUp', depth);
          break;
        case 'n':
          scroll(1, 'ScrollDown', depth);
          break;
        case 'i':
          log(depth, 'ir', `IR ${shortCode(action[1])}`).title = action[1];
          break;
        default:
          log(depth, 'other', `${action[1]} (not emulated)`);
      }
    }
  }

  // A learnt code by its first words and its length: "0000 006D 0000 0022 0157 00AC … (24 words)".
  function shortCode(code) {
    const words = code.trim().split(/\s+/).filter((word) => word !== '');
    if (words.length <= CODE_WORDS_SHOWN) return words.join(' ');
    return `${words.slice(0, CODE_WORDS_SHOWN).join(' ')} … (${words.length} words)`;
  }

  function jump(device, panelIndex, depth) {
    const name = device.panelNames[panelIndex];
    log(depth, 'jump', `JumpDevicePanel → ${device.name} › ${name}`,
        {device: device.name, panel: name});
    show(device, panelIndex);
  }

  async function replayAlias(action, depth, aliasDepth) {
    const {panel, element} = aliasTarget(action);
    const device = panel.device;
    const name = element.label === '' ? `button ${element.number}` :
        `${element.label} (button ${element.number})`;
    log(depth, 'alias', `AliasDeviceButton → ${device.name} › ${panel.name} › ${name}`,
        {device: device.name, panel: panel.name, button: element.label, number: element.number});
    if (aliasDepth >= MAX_ALIAS_DEPTH) {
      log(depth + 1, 'error', `Aliases nested more than ${MAX_ALIAS_DEPTH} deep: stopped.`);
    } else if (element.actions === null) {
      log(depth + 1, 'note', 'No Action() block: nothing to replay.');
    } else {
      await runActions(element.actions, depth + 1, aliasDepth + 1);
    }
  }

  async function delay(milliseconds, depth) {
    const wait = Math.min(Math.max(milliseconds, 0), MAX_DELAY_MS);
    log(depth, 'delay', `Delay ${wait} ms`, {ms: wait});
    await new Promise((resolve) => setTimeout(resolve, wait));
  }

  // Chan+ and Chan- step through the panels of the device shown, in the order of the file.
  function scroll(step, name, depth) {
    const device = state.device;
    const next = state.panelIndex + step;
    if (!device || next < 0 || next >= device.panelNames.length) {
      log(depth, 'scroll', `${name}: no ${step < 0 ? 'earlier' : 'later'} panel`);
      return;
    }
    log(depth, 'scroll', `${name} → ${device.panelNames[next]}`,
        {device: device.name, panel: device.panelNames[next]});
    show(device, next);
  }

  buildPage();
  if (!page) {
    const device = start === null ? null : findDevice(start);
    if (device) {
      show(device, 0, false);
    } else {
      showDefault();
    }
    return;
  }
  if (!showAddressedPanel()) showDefault();
  window.addEventListener('hashchange', () => {
    ui.note.textContent = '';
    showAddressedPanel();
  });
}

{
  const data = document.getElementById('carousix-data');
  if (data) drawCarousixPreview(document.body, data.textContent, {page: true});
}
