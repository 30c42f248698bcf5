// SPDX-License-Identifier: MIT
// The page's script: the file, the list and the previews. Everything the
// format decides (the index, names, problems, paths, the new index) comes
// from the project's C++ in arcweb.wasm.
import { downloadZip } from './vendor/client-zip.js';

const FirstChunk = 256 * 1024;  // most indexes fit; more is read on demand
const HexBytes = 4096;
const TextBytes = 1 << 20;
const ImageTypes = { bmp: 'image/bmp', png: 'image/png', jpg: 'image/jpeg',
  jpeg: 'image/jpeg', gif: 'image/gif', webp: 'image/webp' };
const AudioTypes = { wav: 'audio/wav', ogg: 'audio/ogg', mp3: 'audio/mpeg' };
const TextKinds = new Set(['txt', 'ini', 'csv', 'xml', 'json', 'htm', 'html',
  'ks', 'scn', 'cfg', 'log', 'md', 'lst', 'def', 'sc', 'asd', 'tjs']);

const $ = (id) => document.getElementById(id);
const wasmReady = createArcWeb();
const utf8 = new TextDecoder('utf-8', { fatal: true });

let archive = null;  // { file, entries, rows }
let current = -1;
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
    const t0 = performance.now();
    const bytes = new Uint8Array(await file.slice(0, have).arrayBuffer());
    const t1 = performance.now();
    const at = wasm._malloc(Math.max(bytes.length, 1));
    wasm.HEAPU8.set(bytes, at);
    const json = wasm.ccall('web_view', 'string',
      ['number', 'number', 'number'], [at, bytes.length, file.size]);
    wasm._free(at);
    const t2 = performance.now();
    const view = JSON.parse(json);
    console.debug(`slice ${t1 - t0} wasm ${t2 - t1} parse ${performance.now() - t2}`);
    if (!view.starved || have >= file.size) {
      console.log(`read ${have} bytes of ${file.size}`);
      return view;
    }
    have = Math.min(file.size, have * 4);
  }
}

function sizeText(size) {
  return size.toLocaleString('en');
}

const escapes = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' };
const escapeHtml = (text) => text.replace(/[&<>"]/g, (c) => escapes[c]);

// One string of markup for the whole tree: thousands of rows go in at once,
// far faster than element by element.
function renderTree(entries) {
  const root = { html: [], dirs: new Map() };
  const dirOf = (levels, depth) => {
    let node = root;
    for (let d = 0; d < depth; ++d) {
      let next = node.dirs.get(levels[d]);
      if (!next) {
        next = { name: levels[d], html: [], dirs: new Map() };
        node.dirs.set(levels[d], next);
        node.html.push(next);
      }
      node = next;
    }
    return node;
  };
  entries.forEach((entry, i) => {
    const leaf = entry.levels[entry.levels.length - 1];
    let row = `<li class="entry" data-entry="${i}" data-name="${escapeHtml(entry.name)}">` +
      `<span class="name">${escapeHtml(leaf)}`;
    for (const problem of entry.problems) {
      row += `<span class="problem">${escapeHtml(problem)}</span>`;
    }
    row += `</span><span class="size">${sizeText(entry.size)}</span></li>`;
    dirOf(entry.levels, entry.levels.length - 1).html.push(row);
  });
  const markup = (node) => node.html.map((part) => (typeof part === 'string' ? part :
    `<li class="dir"><span class="label">${escapeHtml(part.name)}/</span><ul>${markup(part)}</ul></li>`)).join('');
  return markup(root);
}

async function openArchive(file) {
  const start = performance.now();
  const view = await readView(file);
  const t1 = performance.now();
  const list = $('entries');
  list.innerHTML = renderTree(view.entries);
  const rows = [];
  for (const row of list.querySelectorAll('.entry')) rows[Number(row.dataset.entry)] = row;
  const dirs = [...list.querySelectorAll('.dir')].map((li) => ({ li, ul: li.lastElementChild }));
  const t2 = performance.now();
  archive = { file, entries: view.entries, rows, dirs };
  current = -1;
  clearPreview();
  const broken = $('broken');
  broken.hidden = view.broken === '';
  broken.textContent = view.broken === '' ? '' : `${file.name}: ${view.broken}`;
  $('refused').hidden = true;
  const sound = view.broken === '';
  for (const id of ['filter', 'download-all', 'download-selected',
    'unpack-folder', 'save-archive']) {
    $(id).disabled = !sound;
  }
  $('filter').value = '';
  const problems = view.entries.filter((e) => e.problems.length > 0).length;
  const ms = performance.now() - start;
  console.debug(`view ${t1 - start} tree ${t2 - t1} rest ${performance.now() - t2}`);
  status(`${file.name}: ${view.entries.length} entries, ` +
    `${sizeText(file.size)} bytes` +
    (problems ? `; ${problems} with problems` : ''));
  console.log(`listed ${view.entries.length} entries in ${ms.toFixed(1)} ms`);
}

function visibleRows() {
  return archive ? archive.rows.filter((row) => !row.classList.contains('hidden')) : [];
}

function select(i, show) {
  if (!archive) return;
  if (current >= 0) archive.rows[current].classList.remove('current');
  current = i;
  const row = archive.rows[i];
  row.classList.add('current');
  row.scrollIntoView({ block: 'nearest' });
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
      img.dataset.width = String(img.naturalWidth);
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
      const { text, encoding } = decodeText(first);
      const pre = document.createElement('pre');
      pre.className = 'text';
      pre.textContent = text;
      body.append(pre);
      head.textContent += ` — text, ${encoding}`;
      kind = 'text';
    } else {
      body.append(hexView(first.subarray(0, HexBytes)));
    }
  }
  body.dataset.kind = kind;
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
  const zip = await downloadZip(files).blob();
  const base = archive.file.name.replace(/\.[^.]*$/, '');
  saveBlob(zip, `${base}.zip`);
  status(`${files.length} entries in ${base}.zip`);
  console.log(`zipped ${files.length} entries in ${(performance.now() - start).toFixed(1)} ms`);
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
  archive.rows[i].classList.add('replaced');
  archive.rows[i].querySelector('.size').textContent = sizeText(file.size);
  if (i === current) preview(i);
}

