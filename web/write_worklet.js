// Writes the audio's processor as a file of its own, for the site, whose
// Content-Security-Policy loads scripts from its origin only.
// Usage: node write_worklet.js WEB_AUDIO_JS OUTPUT
"use strict";
const fs = require("fs");

const [source, output] = process.argv.slice(2);
const WortfinkAudio = new Function(`${fs.readFileSync(source, "utf8")}\nreturn WortfinkAudio;`)();
fs.writeFileSync(output, `"use strict";\n${WortfinkAudio.processorSource()}\n`);
