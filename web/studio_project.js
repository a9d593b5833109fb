// The studio's project folders: intro.toml and its sources, as `introkit
// new` makes them. The page copies the folder into the kit's file system,
// decodes its PNGs (the kit has no libpng) and hands the pictures over; the
// kit's own `introkit build` code makes the bank from them. What a recipe
// means is the toolkit's alone: nothing here reads intro.toml.
'use strict';

const kProjectList = 'files.txt';  // the test mode's list of a served folder's files
const kBuildFolder = 'build';
// Of the folder's own last build only these come along: its bank, for the
// members the page cannot convert, and what they were made from.
const kLastBuildFiles = ['intro.-0', 'sources.tsv'];

const project = {
  folder: null,   // its name, as the build's messages give it
  home: null,     // the kit's file-system folder the project sits in
  opened: 0,
  files: null,    // Map of each path ("x/...") to its bytes as last changed, for keeping
};

// The folder's name and each file's path inside it, from paths such as
// "x/intro.toml"; null when they do not share one folder or a name would
// lead outside it.
function projectFiles(files) {
  const names = new Set(files.map((f) => f.path.split('/')[0]));
  if (names.size !== 1) return null;
  const folder = [...names][0];
  const inside = [];
  for (const file of files) {
    const parts = file.path.split('/').slice(1);
    if (!parts.length || parts.some((p) => !p || p === '.' || p === '..')) return null;
    if (parts[0] === kBuildFolder && !(parts.length === 2 && kLastBuildFiles.includes(parts[1]))) continue;
    inside.push({ path: parts.join('/'), bytes: file.bytes });
  }
  if (!folder || folder === '.' || folder === '..') return null;
  return { folder, files: inside };
}

function writeKitFile(path, bytes) {
  const fs = kit.m.FS;
  const parts = path.split('/');
  for (let i = 1; i < parts.length; ++i) {
    const folder = parts.slice(0, i).join('/');
    if (!fs.analyzePath(folder).exists) fs.mkdir(folder);
  }
  fs.writeFile(path, bytes);
}

function removeKitFolder(folder) {
  const fs = kit.m.FS;
  for (const name of fs.readdir(folder)) {
    if (name === '.' || name === '..') continue;
    const path = `${folder}/${name}`;
    if (fs.isDir(fs.stat(path).mode)) removeKitFolder(path);
    else fs.unlink(path);
  }
  fs.rmdir(folder);
}

// The picture of a PNG, for the kit: a palette PNG with its indexes, as
// libpng reads it; any other as the browser decodes it; or why there is
// none. Decoding waits on the browser, so a folder's PNGs are decoded all
// at once and handed to the kit in turn.
async function decodePng(bytes) {
  let indexed;
  try {
    indexed = await readIndexedPng(bytes);
  } catch (error) {
    indexed = error;
  }
  if (indexed instanceof Error) {
    return { refusal: indexed.message === 'not a PNG file'
      ? 'is not a PNG file' : `is damaged (${indexed.message})` };
  }
  if (indexed) return { indexed };
  try {
    return await decodeRgba(new Blob([bytes]));
  } catch (error) {
    return { refusal: 'is damaged (the browser cannot decode it)' };
  }
}

// A decoded picture given to the kit under the PNG's own path.
function supplyPicture(path, picture) {
  if (picture.refusal) return kit.supplyRefusal(path, picture.refusal);
  if (picture.indexed) return kit.supplyIndexed(path, picture.indexed);
  return kit.supplyRgba(path, picture.width, picture.height, picture.rgba);
}

const isPng = (path) => /\.png$/i.test(path);

// Files into the kit's file system ({path, bytes}, paths as the kit names
// them), their PNGs decoded at once; the problems, one a file at most.
async function putProjectFiles(files) {
  const pictures = await Promise.all(files.map((f) => (isPng(f.path) ? decodePng(f.bytes) : null)));
  const problems = [];
  files.forEach((file, i) => {
    writeKitFile(file.path, file.bytes);
    const problem = pictures[i] ? supplyPicture(file.path, pictures[i]) : '';
    if (problem) problems.push(problem);
  });
  return problems;
}

// The editor's script back into the file the script member is copied from.
function keepScriptSource() {
  const source = kit.projectScript();
  if (!source) return;
  const bytes = textToBytes(editor.value);
  writeKitFile(source, bytes);
  project.files.set(source, bytes);
}

// The project's files as opened, with the sources since replaced and the
// script as edited: what opens it again as it is now.
function keptProjectFiles() {
  keepScriptSource();
  return [...project.files].map(([path, bytes]) => ({ path, bytes }));
}

// `introkit build` of the project in the kit, and its bank opened when it
// was written. The build's messages go under the members.
function buildProject(problems) {
  const result = kit.buildProject();
  studio.problems = [...problems, ...result.problems];
  showProblems();
  if (!result.built) {
    statusLine.textContent = `${project.folder}: not built (see under the members)`;
    return false;
  }
  const fs = kit.m.FS;
  studio.extraFiles = [];
  for (const name of ['TOVAK.CFG', 'TOVAK.TOP'])
    studio.extraFiles.push({ name, bytes: fs.readFile(`${project.folder}/${kBuildFolder}/${name}`) });
  const script = kit.member(kScriptMember);
  editor.value = script ? bytesToText(script.bytes) : '';
  showMembers();
  check();
  statusLine.textContent = `${project.folder}: ${result.report}`;
  return true;
}

