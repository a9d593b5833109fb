// The studio: the script of an intro in an editor with the checker's
// findings at their lines, the members with their previews, and the
// player's canvas. The toolkit's code runs in studio_kit.wasm (StudioKit);
// the player is the page player's own intro.wasm.
'use strict';

const params = new URLSearchParams(location.search);
const testMode = params.get('test') === 'edit';
const kStarter = 'starter';
const kScriptMember = 'INTRO.DLG';
// The test mode keeps nothing unless asked (`keep`), so that its runs
// stay apart.
const keepsWork = !testMode || params.has('keep');
const kCheckDelayMs = 120;  // after the last key, well inside the 200 ms a finding may take

const $ = (id) => document.getElementById(id);
const editor = $('script');
const gutter = $('gutter');
const notes = $('notes');
const findingsList = $('findings');
const statusLine = $('status');
const canvas = $('screen');
const context = canvas.getContext('2d');
const image = context.createImageData(320, 200);

// Script members hold bytes; the editor holds text, one character a byte.
const bytesToText = (bytes) => {
  let text = '';
  for (let i = 0; i < bytes.length; i += 8192)
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
  return text;
};
const textToBytes = (text) => {
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) {
    const code = text.charCodeAt(i);
    bytes[i] = code < 256 ? code : 0x3f;  // '?' for what a byte cannot hold
  }
  return bytes;
};

