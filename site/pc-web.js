// The page that runs one program of the suite (play.html?program=NAME): its canvas, its keys and
// mouse, and its folder of DOS files kept in the browser's IndexedDB. The program's module
// (NAME.js + NAME.wasm, built with the machine's web display) calls `Module.pcWeb` below.
'use strict';

const page = {
  canvas: document.getElementById('canvas'),
  status: document.getElementById('status'),
  ended: document.getElementById('ended'),
  message: document.getElementById('message'),
  // What tests and benchmarks read: when the first frame was shown, how many were, how the
  // program ended, how many times the files were saved, whether the browser was asked to keep
  // them.
  firstFrameMs: null,
  frames: 0,
  exit: null,
  saves: 0,
  asked: false,
};
window.pcSite = page;

const params = new URLSearchParams(location.search);
const programName = params.get('program') || '';
const folder = '/pc-suite/' + programName;
// Keys and pointer moves the machine has not taken yet; beyond this many keys, as a full BIOS
// buffer, further keys are dropped.
const kMaxPendingKeys = 256;
const pendingKeys = [];
let pendingPointer = null;
let module = null;
let programInfo = null;
const errorLines = [];

function say(text) {
  page.status.textContent = text;
}

// Says `text` on the page that the reload about to happen brings (Reset, Restart); a page
// without session storage says nothing then.
function sayAfterReload(text) {
  try {
    sessionStorage.setItem('pc-suite/said', text);
  } catch (error) {
    // nothing to carry it over
  }
}

function saidBeforeReload() {
  try {
    const text = sessionStorage.getItem('pc-suite/said');
    sessionStorage.removeItem('pc-suite/said');
    return text || '';
  } catch (error) {
    return '';
  }
}

function showEnd(text) {
  page.message.textContent = text;
  page.ended.hidden = false;
  document.getElementById('again').focus();
}

// ---- the browser's storage: one IndexedDB folder per program ----

let saving = Promise.resolve();
let persistenceAsked = false;

function syncFiles(populate) {
  return new Promise((resolve, reject) => {
    module.FS.syncfs(populate, error => (error ? reject(error) : resolve()));
  });
}

// Saves the folder; calls come one after another, each waiting for the one before. The first
// save of a change (not the seeding) asks the browser to keep the files for good.
function saveFiles(seeding = false) {
  saving = saving.then(() => syncFiles(false)).then(
    () => {
      page.saves += 1;
      listFiles();
      if (!seeding && !persistenceAsked) {
        persistenceAsked = true;
        return askPersistence();
      }
    },
    error => say('The files could not be saved in this browser: ' + error));
  return saving;
}

// A browser may clear a site's storage when it runs short of space, unless it has granted it
// persistence: the page says so when it has not.
async function askPersistence() {
  const storage = navigator.storage;
  let kept = false;
  try {
    kept = !!(storage && storage.persist) &&
           ((await storage.persisted()) || (await storage.persist()));
  } catch (error) {
    kept = false;  // asking failed: as not granted
  }
  document.getElementById('not-kept').hidden = kept;
  page.asked = true;
}

function folderFiles() {
  return module.FS.readdir(folder).filter(name => {
    if (name.startsWith('.')) return false;
    return module.FS.isFile(module.FS.stat(folder + '/' + name).mode);
  });
}

// The list of the folder's files, each with a button that deletes it.
function listFiles() {
  const list = document.getElementById('file-list');
  list.replaceChildren();
  for (const name of folderFiles()) {
    const item = document.createElement('li'), remove = document.createElement('button');
    const size = module.FS.stat(folder + '/' + name).size;
    item.textContent = name + ' (' + size + ' bytes) ';
    remove.type = 'button';
    remove.textContent = 'Delete';
    remove.dataset.file = name;
    remove.onclick = () => deleteFile(name).catch(error => say(String(error)));
    item.appendChild(remove);
    list.appendChild(item);
  }
}

async function deleteFile(name) {
  if (!confirm('Delete ' + name + ' from this browser?')) return;
  module.FS.unlink(folder + '/' + name);
  await saveFiles();
  say('Deleted ' + name + '.');
}

