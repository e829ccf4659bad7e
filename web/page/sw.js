// The service worker: after one visit the page and its five programs run
// offline. It keeps every file of the page in a cache named after the
// build's contents (the build writes the list and the version below), answers
// from that cache first and from the network for anything else; a new build
// brings a new cache, and the old one of this page goes.
'use strict';

const version = '@VERSION@';
const files = [@FILES@];
const prefix = `programs ${self.registration.scope} `;
const cacheName = prefix + version;

self.addEventListener('install', event => {
  event.waitUntil(caches.open(cacheName).then(cache => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys().then(names => Promise.all(
    names.filter(name => name.startsWith(prefix) && name !== cacheName).map(name => caches.delete(name)))));
});

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page's address carries the program (?program=...): the page is one file.
  event.respondWith(caches.open(cacheName)
    .then(cache => cache.match(request, {ignoreSearch: request.mode === 'navigate'}))
    .then(cached => cached || fetch(request)));
});