function restoreEntry(i) {
  delete archive.entries[i].replacement;
  archive.rows[i].classList.remove('replaced');
  archive.rows[i].querySelector('.size').textContent = sizeText(archive.entries[i].size);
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
  const byPath = new Map();
  archive.entries.forEach((e, i) => { const p = pathText(e); if (p !== null) byPath.set(p, i); });
  let matched = 0;
  for (const [path, file] of found) {
    const i = byPath.get(path);
    if (i === undefined) continue;
    replaceEntry(i, file);
    ++matched;
  }
  status(`${matched} of ${found.length} files from ${dirEntry.name} replace entries`);
}

function wire() {
  $('archive-input').addEventListener('change', (event) => {
    const file = event.target.files[0];
    if (file) openArchive(file).catch(reportError);
  });
  $('filter').addEventListener('input', async () => {
    const wasm = await wasmReady;
    const taken = wasm.ccall('web_filter', 'string', ['string'], [$('filter').value]);
    archive.rows.forEach((row, i) => row.classList.toggle('hidden', taken[i] !== '1'));
    for (const dir of archive.dirs) {
      dir.li.classList.toggle('hidden', !dir.ul.querySelector('.entry:not(.hidden)'));
    }
  });
  const list = $('entries');
  list.addEventListener('click', (event) => {
    const row = event.target.closest('.entry');
    if (!row) return;
    if (event.ctrlKey || event.metaKey) {
      row.classList.toggle('ticked');
      return;
    }
    select(Number(row.dataset.entry), true);
    list.focus();
  });
  list.addEventListener('keydown', (event) => {
    if (!archive) return;
    const rows = visibleRows();
    const at = rows.indexOf(archive.rows[current]);
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      const next = event.key === 'ArrowDown' ? Math.min(rows.length - 1, at + 1) : Math.max(0, at - 1);
      if (rows[next]) select(Number(rows[next].dataset.entry), false);
    } else if (event.key === 'Enter' && current >= 0) {
      event.preventDefault();
      preview(current);
    } else if (event.key === ' ' && current >= 0) {
      event.preventDefault();
      archive.rows[current].classList.toggle('ticked');
    }
  });
  $('download-all').addEventListener('click', () =>
    downloadAsZip(visibleRows().map((row) => Number(row.dataset.entry))).catch(reportError));
  $('download-selected').addEventListener('click', () =>
    downloadAsZip(archive.rows.filter((row) => row.classList.contains('ticked'))
      .map((row) => Number(row.dataset.entry))).catch(reportError));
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
