// The browser figures of make bench, as Markdown, the page against a
// reference page that holds the same terminal and page script with no game:
// the sizes of the page and of the site folder, the time to the opening
// screen (also with the CPU slowed 4x, from disk and from a server, the
// site's first visit and its repeat visits from its service worker), key to
// screen, and the CPU used while the game waits for a key.
// Usage: node web_bench.js WEB_BUILD_DIR SOURCE_DIR
// (WORTFINK_BENCH_RUNS: the navigations of each kind, 15 unless set;
// WORTFINK_BENCH_SITE_ONLY=1: only the site's two rows, for quick runs)
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const {execFileSync, spawn} = require("child_process");
const readline = require("readline");

const [webBuild, source] = process.argv.slice(2).map((p) => path.resolve(p));
const {launch} = require(path.join(source, "tests/web/chromium.js"));
const kPage = path.join(webBuild, "wortfink.html");
const kSite = path.join(webBuild, "site");
const kRuns = Number(process.env.WORTFINK_BENCH_RUNS || 15);
const kSiteOnly = process.env.WORTFINK_BENCH_SITE_ONLY === "1";
// As Chromium's DevTools slow a mid-range phone.
const kThrottle = 4;
const kKeys = 25;
const kIdleSeconds = 10;
const kIdleRuns = 3;

// Installed before the page's scripts: the moment the opening screen is
// fully drawn (its first line shown, and its last with the cursor after
// it: the terminal draws the cursor's row alone when it gains the focus,
// and its rows top to bottom otherwise), the bytes
// written into the terminal until then, and each key's time to the first
// change of the drawn rows.
function probes() {
  window.wortfinkBench = {drawnAt: 0, written: [], keyLatencies: []};
  const bench = window.wortfinkBench;
  let keyAt = 0;
  let Terminal;
  Object.defineProperty(window, "Terminal", {
    configurable: true,
    get: () => Terminal,
    set: (value) => {
      Terminal = value;
      const write = value.prototype.write;
      value.prototype.write = function(data, ...rest) {
        if (!bench.drawnAt) bench.written.push(...data);
        return write.call(this, data, ...rest);
      };
    },
  });
  document.addEventListener("keydown", (event) => (keyAt = event.timeStamp), true);
  new MutationObserver(() => {
    const now = performance.now();
    if (keyAt) {
      bench.keyLatencies.push(now - keyAt);
      keyAt = 0;
    }
    if (bench.drawnAt) return;
    const rows = document.querySelectorAll(".xterm-rows > div");
    if (rows.length < 20) return;
    const row = rows[19];
    if (rows[0].textContent.trim() !== "" && row.textContent.includes("Press any key to continue.") &&
        row.querySelector(".xterm-cursor")) {
      bench.drawnAt = now;
    }
  }).observe(document, {subtree: true, childList: true, characterData: true});
}

function goal(met, text) {
  return `${text}: ${met ? "met" : "missed"}`;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
}

async function open(browser, url, {throttle = 1} = {}) {
  const page = await browser.newPage();
  if (throttle > 1) {
    const session = await page.createCDPSession();
    await session.send("Emulation.setCPUThrottlingRate", {rate: throttle});
  }
  await page.setViewport({width: 1024, height: 720});
  await page.evaluateOnNewDocument(probes);
  await page.goto(url);
  await page.waitForFunction(() => window.wortfinkBench.drawnAt > 0, {timeout: 30000});
  return page;
}

// The reference page, with the opening screen's bytes as the page wrote them.
function writeReference(dir, opening) {
  const xterm = path.join(webBuild, "npm/node_modules/@xterm/xterm");
  const openingJs = path.join(dir, "opening.js");
  fs.writeFileSync(openingJs, `const wortfinkOpeningScreen = new Uint8Array(${JSON.stringify(opening)});\n`);
  const reference = path.join(dir, "reference.html");
  execFileSync(process.execPath, [
    path.join(source, "web/inline.js"), path.join(source, "bench/web_reference.html"), reference,
    `XTERM_CSS=${xterm}/css/xterm.css`, `PAGE_CSS=${source}/web/page.css`,
    `XTERM_JS=${webBuild}/web/xterm.js`, `WEB_AUDIO_JS=${source}/console/web/web_audio.js`,
    `WEB_CONTROLS_JS=${source}/console/web/web_controls.js`,
    `WEB_SCREEN_TEXT_JS=${source}/console/web/web_screen_text.js`,
    `WEB_GLYPH_WIDTHS_JS=${source}/console/web/web_glyph_widths.js`,
    `WEB_PAGE_JS=${source}/console/web/web_page.js`, `OPENING_JS=${openingJs}`]);
  return reference;
}