// The toolkit in the page: one kit, its members in the wasm's memory.
class Kit {
  constructor(module) {
    this.m = module;
    this.handle = module._studio_new();
    this.config = null;
  }
  withBytes(bytes, use) {
    const at = this.m._malloc(Math.max(1, bytes.length));
    this.m.HEAPU8.set(bytes, at);
    try { return use(at); } finally { this.m._free(at); }
  }
  text(pointer) { return this.m.UTF8ToString(pointer); }
  openBank(bytes) {
    return this.withBytes(bytes, (at) => this.text(this.m._studio_open_bank(this.handle, at, bytes.length)));
  }
  setConfig(bytes) {
    this.config = bytes;
    this.withBytes(bytes, (at) => this.m._studio_set_config(this.handle, at, bytes.length));
  }
  members() {
    const list = [];
    const count = this.m._studio_member_count(this.handle);
    for (let i = 0; i < count; ++i) {
      const data = this.m._studio_member_data(this.handle, i);
      const size = this.m._studio_member_size(this.handle, i);
      list.push({ index: i, name: this.text(this.m._studio_member_name(this.handle, i)),
        bytes: this.m.HEAPU8.slice(data, data + size) });
    }
    return list;
  }
  member(name) { return this.members().find((m) => m.name === name.toUpperCase()); }
  setMember(name, bytes) {
    const problem = this.withBytes(bytes, (at) => this.m.ccall('studio_set_member', 'number',
      ['number', 'string', 'number', 'number'], [this.handle, name, at, bytes.length]));
    return this.text(problem);
  }
  // The findings as `introkit script check` prints them, and the run's
  // length in retraces.
  check() {
    const lines = this.text(this.m._studio_check(this.handle)).split('\n');
    const retraces = Number(lines.pop());
    return { lines, retraces };
  }
  result(size) {
    const at = this.m._studio_result(this.handle);
    return this.m.HEAPU8.slice(at, at + size);
  }
  pack() { return this.result(this.m._studio_pack(this.handle)); }
  pcxFromRgba(file, width, height, rgba) {
    const problem = this.withBytes(rgba, (at) => this.text(this.m.ccall('studio_pcx_from_rgba',
      'number', ['number', 'string', 'number', 'number', 'number'],
      [this.handle, file, width, height, at])));
    if (problem) return { problem };
    return { pcx: this.result(this.m._studio_result_size(this.handle)) };
  }
  pcxFromIndexed(file, picture) {
    const palette = new Uint8Array(picture.palette.flat());
    const problem = this.withBytes(picture.pixels, (pixels) => this.withBytes(palette, (colours) =>
      this.text(this.m.ccall('studio_pcx_from_indexed', 'number',
        ['number', 'string', 'number', 'number', 'number', 'number', 'number'],
        [this.handle, file, picture.width, picture.height, pixels, colours,
          picture.palette.length]))));
    if (problem) return { problem };
    return { pcx: this.result(this.m._studio_result_size(this.handle)) };
  }
  // The problems, one a line ("" when the member was made).
  musicFromMod(file, bytes) {
    return this.withBytes(bytes, (at) => this.text(this.m.ccall('studio_music_from_mod', 'number',
      ['number', 'string', 'number', 'number'], [this.handle, file, at, bytes.length])));
  }
  // A PNG's picture for the kit's PNG reading; "" when kept, else why not.
  supplyIndexed(path, picture) {
    const palette = new Uint8Array(picture.palette.flat());
    return this.withBytes(picture.pixels, (pixels) => this.withBytes(palette, (colours) =>
      this.withBytes(picture.alpha, (alpha) => this.text(this.m.ccall('studio_supply_indexed',
        'number', ['number', 'string', 'number', 'number', 'number', 'number', 'number', 'number',
          'number'], [this.handle, path, picture.width, picture.height, pixels, colours,
          picture.palette.length, alpha, picture.alpha.length])))));
  }
  supplyRgba(path, width, height, rgba) {
    return this.withBytes(rgba, (at) => this.text(this.m.ccall('studio_supply_rgba', 'number',
      ['number', 'string', 'number', 'number', 'number'], [this.handle, path, width, height, at])));
  }
  supplyRefusal(path, what) {
    return this.text(this.m.ccall('studio_supply_refusal', 'number',
      ['number', 'string', 'string'], [this.handle, path, what]));
  }
  closeProject() { this.m._studio_close_project(this.handle); }
  openProject(folder) {
    this.m.ccall('studio_open_project', null, ['number', 'string'], [this.handle, folder]);
  }
  // {built, report, problems}: `introkit build` of the open project, whose
  // bank the kit then holds.
  buildProject() {
    const lines = this.text(this.m._studio_build_project(this.handle)).split('\n').filter(Boolean);
    const head = lines.shift() || 'refused';
    const built = head.startsWith('built: ');
    return { built, report: built ? head.slice(7) : '', problems: lines };
  }
  projectScript() { return this.text(this.m._studio_project_script(this.handle)); }
  projectSource(fileName) {
    return this.text(this.m.ccall('studio_project_source', 'number', ['number', 'string'],
      [this.handle, fileName]));
  }
  copyProject(scores) { return this.text(this.m._studio_copy_project(this.handle, scores ? 1 : 0)); }
  // {width, height, rgba, note} of what the members list shows, or null.
  preview(index) {
    if (!this.m._studio_preview(this.handle, index)) return null;
    const width = this.m._studio_preview_width(this.handle);
    const height = this.m._studio_preview_height(this.handle);
    return { width, height, rgba: this.result(width * height * 4),
      note: this.text(this.m._studio_preview_note(this.handle)) };
  }
}

let kit = null;
const studio = {
  findings: [],     // [{line, severity, text}]
  lineCount: 0,
  checkTimer: 0,
  running: false,
  pendingPlay: null,  // a play asked for while a run was ending
  runStart: 0,
  runNumber: 0,
  extraFiles: [],   // TOVAK.CFG and TOVAK.TOP as they came with the bank
  keepTimer: 0,
  cursorTimer: 0,
  problems: [],     // of what is open: the project build's messages
  dropped: [],      // of each file added since, in turn
  hashes: [],       // the test mode's: each distinct frame's
  adding: null,     // the pictures being added
  opening: null,    // the project folder being opened
};

// ---- the editor: gutter, findings under their lines -------------------

function lineHeight() { return parseFloat(getComputedStyle(editor).lineHeight) || 18; }

function drawGutter() {
  const lines = editor.value.split('\n').length;
  const marks = new Map();
  for (const f of studio.findings) {
    if (f.line > 0 && marks.get(f.line) !== 'error') marks.set(f.line, f.severity);
  }
  let html = '';
  for (let n = 1; n <= lines; ++n) {
    const mark = marks.get(n);
    html += mark ? `<span class="${mark}">${n}</span>\n` : `${n}\n`;
  }
  gutter.innerHTML = html;
  studio.lineCount = lines;
  syncScroll();
}

