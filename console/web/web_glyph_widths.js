// The terminal's glyph widths, kept from one visit to the next. xterm.js
// measures each glyph the first time it draws it, to space it to the cell,
// and each measure lays the page out once: 48 of them for the opening
// screen, the largest part of drawing it. The widths depend only on the
// fonts, their size and the pixel ratio, so a returning player's page takes
// them from the last visit instead. They are trusted only where the width
// of "W", which the terminal measures anew as it opens, is the one they
// were kept with: a font installed or gone since changes it.
//
// xterm.js keeps the widths in its DOM renderer's width cache, which it
// does not expose; where a version keeps them elsewhere, nothing is kept
// or taken, and the terminal measures as before.
"use strict";

const WortfinkGlyphWidths = (() => {
  const kStore = "wortfink-glyph-widths";
  const kUnset = -9999;  // the cache's mark for a glyph not measured yet
  const kW = "W".charCodeAt(0);

  function widthCache(terminal) {
    const cache = terminal._core?._renderService?._renderer?.value?._widthCache;
    const usable = cache && cache._flat instanceof Float32Array && cache._holey instanceof Map;
    return usable ? cache : null;
  }

  // What the widths depend on besides the glyphs.
  function fontsOf(terminal) {
    const {fontFamily, fontSize, fontWeight, fontWeightBold} = terminal.options;
    return [fontFamily, fontSize, fontWeight, fontWeightBold, window.devicePixelRatio].join("|");
  }

  // The widths measured so far: [code, width] of the plain glyphs below
  // 256, and the cache's own keys for the rest.
  function measured(cache) {
    const flat = [];
    cache._flat.forEach((width, code) => width !== kUnset && flat.push([code, width]));
    return {flat, other: [...cache._holey]};
  }

  function read() {
    try {
      return JSON.parse(window.localStorage.getItem(kStore));
    } catch (error) {
      return null;  // refused, or not ours
    }
  }

  // A width a measure can give: the cache keeps no zero.
  function isWidth(width) {
    return typeof width === "number" && Number.isFinite(width) && width > 0;
  }

  // The [key, width] pairs of a kept list, whatever else the store holds.
  function pairs(list) {
    return list.filter((entry) => Array.isArray(entry) && entry.length === 2 && isWidth(entry[1]));
  }

  class GlyphWidths {
    constructor(terminal) {
      this.terminal = terminal;
      this.count = 0;  // how many widths the store holds
    }

    // Once the terminal is open: the last visit's widths, where its fonts
    // measure as they did then.
    restore() {
      const cache = widthCache(this.terminal);
      const kept = read();
      if (!cache || !kept || kept.fonts !== fontsOf(this.terminal) || !Array.isArray(kept.flat) ||
          !Array.isArray(kept.other) || kept.w !== cache._flat[kW]) {
        return;
      }
      for (const [code, width] of pairs(kept.flat)) {
        if (Number.isInteger(code) && code >= 0 && code < cache._flat.length) {
          cache._flat[code] = width;
        }
      }
      for (const [key, width] of pairs(kept.other)) {
        if (typeof key === "string") cache._holey.set(key, width);
      }
      this.count = kept.flat.length + kept.other.length;
    }

    // Keeps what the terminal has measured, where it has measured more
    // since: cheap enough for every prompt.
    keep() {
      const cache = widthCache(this.terminal);
      if (!cache || !isWidth(cache._flat[kW])) return;
      const {flat, other} = measured(cache);
      if (flat.length + other.length <= this.count) return;
      this.count = flat.length + other.length;
      const record = {fonts: fontsOf(this.terminal), w: cache._flat[kW], flat, other};
      try {
        window.localStorage.setItem(kStore, JSON.stringify(record));
      } catch (error) {
        // Refused or full: the next visit measures again.
      }
    }
  }

  return GlyphWidths;
})();
