'use strict';
// The hosted calculator's service worker: it keeps every file of the site
// in one cache, named after a hash of the built files, and answers from it,
// so the calculator opens and calculates with no network. A new build has a
// new name: its worker fetches the new files past the browser's HTTP cache,
// takes over at once and drops the caches of earlier builds of this site,
// so the next load shows the new version.
const BUILD = '@BUILD_HASH@';
const FILES = @FILES@;
const PREFIX = 'cardio-risk-calc ';
// Several copies of the site may live on one server, under other paths.
const CACHE = `${PREFIX}${BUILD} ${self.registration.scope}`;

self.addEventListener('install', event => {
    event.waitUntil(caches.open(CACHE)
        .then(cache => cache.addAll(FILES.map(file => new Request(file, {cache: 'reload'}))))
        .then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
    const earlier = name => name.startsWith(PREFIX) && name.endsWith(` ${self.registration.scope}`) && name !== CACHE;
    event.waitUntil(caches.keys()
        .then(names => Promise.all(names.filter(earlier).map(name => caches.delete(name))))
        .then(() => self.clients.claim()));
});

self.addEventListener('fetch', event => {
    if (event.request.method !== 'GET')
        return;
    event.respondWith(caches.open(CACHE)
        .then(cache => cache.match(event.request, {ignoreSearch: true}))
        .then(cached => cached || fetch(event.request)));
});