function drawNotes() {
  notes.textContent = '';
  const height = lineHeight();
  const top = parseFloat(getComputedStyle(editor).paddingTop) || 0;
  const shown = new Map();  // line -> how many notes are already under it
  for (const f of studio.findings) {
    if (f.line === 0) continue;
    const below = shown.get(f.line) || 0;
    shown.set(f.line, below + 1);
    const note = document.createElement('div');
    note.className = f.severity;
    note.textContent = `${f.severity}: ${f.text}`;
    // On its line's row, right of the text: a textarea has no room between
    // its lines, and the list below the editor has every finding in full.
    note.style.top = `${top + (f.line - 1) * height + 2 + below * 14}px`;
    note.title = note.textContent;
    notes.append(note);
  }
  syncScroll();
}

function syncScroll() {
  gutter.scrollTop = editor.scrollTop;
  notes.style.transform = `translate(0, ${-editor.scrollTop}px)`;
}

function parseFinding(line) {
  const match = /^[^:]+:(?:(\d+):)?(?: byte \d+:)? (note|warning|error): (.*)$/.exec(line);
  if (!match) return { line: 0, severity: 'note', text: line };
  return { line: Number(match[1] || 0), severity: match[2], text: match[3] };
}

// Puts the editor's text into the script member and checks the intro.
function check() {
  clearTimeout(studio.checkTimer);
  const started = performance.now();
  kit.setMember(kScriptMember, textToBytes(editor.value));
  const report = kit.check();
  const checkMs = performance.now() - started;
  $('check-ms').textContent = checkMs.toFixed(1);
  studio.findings = report.lines.map(parseFinding);
  // One element a finding, its text exactly the checker's line.
  findingsList.textContent = '';
  report.lines.forEach((line, i) => {
    const item = document.createElement('span');
    item.dataset.line = studio.findings[i].line;
    item.textContent = line;
    findingsList.append(...(i ? ['\n', item] : [item]));
  });
  const seconds = (report.retraces / 70.086).toFixed(1);
  if (!studio.running) {
    statusLine.textContent =
      `${report.lines.length} findings; the intro plays ${seconds} s (checked in ${checkMs.toFixed(0)} ms)`;
  }
  drawGutter();
  drawNotes();
  keepWork();
  return report;
}

// The cursor to the start of line `line`.
function goToLine(line) {
  const lines = editor.value.split('\n');
  let at = 0;
  for (let n = 1; n < line && n <= lines.length; ++n) at += lines[n - 1].length + 1;
  editor.focus();
  editor.setSelectionRange(at, at);
  editor.scrollTop = Math.max(0, (line - 3) * lineHeight());
  syncScroll();
}

function scheduleCheck() {
  clearTimeout(studio.checkTimer);
  studio.checkTimer = setTimeout(check, kCheckDelayMs);
  drawGutter();
}

function cursorLine() {
  return editor.value.slice(0, editor.selectionStart).split('\n').length;
}

// ---- members -----------------------------------------------------------

function showMembers() {
  const list = $('members');
  list.textContent = '';
  for (const member of kit.members()) {
    const item = document.createElement('li');
    const preview = kit.preview(member.index);
    if (preview && preview.width) {
      const thumb = document.createElement('canvas');
      thumb.width = preview.width;
      thumb.height = preview.height;
      const picture = thumb.getContext('2d').createImageData(preview.width, preview.height);
      picture.data.set(preview.rgba);
      thumb.getContext('2d').putImageData(picture, 0, 0);
      // A screen at 96 pixels across; a sheet of images at its own size.
      const across = preview.width === 320 && preview.height === 200 ? 96 : preview.width;
      thumb.style.width = `${across}px`;
      thumb.style.height = `${Math.round((preview.height * across) / preview.width)}px`;
      item.append(thumb);
    }
    const label = document.createElement('span');
    label.textContent = `${member.name} ${member.bytes.length} B`;
    if (preview && preview.note) label.textContent += `, ${preview.note}`;
    item.append(label);
    list.append(item);
  }
}

