// Writes the page from its template in one of two forms. Each block of the
// template that holds only lines @NAME@ between an opening and a closing
// tag stands for those files:
//  - the single file: each such line becomes the file's text (a .wasm as
//    base64), so the page needs nothing but itself;
//  - the site (--site): each block of scripts in the body becomes one
//    deferred file beside index.html, named after its first script (so
//    that a visit waits for fewer requests, and each script keeps the
//    strictness of its block), loaded from the head, where it can hold
//    back the page's first frame; the head's scripts and the styles stay
//    inline; the wasm is copied beside it, for the page to fetch. The
//    folder gets the files listed with --file, a service worker that keeps
//    all of them, and the Content-Security-Policy (which names the head's
//    scripts by their hash) as a _headers file and a <meta> line.
// The line @HEAD@ takes what differs in the head.
// Usage: node inline.js TEMPLATE OUTPUT NAME=FILE... [--comment=FILE]
//        node inline.js --site TEMPLATE DIR NAME=FILE... [--file=FILE]... [--comment=FILE]
//                       [--worker=FILE]
"use strict";
const crypto = require("crypto");
const fs = require("fs");
const path = require("path");

// What the site may load: everything from its own origin, the head's
// script inline by its hash (so that the wasm's download starts as the head
// is read, with no request of its own for the parser to wait on), the wasm
// compiled by the page, styles set at run time by the terminal library, and
// no frame, form, plugin or other origin.
function sitePolicy(scriptHashes) {
  const scripts = ["'self'", ...scriptHashes.map((hash) => `'sha256-${hash}'`),
                   "'wasm-unsafe-eval'"];
  return ["default-src 'none'", `script-src ${scripts.join(" ")}`,
          "style-src 'self' 'unsafe-inline'", "img-src 'self'", "connect-src 'self'",
          "manifest-src 'self'", "worker-src 'self'", "base-uri 'none'",
          "form-action 'none'"].join("; ");
}
// A browser takes frame-ancestors from a header only (from a <meta> line it
// warns), so the header form alone says it.
const kHeaderOnlyPolicy = "frame-ancestors 'none'";
const kSingleHead = '<link rel="icon" href="data:,">';
const siteHead = (policy, scripts) =>
  [`<meta http-equiv="Content-Security-Policy" content="${policy}">`,
   '<link rel="icon" href="icon-192.png">', ...scripts].join("\n");
// The body's scripts, in order, once the page is read. No frame is drawn
// before they ran: it would show the page without its screen, lay it out
// and paint it, only for the screen to change all of it.
const deferredScript = (name) => `<script src="${name}" defer blocking="render"></script>`;

// `name=path`, and --option=path, split at the first "=" only: a path may
// hold one.
function parseArguments(list) {
  const files = new Map();
  const options = {comment: [], file: [], worker: []};
  for (const argument of list) {
    const at = argument.indexOf("=");
    if (at <= 0) throw new Error(`inline.js: ${argument}: not NAME=FILE`);
    const name = argument.slice(0, at);
    const value = argument.slice(at + 1);
    if (name.startsWith("--")) {
      const option = options[name.slice(2)];
      if (!option) throw new Error(`inline.js: no option ${name}`);
      option.push(value);
    } else {
      files.set(name, value);
    }
  }
  return {files, options};
}

