// Writes the terminal library's module build (lib/xterm.mjs) as a classic
// script that sets the global Terminal, as its UMD build (lib/xterm.js)
// does. The module build is the same library bundled flat: the UMD build
// wraps each of its parts in a function of its own, which the browser
// compiles as it first calls it, and which made it cost about three times
// as long to start. A page's scripts run in order and share their globals,
// which a module script would not give the single file.
// Usage: node xterm_classic.js MODULE OUTPUT
"use strict";
const fs = require("fs");

// What a module can hold that a script cannot; only the one export below
// is taken over.
const kModuleOnly = [/\bimport\s*\(/, /\bimport\.meta\b/, /(^|[;}])\s*import\s*[\w{*"'$]/m];
// The export ends the module, before its source map's line.
const kExport = /export\s*\{\s*([\w$]+)\s+as\s+Terminal\s*\}\s*;?\s*(\/\/# sourceMappingURL=.*\s*)?$/;

function classic(module) {
  const exported = kExport.exec(module);
  const body = exported ? module.slice(0, exported.index) : module;
  if (!exported || /\bexport\b\s*[{*\w]/.test(body) || kModuleOnly.some((form) => form.test(body))) {
    throw new Error("not a module whose one export is Terminal");
  }
  // Strict, as a module is, and its names kept out of the page's globals.
  return `(() => {\n"use strict";\n${body}\nglobalThis.Terminal = ${exported[1]};\n})();\n`;
}

function main([module, output]) {
  try {
    fs.writeFileSync(output, classic(fs.readFileSync(module, "utf8")));
  } catch (error) {
    console.error(`xterm_classic.js: ${module}: ${error.message}`);
    process.exitCode = 1;
  }
}

main(process.argv.slice(2));
