// The site's service worker: after one visit every file of the site (the pages, the programs'
// modules, their shipped files and pictures) comes from this browser's cache, so each program
// runs with the network off. The site builder writes the version (a digest of every other file)
// and the list of files below; a site with another version installs its own cache at the next
// visit and the old one goes.
'use strict';

const kVersion = '@VERSION@';
const kFiles = @FILES@;
const kCache = 'pc-suite-' + kVersion;

self.addEventListener('install', event => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    // Past the browser's HTTP cache, so a new version never caches an old file.
    await cache.addAll(kFiles.map(file => new Request(file, {cache: 'reload'})));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', event => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('pc-suite-') && name !== kCache) await caches.delete(name);
    await self.clients.claim();
  })());
});

// A page's query (play.html?program=roster) names no other file.
self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith((async () => {
    const cached = await caches.match(request, {cacheName: kCache, ignoreSearch: true});
    return cached || fetch(request);
  })());
});
