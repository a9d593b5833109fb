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

// The picture of a PNG for the kit, under the PNG's own path: a palette
// PNG with its indexes, as libpng reads it; any other as the browser
// decodes it.
async function supplyPng(path, bytes) {
  let indexed;
  try {
    indexed = await readIndexedPng(bytes);
  } catch (error) {
    indexed = error;
  }
  if (indexed instanceof Error) {
    return kit.supplyRefusal(path, indexed.message === 'not a PNG file'
      ? 'is not a PNG file' : `is damaged (${indexed.message})`);
  }
  if (indexed) return kit.supplyIndexed(path, indexed);
  try {
    const bitmap = await createImageBitmap(new Blob([bytes]),
      { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const board = document.createElement('canvas');
    board.width = bitmap.width;
    board.height = bitmap.height;
    const draw = board.getContext('2d');
    draw.drawImage(bitmap, 0, 0);
    const rgba = draw.getImageData(0, 0, bitmap.width, bitmap.height).data;
    return kit.supplyRgba(path, bitmap.width, bitmap.height, new Uint8Array(rgba.buffer));
  } catch (error) {
    return kit.supplyRefusal(path, 'is damaged (the browser cannot decode it)');
  }
}

async function putProjectFile(path, bytes) {
  writeKitFile(path, bytes);
  if (/\.png$/i.test(path)) return supplyPng(path, bytes);
  return '';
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
  const problems = [];
  for (const file of found.files) {
    const problem = await putProjectFile(`${project.folder}/${file.path}`, file.bytes);
    if (problem) problems.push(problem);
  }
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
  const problems = [];
  let replaced = 0;
  for (const file of files) {
    const source = kit.projectSource(file.name);
    if (!source) { others.push(file); continue; }
    const bytes = new Uint8Array(await file.arrayBuffer());
    const problem = await putProjectFile(source, bytes);
    if (problem) problems.push(problem);
    project.files.set(source, bytes);
    ++replaced;
  }
  if (replaced) {
    keepScriptSource();
    buildProject(problems);
  }
  return others;
}

// The files of a dropped folder, read through the entries API.
async function droppedFolderFiles(entry) {
  const files = [];
  const walk = async (item) => {
    if (item.isFile) {
      const file = await new Promise((resolve, reject) => item.file(resolve, reject));
      files.push({ path: item.fullPath.replace(/^\//, ''), bytes: new Uint8Array(await file.arrayBuffer()) });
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
  return files;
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
  const files = [];
  for (const path of (await list.text()).split('\n').map((l) => l.trim()).filter(Boolean)) {
    const response = await fetch(`${address}/${path}`);
    if (response.ok) files.push({ path: `${folder}/${path}`, bytes: new Uint8Array(await response.arrayBuffer()) });
  }
  return files;
}
