// Starts the game on the page, and its panel of own words, with the wasm
// wasm_start.js compiles. The site (the wasm beside the page, not inside it),
// served over http(s), also adds the manifest and the service worker that
// make it installable and playable offline, once the page has loaded and
// its first screen is drawn: the worker's install fetches every file again
// and compiles each script for the code cache, and even the registration
// and the manifest's link cost the start a few milliseconds. A page from disk
// can have neither, and would only log errors for trying.
(() => {
  "use strict";
  const site = !document.getElementById("wortfink-wasm");

  function installable() {
    const manifest = document.createElement("link");
    manifest.rel = "manifest";
    manifest.href = "manifest.webmanifest";
    document.head.append(manifest);
    navigator.serviceWorker.register("sw.js")
        .catch((error) => console.info("wortfink: no offline play:", error));
  }

  const page = new WortfinkPage(document.getElementById("screen"), document.getElementById("end"),
                                {workletUrl: site ? "audio-worklet.js" : null});
  const ownWords = new WortfinkOwnWords(document.getElementById("own-words"), page);
  const crashed = (what) => page.crashed(what);
  window.addEventListener("error", (event) => crashed(event.message || "error"));
  window.addEventListener("unhandledrejection", (event) => crashed(String(event.reason)));
  // The program's loader is handed the instance; {} says it comes later.
  const instantiateWasm = (imports, receive) => {
    wortfinkWasm.then((module) => WebAssembly.instantiate(module, imports)
        .then((instance) => receive(instance, module))).catch((error) => crashed(String(error)));
    return {};
  };
  createWortfink({page, ownWords, instantiateWasm, onAbort: crashed, print: console.log,
                  printErr: console.error}).catch((error) => crashed(String(error)));
  if (site && /^https?:$/.test(location.protocol) && "serviceWorker" in navigator) {
    const loaded = new Promise((resolve) => window.addEventListener("load", resolve, {once: true}));
    Promise.all([loaded, page.shown]).then(installable);
  }
})();