async function seedFolder() {
  for (const name of programInfo.files) {
    const reply = await fetch('data/' + programName + '/' + name);
    if (!reply.ok) throw new Error('cannot fetch the shipped file ' + name);
    module.FS.writeFile(folder + '/' + name, new Uint8Array(await reply.arrayBuffer()));
    // The shipped file's time, as a copy from a disk keeps it.
    const shipped = Date.parse(reply.headers.get('Last-Modified'));
    if (Number.isFinite(shipped)) module.FS.utime(folder + '/' + name, shipped, shipped);
  }
  module.FS.writeFile(folder + '/.seeded', '');
  await saveFiles(true);
}

// A name as the page shows it: control characters as their codes.
function shownName(name) {
  return name.replace(/[\0-\x1F\x7F]/g, c => '\\x' + c.charCodeAt(0).toString(16).padStart(2, '0'));
}

// DOS matches names without regard to the case of their ASCII letters.
function dosUpper(name) {
  return name.replace(/[a-z]+/g, letters => letters.toUpperCase());
}

// Why a file cannot be uploaded, '' when it can: the program opens only names DOS accepts.
function uploadRefusal(file, name) {
  const kMaxBytes = 16 << 20;
  if (file.size > kMaxBytes) return 'it is over 16 MB';
  const utf8 = module.allocateUTF8(name);
  try {
    return module.UTF8ToString(module._pc_web_name_refusal(utf8));
  } finally {
    module._free(utf8);
  }
}

async function uploadFiles(files) {
  const taken = [], kept = [], refused = [];
  for (const file of files) {
    // A letter with its accent apart (as some systems spell names) is the PC's one letter.
    const name = file.name.normalize('NFC');
    const why = uploadRefusal(file, name);
    if (why) {
      refused.push(shownName(file.name) + ' (' + why + ')');
      continue;
    }
    // An upload replaces the file of the same DOS name, whatever its case, when the user agrees.
    const same = folderFiles().find(n => dosUpper(n) === dosUpper(name));
    if (same) {
      const size = module.FS.stat(folder + '/' + same).size;
      if (!confirm('Replace ' + same + ' (' + size + ' bytes) in this browser with the uploaded ' +
                   file.name + ' (' + file.size + ' bytes)?')) {
        kept.push(same);
        continue;
      }
    }
    const path = folder + '/' + (same || name);
    module.FS.writeFile(path, new Uint8Array(await file.arrayBuffer()));
    module.FS.utime(path, file.lastModified, file.lastModified);
    taken.push(same || name);
  }
  if (taken.length) await saveFiles();
  const said = [];
  if (taken.length) said.push('Uploaded ' + taken.join(', ') + '.');
  if (kept.length) said.push('Kept ' + kept.join(', ') + ' as it was.');
  if (refused.length) said.push('Not uploaded: ' + refused.join('; ') + '.');
  say(said.join(' '));
}

async function resetFiles() {
  const sure = confirm('Reset restores the files shipped with ' + programName +
                       '. Every change to its files in this browser is lost. Reset?');
  if (!sure) return;
  for (const name of module.FS.readdir(folder))
    if (name !== '.' && name !== '..') module.FS.unlink(folder + '/' + name);
  await seedFolder();
  sayAfterReload('Reset: the files shipped with ' + programName + ' are back.');
  location.reload();
}

// Offers `blob` to the browser as a download named `name`.
function offer(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}
page.offer = offer;

// The download's name, dated as a backup is: roster-files-2027-01-03.zip.
function downloadName(now) {
  const two = n => String(n).padStart(2, '0');
  return programName + '-files-' + now.getFullYear() + '-' + two(now.getMonth() + 1) + '-' +
         two(now.getDate()) + '.zip';
}

