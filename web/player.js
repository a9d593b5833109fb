// The page around the player: loads an intro into the in-memory file
// system, starts the program, shows its frames on the canvas, plays the
// card's bytes through Web Audio and passes keys, gamepad and pointer on.
'use strict';

const params = new URLSearchParams(location.search);
const testMode = params.get('test') === 'fast';
const introFolder = params.get('intro') || 'demo';
const inputEvents = params.get('input') || '';
// &at=N: the run is shown from script line N on, exactly as a run from the
// start shows it there (INTRO_START_LINE).
const startLine = params.get('at') || '';
// Test mode only: hands the files of this folder to the file picker, as a
// viewer who picks them would.
const pickFolder = testMode ? params.get('pick') : null;
const introFiles = ['intro.-0', 'TOVAK.CFG', 'TOVAK.TOP'];

const canvas = document.getElementById('screen');
const context = canvas.getContext('2d');
const image = context.createImageData(320, 200);
const statusLine = document.getElementById('status');
const textScreen = document.getElementById('text-screen');
const againButton = document.getElementById('again');
const stopButton = document.getElementById('stop');
const hashes = [];

// Sound (audio.js); the hint to click goes once it can play.
const sound = pageAudio(testMode);
const audio = {
  start() {
    if (sound.start()) document.getElementById('start-hint').hidden = true;
  },
  queue: (bytes, rate, whenMs) => sound.queue(bytes, rate, whenMs),
  reset: () => sound.reset(),
};

let runStart = 0;
let running = false;
// Input waits here until the program takes it at its next retrace start.
const inputQueue = [];

// When the page showed its first picture, in ms after its load event
// (0 when before it); benchmarks read it.
function noteFirstFrame() {
  const timing = document.getElementById('page-timing');
  if (timing.textContent) return;
  const [navigation] = performance.getEntriesByType('navigation');
  const load = navigation ? navigation.loadEventStart : 0;
  const after = load > 0 ? Math.max(0, performance.now() - load) : 0;
  timing.textContent = `first_frame_after_load_ms=${Math.round(after)}`;
}

window.IntroPage = {
  presentFrame(rgba, hashLow, hashHigh) {
    image.data.set(rgba);
    context.putImageData(image, 0, 0);
    noteFirstFrame();
    if (testMode) {
      hashes.push(hashHigh.toString(16).padStart(8, '0') + hashLow.toString(16).padStart(8, '0'));
    }
  },
  queueAudio(bytes, rate, whenMs) { audio.queue(bytes, rate, whenMs); },
  clockMs() { return performance.now() - runStart; },
  takeInput() { return inputQueue.shift(); },
  runEnded(code, frames, textRows, virtualMs, digest) {
    running = false;
    const wallMs = performance.now() - runStart;
    document.getElementById('run-stats').textContent =
      `virtual_ms=${Math.round(virtualMs)} wall_ms=${Math.round(wallMs)}`;
    statusLine.textContent = `Ended with exit code ${code}`;
    if (textRows) { textScreen.textContent = textRows; textScreen.hidden = false; }
    const list = document.getElementById('frame-hashes');
    list.textContent = hashes.join('\n');
    // The run's digest, line for line as the native player's golden runs
    // (tests/golden) record it.
    document.getElementById('digest').textContent = digest;
    document.title = `done exit=${code} frames=${frames}`;
    againButton.disabled = false;
    stopButton.disabled = true;
  },
};

const kInputKey = 1, kInputGamepad = 2, kInputPointer = 3, kInputStop = 4;
function queueInput(event) {
  if (running && inputQueue.length < 256) inputQueue.push(event);
}

// Files: each run gets a folder of its own in the in-memory file system.
let intro = null;  // [{name, bytes}]
let runNumber = 0;

function setSetting(name, value) {
  if (value) Module.ccall('setenv', 'number', ['string', 'string', 'number'], [name, value, 1]);
  else Module.ccall('unsetenv', 'number', ['string'], [name]);
}

