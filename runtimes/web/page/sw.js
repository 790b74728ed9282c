// Corevia's service worker: the whole build in one cache, named after the
// build, so the app opens with no network; a new build's worker fills its
// own cache, takes over and drops the old one.
'use strict';
const BUILD = '@BUILD@';
const FILES = @FILES@;
const CACHE = 'corevia-' + BUILD;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Past the HTTP cache: a stale file must not enter a new build's cache.
    await cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('corevia-') && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // A visit to the app's address, with or without a query, is the page.
    const hit = request.mode === 'navigate'
      ? await cache.match('./', { ignoreSearch: true }) || await cache.match('index.html')
      : await cache.match(request, { ignoreSearch: true });
    return hit || fetch(request);
  })());
});

// A reminder tapped: back to the app.
self.addEventListener('notificationclick', (event) => {
  event.notification.close();
  event.waitUntil((async () => {
    const open = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
    if (open.length) return open[0].focus();
    return self.clients.openWindow('./');
  })());
});
