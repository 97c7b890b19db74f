// Drives one headless Chromium for the browser tests: reads one JSON command
// a line on stdin, answers one JSON line on stdout. The browser is closed
// when stdin closes, so a test that dies leaves nothing running.
//
// Commands: {op: "open", url, clockMs?, recordAudio?, meterAudio?, noAudioWorklet?,
//                        refuseAudio?, crashable?, touch?, watchAnnouncements?, holdGame?,
//                        watchGlyphMeasures?}
//           {op: "screen"} {op: "type", text} {op: "press", key}
//           {op: "click", selector} {op: "upload", selector, paths}
//           {op: "eval", expression} {op: "audio"}
//           {op: "metrics"} {op: "screenshot", path, width, height}
//           {op: "problems"} {op: "installability"} {op: "reload"}
//           {op: "tap", selector} {op: "insertText", text} {op: "compose", text}
//           {op: "viewport", width, height} {op: "accessibility"} {op: "leave"} {op: "reload"}
"use strict";
const readline = require("readline");
const {launch} = require("./chromium");

// What the page shows, read from the terminal's rows as drawn: characters,
// ANSI palette numbers of text and background (-1: the default), and the
// cursor as 1-based [column, row] when it is shown.
function readScreen() {
  const result = {text: [], fg: [], bg: [], cursor: null, end: null};
  document.querySelectorAll(".xterm-rows > div").forEach((row, y) => {
    let text = "";
    const fg = [];
    const bg = [];
    for (const node of row.childNodes) {
      const classes = node.classList ? [...node.classList] : [];
      const colour = (prefix) => {
        const name = classes.find((c) => c.startsWith(prefix));
        return name ? Number(name.slice(prefix.length)) : -1;
      };
      if (classes.includes("xterm-cursor")) result.cursor = [text.length + 1, y + 1];
      for (const character of node.textContent) {
        text += character === "\u00a0" ? " " : character;
        fg.push(colour("xterm-fg-"));
        bg.push(colour("xterm-bg-"));
      }
    }
    while (text.length < 80) {
      text += " ";
      fg.push(-1);
      bg.push(-1);
    }
    result.text.push(text);
    result.fg.push(fg);
    result.bg.push(bg);
  });
  const end = document.getElementById("end");
  if (end && !end.hidden) result.end = end.textContent;
  return result;
}