function play() {
  if (!intro) return;
  const folder = `/run${++runNumber}`;
  FS.mkdir(folder);
  for (const file of intro) FS.writeFile(`${folder}/${file.name}`, file.bytes);
  FS.chdir(folder);
  // The host settings, as the other hosts take them from the environment.
  // The test mode runs as the headless host does: no joystick and no mouse
  // unless its address asks for them (joystick=present, mouse=present).
  const pads = navigator.getGamepads ? [...navigator.getGamepads()].filter((p) => p) : [];
  setSetting('INTRO_SPEED', testMode ? 'fast' : 'realtime');
  setSetting('INTRO_INPUT', inputEvents);
  setSetting('INTRO_START_LINE', startLine);
  setSetting('INTRO_JOYSTICK', testMode ? params.get('joystick') || 'none'
    : (pads.length ? 'present' : 'none'));
  setSetting('INTRO_MOUSE', testMode ? params.get('mouse') || 'none' : 'present');
  inputQueue.length = 0;
  hashes.length = 0;
  textScreen.hidden = true;
  againButton.disabled = true;
  stopButton.disabled = false;
  audio.reset();
  statusLine.textContent = 'Playing';
  runStart = performance.now();
  running = true;
  canvas.focus();
  Module.callMain(['-RUN']);
}

// The intro's files in a folder next to the page, all asked at once (the
// page waits for the slowest); `missing` says, for each file that could not
// be had, why (the bank is the one that matters).
async function fetchIntro(folder) {
  const fetched = await Promise.all(introFiles.map(async (name) => {
    const url = `${folder}/${name}`;
    try {
      const response = await fetch(url);
      if (response.ok) return { name, bytes: new Uint8Array(await response.arrayBuffer()) };
      return { name, why: `${url}: ${response.status} ${response.statusText}`.trim() };
    } catch (error) {
      return { name, why: `${url}: ${error.message}` };
    }
  }));
  const files = fetched.filter((file) => file.bytes);
  files.missing = fetched.filter((file) => !file.bytes);
  return files;
}
// The intro the page opens with comes while the program itself loads.
const openingIntro = pickFolder ? null : fetchIntro(introFolder);

// An intro the page cannot load: it says what is missing, and its test
// mode ends as a run that could not start does, with 2.
function cannotLoad(folder, missing) {
  const bank = missing.find((m) => m.name === 'intro.-0');
  const reason = `Cannot load the intro in ${folder}/: no intro.-0 (${bank ? bank.why : 'not found'})`;
  const error = document.getElementById('error');
  error.textContent = reason;
  error.hidden = false;
  statusLine.textContent = 'No intro: drop one on the page';
  if (testMode) document.title = 'done exit=2 frames=0';
}

async function readPicked(fileList) {
  const wanted = new Map(introFiles.map((n) => [n.toLowerCase(), n]));
  const files = [];
  for (const file of fileList) {
    const name = wanted.get(file.name.toLowerCase());
    if (name) files.push({ name, bytes: new Uint8Array(await file.arrayBuffer()) });
  }
  return files;
}

async function droppedFiles(items) {
  const files = [];
  const walk = async (entry) => {
    if (entry.isFile) {
      files.push(await new Promise((resolve, reject) => entry.file(resolve, reject)));
    } else if (entry.isDirectory) {
      const reader = entry.createReader();
      for (;;) {
        const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
        if (!batch.length) break;
        for (const child of batch) await walk(child);
      }
    }
  };
  const entries = [...items].map((item) => item.webkitGetAsEntry && item.webkitGetAsEntry());
  for (const entry of entries) if (entry) await walk(entry);
  return files;
}

async function useFiles(files) {
  document.getElementById('error').hidden = true;
  if (!files.some((f) => f.name === 'intro.-0')) {
    statusLine.textContent = 'No intro.-0 among those files';
    return;
  }
  intro = files;
  if (!running) play();
  else statusLine.textContent = 'Loaded; press Play again when this run ends';
}

// Layout: 320 x 200 shown at 4:3, in whole multiples when there is room.
function layout() {
  const box = document.getElementById('screen-box');
  const full = document.fullscreenElement === box;
  const roomW = full ? window.innerWidth : Math.min(window.innerWidth - 24, 1280);
  const roomH = full ? window.innerHeight : window.innerHeight - 120;
  let width = Math.min(roomW, (roomH * 4) / 3);
  if (width >= 640) width = Math.floor(width / 320) * 320;
  width = Math.max(320, Math.floor(width));
  canvas.style.width = `${width}px`;
  canvas.style.height = `${Math.round((width * 3) / 4)}px`;
  box.style.width = full ? '' : canvas.style.width;
  box.style.height = full ? '' : canvas.style.height;
}