function downloadFiles() {
  const names = folderFiles();
  const zip = makeZip(names.map(name => {
    const path = folder + '/' + name;
    return {name, data: module.FS.readFile(path), time: module.FS.stat(path).mtime};
  }));
  const name = downloadName(new Date());
  offer(new Blob([zip], {type: 'application/zip'}), name);
  say('Downloaded ' + name + ': ' + names.length + (names.length === 1 ? ' file.' : ' files.'));
}

// ---- a zip archive of stored (uncompressed) files ----

const crcTable = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
})();

function crc32(data) {
  let c = 0xFFFFFFFF;
  for (let i = 0; i < data.length; i++) c = crcTable[(c ^ data[i]) & 0xFF] ^ (c >>> 8);
  return (c ^ 0xFFFFFFFF) >>> 0;
}

// A time as a zip entry's DOS time and date (local, two-second steps, from 1980 on).
function dosTime(when) {
  const t = when.getFullYear() < 1980 ? new Date(1980, 0, 1) : when;
  return {
    time: (t.getHours() << 11) | (t.getMinutes() << 5) | (t.getSeconds() >> 1),
    date: ((t.getFullYear() - 1980) << 9) | ((t.getMonth() + 1) << 5) | t.getDate(),
  };
}

// The "extended timestamp" extra field: the modification time in UTC seconds.
function unixTimeField(when) {
  const field = new DataView(new ArrayBuffer(9));
  field.setUint16(0, 0x5455, true);
  field.setUint16(2, 5, true);
  field.setUint8(4, 1);
  field.setUint32(5, Math.max(0, Math.floor(when.getTime() / 1000)), true);
  return new Uint8Array(field.buffer);
}

// The entries' names are UTF-8, as the host spells DOS names (a zip's names are code page 437
// without this flag).
const kUtf8Name = 0x0800;

function makeZip(files) {
  const parts = [], central = [];
  let offset = 0;
  for (const f of files) {
    const name = new TextEncoder().encode(f.name), crc = crc32(f.data);
    const {time, date} = dosTime(f.time), extra = unixTimeField(f.time);
    const local = new DataView(new ArrayBuffer(30));
    local.setUint32(0, 0x04034B50, true);
    local.setUint16(4, 20, true);
    local.setUint16(6, kUtf8Name, true);
    local.setUint16(10, time, true);
    local.setUint16(12, date, true);
    local.setUint32(14, crc, true);
    local.setUint32(18, f.data.length, true);
    local.setUint32(22, f.data.length, true);
    local.setUint16(26, name.length, true);
    local.setUint16(28, extra.length, true);
    const entry = new DataView(new ArrayBuffer(46));
    entry.setUint32(0, 0x02014B50, true);
    entry.setUint16(4, 20, true);
    entry.setUint16(6, 20, true);
    entry.setUint16(8, kUtf8Name, true);
    entry.setUint16(12, time, true);
    entry.setUint16(14, date, true);
    entry.setUint32(16, crc, true);
    entry.setUint32(20, f.data.length, true);
    entry.setUint32(24, f.data.length, true);
    entry.setUint16(28, name.length, true);
    entry.setUint16(30, extra.length, true);
    entry.setUint32(42, offset, true);
    parts.push(new Uint8Array(local.buffer), name, extra, f.data);
    central.push(new Uint8Array(entry.buffer), name, extra);
    offset += 30 + name.length + extra.length + f.data.length;
  }
  const centralSize = central.reduce((n, p) => n + p.length, 0);
  const end = new DataView(new ArrayBuffer(22));
  end.setUint32(0, 0x06054B50, true);
  end.setUint16(8, files.length, true);
  end.setUint16(10, files.length, true);
  end.setUint32(12, centralSize, true);
  end.setUint32(16, offset, true);
  return new Blob([...parts, ...central, new Uint8Array(end.buffer)]);
}

// ---- what the web display calls ----

// Sharp scaling, as the window's default. The machine draws the picture at its own size where the
// canvas is shown at a whole multiple of it (`page.drawn`, enlarged here by those factors with
// sharp pixels), and anywhere else at the very size it is shown, filtered by area (drawn 1:1).
page.drawn = document.createElement('canvas');
const drawnContext = page.drawn.getContext('2d', {alpha: false});
const context = page.canvas.getContext('2d', {alpha: false});
let image = null;
let resized = true;