// A PNG as the member NAME.PCX. A palette PNG keeps its indexes, as the
// toolkit keeps them; any other the browser decodes, and its colours
// (at most 256) make the palette.
async function addPicture(file) {
  const name = `${file.name.replace(/\.[^.]*$/, '')}.PCX`.toUpperCase();
  const bytes = new Uint8Array(await file.arrayBuffer());
  let made;
  try {
    const indexed = await readIndexedPng(bytes);
    if (indexed instanceof Error) return `${file.name}: ${indexed.message}`;
    made = indexed ? kit.pcxFromIndexed(file.name, indexed) : await pcxFromDecoded(file);
  } catch (error) {
    return `${file.name}: ${error.message}`;
  }
  if (made.problem) return made.problem;
  const problem = kit.setMember(name, made.pcx);
  return problem ? `${name}: ${problem}` : '';
}

async function pcxFromDecoded(file) {
  const picture = await decodeRgba(file);
  return kit.pcxFromRgba(file.name, picture.width, picture.height, picture.rgba);
}

// A classic module as the music member the player loads for its name
// ("vel3.mod": VEL3.4MD), made by `music from-mod`'s code.
async function addMusic(file) {
  return kit.musicFromMod(file.name, new Uint8Array(await file.arrayBuffer())).trim();
}

// The problems list: what is open (the project build's messages), then
// every file added since, each batch after the one before, then why the
// work is not kept, if it is not.
function showProblems() {
  const lines = [...studio.problems, ...studio.dropped];
  if (keeping.problem) lines.push(keeping.problem);
  $('problems').textContent = lines.join('\n');
}

// Something else opened: its own messages, none of the files added before.
function openedProblems(problems) {
  studio.problems = problems;
  studio.dropped = [];
  showProblems();
}

// Dropped or picked files: PNGs become pictures, modules the music. A
// batch waits for the one before, so that each sees the members as that
// one left them.
function addMembers(files) {
  const last = studio.adding || Promise.resolve();
  studio.adding = last.then(() => addBatch(files)).catch((error) => {
    studio.dropped.push(`${files.map((f) => f.name).join(', ')}: ${error.message}`);
    showProblems();
  });
  return studio.adding;
}

async function addBatch(files) {
  // An open project's sources are made again by their recipes.
  const others = (await replaceSources(files)).filter((f) => /\.(png|mod)$/i.test(f.name));
  if (!others.length) return;
  const problems = [];
  for (const file of others) {
    const problem = /\.mod$/i.test(file.name) ? await addMusic(file) : await addPicture(file);
    if (problem) problems.push(problem);
  }
  showMembers();
  check();
  studio.dropped.push(...problems);
  showProblems();
  if (problems.length) statusLine.textContent = 'Some files were refused (see under the members)';
}

// ---- keeping the work: the browser's storage, downloads ----------------

const toBase64 = (bytes) => btoa(bytesToText(bytes));

// The work, kept a second after the last change so that typing stays
// quick: the open project's files as last changed (studio_project.js),
// else the whole intro as the player takes it (the bank and the files
// beside it).
function keepWork() {
  if (!keepsWork) return;
  clearTimeout(studio.keepTimer);
  studio.keepTimer = setTimeout(keepNow, 1000);
}

// Resolves once the work is kept, or its failure is in the problems list.
async function keepNow() {
  clearTimeout(studio.keepTimer);
  const work = project.folder ? { project: keptProjectFiles() }
    : { bank: [{ name: 'intro.-0', bytes: kit.pack() }, ...studio.extraFiles] };
  await keepSafely(() => putKept('work', work));
}

function keepCursor() {
  if (!keepsWork) return;
  clearTimeout(studio.cursorTimer);
  studio.cursorTimer = setTimeout(() => keepSafely(() => putKept('cursor', {
    start: editor.selectionStart, end: editor.selectionEnd, scrollTop: editor.scrollTop,
  })), 1000);
}

async function keepSafely(write) {
  const before = keeping.problem;
  try {
    await write();
    keeping.problem = '';
  } catch (error) {
    keeping.problem = keepingProblem(error);
  }
  if (keeping.problem !== before) showProblems();
}

