// SPDX-License-Identifier: MIT
// The page's script: the file, the list and the previews. Everything the
// format decides (the index, names, problems, paths, the new index) comes
// from the project's C++ in arcweb.wasm.
import { downloadZip } from './vendor/client-zip.js';

const FirstChunk = 256 * 1024;  // most indexes fit; more is read on demand
// 3000 entries of names past any path a system takes fit many times over;
// a file of no zero bytes would otherwise be read whole.
const IndexLimit = 64 * 1024 * 1024;
const HexBytes = 4096;
const TextBytes = 16 * 1024;  // shown at once: a megabyte takes seconds to lay out
const ImageTypes = { bmp: 'image/bmp', png: 'image/png', jpg: 'image/jpeg',
  jpeg: 'image/jpeg', gif: 'image/gif', webp: 'image/webp' };
const AudioTypes = { wav: 'audio/wav', ogg: 'audio/ogg', mp3: 'audio/mpeg' };
const TextKinds = new Set(['txt', 'ini', 'csv', 'xml', 'json', 'htm', 'html',
  'ks', 'scn', 'cfg', 'log', 'md', 'lst', 'def', 'sc', 'asd', 'tjs']);

const $ = (id) => document.getElementById(id);
const wasmReady = createArcWeb().then((wasm) => {
  wasm.ccall('web_warm', null, [], []);
  return wasm;
});
const utf8 = new TextDecoder('utf-8', { fatal: true });

// The open archive: its file, its entries as the C++ viewed them, the tree
// of their levels, and what the user did (replaced, ticked, filtered out).
let archive = null;
let current = -1;
const RowHeight = 22;  // px, as page.css gives .row
let previewUrl = null;

function status(text) { $('status').textContent = text; }

function pathText(entry) {
  if (entry.path === null) return null;
  try { return utf8.decode(new Uint8Array(entry.path)); } catch { return null; }
}

function entryBlob(i) {
  const entry = archive.entries[i];
  return entry.replacement ||
    archive.file.slice(entry.offset, entry.offset + entry.size);
}

async function readView(file) {
  const wasm = await wasmReady;
  let have = Math.min(file.size, FirstChunk);
  for (;;) {
    const bytes = new Uint8Array(await file.slice(0, have).arrayBuffer());
    const at = wasm._malloc(Math.max(bytes.length, 1));
    wasm.HEAPU8.set(bytes, at);
    const json = wasm.ccall('web_view', 'string',
      ['number', 'number', 'number'], [at, bytes.length, file.size]);
    wasm._free(at);
    const view = JSON.parse(json);
    if (!view.starved || have >= file.size) {
      console.log(`read ${have} bytes of ${file.size}`);
      return view;
    }
    if (have >= IndexLimit) {
      view.broken = `its index runs past the first ${IndexLimit >> 20} MiB, more than the page reads` +
        ' (arcpack --test reads it all)';
      return view;
    }
    have = Math.min(file.size, IndexLimit, have * 4);
  }
}

const sizeFormat = new Intl.NumberFormat('en');
function sizeText(size) {
  return sizeFormat.format(size);
}