// The canvas's size on the screen in device pixels.
function shownSize() {
  return {
    width: Math.round(page.canvas.clientWidth * devicePixelRatio),
    height: Math.round(page.canvas.clientHeight * devicePixelRatio),
  };
}

function enlarge() {
  const {width, height} = page.drawn;
  const shown = shownSize();
  const across = Math.max(1, Math.ceil(shown.width / width));
  const down = Math.max(1, Math.ceil(shown.height / height));
  if (page.canvas.width !== width * across || page.canvas.height !== height * down) {
    page.canvas.width = width * across;
    page.canvas.height = height * down;
  }
  context.imageSmoothingEnabled = false;
  context.drawImage(page.drawn, 0, 0, page.canvas.width, page.canvas.height);
}
// A new size wakes the machine, which draws the picture for it.
function sizeChanged() {
  resized = true;
  if (inputArrived) inputArrived();
}
new ResizeObserver(sizeChanged).observe(page.canvas);
// Zooming, or moving the page to a screen of another density, changes the device pixels the
// canvas covers while its size on the page may stay, which the ResizeObserver does not see. A
// zoom resizes the page's window; a move to another screen changes only the density's query.
addEventListener('resize', sizeChanged);
function watchDensity() {
  matchMedia(`(resolution: ${devicePixelRatio}dppx)`).addEventListener('change', () => {
    sizeChanged();
    watchDensity();
  }, {once: true});
}
watchDensity();

// The picture at its own size, as ImageData (what tests compare with the window's); null before
// the first.
page.picture = () => {
  pcWeb.picture = null;
  if (module) module._pc_web_picture();
  return pcWeb.picture;
};

function whenVisible() {
  if (!document.hidden) return Promise.resolve();
  return new Promise(resolve => {
    const shown = () => {
      if (document.hidden) return;
      document.removeEventListener('visibilitychange', shown);
      resolve();
    };
    document.addEventListener('visibilitychange', shown);
  });
}

// One turn of the event loop, without the delay timers add.
const turns = new MessageChannel();
const turnsWaiting = [];
turns.port1.onmessage = () => turnsWaiting.shift()();
function nextTurn() {
  return new Promise(resolve => {
    turnsWaiting.push(resolve);
    turns.port2.postMessage(0);
  });
}
const kTimerSlackMs = 1, kPreciseWaitMs = 20;
// Set while the machine waits for input: ends the wait.
let inputArrived = null;

const pcWeb = {
  show(rgba, width, height) {
    if (page.drawn.width !== width || page.drawn.height !== height || !image) {
      page.drawn.width = width;
      page.drawn.height = height;
      image = drawnContext.createImageData(width, height);
    }
    image.data.set(rgba);
    drawnContext.putImageData(image, 0, 0);
    enlarge();
    if (page.firstFrameMs === null) page.firstFrameMs = performance.now();
    page.frames += 1;
  },
  shownSize,
  takeResized() {
    const was = resized;
    resized = false;
    return was;
  },
  // Set by the machine when asked for the picture (`page.picture`).
  picture: null,
  pointerShown(shown) {
    page.canvas.classList.toggle('pointer-shown', shown);
  },
  takeKey() {
    return pendingKeys.shift() || null;
  },
  takePointer() {
    const p = pendingPointer;
    pendingPointer = null;
    return p;
  },
  inputPending() {
    return pendingKeys.length > 0 || pendingPointer !== null;
  },
  // Waits up to `ms`, less when input comes, and while the tab is hidden (the machine pauses
  // with it). Timers fire a millisecond or more late (nested ones 4): the end of a short wait
  // (a retrace, a paced poll) passes in turns of the event loop, so it ends on time, as on the PC.
  async waitInput(ms) {
    await whenVisible();
    const end = performance.now() + ms;
    await nextTurn();
    const precise = ms <= kPreciseWaitMs;
    const coarse = precise ? ms - kTimerSlackMs : ms;
    if (coarse > 0 && !pcWeb.inputPending()) {
      await new Promise(resolve => {
        const timer = setTimeout(() => {
          inputArrived = null;
          resolve();
        }, coarse);
        inputArrived = () => {
          clearTimeout(timer);
          inputArrived = null;
          resolve();
        };
      });
    }
    while (precise && performance.now() < end && !pcWeb.inputPending()) await nextTurn();
  },
  saveFiles,
  read: (lines, say) => pcReader.read(lines, say),
};