// Installed before the page's own scripts when a test asks for it.
function pageHooks(options) {
  if (options.clockMs !== undefined) {
    const fixed = options.clockMs;
    Date.now = () => fixed;
  }
  if (options.refuseAudio) {
    window.AudioContext = function() {
      throw new DOMException("audio refused", "NotAllowedError");
    };
  }
  // The audio of the page as a page that is no secure context has it.
  const workletOf = Object.getOwnPropertyDescriptor(BaseAudioContext.prototype, "audioWorklet").get;
  if (options.noAudioWorklet) {
    Object.defineProperty(BaseAudioContext.prototype, "audioWorklet", {get: () => undefined});
  }
  if (options.recordAudio) {
    // Every node the page connects to its output is also recorded on the
    // audio thread, each block of samples with the frame it belongs to.
    const recording = {sampleRate: 0, blocks: [], rests: 0};
    window.wortfinkRecording = recording;
    const recorder = `registerProcessor("wortfink-recorder", class extends AudioWorkletProcessor {
      process(inputs) {
        const input = inputs[0][0];
        if (input) this.port.postMessage({frame: currentFrame, samples: Float32Array.from(input)});
        return true;
      }
    });`;
    const Original = window.AudioContext;
    window.AudioContext = class extends Original {
      constructor(...args) {
        super(...args);
        this.recorderReady = workletOf.call(this).addModule(
            `data:text/javascript;charset=utf-8,${encodeURIComponent(recorder)}`);
      }
      suspend() {
        ++recording.rests;
        return super.suspend();
      }
    };
    const connect = AudioNode.prototype.connect;
    AudioNode.prototype.connect = function(target, ...rest) {
      const result = connect.call(this, target, ...rest);
      if (target instanceof AudioDestinationNode) {
        const context = this.context;
        recording.sampleRate = context.sampleRate;
        context.recorderReady.then(() => {
          const tap = new AudioWorkletNode(context, "wortfink-recorder",
                                           {numberOfInputs: 1, numberOfOutputs: 0});
          tap.port.onmessage = (event) => recording.blocks.push(event.data);
          connect.call(this, tap);
        });
      }
      return result;
    };
  }
  if (options.meterAudio) {
    // The loudest sample sent to the output, read by an analyser beside
    // it: a page under a Content-Security-Policy can load no recorder.
    window.wortfinkPeak = 0;
    const connect = AudioNode.prototype.connect;
    AudioNode.prototype.connect = function(target, ...rest) {
      const result = connect.call(this, target, ...rest);
      if (target instanceof AudioDestinationNode) {
        const analyser = this.context.createAnalyser();
        analyser.fftSize = 2048;
        connect.call(this, analyser);
        const samples = new Float32Array(analyser.fftSize);
        setInterval(() => {
          analyser.getFloatTimeDomainData(samples);
          for (const value of samples) window.wortfinkPeak = Math.max(window.wortfinkPeak, Math.abs(value));
        }, 10);
      }
      return result;
    };
  }
  // What a Content-Security-Policy blocked.
  document.addEventListener("securitypolicyviolation", (event) => {
    console.error(`blocked by the policy: ${event.violatedDirective} ${event.blockedURI}`);
  });
  if (options.watchAnnouncements) {
    // Each text the page's live region is given, from the page's start on.
    window.wortfinkSaid = [];
    new MutationObserver((records) => {
      const live = document.getElementById("announce");
      if (live && records.some((record) => live.contains(record.target))) {
        window.wortfinkSaid.push(live.innerText);
      }
    }).observe(document, {childList: true, subtree: true, characterData: true});
  }
  if (options.watchGlyphMeasures) {
    // The glyph each width measure of the terminal's width cache was for,
    // from the page's start on.
    window.wortfinkMeasured = [];
    new MutationObserver((records) => {
      for (const record of records) {
        const container = record.target.parentElement;
        if (container && container.classList.contains("xterm-width-cache-measure-container")) {
          record.addedNodes.forEach((text) => window.wortfinkMeasured.push([...text.data][0]));
        }
      }
    }).observe(document, {childList: true, subtree: true});
  }
  if (options.holdGame) {
    // The program starts only once window.wortfinkStartGame() is called:
    // until then the page is as one still loading, with no screen.
    let start;
    const started = new Promise((resolve) => (start = resolve));
    window.wortfinkStartGame = start;
    const instantiate = WebAssembly.instantiate;
    WebAssembly.instantiate = function(...args) {
      return started.then(() => instantiate.apply(this, args));
    };
  }
  if (options.crashable) {
    // window.wortfinkSpoil() fills the program's static data and stack with
    // 0xff (the heap, where a suspended program keeps its place, is left),
    // so that its next step traps as a corrupted program would.
    const instantiate = WebAssembly.instantiate;
    WebAssembly.instantiate = async function(...args) {
      const result = await instantiate.apply(this, args);
      const instance = result.instance || result;
      const memory = Object.values(instance.exports).find((e) => e instanceof WebAssembly.Memory);
      window.wortfinkSpoil = () => {
        new Uint8Array(memory.buffer, 0, 4 << 20).fill(0xff);
      };
      return result;
    };
  }
}

// A key name with modifiers, as "Control+c".
async function press(page, name) {
  const parts = name.split("+");
  const key = parts.pop();
  for (const modifier of parts) await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  for (const modifier of parts.reverse()) await page.keyboard.up(modifier);
}

function recordedAudio() {
  const recording = window.wortfinkRecording;
  if (!recording || recording.blocks.length === 0) return {sampleRate: 0, samples: ""};
  const first = recording.blocks[0].frame;
  const last = recording.blocks[recording.blocks.length - 1];
  const samples = new Int16Array(last.frame + last.samples.length - first);
  for (const block of recording.blocks) {
    block.samples.forEach((value, i) => {
      samples[block.frame - first + i] = Math.max(-32768, Math.min(32767, Math.round(value * 32768)));
    });
  }
  const bytes = new Uint8Array(samples.buffer);
  let binary = "";
  for (let i = 0; i < bytes.length; i += 0x8000) {
    binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  }
  return {sampleRate: recording.sampleRate, samples: btoa(binary)};
}