// web/serve.py on a folder, as make web-run starts it; resolves to
// {url, stop}.
function serve(folder) {
  const server = spawn("python3", [path.join(source, "web/serve.py"), folder, "0"],
                       {stdio: ["ignore", "pipe", "ignore"]});
  return new Promise((resolve, reject) => {
    readline.createInterface({input: server.stdout}).once("line", (line) => {
      const match = /^Wortfink: (http:\/\/\S+)$/.exec(line);
      if (!match) return reject(new Error(`serve.py: ${line}`));
      resolve({url: match[1], stop: () => server.kill()});
    });
    server.once("error", reject);
  });
}

// Time to the opening screen drawn, in a fresh profile each time (an empty
// cache, no service worker yet).
async function firstVisit(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await open(context, url, {throttle: kThrottle});
    return await page.evaluate(() => window.wortfinkBench.drawnAt);
  } finally {
    await context.close();
  }
}

// A profile that has visited the site once, its service worker in charge;
// visit() resolves to the time to the opening screen drawn of one more visit.
async function returningVisitor(browser, url) {
  const context = await browser.createBrowserContext();
  const first = await open(context, url);
  await first.evaluate(() => navigator.serviceWorker.ready.then((r) => new Promise((resolve) => {
    if (r.active.state === "activated") return resolve();
    r.active.addEventListener("statechange", () => r.active.state === "activated" && resolve());
  })));
  await first.close();
  const visit = async () => {
    const page = await open(context, url, {throttle: kThrottle});
    try {
      if (!await page.evaluate(() => navigator.serviceWorker.controller !== null)) {
        throw new Error("a repeat visit not served by the service worker");
      }
      return await page.evaluate(() => window.wortfinkBench.drawnAt);
    } finally {
      await page.close();
    }
  };
  return {visit, close: () => context.close()};
}

// Each of the site's files gzipped on its own, as a server compresses them.
function siteSizes() {
  let raw = 0;
  let gzipped = 0;
  for (const name of fs.readdirSync(kSite)) {
    const bytes = fs.readFileSync(path.join(kSite, name));
    raw += bytes.length;
    gzipped += zlib.gzipSync(bytes, {level: 9}).length;
  }
  return {raw, gzipped};
}

// CPU seconds of the browser's processes (utime + stime of every process
// whose parent chain leads to the browser): all of them, and its renderers,
// where the page's scripts and its audio run.
function browserCpuSeconds(rootPid) {
  const parents = new Map();
  const cpu = new Map();
  const renderers = new Set();
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      parents.set(Number(entry), Number(fields[1]));
      cpu.set(Number(entry), Number(fields[11]) + Number(fields[12]));
      if (fs.readFileSync(`/proc/${entry}/cmdline`, "utf8").includes("--type=renderer")) {
        renderers.add(Number(entry));
      }
    } catch {
      // gone meanwhile
    }
  }
  const inTree = (pid) => {
    for (let p = pid; p > 1; p = parents.get(p)) if (p === rootPid) return true;
    return false;
  };
  let all = 0;
  let renderer = 0;
  for (const [pid, used] of cpu) {
    if (!inTree(pid)) continue;
    all += used;
    if (renderers.has(pid)) renderer += used;
  }
  return {all: all / 100, renderer: renderer / 100};  // USER_HZ
}

// The keys that bring the page to its first board with the sound on: the
// audio graph runs from then on.
async function toBoardWithSound(page) {
  const shows = (text) => page.waitForFunction(
      (t) => document.querySelector(".xterm-rows").textContent.includes(t), {}, text);
  await page.keyboard.type(" ");
  await shows("HOW MANY");
  await page.keyboard.type("1");
  await shows("TYPE THE NAME");
  await page.keyboard.type("Uwe");
  await page.keyboard.press("Enter");
  await shows("ANY SOUND");
  await page.keyboard.type("y");
  await shows("PLEASE CHOOSE CATEGORY");
}

