// SPDX-License-Identifier: MIT
// A service worker that answers one fetch with a stream the page handed
// it: the browser saves the download as the page writes it, so a ZIP of a
// 3 GiB archive is never held whole in memory.
const streams = new Map();

self.addEventListener('install', () => self.skipWaiting());
self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

self.addEventListener('message', (event) => {
  const { id, name, stream } = event.data;
  streams.set(id, { name, stream });
  event.ports[0].postMessage(id);
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  const match = url.pathname.match(/\/stream-download\/([^/]+)$/);
  if (!match || !streams.has(match[1])) return;
  const { name, stream } = streams.get(match[1]);
  streams.delete(match[1]);
  event.respondWith(new Response(stream, { headers: {
    'Content-Type': 'application/zip',
    'Content-Disposition': `attachment; filename*=UTF-8''${encodeURIComponent(name)}`,
  } }));
});