// Opens a project folder from its files ({path: "x/...", bytes}), each in
// a folder of the kit's own so that the build's messages name "x/...".
async function openProject(files) {
  const found = projectFiles(files);
  if (!found) {
    statusLine.textContent = 'Pick one folder that holds intro.toml';
    return false;
  }
  // The last project's files go, so that its memory does.
  kit.closeProject();
  if (project.home) {
    kit.m.FS.chdir('/');
    removeKitFolder(project.home);
  }
  project.folder = null;
  project.home = `/project${++project.opened}`;
  kit.m.FS.mkdir(project.home);
  kit.m.FS.chdir(project.home);
  project.folder = found.folder;
  project.files = new Map(found.files.map((f) => [`${found.folder}/${f.path}`, f.bytes]));
  studio.dropped = [];
  kit.m.FS.mkdir(project.folder);
  const problems = await putProjectFiles(
    found.files.map((f) => ({ path: `${found.folder}/${f.path}`, bytes: f.bytes })));
  kit.openProject(project.folder);
  return buildProject(problems);
}

// Files dropped or picked while a project is open: those whose names are
// sources of its members replace them and the project is built again, so
// that each member is made by its recipe. The others are left to the
// caller.
async function replaceSources(files) {
  if (!project.folder) return files;
  const others = [];
  const sources = [];
  for (const file of files) {
    const source = kit.projectSource(file.name);
    if (!source) others.push(file);
    else sources.push({ path: source, bytes: new Uint8Array(await file.arrayBuffer()) });
  }
  const problems = await putProjectFiles(sources);
  for (const source of sources) project.files.set(source.path, source.bytes);
  if (sources.length) {
    keepScriptSource();
    buildProject(problems);
  }
  return others;
}

// The files of a dropped folder, read through the entries API.
async function droppedFolderFiles(entry) {
  const reads = [];  // each file's, read while the walk goes on
  const walk = async (item) => {
    if (item.isFile) {
      reads.push(new Promise((resolve, reject) => item.file(resolve, reject)).then(async (file) =>
        ({ path: item.fullPath.replace(/^\//, ''), bytes: new Uint8Array(await file.arrayBuffer()) })));
      return;
    }
    const reader = item.createReader();
    for (;;) {
      const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
      if (!batch.length) break;
      for (const child of batch) await walk(child);
    }
  };
  await walk(entry);
  return Promise.all(reads);
}

// The files of the kit's folder `folder`, as [{name, bytes}] with names
// relative to it.
function kitFolderFiles(folder, prefix = '') {
  const fs = kit.m.FS;
  const files = [];
  for (const name of fs.readdir(folder).sort()) {
    if (name === '.' || name === '..') continue;
    const path = `${folder}/${name}`;
    if (fs.isDir(fs.stat(path).mode)) files.push(...kitFolderFiles(path, `${prefix}${name}/`));
    else files.push({ name: `${prefix}${name}`, bytes: fs.readFile(path) });
  }
  return files;
}

// The project as a zip that `introkit build` builds: intro.toml and the
// sources with the script as edited, and in build/ the bank the page plays
// (for the members the page cannot convert when the folder is opened
// again). A bank without a project gives one of `copy` members.
function projectZip() {
  if (project.folder) {
    keepScriptSource();
    const files = kitFolderFiles(project.folder).filter((f) =>
      !f.name.startsWith(`${kBuildFolder}/`) || f.name === `${kBuildFolder}/sources.tsv`);
    files.push({ name: `${kBuildFolder}/intro.-0`, bytes: savedBank() });
    return storedZip(files);
  }
  savedBank();  // puts the script as edited into its member
  const scores = studio.extraFiles.find((f) => f.name === 'TOVAK.TOP');
  const files = [{ name: 'intro.toml', bytes: textToBytes(kit.copyProject(Boolean(scores))) }];
  for (const member of kit.members()) files.push({ name: member.name.toLowerCase(), bytes: member.bytes });
  if (scores) files.push({ name: 'scores.top', bytes: scores.bytes });
  return storedZip(files);
}

// The test mode's folder next to the page: DIR/files.txt lists its files,
// one path (relative to DIR) a line.
async function fetchProject(address) {
  const list = await fetch(`${address}/${kProjectList}`);
  if (!list.ok) return [];
  const folder = address.replace(/\/+$/, '').replace(/.*\//, '');
  const paths = (await list.text()).split('\n').map((l) => l.trim()).filter(Boolean);
  // All asked at once: one at a time, the round trips add up.
  const files = await Promise.all(paths.map(async (path) => {
    const response = await fetch(`${address}/${path}`);
    return response.ok && { path: `${folder}/${path}`, bytes: new Uint8Array(await response.arrayBuffer()) };
  }));
  return files.filter(Boolean);
}