function wireInput() {
  // The player's own key table (in the program) says which keys it has;
  // it sees a held key's repeats as a keyboard sends them.
  const keyHandler = (down) => (event) => {
    audio.start();
    if (!Module.ccall('intro_page_has_key', 'number', ['string'], [event.code])) return;
    // The page keeps the keys the player uses for itself.
    event.preventDefault();
    queueInput({ kind: kInputKey, code: event.code, press: down });
  };
  window.addEventListener('keydown', keyHandler(true));
  window.addEventListener('keyup', keyHandler(false));
  canvas.addEventListener('pointerdown', () => audio.start());
  document.body.addEventListener('click', () => audio.start());
  // The pointer's place over the canvas, 0 to 1 each way: the program
  // scales it to the range it set in the mouse driver.
  const pointer = (event) => {
    const rect = canvas.getBoundingClientRect();
    const x = Math.max(0, Math.min(1, (event.clientX - rect.left) / rect.width));
    const y = Math.max(0, Math.min(1, (event.clientY - rect.top) / rect.height));
    queueInput({ kind: kInputPointer, x, y, buttons: event.buttons & 3 });
  };
  canvas.addEventListener('pointermove', pointer);
  canvas.addEventListener('pointerdown', pointer);
  canvas.addEventListener('pointerup', pointer);
  const pollGamepad = () => {
    const pads = navigator.getGamepads ? navigator.getGamepads() : [];
    const pad = [...pads].find((p) => p);
    if (pad) {
      let buttons = 0;
      for (let b = 0; b < 4; ++b) if (pad.buttons[b] && pad.buttons[b].pressed) buttons |= 1 << b;
      // Both sticks, as the program reads them from the game port.
      const axes = [0, 1, 2, 3].map((i) => pad.axes[i] || 0);
      const last = pollGamepad.last;
      if (!last || last.buttons !== buttons || axes.some((a, i) => a !== last.axes[i])) {
        pollGamepad.last = { axes, buttons };
        queueInput({ kind: kInputGamepad, axes, buttons });
      }
    }
    requestAnimationFrame(pollGamepad);
  };
  requestAnimationFrame(pollGamepad);
}

async function pickFetched(folder) {
  const picked = new DataTransfer();
  for (const file of await fetchIntro(folder)) picked.items.add(new File([file.bytes], file.name));
  const input = document.getElementById('pick-files');
  input.files = picked.files;
  input.dispatchEvent(new Event('change'));
}

function wireFiles() {
  const main = document.querySelector('main');
  for (const id of ['pick-files', 'pick-folder']) {
    document.getElementById(id).addEventListener('change', async (event) => {
      await useFiles(await readPicked(event.target.files));
    });
  }
  main.addEventListener('dragover', (event) => { event.preventDefault(); main.classList.add('dropping'); });
  main.addEventListener('dragleave', () => main.classList.remove('dropping'));
  main.addEventListener('drop', async (event) => {
    event.preventDefault();
    main.classList.remove('dropping');
    const files = await droppedFiles(event.dataTransfer.items);
    await useFiles(await readPicked(files.length ? files : event.dataTransfer.files));
  });
  againButton.addEventListener('click', () => play());
  // Stop ends the run as closing the player's window does.
  stopButton.addEventListener('click', () => { if (running) inputQueue.push({ kind: kInputStop }); });
  document.getElementById('fullscreen').addEventListener('click', () => {
    document.getElementById('screen-box').requestFullscreen();
    canvas.focus();
  });
}

window.Module = {
  noInitialRun: true,
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  async onRuntimeInitialized() {
    layout();
    window.addEventListener('resize', layout);
    document.addEventListener('fullscreenchange', layout);
    wireInput();
    wireFiles();
    if (testMode) document.getElementById('start-hint').hidden = true;
    if (pickFolder) {
      await pickFetched(pickFolder);
      return;
    }
    const files = await openingIntro;
    if (files.some((f) => f.name === 'intro.-0')) await useFiles(files);
    else cannotLoad(introFolder, files.missing);
  },
};
