// Corevia's service worker: the whole build in one cache, so the app opens
// with no network, and the reminders while the page is closed.
//
// A build is taken in whole or not at all: every file is checked against
// the build's manifest (size and SHA-256, written by assemble.py) before it
// enters the cache, and a build with one file wrong (half a wasm, a portal's
// HTML page) does not install: the build before it keeps running, offline
// too. A new build waits until the page lets it take over (at the next open,
// or on the main menu); until then every page it serves gets one build's
// files. Caches are named per deployment (the worker's scope), so two
// deployments on one origin keep their own.
'use strict';
const BUILD = '@BUILD@';
const FILES = @FILES@;  // [path, size, sha256]; './' is index.html
// The reminders while no page is open: reminder_worker.js.
self.importScripts('reminder_file.js', 'reminder_worker.js');
const SCOPE = new URL(self.registration.scope).pathname;
const PREFIX = 'corevia-' + SCOPE + '-';
const CACHE = PREFIX + BUILD;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

// One file of the build, from the network past the HTTP cache, as the
// manifest says it is; else an Error. A second try for a response cut short.
async function fetchChecked([path, size, sha256]) {
  let why = '';
  for (let attempt = 0; attempt < 2; ++attempt) {
    let response;
    try {
      response = await fetch(new Request(path, { cache: 'reload', credentials: 'same-origin' }));
    } catch (e) {
      why = 'not fetched';
      continue;
    }
    if (!response.ok) {
      why = 'HTTP ' + response.status;
      continue;
    }
    const body = await response.arrayBuffer().catch(() => null);
    if (!body) {
      why = 'cut short';
      continue;
    }
    if (body.byteLength !== size) {
      why = body.byteLength + ' bytes, not ' + size;
      continue;
    }
    const digest = hex(await crypto.subtle.digest('SHA-256', body));
    if (digest !== sha256) {
      why = 'not the file of this build';
      continue;
    }
    const headers = new Headers();
    for (const name of ['Content-Type', 'Cache-Control']) {
      const v = response.headers.get(name);
      if (v) headers.set(name, v);
    }
    return new Response(body, { status: 200, headers });
  }
  throw new Error(path + ': ' + why);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    // Everything checked first; the cache is written only with a whole build.
    const checked = [];
    for (const file of FILES) checked.push([file[0], await fetchChecked(file)]);
    await caches.delete(CACHE);  // a half-written one from an install cut short
    const cache = await caches.open(CACHE);
    for (const [path, response] of checked) await cache.put(new Request(path), response);
    if (!(await cache.keys()).length) throw new Error('nothing cached');
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      // This deployment's older builds; at the root also the caches of
      // builds that named them without a deployment.
      const older = name.startsWith(PREFIX) || (SCOPE === '/' && /^corevia-[0-9a-f]{16}$/.test(name));
      if (older && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The page lets a waiting build take over (at an open, or on the main menu).
self.addEventListener('message', (event) => {
  if (event.data && event.data.type === 'take-over') self.skipWaiting();
  else if (event.data && event.data.type === 'build' && event.ports[0]) event.ports[0].postMessage(BUILD);
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // A visit to the app's address, with or without a query, is the page.
    const at = new URL(request.url).pathname;
    const page = request.mode === 'navigate' && (at === SCOPE || at === SCOPE + 'index.html');
    const hit = page
      ? await cache.match('./', { ignoreSearch: true }) || await cache.match('index.html')
      : await cache.match(request, { ignoreSearch: true });
    return hit || fetch(request);
  })());
});

// A notification tapped: back to the app.
self.addEventListener('notificationclick', (event) => {
  event.notification.close();
  event.waitUntil((async () => {
    const open = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
    if (open.length) return open[0].focus();
    return self.clients.openWindow('./');
  })());
});