// A source map comment would point at a file that is not there.
function scriptText(file) {
  return fs.readFileSync(file, "utf8").replace(/^\/\/# sourceMappingURL=.*$/gm, "");
}

// An inlined script or style must not close its element early.
function inlined(file) {
  if (file.endsWith(".wasm")) return fs.readFileSync(file).toString("base64");
  const text = scriptText(file);
  return file.endsWith(".css") ? text.replace(/<\/style/gi, "<\\/style")
                               : text.replace(/<\/script/gi, "<\\/script");
}


// The template with each block of @NAME@ lines given by block(open, files,
// close, inHead) (null: no line), and @HEAD@ by head(), called once the
// blocks are written; every name must be used.
function expand(template, files, head, block) {
  const unused = new Set(files.keys());
  const fileOf = (name) => {
    if (!files.has(name)) throw new Error(`${template}: nothing given for @${name}@`);
    unused.delete(name);
    return files.get(name);
  };
  const page = fs.readFileSync(template, "utf8")
      .replace(/^(<[a-z][^>\n]*>)\n((?:@[A-Z_]+@\n)+)(<\/[a-z]+>)\n/gm,
               (whole, open, lines, close, at, source) => {
        const inHead = source.lastIndexOf("</head>", at) < 0;
        const list = lines.trim().split("\n").map((line) => fileOf(line.slice(1, -1)));
        const written = block(open, list, close, inHead);
        return written === null ? "" : `${written}\n`;
      })
      .replace(/^@HEAD@$/m, () => head());
  const stray = page.match(/^@[A-Z_]+@$/m);
  if (stray) throw new Error(`${template}: ${stray[0]} stands outside a block`);
  if (unused.size > 0) throw new Error(`${template} has no place for ${[...unused].join(", ")}`);
  return page;
}

// Licence texts of what the page carries, as a comment at its top.
function withNotices(page, comments) {
  const notices = comments.map((file) => fs.readFileSync(file, "utf8").replace(/--/g, "- -").trim());
  const head = notices.length > 0 ? `<!DOCTYPE html>\n<!--\n${notices.join("\n\n")}\n-->`
                                  : "<!DOCTYPE html>";
  return page.replace(/^<!DOCTYPE html>/, head);
}

function inlineBlock(open, list, close) {
  return [open, ...list.map(inlined), close].join("\n");
}

function writeSingle(template, output, files, options) {
  const page = expand(template, files, () => kSingleHead, inlineBlock);
  fs.writeFileSync(output, withNotices(page, options.comment));
}

// The service worker, told this build's files and a version that changes
// with any of them.
function writeWorker(dir, workerSource, names) {
  const hash = crypto.createHash("sha256");
  for (const name of names) hash.update(name).update(fs.readFileSync(path.join(dir, name)));
  const site = {version: hash.digest("hex").slice(0, 16), files: ["./", ...names]};
  fs.writeFileSync(path.join(dir, "sw.js"), `const wortfinkSite = ${JSON.stringify(site)};\n` +
                   fs.readFileSync(workerSource, "utf8"));
}

function writeSite(template, dir, files, options) {
  fs.rmSync(dir, {recursive: true, force: true});
  fs.mkdirSync(dir, {recursive: true});
  const copied = [];
  const copy = (file) => {
    const name = path.basename(file);
    if (copied.includes(name)) throw new Error(`inline.js: two files named ${name}`);
    fs.copyFileSync(file, path.join(dir, name));
    copied.push(name);
  };
  const hashes = [];
  const scripts = [];
  const page = expand(template, files, () => siteHead(sitePolicy(hashes), scripts),
                      (open, list, close, inHead) => {
    const kind = (ending) => list.every((file) => file.endsWith(ending));
    if (kind(".css")) return inlineBlock(open, list, close);
    if (kind(".wasm")) return list.forEach(copy), null;
    if (!kind(".js")) throw new Error(`${template}: ${open} mixes kinds of file`);
    // A script in the head starts work at once, inline so that the parser
    // waits for no request; those in the body are files, which the browser
    // keeps compiled, loaded side by side and run in order once the page is
    // read (see deferredScript).
    if (inHead) {
      const block = inlineBlock(open, list, close);
      const text = block.slice(open.length, block.length - close.length);
      hashes.push(crypto.createHash("sha256").update(text).digest("base64"));
      return block;
    }
    const name = path.basename(list[0]);
    if (copied.includes(name)) throw new Error(`inline.js: two files named ${name}`);
    fs.writeFileSync(path.join(dir, name), list.map(scriptText).join("\n"));
    copied.push(name);
    scripts.push(deferredScript(name));
    return null;
  });
  options.file.forEach(copy);
  fs.writeFileSync(path.join(dir, "index.html"), withNotices(page, options.comment));
  fs.writeFileSync(path.join(dir, "_headers"),
                   `/*\n  Content-Security-Policy: ${sitePolicy(hashes)}; ${kHeaderOnlyPolicy}\n` +
                   "  X-Content-Type-Options: nosniff\n  Referrer-Policy: no-referrer\n");
  if (options.worker.length !== 1) throw new Error("inline.js: --site needs one --worker=FILE");
  writeWorker(dir, options.worker[0], ["index.html", ...copied]);
}

function main(argv) {
  const site = argv[0] === "--site";
  const [template, output, ...rest] = site ? argv.slice(1) : argv;
  const {files, options} = parseArguments(rest);
  if (site) writeSite(template, output, files, options);
  else writeSingle(template, output, files, options);
}

main(process.argv.slice(2));