async function main() {
  let chromium = null;
  let page = null;
  const errors = [];
  const messages = [];
  // Every error and warning the page's console shows: the page's own, and
  // the browser's about it (a blocked load, a failed request, a deprecation).
  const problems = [];
  const commands = {
    async open({url, width = 1024, height = 720, ...options}) {
      chromium = chromium || await launch();
      page = await chromium.browser.newPage();
      page.on("pageerror", (error) => errors.push(String(error)));
      page.on("console", (message) => {
        messages.push(message.text());
        if (["error", "warn", "warning", "assert"].includes(message.type())) {
          problems.push(`${message.type()}: ${message.text()}`);
        }
      });
      page.on("pageerror", (error) => problems.push(`uncaught: ${error}`));
      const session = await page.createCDPSession();
      session.on("Log.entryAdded", ({entry}) => {
        if (["error", "warning"].includes(entry.level)) {
          problems.push(`${entry.level} (${entry.source}): ${entry.text} ${entry.url || ""}`);
        }
      });
      await session.send("Log.enable");
      page.wortfinkSession = session;
      if (options.touch) {
        // A phone or tablet: touch events, a coarse pointer, the page laid
        // out at the device's width.
        await page.emulate({
          viewport: {width, height, isMobile: true, hasTouch: true, deviceScaleFactor: 2},
          userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 " +
                     "(KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36"});
      } else {
        await page.setViewport({width, height});
      }
      await page.evaluateOnNewDocument(pageHooks, options);
      await page.goto(url);
      return {};
    },
    // Across a reload the old page's context goes away: read the new one.
    async screen() {
      try {
        return await page.evaluate(readScreen);
      } catch (error) {
        if (!/context was destroyed/.test(String(error))) throw error;
        await page.waitForFunction(() => document.readyState === "complete");
        return page.evaluate(readScreen);
      }
    },
    type: ({text}) => page.keyboard.type(text),
    press: ({key}) => press(page, key),
    click: ({selector}) => page.click(selector),
    // Files chosen in a file input, as the browser's file dialog gives them.
    upload: async ({selector, paths}) => (await page.$(selector)).uploadFile(...paths),
    eval: ({expression}) => page.evaluate(expression),
    audio: () => page.evaluate(recordedAudio),
    metrics: () => page.metrics(),
    errors: () => errors,
    problems: () => problems,
    // Why Chromium would not offer to install the page: [] when it would.
    async installability() {
      const {installabilityErrors} = await page.wortfinkSession.send("Page.getInstallabilityErrors");
      const {errors: manifestErrors} = await page.wortfinkSession.send("Page.getAppManifest");
      return [...installabilityErrors.map((e) => e.errorId), ...manifestErrors.map((e) => e.message)];
    },
    reload: () => page.reload({waitUntil: "load"}).then(() => ({})),
    messages: () => messages,
    screenshot: ({path: file}) => page.screenshot({path: file}),
    tap: async ({selector}) => (await page.waitForSelector(selector)).tap(),
    // What a phone's keyboard sends: text inserted, or composed and then
    // committed, with no key events.
    insertText: async ({text}) => page.wortfinkSession.send("Input.insertText", {text}),
    compose: async ({text}) => {
      const session = page.wortfinkSession;
      for (let i = 1; i <= text.length; ++i) {
        await session.send("Input.imeSetComposition",
                           {text: text.slice(0, i), selectionStart: i, selectionEnd: i});
      }
      await session.send("Input.insertText", {text});
    },
    viewport: async ({width, height}) => {
      await page.setViewport({...page.viewport(), width, height});
    },
    accessibility: () => page.accessibility.snapshot({interestingOnly: false}),
    // A reload that leaves a game in progress, whose page asks first.
    reload: async () => {
      const accept = (dialog) => dialog.accept().catch(() => {});
      page.on("dialog", accept);
      try {
        await page.reload();
      } finally {
        page.off("dialog", accept);
      }
    },
    // Whether leaving (a reload) asks first; the question is answered with
    // "stay", and a page that does not ask is reloaded.
    leave: async () => {
      let asked = false;
      const answer = (dialog) => {
        if (dialog.type() === "beforeunload") asked = true;
        dialog.dismiss().catch(() => {});
      };
      page.on("dialog", answer);
      const left = page.waitForNavigation({timeout: 3000}).then(() => true, () => false);
      await page.evaluate(() => setTimeout(() => location.reload(), 0));
      const reloaded = await left;
      page.off("dialog", answer);
      return {asked, reloaded};
    },
  };
  const lines = readline.createInterface({input: process.stdin});
  try {
    for await (const line of lines) {
      const command = JSON.parse(line);
      let answer;
      try {
        answer = {value: await commands[command.op](command)};
      } catch (error) {
        answer = {error: String(error && error.stack || error)};
        if (error && error.cannotStart) answer.cannotStart = true;
      }
      process.stdout.write(JSON.stringify(answer) + "\n");
    }
  } finally {
    if (chromium) await chromium.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