// ---- host input ----

// One key press for the machine: a keydown event, or one of the same shape (`code`, `key`, the
// modifiers) from the key bar or the device's keyboard (site/touch.js).
function pressKey(e) {
  if (pendingKeys.length >= kMaxPendingKeys) return;
  const chars = [...e.key];
  pendingKeys.push({
    code: e.code,
    key: e.key,
    character: chars.length === 1 ? e.key.codePointAt(0) : 0,
    shift: !!e.shiftKey,
    ctrl: !!e.ctrlKey,
    alt: !!e.altKey,
    altGraph: !!(e.getModifierState && e.getModifierState('AltGraph')),
  });
  if (inputArrived) inputArrived();
}
page.pressKey = pressKey;

// The pointer at (`x`, `y`) of the canvas's box, in CSS pixels.
function movePointer(x, y) {
  // The mouse driver's coordinates: 640 across, 200 down, in every mode.
  const w = page.canvas.clientWidth, h = page.canvas.clientHeight;
  if (w <= 0 || h <= 0) return;
  pendingPointer = {
    x: Math.min(639, Math.max(0, Math.floor(x * 640 / w))),
    y: Math.min(199, Math.max(0, Math.floor(y * 200 / h))),
  };
  if (inputArrived) inputArrived();
}
page.movePointer = movePointer;

// The one chord the page keeps while the screen has the focus: Ctrl+F12 moves the focus on, as
// Tab does everywhere else. F12 never reaches the PC (the window keeps it for screenshots), and
// the browser has it alone only for its developer tools.
function leavesTheScreen(e) {
  return e.code === 'F12' && e.ctrlKey && !e.altKey && !e.shiftKey && !e.metaKey;
}

// Focuses what Tab would reach after the screen: the next control shown, else the first.
function focusAfterTheScreen() {
  const controls = [...document.querySelectorAll('a[href], button, input, summary, [tabindex]')]
      .filter(c => c.tabIndex >= 0 && !c.disabled && c.getClientRects().length > 0);
  const at = controls.indexOf(page.canvas);
  const next = controls.slice(at + 1).concat(controls.slice(0, at))[0];
  if (next) next.focus();
}

page.canvas.addEventListener('keydown', e => {
  if (leavesTheScreen(e)) {
    e.preventDefault();
    focusAfterTheScreen();
    return;
  }
  if (e.code === 'F12') return;  // the browser's developer tools
  e.preventDefault();  // F1, F5, Tab, Backspace, Esc and the rest belong to the program
  pressKey(e);
});

page.canvas.addEventListener('mousemove', e => movePointer(e.offsetX, e.offsetY));

page.canvas.addEventListener('mousedown', () => page.canvas.focus());

// ---- the page ----

function loadScript(src) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = src;
    script.onload = resolve;
    script.onerror = () => reject(new Error('cannot load ' + src));
    document.head.appendChild(script);
  });
}

function ended(code) {
  if (page.exit) return;
  const lines = errorLines.filter(line => line.trim() !== '');
  page.exit = {code, message: lines.join('\n')};
  pcRecorder.ended();
  pcAnimation.ended();
  const end = code === 0 ? programName + ' ended.' : programName + ' ended with exit code ' + code + '.';
  showEnd((lines.length ? lines.join('\n') + '\n\n' : '') + end);
}

function aborted(what) {
  if (page.exit) return;
  page.exit = {code: null, message: String(what)};
  showEnd(programName + ' stopped: ' + what);
}