// The work kept from the last visit, opened as it was opened then (a
// project built again), with the cursor where it was; false when there is
// none.
async function restoreWork() {
  if (!keepsWork) return false;
  let work, cursor;
  try {
    [work, cursor] = [await getKept('work'), await getKept('cursor')];
  } catch (error) {
    keeping.problem = keepingProblem(error);
    return false;
  }
  if (!work) return false;
  if (work.project) {
    await openProject(work.project);
    if (!project.folder) return false;
  } else if (!work.bank || !openFiles(work.bank)) {
    return false;
  } else {
    showMembers();
    check();
  }
  if (cursor) {
    editor.setSelectionRange(cursor.start, cursor.end);
    editor.scrollTop = cursor.scrollTop;
    syncScroll();
  }
  return true;
}

// Begins again with the starter; the work kept is forgotten first, so that
// a reload before the starter is kept does not bring it back.
async function beginAgain() {
  clearTimeout(studio.keepTimer);
  clearTimeout(studio.cursorTimer);
  if (keepsWork) await keepSafely(forgetKept);
  await openStarter();
}

// The bank as Download gives it: the members as they are now, the script
// as the editor holds it.
function savedBank() {
  kit.setMember(kScriptMember, textToBytes(editor.value));
  return kit.pack();
}

// The intro's folder as a zip: the bank and the files beside it, what
// `intro -RUN` plays.
function savedFolder() {
  return storedZip([{ name: 'intro.-0', bytes: savedBank() }, ...studio.extraFiles]);
}

function download(name, bytes) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// ---- opening a bank ----------------------------------------------------

function openFiles(files) {
  const bank = files.find((f) => f.name.toLowerCase() === 'intro.-0');
  if (!bank) {
    statusLine.textContent = 'No intro.-0 among those files';
    return false;
  }
  const problems = kit.openBank(bank.bytes);
  project.folder = null;  // a bank of its own, without a project
  project.files = null;
  // The files beside the bank under the names the player opens them by.
  studio.extraFiles = [];
  for (const name of ['TOVAK.CFG', 'TOVAK.TOP']) {
    const file = files.find((f) => f.name.toUpperCase() === name);
    if (file) studio.extraFiles.push({ name, bytes: file.bytes });
  }
  const config = studio.extraFiles.find((f) => f.name === 'TOVAK.CFG');
  kit.setConfig(config ? config.bytes : new Uint8Array(0));
  const script = kit.member(kScriptMember);
  editor.value = script ? bytesToText(script.bytes) : '';
  if (problems) statusLine.textContent = problems;
  openedProblems([]);
  return true;
}

async function fetchFolder(folder) {
  const files = [];
  for (const name of ['intro.-0', 'TOVAK.CFG', 'TOVAK.TOP']) {
    const response = await fetch(`${folder}/${name}`);
    if (response.ok) files.push({ name, bytes: new Uint8Array(await response.arrayBuffer()) });
  }
  return files;
}

async function openStarter() {
  if (!openFiles(await fetchFolder(kStarter))) return false;
  showMembers();
  check();
  return true;
}

// ---- playing -----------------------------------------------------------

const audio = pageAudio(testMode);  // audio.js

const kInputKey = 1, kInputStop = 4;
const inputQueue = [];
let onRunEnd = null;

window.IntroPage = {
  presentFrame(rgba, hashLow, hashHigh) {
    image.data.set(rgba);
    context.putImageData(image, 0, 0);
    if (testMode) {
      studio.hashes.push(hashHigh.toString(16).padStart(8, '0') + hashLow.toString(16).padStart(8, '0'));
    }
  },
  queueAudio(bytes, rate, whenMs) { audio.queue(bytes, rate, whenMs); },
  clockMs() { return performance.now() - studio.runStart; },
  takeInput() { return inputQueue.shift(); },
  runEnded(code, frames, textRows) {
    studio.running = false;
    $('stop').disabled = true;
    statusLine.textContent = `Ended with exit code ${code} after ${frames} frames`;
    if (textRows) { $('text-screen').textContent = textRows; $('text-screen').hidden = false; }
    const done = onRunEnd;
    onRunEnd = null;
    if (done) done(code, frames);
    if (studio.pendingPlay) {
      const next = studio.pendingPlay;
      studio.pendingPlay = null;
      setTimeout(() => play(next.line), 0);
    }
  },
};

