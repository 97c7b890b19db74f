// What the page holds around the screen: the touch keys for what the game
// waits for, the menu (the contrast choice, and any other choice the page
// adds), the notice for a window too small to read the screen in, and the
// layout that gives the screen all the room the keys leave.
"use strict";

const WortfinkControls = (() => {
  // The kinds of wait as the program numbers them (console::Awaited).
  const kKeys = 0;
  const kAnyKey = 1;
  const kTypedLine = 2;
  const kAnyKeySent = " ";
  // The keys' room beside the screen or under it, whichever leaves the
  // screen larger.
  const kKeysWidth = 96;
  const kKeysHeight = 72;
  const kEndLineHeight = 32;
  // Below a font of 10 CSS px (a cell of about 6 x 12) the screen is not
  // read comfortably; a phone upright shows 80 columns at about 4.9 px.
  const kLegibleFontPx = 10;
  // Shades of the text colours that reach 4.5:1 on black, each the hue of
  // its text-mode colour; the other colours keep theirs.
  const kHighContrast = {
    red: "#ff3333", magenta: "#dd33dd", yellow: "#c86400",
    brightRed: "#ff8888", brightMagenta: "#ff8cff",
  };
  const kContrastStore = "wortfink-contrast";

  function element(tag, properties = {}, ...children) {
    const made = Object.assign(document.createElement(tag), properties);
    made.append(...children);
    return made;
  }

  // localStorage can be refused (a private window, a file page's policy).
  function stored(name) {
    try {
      return window.localStorage.getItem(name);
    } catch (error) {
      return null;
    }
  }

  function store(name, value) {
    try {
      window.localStorage.setItem(name, value);
    } catch (error) {
      // The choice then lasts as long as the page.
    }
  }

  class Controls {
    // page: the WortfinkPage whose keys the buttons type; baseTheme: the
    // terminal's text-mode palette.
    constructor(page, main, baseTheme) {
      this.page = page;
      this.main = main;
      this.baseTheme = baseTheme;
      this.awaited = null;
      this.on = false;  // whether the game waits for a key
      this.touch = window.matchMedia("(pointer: coarse)").matches;
      this.keys = element("div", {id: "keys", hidden: true});
      this.keys.setAttribute("role", "group");
      this.keys.setAttribute("aria-label", "Keys");
      this.notice = element("div", {id: "notice", hidden: true});
      this.notice.setAttribute("role", "alert");
      main.append(this.keys);
      document.body.append(this.notice);
      this.menu = null;  // made once the first screen is drawn (makeMenu)
      // A touch screen may come with a fine pointer too: the first touch
      // shows the keys.
      window.addEventListener("touchstart", () => this.touched(), {passive: true});
      this.setHighContrast(stored(kContrastStore) === "high");
    }

    // --- the menu -----------------------------------------------------------

    // Made once the first screen is drawn, which needs none of it: made
    // before, its layout and the loading of its font held that screen back.
    makeMenu() {
      this.contrast = element("button", {id: "contrast", type: "button"}, "High contrast");
      this.contrast.setAttribute("aria-pressed", String(this.highContrast));
      this.contrast.addEventListener("click", () => {
        this.setHighContrast(!this.highContrast);
        store(kContrastStore, this.highContrast ? "high" : "normal");
      });
      const body = element("div", {className: "menu-body"}, this.contrast);
      // Another choice the page holds (its own words) joins the menu.
      const words = document.getElementById("own-words");
      if (words) {
        body.append(words);
        words.hidden = false;
      }
      const summary = element("summary", {title: "Menu"}, "\u2630");
      summary.setAttribute("aria-label", "Menu");
      this.menu = element("details", {id: "menu"}, summary, body);
      this.menu.hidden = this.noticeShown();
      // A click or tap elsewhere closes it, as menus do.
      document.addEventListener("click", (event) => {
        if (this.menu.open && !this.menu.contains(event.target)) this.menu.open = false;
      });
      document.body.append(this.menu);
    }

    setHighContrast(on) {
      this.highContrast = on;
      if (this.menu) this.contrast.setAttribute("aria-pressed", String(on));
      this.page.setTheme(on ? {...this.baseTheme, ...kHighContrast} : this.baseTheme);
    }

    // --- the touch keys -----------------------------------------------------

    touched() {
      if (this.touch) return;
      this.touch = true;
      const on = this.on;
      this.offer(this.awaited);
      this.enable(on);
      this.page.fit();
    }

    // The buttons for what the game now waits for, all off until it reads.
    offer(awaited) {
      this.awaited = awaited;
      if (!this.touch || !awaited) return;
      this.keys.replaceChildren(...this.buttonsFor(awaited));
      this.keys.dataset.awaits = ["keys", "any", "line"][awaited.kind];
      this.setKeyboard(awaited.kind === kTypedLine);
      this.enable(false);
    }

    buttonsFor({kind, keys}) {
      if (kind === kKeys) return [...keys].map((key) => this.keyButton(key, key));
      if (kind === kAnyKey) return [this.keyButton("Continue", kAnyKeySent)];
      const keyboard = element("button", {type: "button", className: "keyboard"}, "Keyboard");
      keyboard.addEventListener("click", () => this.raiseKeyboard());
      // What a keyboard's keys send, as the page has them.
      const {Backspace, Enter} = WortfinkPage.kKeyBytes;
      return [keyboard, this.keyButton("\u232b", Backspace, "Backspace"),
              this.keyButton("Enter", Enter)];
    }

    // One tap, one key; the buttons are off again until the game reads.
    keyButton(label, sent, name = label) {
      const button = element("button", {type: "button", className: "key"}, label);
      button.setAttribute("aria-label", name);
      button.addEventListener("mousedown", (event) => event.preventDefault());
      button.addEventListener("click", () => {
        if (button.disabled) return;
        this.enable(false);
        this.page.typeText(sent);
      });
      return button;
    }

    // On while the game waits for a key, off while it plays or waits out a
    // pause, so that no tap lands on a later prompt. The keyboard button only
    // focuses the text input and stays on.
    enable(on) {
      this.on = on;
      for (const button of this.keys.querySelectorAll("button.key")) button.disabled = !on;
    }

    // The soft keyboard shows for the text input only while a line is typed;
    // hardware keys reach the input either way.
    setKeyboard(wanted) {
      const input = this.page.textInput();
      if (!input) return;
      const mode = wanted ? "text" : "none";
      if (input.inputMode === mode) return;
      input.inputMode = mode;
      if (!wanted && document.activeElement === input) {
        input.blur();
        input.focus();
      }
    }

    // The page's text input is made with the terminal, after the first
    // prompt may have been offered.
    inputReady() {
      if (this.touch && this.awaited) this.setKeyboard(this.awaited.kind === kTypedLine);
    }

    // Focus moved away and back, so that the keyboard shows even where the
    // input already had the focus.
    raiseKeyboard() {
      const input = this.page.textInput();
      input.inputMode = "text";
      input.blur();
      input.focus();
    }

    ended() {
      this.awaited = null;
      this.keys.hidden = true;
      this.keys.replaceChildren();
    }

    // --- the layout ---------------------------------------------------------

    // The scale of the screen (natural size width x height) and where the
    // keys go; the notice instead when the screen would not be legible.
    layout(width, height, fontPx, ended) {
      const room = {width: Math.max(window.innerWidth, 0), height: Math.max(window.innerHeight, 0)};
      const scaleIn = (w, h) => Math.max(Math.min(w / width, h / height), 0);
      let best = {keys: "none", scale: scaleIn(room.width, room.height - kEndLineHeight)};
      if (this.touch && !ended) {
        const beside = scaleIn(room.width - kKeysWidth, room.height);
        const under = scaleIn(room.width, room.height - kKeysHeight);
        best = beside >= under ? {keys: "beside", scale: beside} : {keys: "under", scale: under};
      }
      best.legible = best.scale * fontPx >= kLegibleFontPx;
      return best;
    }

    // Shows the layout: the keys beside or under the screen, or the notice.
    apply(layout, screenWidth, screenHeight) {
      this.main.dataset.keys = layout.keys;
      this.keys.hidden = layout.keys === "none" || !layout.legible;
      this.keys.style.width = layout.keys === "under" ? `${screenWidth}px` : "";
      this.keys.style.height = layout.keys === "beside" ? `${screenHeight}px` : "";
      this.showNotice(!layout.legible);
    }

    // As the terminal asks for a larger window; upright on a touch screen,
    // turning it sideways gives the room.
    showNotice(shown) {
      const wasShown = this.noticeShown();
      this.notice.hidden = !shown;
      // Hidden from sight only: the screen keeps its size for the next fit.
      this.main.style.visibility = shown ? "hidden" : "";
      if (this.menu) this.menu.hidden = shown;
      // The hidden screen lost the focus, and with it the keys.
      if (!shown && wasShown) this.page.focusTerminal();
      if (!shown) return;
      const upright = this.touch && window.innerHeight > window.innerWidth;
      this.notice.textContent = upright
          ? "Wortfink needs its 80 columns side by side. Please turn your device sideways."
          : "Wortfink needs a larger window to be read. Please enlarge it.";
    }

    noticeShown() {
      return !this.notice.hidden;
    }
  }

  return Controls;
})();
