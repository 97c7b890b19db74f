// The page's half of the web console: the terminal (xterm.js) the game's
// renderer writes to, the queue of typed bytes the game's key decoder reads,
// the suspended program's wake-up, the screen's scaling, what the game waits
// for (given to the touch keys and the screen's text), the question before
// leaving a game in progress, and the line under the screen once the game
// has ended or stopped.
"use strict";

const WortfinkPage = (() => {
  // The 16 text-mode colours in the VGA palette, in the order of the SGR
  // colour numbers the renderer sends (30..37, then 90..97).
  const kVgaTheme = {
    background: "#000000", foreground: "#aaaaaa", cursor: "#aaaaaa", cursorAccent: "#000000",
    black: "#000000", red: "#aa0000", green: "#00aa00", yellow: "#aa5500",
    blue: "#0000aa", magenta: "#aa00aa", cyan: "#00aaaa", white: "#aaaaaa",
    brightBlack: "#555555", brightRed: "#ff5555", brightGreen: "#55ff55", brightYellow: "#ffff55",
    brightBlue: "#5555ff", brightMagenta: "#ff55ff", brightCyan: "#55ffff", brightWhite: "#ffffff",
  };
  // Monospace fonts with every glyph the game sends: the German letters and
  // the box drawing, shade and block characters.
  const kFonts = '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, "Courier New", monospace';
  // Typed bytes the game has not read yet; a paste beyond this is cut.
  const kInputCapacity = 65536;
  const kBreak = 3;
  // What the terminal sends for the keys that type no character.
  const kKeyBytes = {
    Enter: "\r", Backspace: "\x7f", Tab: "\t", Escape: "\x1b",
    ArrowUp: "\x1b[A", ArrowDown: "\x1b[B", ArrowRight: "\x1b[C", ArrowLeft: "\x1b[D",
  };

  // A hardware key as the terminal would send it: its character, Ctrl with
  // a letter as that control byte, or one of kKeyBytes; null for any other
  // (a key held for a composition, a dead key, a bare modifier).
  function keyBytes(event) {
    const key = event.key;
    if (event.isComposing || event.metaKey || typeof key !== "string") return null;
    const character = [...key].length === 1;
    if (character && (event.getModifierState("AltGraph") || !(event.ctrlKey || event.altKey))) {
      return key;
    }
    if (event.ctrlKey && !event.altKey) {
      return /^[a-z]$/i.test(key) ? String.fromCharCode(key.toUpperCase().charCodeAt(0) - 64) : null;
    }
    return event.ctrlKey || event.altKey ? null : kKeyBytes[key] || null;
  }

  class Page {
    // options.workletUrl: where the audio's processor is (see WortfinkAudio).
    constructor(screenElement, endElement, options = {}) {
      this.endElement = endElement;
      this.input = new Uint8Array(kInputCapacity);
      this.inputHead = 0;  // the next byte to read
      this.inputTail = 0;  // one past the last byte typed
      this.wake = null;  // resumes the suspended program
      this.wakeTimer = 0;
      this.ended = false;
      this.keysTaken = false;  // the opening screen is over once the game reads a key
      this.encoder = new TextEncoder();
      this.audio = new WortfinkAudio(options.workletUrl);
      this.terminal = new Terminal({
        cols: 80, rows: 25, scrollback: 0, fontFamily: kFonts, fontSize: 20, lineHeight: 1,
        cursorBlink: false, cursorStyle: "block", cursorInactiveStyle: "block",
        theme: kVgaTheme, drawBoldTextInBrightColors: false, minimumContrastRatio: 1,
      });
      // Opened once it holds the first screen (see write).
      this.textarea = null;
      this.opening = false;
      // Resolves once the first screen is drawn, for work that can wait.
      this.shown = new Promise((resolve) => (this.showFirstScreen = resolve));
      this.shown.then(() => this.controls.makeMenu());
      // Keys typed before the terminal has the focus (it is opened with the
      // first screen) go to the game as typed-ahead keys, as the terminal
      // would send them.
      this.keysBeforeTerminal = (event) => this.typeKey(event);
      document.addEventListener("keydown", this.keysBeforeTerminal);
      this.glyphWidths = new WortfinkGlyphWidths(this.terminal);
      this.terminal.onData((data) => this.type(this.encoder.encode(data)));
      this.terminal.onBinary((data) => this.type(Uint8Array.from(data, (c) => c.charCodeAt(0))));
      this.screen = screenElement;
      const main = screenElement.closest("main");
      this.controls = new WortfinkControls(this, main, kVgaTheme);
      this.screenText = new WortfinkScreenText(this.terminal, main);
      this.announcePending = false;
      this.inProgress = false;
      this.waits = 0;  // the prompts the game has waited at
      this.askBeforeLeaving = (event) => {
        event.preventDefault();
        event.returnValue = "";
      };
      window.addEventListener("resize", () => this.fit());
      // The widths of the last screen's glyphs too, which no wait kept.
      window.addEventListener("pagehide", () => this.glyphWidths.keep());
      // The keys belong to the game wherever the page is clicked.
      const refocus = () => this.focusTerminal();
      window.addEventListener("focus", refocus);
      document.addEventListener("mouseup", refocus);
    }

    // The terminal's rows, its measuring of the font and its first drawing,
    // made once, with the first screen already in it: a terminal opened
    // empty would draw 25 empty rows first, and its layout twice. While it
    // draws them, its rows are not laid out (see page.css): it measures
    // each glyph it has not met yet, row by row, and each measure would lay
    // out the rows drawn so far again.
    openTerminal() {
      if (this.textarea) return;
      const drawn = this.terminal.onRender(() => {
        drawn.dispose();
        this.screen.classList.remove("drawing");
        // Focused once drawn: the focus draws the cursor's row at once.
        // From here on the terminal reads the keys.
        document.removeEventListener("keydown", this.keysBeforeTerminal);
        this.focusTerminal();
        // A task of its own, after the frame that shows it.
        setTimeout(this.showFirstScreen);
      });
      this.screen.classList.add("drawing");
      this.terminal.open(this.screen);
      this.glyphWidths.restore();
      this.textarea = this.terminal.textarea;
      this.controls.inputReady();
      this.fit();
    }

    // The 80 x 25 screen as large as the window allows, its aspect kept,
    // with room for the touch keys or the line under it; in a window where
    // it could not be read, a notice instead.
    fit() {
      const inner = this.screen.querySelector(".xterm-screen");
      if (!inner) return;
      // The terminal gives its screen's size in its style; read from there,
      // it costs no layout of the page (rounded, as offsetWidth would be).
      const width = Math.round(parseFloat(inner.style.width)) || inner.offsetWidth;
      const height = Math.round(parseFloat(inner.style.height)) || inner.offsetHeight;
      if (!(width > 0 && height > 0)) return;
      const layout = this.controls.layout(width, height, this.terminal.options.fontSize, this.ended);
      this.screen.style.width = `${width}px`;
      this.screen.style.height = `${height}px`;
      this.screen.style.transform = `scale(${layout.scale})`;
      this.screen.parentElement.style.width = `${width * layout.scale}px`;
      this.screen.parentElement.style.height = `${height * layout.scale}px`;
      this.controls.apply(layout, width * layout.scale, height * layout.scale);
    }

    focusTerminal() {
      if (!this.ended) this.terminal.focus();
    }

    setTheme(theme) {
      this.terminal.options.theme = theme;
    }

    textInput() {
      return this.textarea;
    }

    // --- what the program calls ---------------------------------------------

    write(bytes) {
      if (this.opening) {
        this.terminal.write(bytes);
        return;
      }
      this.opening = true;
      this.terminal.write(bytes, () => this.openTerminal());
    }

    takeInput(capacity) {
      const end = Math.min(this.inputTail, this.inputHead + capacity);
      const bytes = this.input.slice(this.inputHead, end);
      this.inputHead = end;
      if (bytes.length > 0) this.keysTaken = true;
      if (this.inputHead === this.inputTail) this.dropInput();
      return bytes;
    }

    dropInput() {
      this.inputHead = this.inputTail = 0;
    }

    hasInput() {
      return this.inputHead < this.inputTail;
    }

    // What the game's next key reads are for: kind 0 the keys given, 1 any
    // key, 2 a typed line.
    waitingFor(kind, keys) {
      // The first is the opening screen's, the second follows its key: a
      // third follows a key read after the opening screen.
      if (++this.waits === 3) this.guardGame(true);
      this.announcePending = true;
      this.controls.offer({kind, keys});
    }

    // Wakes the program once input is there or timeoutMs passed (< 0: no
    // limit); nothing runs on the page meanwhile. While the game waits for
    // a key, the touch keys are on; at the first such wait of a prompt, the
    // screen's text is renewed and what changed is said (the first screen's
    // once it is drawn, which needs none of that), and the glyph widths
    // measured so far are kept for the next visit.
    awaitInput(timeoutMs, wakeUp, forKey) {
      if (this.hasInput()) return wakeUp();
      this.wake = wakeUp;
      if (forKey) this.controls.enable(true);
      if (forKey && this.announcePending) {
        this.shown.then(() => {
          this.screenText.update();
          this.glyphWidths.keep();
        });
        this.announcePending = false;
      }
      if (timeoutMs < 0) this.audio.rest();
      if (timeoutMs >= 0) this.wakeTimer = setTimeout(() => this.resume(), timeoutMs);
    }

    // --- the player's keys ------------------------------------------------

    typeText(text) {
      this.type(this.encoder.encode(text));
    }

    typeKey(event) {
      const bytes = keyBytes(event);
      if (bytes === null) return;
      event.preventDefault();
      this.typeText(bytes);
    }

    // A break stops what was typed ahead of it, as in the key decoder.
    // Where the notice hides the screen, only the break is a key, as in a
    // terminal too small for the game.
    type(bytes) {
      if (this.ended) return;
      if (this.controls.noticeShown() && !bytes.includes(kBreak)) return;
      const breakAt = bytes.lastIndexOf(kBreak);
      if (breakAt >= 0) {
        this.dropInput();
        bytes = bytes.subarray(breakAt);
      }
      if (this.inputTail + bytes.length > kInputCapacity) {
        // Move what is unread to the front to make room.
        this.input.copyWithin(0, this.inputHead, this.inputTail);
        this.inputTail -= this.inputHead;
        this.inputHead = 0;
      }
      const kept = bytes.subarray(0, kInputCapacity - this.inputTail);
      this.input.set(kept, this.inputTail);
      this.inputTail += kept.length;
      this.resume();
    }

    resume() {
      this.controls.enable(false);
      clearTimeout(this.wakeTimer);
      this.wakeTimer = 0;
      const wake = this.wake;
      this.wake = null;
      if (wake) wake();
    }

    // --- the end ------------------------------------------------------------

    // How the game ended, under the screen, with a button for a new game.
    showEnd(text, { newGame = true } = {}) {
      if (this.ended) return;
      this.openTerminal();
      this.ended = true;
      this.guardGame(false);
      this.controls.ended();
      clearTimeout(this.wakeTimer);
      this.terminal.options.disableStdin = true;
      const line = this.endElement;
      line.textContent = `${text} `;
      const button = document.createElement("button");
      button.textContent = newGame ? "New game" : "Reload";
      button.addEventListener("click", () => location.reload());
      line.append(button);
      line.hidden = false;
      this.fit();
      button.focus();
    }

    // From the first key after the opening screen to the end, leaving the
    // page asks first, so that a reload or the Back button does not lose a
    // game.
    guardGame(on) {
      if (on === this.inProgress || (on && this.ended)) return;
      this.inProgress = on;
      if (on) window.addEventListener("beforeunload", this.askBeforeLeaving);
      else window.removeEventListener("beforeunload", this.askBeforeLeaving);
    }

    gameEnded(code) {
      this.audio.silence();
      if (code === 0) this.showEnd("The game has ended.");
      else if (code === 255) this.showEnd("The game was ended with Ctrl+C.");
      else this.showEnd("The game stopped.");
    }

    // One line, however long the error's own text.
    crashed(what) {
      this.audio.silence();
      const reason = String(what).split("\n")[0].replace(/^Uncaught /, "").slice(0, 120);
      this.showEnd(`Wortfink stopped after an internal error (${reason}).`, { newGame: false });
    }
  }

  // For the touch keys, which send the same.
  Page.kKeyBytes = kKeyBytes;
  return Page;
})();
