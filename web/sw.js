// The site's service worker. The writer puts the build's file list and
// version (wortfinkSite) above this. Every file of the build is kept in one
// cache on install, so that after one visit the game starts and plays with
// no network; a new build is a new version, fetched whole, and the old
// cache goes once the new one takes over.
"use strict";
const kCache = `wortfink-${wortfinkSite.version}`;
const opened = caches.open(kCache);

// The build's own files, each at its exact address, straight from the
// cache without starting this worker, where the browser takes such routes:
// a visit then waits for no worker's start-up. Any other request (and every
// request in a browser without them) comes to the fetch handler below.
function cacheRoutes() {
  const special = /[:*?+(){}\\]/g;  // characters of a URL pattern's syntax
  return wortfinkSite.files.map((file) => ({
    condition: {
      requestMethod: "GET",
      urlPattern: new URLPattern({
        baseURL: self.registration.scope, search: "",
        pathname: new URL(file, self.registration.scope).pathname.replace(special, "\\$&"),
      }),
    },
    source: {cacheName: kCache},
  }));
}

self.addEventListener("install", (event) => {
  // Past any HTTP cache, so that a new version never keeps an old file.
  const requests = wortfinkSite.files.map((file) => new Request(file, {cache: "reload"}));
  const routed = event.addRoutes ? event.addRoutes(cacheRoutes()) : Promise.resolve();
  event.waitUntil(Promise.all([routed, opened.then((cache) => cache.addAll(requests))])
      .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  const old = (name) => name.startsWith("wortfink-") && name !== kCache;
  event.waitUntil(caches.keys()
      .then((names) => Promise.all(names.filter(old).map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

// The build's files from the cache, any page of the site as its start page,
// and only what the cache lacks from the network.
async function answer(request) {
  const cache = await opened;
  const kept = await cache.match(request, {ignoreSearch: true}) ||
      (request.mode === "navigate" && await cache.match("./"));
  return kept || fetch(request);
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  event.respondWith(answer(request));
});