const escapes = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' };
const escapeHtml = (text) => text.replace(/[&<>"]/g, (c) => escapes[c]);

// The tree of levels: each directory with its children in archive order.
function buildTree(entries) {
  const root = { children: [], dirs: new Map(), open: true, depth: -1 };
  entries.forEach((entry, i) => {
    let node = root;
    const levels = entry.levels;
    for (let d = 0; d < levels.length - 1; ++d) {
      let next = node.dirs.get(levels[d]);
      if (!next) {
        next = { name: levels[d], children: [], dirs: new Map(), open: true, depth: d };
        node.dirs.set(levels[d], next);
        node.children.push(next);
      }
      node = next;
    }
    node.children.push(i);
  });
  return root;
}

// The rows the list shows, in order: open directories' children, and only
// entries the filter takes, with the directories that hold them.
function flatten() {
  const rows = [];
  const walk = (node, depth) => {
    let any = false;
    for (const child of node.children) {
      if (typeof child === 'number') {
        if (!archive.taken[child]) continue;
        rows.push({ entry: child, depth });
        any = true;
      } else {
        const at = rows.length;
        rows.push({ dir: child, depth });
        const mark = rows.length;
        const inside = walk(child, depth + 1);
        if (!inside) rows.length = at;
        else if (!child.open) rows.length = mark;
        any = any || inside;
      }
    }
    return any;
  };
  walk(archive.tree, 0);
  archive.shown = rows;
  archive.rowOf = new Map();
  rows.forEach((row, at) => { if (row.entry !== undefined) archive.rowOf.set(row.entry, at); });
  $('entries-space').style.height = `${rows.length * RowHeight}px`;
}

function rowMarkup(row, at) {
  const top = `top:${at * RowHeight}px;padding-left:${0.3 + row.depth * 1.2}em`;
  if (row.dir) {
    return `<div class="row dir${row.dir.open ? ' open' : ''}" data-row="${at}" style="${top}">` +
      `${escapeHtml(row.dir.name)}/</div>`;
  }
  const i = row.entry;
  const entry = archive.entries[i];
  const classes = ['row', 'entry'];
  if (i === current) classes.push('current');
  if (archive.ticked[i]) classes.push('ticked');
  if (entry.replacement) classes.push('replaced');
  if (entry.problems.length) classes.push('faulty');
  let html = `<div class="${classes.join(' ')}" data-entry="${i}" data-name="${escapeHtml(entry.name)}"` +
    ` title="${escapeHtml([entry.name, ...entry.problems].join('\n'))}" style="${top}">` +
    `<span class="name">${escapeHtml(entry.levels[entry.levels.length - 1])}</span>`;
  for (const problem of entry.problems) html += `<span class="problem">${escapeHtml(problem)}</span>`;
  const size = entry.replacement ? entry.replacement.size : entry.size;
  return `${html}<span class="size">${sizeText(size)}</span></div>`;
}

// Only the rows on screen, and a few around them, are ever in the page.
function paint() {
  if (!archive) return;
  const list = $('entries');
  const first = Math.max(0, Math.floor(list.scrollTop / RowHeight) - 10);
  const last = Math.min(archive.shown.length,
    Math.ceil((list.scrollTop + list.clientHeight) / RowHeight) + 10);
  let html = '';
  for (let at = first; at < last; ++at) html += rowMarkup(archive.shown[at], at);
  $('entries-rows').innerHTML = html;
}

function refresh() {
  flatten();
  paint();
}

async function openArchive(file) {
  const start = performance.now();
  const view = await readView(file);
  archive = { file, entries: view.entries, tree: buildTree(view.entries),
    taken: view.entries.map(() => true), ticked: view.entries.map(() => false) };
  current = -1;
  $('entries').scrollTop = 0;
  refresh();
  clearPreview();
  const broken = $('broken');
  broken.hidden = view.broken === '';
  broken.textContent = view.broken === '' ? '' : `${file.name}: ${view.broken}`;
  $('refused').hidden = true;
  const sound = view.broken === '';
  for (const id of ['filter', 'download-all', 'download-selected',
    'unpack-folder', 'replace-folder', 'save-archive']) {
    $(id).disabled = !sound;
  }
  $('filter').value = '';
  const problems = view.entries.filter((e) => e.problems.length > 0).length;
  // Until the list is on screen: the frame after it was laid out and drawn.
  await new Promise((done) => requestAnimationFrame(() => setTimeout(done)));
  const ms = performance.now() - start;
  status(`${file.name}: ${view.entries.length} entries, ` +
    `${sizeText(file.size)} bytes` +
    (problems ? `; ${problems} with problems` : ''));
  console.log(`listed ${view.entries.length} entries in ${ms.toFixed(1)} ms`);
}

// The entries the list shows, in its order.
function shownEntries() {
  return archive ? archive.shown.filter((row) => row.entry !== undefined).map((row) => row.entry) : [];
}

function select(i, show) {
  if (!archive) return;
  current = i;
  const at = archive.rowOf.get(i);
  const list = $('entries');
  if (at !== undefined) {
    const top = at * RowHeight;
    if (top < list.scrollTop) list.scrollTop = top;
    else if (top + RowHeight > list.scrollTop + list.clientHeight) {
      list.scrollTop = top + RowHeight - list.clientHeight;
    }
  }
  paint();
  if (show) preview(i);
}

function clearPreview() {
  if (previewUrl) URL.revokeObjectURL(previewUrl);
  previewUrl = null;
  $('preview-head').textContent = '';
  $('preview-body').replaceChildren();
  $('preview-tools').hidden = true;
}

function extensionOf(name) {
  const dot = name.lastIndexOf('.');
  return dot < 0 ? '' : name.slice(dot + 1).toLowerCase();
}

function hexView(bytes) {
  const lines = [];
  for (let at = 0; at < bytes.length; at += 16) {
    const row = bytes.subarray(at, at + 16);
    const hex = [...row].map((b) => b.toString(16).padStart(2, '0')).join(' ');
    const text = [...row].map((b) => (b >= 0x20 && b < 0x7f ? String.fromCharCode(b) : '.')).join('');
    lines.push(`${at.toString(16).padStart(8, '0')}  ${hex.padEnd(48)}  ${text}`);
  }
  const pre = document.createElement('pre');
  pre.className = 'hex';
  pre.textContent = lines.join('\n');
  return pre;
}

function decodeText(bytes) {
  try {
    return { text: utf8.decode(bytes), encoding: 'UTF-8' };
  } catch {
    return { text: new TextDecoder('shift_jis').decode(bytes), encoding: 'Shift-JIS' };
  }
}

function looksLikeText(bytes) {
  for (const b of bytes) if (b < 0x09 || (b > 0x0d && b < 0x20 && b !== 0x1b)) return false;
  return true;
}

async function preview(i) {
  const start = performance.now();
  clearPreview();
  const entry = archive.entries[i];
  const blob = entryBlob(i);
  const ext = extensionOf(entry.name);
  const head = $('preview-head');
  const body = $('preview-body');
  head.textContent = `${entry.name} — ${sizeText(blob.size)} bytes` +
    (entry.replacement ? ' (replaced)' : '');
  for (const problem of entry.problems) {
    const p = document.createElement('p');
    p.className = 'problem';
    p.textContent = problem;
    body.append(p);
  }
  $('preview-tools').hidden = false;
  $('download-entry').disabled = pathText(entry) === null && entry.path === null;
  $('restore-entry').hidden = !entry.replacement;
  let kind = 'hex';
  if (ImageTypes[ext]) {
    previewUrl = URL.createObjectURL(blob.slice(0, blob.size, ImageTypes[ext]));
    const img = new Image();
    img.src = previewUrl;
    try {
      await img.decode();
      // Small pictures are drawn larger, pixel for pixel.
      const scale = Math.max(1, Math.floor(256 / Math.max(img.naturalWidth, img.naturalHeight)));
      img.style.width = `${img.naturalWidth * scale}px`;
      body.append(img);
      head.textContent += ` — ${img.naturalWidth}×${img.naturalHeight}`;
      kind = 'image';
    } catch {
      kind = 'hex';
    }
  } else if (AudioTypes[ext]) {
    previewUrl = URL.createObjectURL(blob.slice(0, blob.size, AudioTypes[ext]));
    const audio = document.createElement('audio');
    audio.controls = true;
    audio.src = previewUrl;
    body.append(audio);
    kind = 'audio';
  }
  if (kind === 'hex') {
    const first = new Uint8Array(await blob.slice(0, TextBytes).arrayBuffer());
    if (TextKinds.has(ext) || (!ImageTypes[ext] && looksLikeText(first.subarray(0, HexBytes)))) {
      // A cut text ends at its last line, not inside a character.
      let shown = first;
      if (blob.size > TextBytes) {
        const end = first.lastIndexOf(0x0a);
        if (end > 0) shown = first.subarray(0, end + 1);
      }
      const { text, encoding } = decodeText(shown);
      const pre = document.createElement('pre');
      pre.className = 'text';
      pre.textContent = text;
      body.append(pre);
      head.textContent += ` — text, ${encoding}`;
      if (shown.length < blob.size) {
        const more = document.createElement('p');
        more.className = 'more';
        more.textContent = `The first ${sizeText(shown.length)} bytes of ${sizeText(blob.size)}; download the entry for the rest.`;
        body.append(more);
      }
      kind = 'text';
    } else {
      body.append(hexView(first.subarray(0, HexBytes)));
    }
  }
  body.dataset.kind = kind;
  // Until the preview is on screen, as for the list.
  await new Promise((done) => requestAnimationFrame(() => setTimeout(done)));
  const ms = performance.now() - start;
  console.log(`previewed ${entry.name} (${blob.size} bytes, ${kind}) in ${ms.toFixed(1)} ms`);
}

function saveBlob(blob, name) {
  const a = document.createElement('a');
  const url = URL.createObjectURL(blob);
  a.href = url;
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// The service worker that streams downloads, where the browser has one and
// can hand it a stream; without, a download is made whole first.
const streamer = ('serviceWorker' in navigator)
  ? navigator.serviceWorker.register('stream-download.js').then(() => navigator.serviceWorker.ready)
    .catch((error) => { console.info(`downloads are made whole first: ${error.message}`); return null; })
  : Promise.resolve(null);

async function saveStream(stream, name) {
  const worker = await streamer;
  const controller = navigator.serviceWorker && navigator.serviceWorker.controller;
  if (worker && controller) {
    const id = `${Date.now()}-${Math.random().toString(36).slice(2)}`;
    const channel = new MessageChannel();
    try {
      const taken = new Promise((done) => { channel.port1.onmessage = done; });
      controller.postMessage({ id, name, stream }, [channel.port2, stream]);
      await taken;
      // A frame's navigation, not a link with "download": Chromium sends
      // those past the service worker.
      const frame = document.createElement('iframe');
      frame.hidden = true;
      frame.src = `stream-download/${id}`;
      document.body.append(frame);
      setTimeout(() => frame.remove(), 60000);
      return 'streamed';
    } catch (error) {
      // A stream the browser cannot hand over: made whole below.
      if (stream.locked) throw error;
    }
  }
  saveBlob(await new Response(stream).blob(), name);
  return 'made whole';
}

function leafOf(path) {
  return path.slice(path.lastIndexOf('/') + 1);
}

// The entries arcpack -x would not write are left out and listed.
function showRefused(indices) {
  const refused = $('refused');
  refused.hidden = indices.length === 0;
  refused.textContent = indices.length === 0 ? '' :
    'Left out, as arcpack -x writes no file for them: ' +
    indices.map((i) => archive.entries[i].name).join(', ');
}

async function downloadAsZip(indices) {
  const start = performance.now();
  const refused = indices.filter((i) => archive.entries[i].path === null);
  showRefused(refused);
  const files = indices.filter((i) => archive.entries[i].path !== null).map((i) => {
    const blob = entryBlob(i);
    return { name: new Uint8Array(archive.entries[i].path), input: blob,
      size: blob.size, lastModified: new Date(archive.file.lastModified) };
  });
  status(`Packing ${files.length} entries into a ZIP…`);
  const base = archive.file.name.replace(/\.[^.]*$/, '');
  const how = await saveStream(downloadZip(files).body, `${base}.zip`);
  status(`${files.length} entries in ${base}.zip`);
  console.log(`zip of ${files.length} entries ${how}, started in ${(performance.now() - start).toFixed(1)} ms`);
}

async function unpackIntoFolder() {
  const folder = await window.showDirectoryPicker({ mode: 'readwrite' });
  const left = [];
  let written = 0;
  for (let i = 0; i < archive.entries.length; ++i) {
    const path = pathText(archive.entries[i]);
    if (path === null) { left.push(i); continue; }
    const levels = path.split('/').filter((l) => l !== '' && l !== '.');
    try {
      let dir = folder;
      for (const level of levels.slice(0, -1)) {
        dir = await dir.getDirectoryHandle(level, { create: true });
      }
      const handle = await dir.getFileHandle(levels[levels.length - 1], { create: true });
      const out = await handle.createWritable();
      await entryBlob(i).stream().pipeTo(out);
      ++written;
    } catch (error) {
      left.push(i);
      console.warn(`${path}: ${error.message}`);
    }
  }
  showRefused(left);
  status(`${written} entries written into ${folder.name}`);
}

function replaceEntry(i, file) {
  archive.entries[i].replacement = file;
  paint();
  if (i === current) preview(i);
}

function restoreEntry(i) {
  delete archive.entries[i].replacement;
  paint();
  if (i === current) preview(i);
}

async function saveArchive() {
  const wasm = await wasmReady;
  const entries = archive.entries;
  // Bytes that the original does not hold cannot be put in the new one.
  const short = entries.findIndex((e) => !e.replacement &&
    e.offset + e.size > archive.file.size);
  if (short >= 0) {
    status(`${entries[short].name}: its bytes run past the end of the original`);
    return;
  }
  const sizes = new Uint32Array(entries.map((e, i) => entryBlob(i).size));
  const at = wasm._malloc(sizes.byteLength);
  wasm.HEAPU8.set(new Uint8Array(sizes.buffer), at);
  const length = wasm.ccall('web_encode', 'number', ['number', 'number'], [at, sizes.length]);
  wasm._free(at);
  if (length === 0) {
    status('the archive would pass 4 GiB - 1 bytes');
    return;
  }
  const indexAt = wasm.ccall('web_encoded_index', 'number', [], []);
  const index = wasm.HEAPU8.slice(indexAt, indexAt + length);
  const parts = [index];
  for (let i = 0; i < entries.length; ++i) parts.push(entryBlob(i));
  const blob = new Blob(parts, { type: 'application/octet-stream' });
  saveBlob(blob, archive.file.name);
  const replaced = entries.filter((e) => e.replacement).length;
  status(`Saved ${archive.file.name}: ${entries.length} entries, ${replaced} replaced`);
}

// A dropped folder: every file under it whose path below it is an entry's.
async function filesBelow(dirEntry, prefix, out) {
  const reader = dirEntry.createReader();
  for (;;) {
    const batch = await new Promise((ok, fail) => reader.readEntries(ok, fail));
    if (batch.length === 0) return;
    for (const item of batch) {
      if (item.isDirectory) {
        await filesBelow(item, `${prefix}${item.name}/`, out);
      } else {
        out.push([`${prefix}${item.name}`, await new Promise((ok, fail) => item.file(ok, fail))]);
      }
    }
  }
}

async function replaceFromFolder(dirEntry) {
  const found = [];
  await filesBelow(dirEntry, '', found);
  replaceByPaths(found, dirEntry.name);
}

// [path below the folder, file] pairs: each whose path is an entry's
// replaces it.
function replaceByPaths(found, folderName) {
  const byPath = new Map();
  archive.entries.forEach((e, i) => { const p = pathText(e); if (p !== null) byPath.set(p, i); });
  let matched = 0;
  for (const [path, file] of found) {
    const i = byPath.get(path);
    if (i === undefined) continue;
    replaceEntry(i, file);
    ++matched;
  }
  status(`${matched} of ${found.length} files from ${folderName} replace entries`);
}

function wire() {
  $('archive-input').addEventListener('change', (event) => {
    const file = event.target.files[0];
    if (file) openArchive(file).catch(reportError);
    // The same file chosen again, after an edit, opens again.
    event.target.value = '';
  });
  $('filter').addEventListener('input', async () => {
    const wasm = await wasmReady;
    const taken = wasm.ccall('web_filter', 'string', ['string'], [$('filter').value]);
    archive.taken = archive.entries.map((e, i) => taken[i] === '1');
    refresh();
  });
  const list = $('entries');
  list.addEventListener('scroll', () => requestAnimationFrame(paint));
  list.addEventListener('click', (event) => {
    const dir = event.target.closest('.dir');
    if (dir) {
      const node = archive.shown[Number(dir.dataset.row)].dir;
      node.open = !node.open;
      refresh();
      return;
    }
    const row = event.target.closest('.entry');
    if (!row) return;
    const i = Number(row.dataset.entry);
    if (event.ctrlKey || event.metaKey) {
      archive.ticked[i] = !archive.ticked[i];
      paint();
      return;
    }
    list.focus();
    select(i, true);
  });
  list.addEventListener('keydown', (event) => {
    if (!archive) return;
    const shown = shownEntries();
    const at = shown.indexOf(current);
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      const next = event.key === 'ArrowDown' ? Math.min(shown.length - 1, at + 1) : Math.max(0, at - 1);
      if (shown[next] !== undefined) select(shown[next], false);
    } else if (event.key === 'Enter' && current >= 0) {
      event.preventDefault();
      preview(current);
    } else if (event.key === ' ' && current >= 0) {
      event.preventDefault();
      archive.ticked[current] = !archive.ticked[current];
      paint();
    }
  });
  $('download-all').addEventListener('click', () =>
    downloadAsZip(archive.entries.map((e, i) => i).filter((i) => archive.taken[i]))
      .catch(reportError));
  $('download-selected').addEventListener('click', () =>
    downloadAsZip(archive.entries.map((e, i) => i).filter((i) => archive.ticked[i]))
      .catch(reportError));
  if ('showDirectoryPicker' in window) {
    $('unpack-folder').hidden = false;
    $('unpack-folder').addEventListener('click', () => unpackIntoFolder().catch(reportError));
  }
  $('download-entry').addEventListener('click', () => {
    const entry = archive.entries[current];
    const path = pathText(entry);
    saveBlob(entryBlob(current), path ? leafOf(path) : entry.levels[entry.levels.length - 1]);
  });
  $('replace-input').addEventListener('change', (event) => {
    const file = event.target.files[0];
    if (file && current >= 0) replaceEntry(current, file);
    event.target.value = '';
  });
  $('restore-entry').addEventListener('click', () => restoreEntry(current));
  $('replace-folder').addEventListener('change', (event) => {
    const files = [...event.target.files];
    if (files.length === 0) return;
    // The paths begin with the folder's own name.
    const below = (file) => file.webkitRelativePath.slice(file.webkitRelativePath.indexOf('/') + 1);
    replaceByPaths(files.map((file) => [below(file), file]),
      files[0].webkitRelativePath.split('/')[0]);
    event.target.value = '';
  });
  $('save-archive').addEventListener('click', () => saveArchive().catch(reportError));

  // Drop an archive anywhere; with one open, an edited file on its entry or
  // a folder whose paths match entries.
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dragging');
    const row = event.target.closest && event.target.closest('.entry');
    for (const r of document.querySelectorAll('.entry.dropping')) if (r !== row) r.classList.remove('dropping');
    if (row) row.classList.add('dropping');
  });
  document.addEventListener('dragleave', (event) => {
    if (event.target === document.documentElement) document.body.classList.remove('dragging');
  });
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    for (const r of document.querySelectorAll('.entry.dropping')) r.classList.remove('dropping');
    const item = event.dataTransfer.items[0];
    const dropped = item && item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
    const file = event.dataTransfer.files[0];
    const row = event.target.closest && event.target.closest('.entry');
    if (archive && dropped && dropped.isDirectory) {
      replaceFromFolder(dropped).catch(reportError);
    } else if (archive && row && file) {
      replaceEntry(Number(row.dataset.entry), file);
    } else if (file) {
      openArchive(file).catch(reportError);
    }
  });
}

function reportError(error) {
  status(`Failed: ${error.message}`);
  console.warn(error);
}

wire();
