// Headless Chromium as the browser tests and benchmarks start it: Debian's
// chromium, a private profile folder removed when it closes, no network
// chatter of its own, and no sandbox only where it cannot start (as root).
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const kChromium = process.env.WORTFINK_CHROMIUM || "/usr/bin/chromium";

function flags() {
  const list = ["--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync"];
  if (process.getuid && process.getuid() === 0) list.push("--no-sandbox");
  return list;
}

// Resolves to {browser, close}; close() ends the browser and removes its
// folder: the profile, and the temporary and runtime files of Chromium and
// its sound library, which would otherwise stay in /tmp. Where the browser
// cannot start at all, the error says so (cannotStart).
async function launch() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "wortfink-chromium-"));
  const remove = () => fs.rmSync(folder, {recursive: true, force: true});
  const runtime = path.join(folder, "runtime");
  fs.mkdirSync(runtime, {mode: 0o700});
  try {
    const browser = await puppeteer.launch({
      executablePath: kChromium, headless: true, userDataDir: path.join(folder, "profile"),
      args: flags(), ignoreDefaultArgs: ["--enable-automation"],
      env: {...process.env, TMPDIR: folder, XDG_RUNTIME_DIR: runtime}});
    const close = async () => {
      try {
        await browser.close();
      } finally {
        remove();
      }
    };
    return {browser, close};
  } catch (error) {
    remove();
    if (error instanceof Error) error.cannotStart = true;
    throw error;
  }
}

module.exports = {launch};