async function idleFigures(chromium, url, prepare) {
  const page = await open(chromium.browser, url);
  if (prepare) await prepare(page);
  // Past the page's start-up work (the wasm's optimising compile among it).
  await new Promise((resolve) => setTimeout(resolve, 3000));
  const pid = chromium.browser.process().pid;
  const before = browserCpuSeconds(pid);
  await new Promise((resolve) => setTimeout(resolve, kIdleSeconds * 1000));
  const after = browserCpuSeconds(pid);
  await page.close();
  return {rendererMs: (after.renderer - before.renderer) * 1000, allMs: (after.all - before.all) * 1000};
}

async function keyLatencies(browser, url, toNamePrompt) {
  const page = await open(browser, url);
  if (toNamePrompt) {
    await page.keyboard.type(" ");
    await page.waitForFunction(() => document.querySelector(".xterm-rows").textContent.includes("HOW MANY"));
    await page.keyboard.type("1");
    await page.waitForFunction(() => document.querySelector(".xterm-rows").textContent.includes("TYPE THE NAME"));
  }
  await new Promise((resolve) => setTimeout(resolve, 300));
  await page.evaluate(() => (window.wortfinkBench.keyLatencies.length = 0));
  for (let i = 0; i < kKeys; ++i) {
    await page.keyboard.type("abcdefghijklmnopqrstuvwxy"[i]);
    await new Promise((resolve) => setTimeout(resolve, 60));
  }
  const latencies = await page.evaluate(() => window.wortfinkBench.keyLatencies);
  await page.close();
  return latencies;
}

// The site's first visit against the reference page, each from its own
// web/serve.py, and its repeat visit from the service worker.
async function siteFigures(chromium, dir, reference) {
  const referenceSite = path.join(dir, "reference-site");
  fs.mkdirSync(referenceSite);
  fs.copyFileSync(reference.slice("file://".length), path.join(referenceSite, "index.html"));
  const servers = [await serve(kSite), await serve(referenceSite)];
  try {
    const [siteUrl, referenceUrl] = servers.map((server) => server.url);
    // In turn, so that the three meet the same load of the machine.
    const visits = {site: [], reference: [], repeat: []};
    const returning = await returningVisitor(chromium.browser, siteUrl);
    try {
      for (let run = 0; run < kRuns; ++run) {
        visits.site.push(await firstVisit(chromium.browser, siteUrl));
        visits.reference.push(await firstVisit(chromium.browser, referenceUrl));
        visits.repeat.push(await returning.visit());
      }
    } finally {
      await returning.close();
    }
    const firstRatio = median(visits.site) / median(visits.reference);
    console.log(`| site/ from make web-run, first visit, CPU slowed ${kThrottle}x, median of ` +
                `${kRuns} | ${median(visits.site).toFixed(0)} ms | ` +
                `${median(visits.reference).toFixed(0)} ms | ` +
                `${goal(firstRatio <= 1.2, `at most 1.2x (${firstRatio.toFixed(2)}x)`)} |`);
    const repeat = visits.repeat;
    const repeatRatio = median(repeat) / median(visits.site);
    console.log(`| site/, repeat visit from its service worker, CPU slowed ${kThrottle}x, ` +
                `median of ${kRuns} | ${median(repeat).toFixed(0)} ms | | ` +
                `${goal(repeatRatio <= 0.7, `at most 0.7x the first visit ` +
                        `(${repeatRatio.toFixed(2)}x)`)} |`);
  } finally {
    servers.forEach((server) => server.stop());
  }
}

