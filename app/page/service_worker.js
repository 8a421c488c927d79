// The installed game's offline copy: this build's files, kept under a name made from
// their contents (make web writes it and the list in), answered from there before the
// network; the copies of other builds go once this one takes over.
'use strict';
const kPrefix = 'zymborks-';
const kCache = kPrefix + '@BUILD@';
const kFiles = [@FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith(kPrefix) && name !== kCache)
                                      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The page's options (?rate=N) ask for the same files. Offline, the folder's own address
// is the page (a host need not answer for it, so it is not kept by that name).
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(kCache).then(async (cache) => {
    const kept = await cache.match(event.request, { ignoreSearch: true });
    if (kept) return kept;
    try {
      return await fetch(event.request);
    } catch (error) {
      const page = event.request.mode === 'navigate' && await cache.match('index.html');
      if (page) return page;
      throw error;
    }
  }));
});
