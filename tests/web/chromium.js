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

// Resolves to {browser, close}; close() ends the browser and removes its profile.
async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "wortfink-chromium-"));
  try {
    const browser = await puppeteer.launch({
      executablePath: kChromium, headless: true, userDataDir: profile, args: flags(),
      ignoreDefaultArgs: ["--enable-automation"]});
    const close = async () => {
      try {
        await browser.close();
      } finally {
        fs.rmSync(profile, {recursive: true, force: true});
      }
    };
    return {browser, close};
  } catch (error) {
    fs.rmSync(profile, {recursive: true, force: true});
    throw error;
  }
}

module.exports = {launch};