function setSetting(name, value) {
  if (value) Module.ccall('setenv', 'number', ['string', 'string', 'number'], [name, value, 1]);
  else Module.ccall('unsetenv', 'number', ['string'], [name]);
}

function stop() {
  if (studio.running) inputQueue.push({ kind: kInputStop });
}

// Plays the edited intro, from script line `line` when it is given (the
// run goes unseen up to it).
function play(line) {
  if (studio.running) {
    studio.pendingPlay = { line };
    stop();
    return;
  }
  check();
  const folder = `/run${++studio.runNumber}`;
  FS.mkdir(folder);
  FS.writeFile(`${folder}/intro.-0`, savedBank());
  for (const file of studio.extraFiles) FS.writeFile(`${folder}/${file.name}`, file.bytes);
  FS.chdir(folder);
  setSetting('INTRO_SPEED', testMode ? 'fast' : 'realtime');
  setSetting('INTRO_INPUT', '');
  setSetting('INTRO_JOYSTICK', 'none');
  setSetting('INTRO_MOUSE', testMode ? 'none' : 'present');
  setSetting('INTRO_START_LINE', line ? String(line) : '');
  inputQueue.length = 0;
  studio.hashes.length = 0;
  $('text-screen').hidden = true;
  $('stop').disabled = false;
  audio.reset();
  statusLine.textContent = line ? `Playing from line ${line}` : 'Playing';
  studio.runStart = performance.now();
  studio.running = true;
  if (!testMode) canvas.focus();
  Module.callMain(['-RUN']);
}

// ---- wiring ------------------------------------------------------------

function wire() {
  editor.addEventListener('input', scheduleCheck);
  editor.addEventListener('scroll', () => { syncScroll(); keepCursor(); });
  for (const moved of ['input', 'keyup', 'pointerup']) editor.addEventListener(moved, keepCursor);
  findingsList.addEventListener('click', (event) => {
    const finding = event.target.closest('[data-line]');
    if (finding && Number(finding.dataset.line) > 0) goToLine(Number(finding.dataset.line));
  });
  $('play').addEventListener('click', () => { audio.start(); play(0); });
  $('play-cursor').addEventListener('click', () => { audio.start(); play(cursorLine()); });
  $('stop').addEventListener('click', stop);
  $('starter').addEventListener('click', beginAgain);
  $('save').addEventListener('click', () => download('intro.-0', savedBank()));
  $('save-zip').addEventListener('click', () => download('intro.zip', savedFolder()));
  $('save-project').addEventListener('click', () => download('project.zip', projectZip()));
  $('open-project').addEventListener('change', async (event) => {
    const files = await Promise.all([...event.target.files].map(async (file) =>
      ({ path: file.webkitRelativePath || file.name, bytes: new Uint8Array(await file.arrayBuffer()) })));
    studio.opening = openProject(files);
  });
  $('save-cfg').addEventListener('click', () => {
    if (kit.config) download('TOVAK.CFG', kit.config);
  });
  $('open-bank').addEventListener('change', async (event) => {
    const files = [];
    for (const file of event.target.files)
      files.push({ name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) });
    if (openFiles(files)) { showMembers(); check(); }
  });
  $('add-picture').addEventListener('change', (event) => {
    studio.adding = addMembers([...event.target.files]);
  });
  const box = $('members-box');
  box.addEventListener('dragover', (event) => { event.preventDefault(); box.classList.add('dropping'); });
  box.addEventListener('dragleave', () => box.classList.remove('dropping'));
  box.addEventListener('drop', (event) => {
    event.preventDefault();
    box.classList.remove('dropping');
    // A folder dropped is a project to open; files are members or sources.
    const entries = [...event.dataTransfer.items].map((item) => item.webkitGetAsEntry && item.webkitGetAsEntry());
    const folder = entries.find((entry) => entry && entry.isDirectory);
    if (folder) {
      studio.opening = droppedFolderFiles(folder).then(openProject);
      return;
    }
    studio.adding = addMembers([...event.dataTransfer.files]);
  });
  // Browsers start sound only after a click or a key.
  const startSound = () => audio.start();
  document.addEventListener('pointerdown', startSound);
  window.addEventListener('keydown', (event) => {
    startSound();
    if (event.key === 'Escape' && studio.running) {
      event.preventDefault();
      stop();
    } else if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      play(cursorLine());
    } else if (event.target === canvas && studio.running &&
               Module.ccall('intro_page_has_key', 'number', ['string'], [event.code])) {
      event.preventDefault();
      inputQueue.push({ kind: kInputKey, code: event.code, press: true });
    }
  });
  window.addEventListener('keyup', (event) => {
    if (event.target === canvas && studio.running &&
        Module.ccall('intro_page_has_key', 'number', ['string'], [event.code])) {
      inputQueue.push({ kind: kInputKey, code: event.code, press: false });
    }
  });
  for (const id of ['play', 'play-cursor', 'starter', 'save', 'save-zip', 'save-cfg', 'save-project'])
    $(id).disabled = false;
}