async function main() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "wortfink-web-bench-"));
  const chromium = await launch();
  try {
    console.log("| figure | wortfink.html | reference page | goal |");
    console.log("|---|---|---|---|");
    const first = await open(chromium.browser, `file://${kPage}`);
    const opening = await first.evaluate(() => window.wortfinkBench.written);
    await first.close();
    const reference = `file://${writeReference(dir, opening)}`;
    if (kSiteOnly) return await siteFigures(chromium, dir, reference);

    const html = fs.readFileSync(kPage);
    const gzipped = zlib.gzipSync(html, {level: 9}).length;
    console.log(`| size, raw | ${(html.length / 1e3).toFixed(0)} KB | | ` +
                `${goal(html.length <= 1.5e6, "at most 1.5 MB")} |`);
    console.log(`| size, gzipped | ${(gzipped / 1e3).toFixed(0)} KB | | ` +
                `${goal(gzipped <= 500e3, "at most 500 KB")} |`);
    const site = siteSizes();
    console.log(`| site/ folder, raw (each file gzipped) | ${(site.raw / 1e3).toFixed(0)} KB ` +
                `(${(site.gzipped / 1e3).toFixed(0)} KB) | | |`);

    const drawn = {page: [], reference: []};
    for (let run = 0; run < kRuns; ++run) {
      for (const [name, url] of [["page", `file://${kPage}`], ["reference", reference]]) {
        const page = await open(chromium.browser, url);
        drawn[name].push(await page.evaluate(() => window.wortfinkBench.drawnAt));
        await page.close();
      }
    }
    const ratio = median(drawn.page) / median(drawn.reference);
    console.log(`| navigation to opening screen drawn, median of ${kRuns} | ` +
                `${median(drawn.page).toFixed(0)} ms | ${median(drawn.reference).toFixed(0)} ms | ` +
                `${goal(ratio <= 1.5, `at most 1.5x (${ratio.toFixed(2)}x)`)} |`);

    const slowed = {page: [], reference: []};
    for (let run = 0; run < kRuns; ++run) {
      for (const [name, url] of [["page", `file://${kPage}`], ["reference", reference]]) {
        const page = await open(chromium.browser, url, {throttle: kThrottle});
        slowed[name].push(await page.evaluate(() => window.wortfinkBench.drawnAt));
        await page.close();
      }
    }
    const slowedRatio = median(slowed.page) / median(slowed.reference);
    console.log(`| the same with the CPU slowed ${kThrottle}x | ${median(slowed.page).toFixed(0)} ms | ` +
                `${median(slowed.reference).toFixed(0)} ms | ` +
                `${goal(slowedRatio <= 1.2, `at most 1.2x (${slowedRatio.toFixed(2)}x)`)} |`);

    await siteFigures(chromium, dir, reference);

    const keys = await keyLatencies(chromium.browser, `file://${kPage}`, true);
    const echoed = await keyLatencies(chromium.browser, reference, false);
    console.log(`| key to screen updated, median (95th percentile) of ${keys.length} keys | ` +
                `${median(keys).toFixed(1)} ms (${percentile(keys, 0.95).toFixed(1)} ms) | ` +
                `${median(echoed).toFixed(1)} ms (${percentile(echoed, 0.95).toFixed(1)} ms) | ` +
                `${goal(median(keys) <= 16, "median within one frame (16 ms)")} |`);

    // "About none": the page's renderer, where its scripts and its audio
    // run, uses at most 1% of the wait. Medians of kIdleRuns, taken in turn.
    const idle = {reference: [], off: [], on: []};
    for (let run = 0; run < kIdleRuns; ++run) {
      idle.reference.push(await idleFigures(chromium, reference, null));
      idle.off.push(await idleFigures(chromium, `file://${kPage}`, (page) => page.keyboard.type(" ")));
      idle.on.push(await idleFigures(chromium, `file://${kPage}`, toBoardWithSound));
    }
    const middle = (runs, key) => median(runs.map((r) => r[key]));
    const idleRow = (what, runs) => console.log(
        `| CPU of the page's renderer (all Chromium processes) while the game waits ` +
        `${kIdleSeconds} s for a key, ${what}, median of ${kIdleRuns} | ` +
        `${middle(runs, "rendererMs").toFixed(0)} ms (${middle(runs, "allMs").toFixed(0)} ms) | ` +
        `${middle(idle.reference, "rendererMs").toFixed(0)} ms ` +
        `(${middle(idle.reference, "allMs").toFixed(0)} ms) | ` +
        `${goal(middle(runs, "rendererMs") <= kIdleSeconds * 10, "about none (at most 1%)")} |`);
    idleRow("sound off", idle.off);
    idleRow("sound on", idle.on);
  } finally {
    await chromium.close();
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
