// The screen's text for assistive technology. The terminal's own rows are
// hidden from it, so the page keeps a copy of the rows, readable at any
// time, and one polite live region that says, each time the game waits for
// a key, what changed since the last time: the rows that differ, top to
// bottom. The terminal's screen-reader mode stays off, so nothing is said
// twice.
"use strict";

const WortfinkScreenText = (() => {
  // Box drawing, blocks and shades draw frames and bars; read aloud they
  // are noise.
  const kDrawing = /[\u2500-\u259f]/g;

  function visuallyHidden(tag, id) {
    const made = document.createElement(tag);
    made.id = id;
    made.className = "visually-hidden";
    return made;
  }

  class ScreenText {
    constructor(terminal, parent) {
      this.terminal = terminal;
      this.said = [];  // the rows as they were when last announced
      this.copy = visuallyHidden("section", "screen-text");
      this.copy.setAttribute("aria-label", "Screen");
      this.live = visuallyHidden("div", "announce");
      this.live.setAttribute("role", "status");
      this.live.setAttribute("aria-live", "polite");
      parent.append(this.copy, this.live);
    }

    rows() {
      const buffer = this.terminal.buffer.active;
      const rows = [];
      for (let y = 0; y < this.terminal.rows; ++y) {
        const line = buffer.getLine(y);
        rows.push(line ? line.translateToString(true).replace(kDrawing, " ").trim() : "");
      }
      return rows;
    }

    // Once the terminal has taken what was written: the copy anew, and what
    // changed since the last time said. Where nothing did (the same invalid
    // key again), the cursor's row is said again.
    update() {
      this.terminal.write("", () => {
        const rows = this.rows();
        this.copy.replaceChildren(...this.paragraphs(rows.filter((row) => row !== "")));
        let changed = rows.filter((row, y) => row !== "" && row !== this.said[y]);
        if (changed.length === 0) {
          const cursorRow = rows[this.terminal.buffer.active.cursorY];
          changed = cursorRow ? [cursorRow] : [];
        }
        this.said = rows;
        // One new node: a live region reads what was added, once.
        const message = document.createElement("div");
        message.append(...this.paragraphs(changed));
        this.live.replaceChildren(message);
      });
    }

    paragraphs(lines) {
      return lines.map((line) => {
        const paragraph = document.createElement("p");
        paragraph.textContent = line;
        return paragraph;
      });
    }
  }

  return ScreenText;
})();
