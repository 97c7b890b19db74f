// "Your own words": the panel that takes word-list files (chosen or dropped
// on the page), has the program's one loader check them, shows its lines,
// and remembers the checked rows in localStorage until the player goes back
// to the built-in words. The rules are all the program's: this side only
// carries bytes, rows and lines, and walks the browser's XML documents for
// the program's KVTML reader.
"use strict";

const WortfinkOwnWords = (() => {
  const kStorageKey = "wortfink.ownWords";
  // What a list that checks is for (wortfink_words_check).
  const kCheckOnly = 0;
  const kPlayNow = 1;
  const kPlayNext = 2;

  // The bytes of a JavaScript string or array in the program's memory, for
  // the length of one call.
  function withBytes(module, data, use) {
    const bytes = typeof data === "string" ? new TextEncoder().encode(data) : data;
    const pointer = module._malloc(bytes.length + 1);
    module.HEAPU8.set(bytes, pointer);
    module.HEAPU8[pointer + bytes.length] = 0;
    try {
      return use(pointer, bytes.length);
    } finally {
      module._free(pointer);
    }
  }

  // The text of an XML file as its encoding declaration (or byte order mark)
  // says; DOMParser takes text, not bytes. Invalid UTF-8 is an error, as
  // for expat.
  function decodeXml(bytes) {
    if (bytes[0] === 0xfe && bytes[1] === 0xff) return new TextDecoder("utf-16be").decode(bytes);
    if (bytes[0] === 0xff && bytes[1] === 0xfe) return new TextDecoder("utf-16le").decode(bytes);
    const head = String.fromCharCode(...bytes.subarray(0, 200));
    const declared = /^(?:\ufeff|\xef\xbb\xbf)?<\?xml[^>]*encoding\s*=\s*["']([A-Za-z0-9._-]+)["']/.exec(head);
    const label = declared ? declared[1].toLowerCase() : "utf-8";
    let decoder;
    try {
      decoder = new TextDecoder(label, {fatal: label === "utf-8"});
    } catch (error) {
      throw new Error(`the encoding ${label} is not known`);
    }
    try {
      return decoder.decode(bytes);
    } catch (error) {
      throw new Error("the text is not valid UTF-8");
    }
  }

  // The line and the words of a parser error, from Chromium's or Firefox's
  // <parsererror> element.
  function parserError(element) {
    const text = (element.querySelector("div") || element).textContent.trim();
    const line = /line(?: number)? (\d+)/i.exec(text);
    const what = text.replace(/^.*?line(?: number)? \d+(?: at column \d+)?:?\s*/i, "")
        .split("\n")[0].replace(/^XML Parsing Error:\s*/, "").trim();
    return {line: line ? Number(line[1]) : 0, what: what || "the browser cannot read it"};
  }

  // The document's elements and texts in order, as open, text and close
  // events: a loop, not a recursion, however deep the nesting.
  function walk(root, sink) {
    let node = root;
    for (;;) {
      if (node.nodeType === Node.ELEMENT_NODE) {
        sink.open(node);
        if (node.firstChild) {
          node = node.firstChild;
          continue;
        }
        sink.close();
      } else if (node.nodeType === Node.TEXT_NODE || node.nodeType === Node.CDATA_SECTION_NODE) {
        sink.text(node.data);
      }
      while (node !== root && !node.nextSibling) {
        node = node.parentNode;
        sink.close();
      }
      if (node === root) return;
      node = node.nextSibling;
    }
  }

  function readStorage() {
    try {
      const saved = JSON.parse(localStorage.getItem(kStorageKey));
      const isRow = (row) => Array.isArray(row) && row.length === 4 &&
          row.every((text) => typeof text === "string");
      if (saved && typeof saved.name === "string" && Array.isArray(saved.rows) &&
          saved.rows.every(isRow)) {
        return saved;
      }
    } catch (error) {
      // Unavailable, or no JSON: the built-in words.
    }
    return null;
  }

  class OwnWords {
    // panel: the <details> element; page: the WortfinkPage, which knows
    // whether the game has taken a key yet.
    constructor(panel, page) {
      this.panel = panel;
      this.page = page;
      this.module = null;
      this.inPlay = null;  // the name of the list the program plays, null: built-in
      this.next = undefined;  // the same for the next game, undefined: no change
      this.lines = [];     // what the program says of the files it checks
      this.rows = [];      // the checked rows, as the program hands them back
      this.status = panel.querySelector("#own-words-status");
      this.report = panel.querySelector("#own-words-report");
      this.builtIn = panel.querySelector("#own-words-builtin");
      const chooser = panel.querySelector("#own-words-files");
      chooser.addEventListener("change", () => {
        this.choose(chooser.files);
        chooser.value = "";
      });
      this.builtIn.addEventListener("click", () => this.backToBuiltIn());
      window.addEventListener("dragover", (event) => {
        event.preventDefault();
        event.dataTransfer.dropEffect = "copy";
      });
      window.addEventListener("drop", (event) => {
        event.preventDefault();
        if (event.dataTransfer.files.length > 0) this.choose(event.dataTransfer.files);
      });
    }

    // Before the program starts: the remembered list, checked again, is what
    // it plays.
    start(module) {
      this.module = module;
      const saved = readStorage();
      if (!saved) {
        this.forget();  // whatever is stored is no list
        return this.show(null);
      }
      this.send(() => saved.rows.forEach((row) => this.addRow(saved.name, row)));
      if (!this.check(kPlayNow)) {
        this.forget();
        return this.show(`The remembered list ${saved.name} no longer loads:`);
      }
      this.inPlay = saved.name;
      this.show(null);
    }

    // --- what the program calls --------------------------------------------

    line(text) {
      this.lines.push(text);
    }

    row(categoryEnglish, categoryGerman, german, english) {
      this.rows.push([categoryEnglish, categoryGerman, german, english]);
    }

    // One KVTML document through the browser's parser, its events handed to
    // the program's reader (rows: its address).
    parseXml(rows, bytes) {
      const m = this.module;
      let text;
      try {
        text = decodeXml(bytes);
      } catch (error) {
        return withBytes(m, error.message, (what) => m._wortfink_xml_malformed(rows, 0, what));
      }
      const document = new DOMParser().parseFromString(text, "application/xml");
      const error = document.querySelector("parsererror");
      if (error) {
        const {line, what} = parserError(error);
        return withBytes(m, what, (whatPointer) => m._wortfink_xml_malformed(rows, line, whatPointer));
      }
      walk(document.documentElement, {
        open: (element) => {
          const pairs = [];
          for (const attribute of element.attributes) pairs.push(attribute.name, attribute.value);
          const joined = pairs.map((part) => part.replace(/\0/g, "")).join("\0");
          withBytes(m, element.nodeName, (name) => withBytes(m, joined, (attributes) =>
            m._wortfink_xml_open(rows, name, attributes, pairs.length / 2)));
        },
        text: (data) => withBytes(m, data, (pointer, size) => m._wortfink_xml_text(rows, pointer, size)),
        close: () => m._wortfink_xml_close(rows),
      });
    }

    // --- the player's files ------------------------------------------------

    // Of a file too large for a list, only as much is read as tells so.
    async choose(fileList) {
      if (!this.module || fileList.length === 0) return;
      const m = this.module;
      const limit = m._wortfink_words_bytes_to_send();
      // A folder, or a file gone meanwhile, cannot be read.
      const files = await Promise.all([...fileList].map(async (file) => {
        try {
          return {name: file.name, size: file.size,
                  bytes: new Uint8Array(await file.slice(0, limit).arrayBuffer())};
        } catch (error) {
          return {name: file.name, error: error.message || String(error)};
        }
      }));
      this.send(() => files.forEach((file) => withBytes(m, file.name, (name) => {
        if (file.error !== undefined) {
          return withBytes(m, file.error, (why) => m._wortfink_words_unreadable(name, why));
        }
        return withBytes(m, file.bytes, (bytes, size) => m._wortfink_words_file(name, bytes, size, file.size));
      })));
      const name = files.map((file) => file.name).join(", ");
      this.panel.open = true;
      const playNext = this.page.keysTaken;
      if (!this.check(playNext ? kPlayNext : kCheckOnly)) return this.show(`${name} cannot be played:`);
      const kept = this.remember({name, rows: this.rows});
      if (!playNext) {
        if (kept) return location.reload();
        return this.show(`${name} checks, but the browser keeps no storage for it, so it cannot be played.`);
      }
      this.next = name;
      this.show(`${name} is played from the next game.${kept ? "" : " The browser cannot remember it."}`);
    }

    backToBuiltIn() {
      this.forget();
      if (!this.page.keysTaken) return location.reload();
      this.module._wortfink_words_built_in_next();
      this.next = null;
      this.show("The built-in words are played from the next game.");
    }

    // The program has begun a game with the list chosen for it.
    switched() {
      this.inPlay = this.next;
      this.next = undefined;
      this.show(null);
    }

    // --- the program's loader ----------------------------------------------

    send(addFiles) {
      this.module._wortfink_words_begin();
      addFiles();
    }

    addRow(listName, [categoryEnglish, categoryGerman, german, english]) {
      const m = this.module;
      const texts = [listName, categoryEnglish, categoryGerman, german, english].map(String);
      const call = (pointers) => {
        if (pointers.length < texts.length) {
          return withBytes(m, texts[pointers.length], (pointer) => call([...pointers, pointer]));
        }
        return m._wortfink_words_row(...pointers);
      };
      call([]);
    }

    // The program checks what was sent; with kPlayNow or kPlayNext, a list
    // that checks is the one its game plays. Its lines and rows land in
    // this.lines and this.rows.
    check(install) {
      this.lines = [];
      this.rows = [];
      return this.module._wortfink_words_check(install) === 1;
    }

    remember(list) {
      try {
        localStorage.setItem(kStorageKey, JSON.stringify(list));
        return true;
      } catch (error) {
        return false;
      }
    }

    forget() {
      try {
        localStorage.removeItem(kStorageKey);
      } catch (error) {
        // Nothing was kept.
      }
    }

    // The panel: which list is in play, a note (null: none), the program's lines.
    show(note) {
      const playing = this.inPlay ? `Words in play: ${this.inPlay}.` : "Words in play: the built-in ones.";
      this.status.textContent = note ? `${playing} ${note}` : playing;
      this.report.replaceChildren(...this.lines.map((text) => {
        const item = document.createElement("li");
        item.textContent = text;
        return item;
      }));
      this.builtIn.hidden = !this.inPlay && !readStorage();
    }
  }

  return OwnWords;
})();
