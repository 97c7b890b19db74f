// Writes one self-contained page from the template: each line that is
// exactly @NAME@ becomes the text of a file, so the page needs nothing but
// itself. Usage: node inline.js TEMPLATE OUTPUT NAME=FILE... [--comment=FILE]
"use strict";
const fs = require("fs");

const [template, output, ...rest] = process.argv.slice(2);
const files = new Map();
const comments = [];
for (const argument of rest) {
  const [name, file] = argument.split("=", 2);
  if (name === "--comment") comments.push(file);
  else files.set(name, file);
}

// An inlined script or style must not close its element early; a source
// map comment would point at a file that is not there.
function contents(name, file) {
  const text = fs.readFileSync(file, "utf8").replace(/^\/\/# sourceMappingURL=.*$/gm, "");
  return name.endsWith("_CSS") ? text.replace(/<\/style/gi, "<\\/style")
                               : text.replace(/<\/script/gi, "<\\/script");
}

const unused = new Set(files.keys());
const page = fs.readFileSync(template, "utf8").replace(/^@([A-Z_]+)@$/gm, (line, name) => {
  if (!files.has(name)) throw new Error(`${template}: nothing given for ${line}`);
  unused.delete(name);
  return contents(name, files.get(name));
});
if (unused.size > 0) throw new Error(`${template} has no place for ${[...unused].join(", ")}`);

// Licence texts of what the page carries, as a comment at its top.
const notices = comments.map((file) => fs.readFileSync(file, "utf8").replace(/--/g, "- -").trim());
const head = notices.length > 0 ? `<!DOCTYPE html>\n<!--\n${notices.join("\n\n")}\n-->` : "<!DOCTYPE html>";
fs.writeFileSync(output, page.replace(/^<!DOCTYPE html>/, head));
