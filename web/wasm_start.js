// Starts compiling the game's wasm as soon as the page's head is read, so
// that the browser compiles it on threads of its own while the terminal
// library loads. The single file carries the wasm inside it, above this
// script; the site has it beside the page.
const wortfinkWasm = (() => {
  "use strict";
  const packed = document.getElementById("wortfink-wasm");
  if (packed) {
    const text = atob(packed.textContent.trim());
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return WebAssembly.compile(bytes);
  }
  // A host that sends the wasm with another type than application/wasm
  // gets it compiled from its bytes instead.
  return WebAssembly.compileStreaming(fetch("wortfink.wasm")).catch(() => fetch("wortfink.wasm")
      .then((response) => response.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes)));
})();