async function start(args) {
  document.getElementById('start').hidden = true;
  if (!(await claimTab(programName))) {  // one-tab.js
    page.exit = {code: null, message: 'open in another tab'};
    showEnd(programName + ' is open in another tab of this browser. Its files are kept ' +
            'in one place: close the other tab, then restart it here.');
    return;
  }
  say('Loading ' + programName + '...');
  await loadScript(programName + '.js');
  await pcRecorder.load();
  module = await window.PcProgram({
    pcWeb,
    // The run's settings are read from ENV when the module starts, before it resolves.
    preRun: [started => pcRecorder.setUp(started), started => pcAnimation.setUp(started)],
    print: line => console.log(line),
    printErr: line => {
      errorLines.push(line);
      console.warn(line);
    },
    onExit: ended,
    onAbort: aborted,
  });
  module.FS.mkdirTree(folder);
  module.FS.mount(module.FS.filesystems.IDBFS, {}, folder);
  await syncFiles(true);
  if (!module.FS.analyzePath(folder + '/.seeded').exists) await seedFolder();
  module.FS.chdir(folder);
  listFiles();
  for (const id of ['download', 'reset', 'upload-button'])
    document.getElementById(id).disabled = false;
  say(saidBeforeReload());
  page.canvas.focus();
  module.callMain(args);
}

async function restart() {
  await saving;
  sayAfterReload(programName + ' started again.');
  location.reload();
}

function fullscreen() {
  document.getElementById('screen').requestFullscreen().then(
    () => {
      page.canvas.focus();
      say('Fullscreen: the browser leaves it at Esc.');
    },
    () => say('This browser did not allow fullscreen here.'));
}

// The file controls, only for a program that has a folder of files.
function showFileControls(shown) {
  for (const id of ['download', 'upload-button', 'reset', 'files'])
    document.getElementById(id).hidden = !shown;
}

// A program's normal end is an exception that emscripten throws out of the last wait it wakes
// from; the page has shown that end already (`ended`), so the browser need not report it.
window.addEventListener('unhandledrejection', e => {
  if (page.exit && e.reason && e.reason.name === 'ExitStatus') e.preventDefault();
});

async function main() {
  for (const id of ['download', 'reset', 'upload-button'])
    document.getElementById(id).disabled = true;
  const programs = await (await fetch('programs.json')).json();
  programInfo = programs.find(p => p.name === programName);
  if (!programInfo) {
    showEnd('There is no program "' + programName + '" here.');
    return;
  }
  document.title = programInfo.title + ' - PC suite';
  document.getElementById('title').textContent = programInfo.title;
  page.canvas.setAttribute('aria-label', programInfo.title + ': the program\'s screen');
  document.getElementById('keys').textContent = programInfo.keys;
  pcTouch.keyBar(programInfo.keybar || []);
  const note = document.getElementById('note');
  note.textContent = programInfo.note || '';
  note.hidden = !programInfo.note;
  document.getElementById('download').textContent = programInfo.download;
  showFileControls(programInfo.files.length > 0);
  document.getElementById('fullscreen').onclick = fullscreen;
  document.getElementById('restart').onclick = restart;
  document.getElementById('again').onclick = restart;
  document.getElementById('download').onclick = downloadFiles;
  document.getElementById('reset').onclick = () => resetFiles().catch(e => say(String(e)));
  const upload = document.getElementById('upload');
  document.getElementById('upload-button').onclick = () => upload.click();
  upload.onchange = e => {
    uploadFiles([...e.target.files]).catch(error => say(String(error)));
    e.target.value = '';
  };
  const given = params.getAll('arg');
  if (programInfo.args && given.length === 0) {
    // The program takes its argument from a field before it starts.
    const form = document.getElementById('start'), field = document.getElementById('args');
    document.getElementById('args-label').textContent = programInfo.args.label;
    field.value = programInfo.args.default;
    form.hidden = false;
    field.focus();
    field.select();
    form.onsubmit = e => {
      e.preventDefault();
      start([field.value.trim()]).catch(error => aborted(error));
    };
    return;
  }
  await start(given);
}

main().catch(error => aborted(error));