// `line=N&text=TEXT` in the address: TEXT on line N.
function editLine() {
  if (!params.has('line')) return;
  const line = Number(params.get('line'));
  const lines = editor.value.split('\n');
  while (lines.length < line) lines.push('');
  lines[line - 1] = params.get('text') || '';
  editor.value = lines.join('\n');
}

// The test mode: the starter (or, with `project=DIR`, the project folder
// DIR next to the page, whose files DIR/files.txt lists) with TEXT on line N
// (and the PNG or module at address `add` handed to the file input, as a
// person who picks it would), checked and played fast (from line `at` when
// given); the title tells the end, #findings the checker's lines,
// #frame-hashes each distinct frame and, with `show=bank` (`show=zip`,
// `show=project`), #bank the bytes Download intro.-0 (Download intro.zip,
// Download project.zip) gives, in base64.
async function runTest() {
  if (params.has('project')) {
    await openProject(await fetchProject(params.get('project')));
    // No folder there: the starter, as a visit has it before a folder is opened.
    if (!project.folder && !(await openStarter())) return;
  }
  // Each `add` is a batch picked at once, its files separated by commas.
  for (const batch of params.getAll('add')) {
    const picked = new DataTransfer();
    for (const address of batch.split(',').filter(Boolean)) {
      const response = await fetch(address);
      picked.items.add(new File([await response.arrayBuffer()], address.replace(/.*\//, '')));
    }
    const input = $('add-picture');
    input.files = picked.files;
    input.dispatchEvent(new Event('change'));
  }
  await studio.adding;
  editLine();
  const report = check();
  onRunEnd = async (code, frames) => {
    if (keepsWork) await keepNow();  // before the end is told and the page closed
    $('frame-hashes').textContent = studio.hashes.join('\n');
    if (params.get('show') === 'bank') $('bank').textContent = toBase64(savedBank());
    if (params.get('show') === 'zip') $('bank').textContent = toBase64(savedFolder());
    if (params.get('show') === 'project') $('bank').textContent = toBase64(projectZip());
    document.title = `studio exit=${code} frames=${frames} findings=${report.lines.length}`;
  };
  play(Number(params.get('at') || 0));
}

let playerReady;
const playerStarted = new Promise((resolve) => { playerReady = resolve; });
window.Module = {
  noInitialRun: true,
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  onRuntimeInitialized() { playerReady(); },
};

window.addEventListener('load', async () => {
  kit = new Kit(await StudioKit());
  await playerStarted;
  wire();
  // The work kept from the last visit, else the starter.
  const restored = await restoreWork();
  // The test mode's project is opened in its place (runTest).
  if (!restored && !(testMode && params.has('project'))) {
    if (!(await openStarter())) return;
  } else if (restored) {
    statusLine.textContent = 'Your work from last time (Open the starter to begin again)';
  }
  if (testMode) await runTest();
  // studio.html?play (or ?play=N, from line N) plays the intro once it is
  // open; its sound starts with the first click or key.
  else {
    // Outside the test mode too, `line=N&text=TEXT` edits what opened.
    if (params.has('line')) { editLine(); check(); }
    if (params.has('play')) play(Number(params.get('play') || 0));
  }
});
