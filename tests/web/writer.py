"""The page writer (web/inline.js) on small templates of its own, and the
site folder the web build wrote with it.

Usage: writer.py NAME   (ctest runs each by name; WORTFINK_WEB_BUILD names
the web build tree)
"""
import base64
import hashlib
import json
import os
import re
import subprocess
import tempfile

from harness import main, scenario

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
WEB_BUILD = os.environ.get("WORTFINK_WEB_BUILD", os.path.join(SOURCE, "build-web"))
INLINE = os.path.join(SOURCE, "web", "inline.js")
XTERM_CLASSIC = os.path.join(SOURCE, "web", "xterm_classic.js")
TEMPLATE = """<!DOCTYPE html>
<head>
@HEAD@
<script>
@C_JS@
</script>
<style>
@A_CSS@
</style>
</head>
<script>
@A_JS@
@B_JS@
</script>
<script type="application/wasm" id="wortfink-wasm">
@A_WASM@
</script>
"""


def write(folder, files, site=False):
    """Runs the writer on TEMPLATE with files {NAME: (file name, bytes)}
    under folder; returns (what it wrote, its error output)."""
    template = os.path.join(folder, "page.html")
    with open(template, "w") as out:
        out.write(TEMPLATE)
    arguments = []
    for name, (file, data) in files.items():
        path = os.path.join(folder, file)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(data)
        arguments.append("%s=%s" % (name, path))
    output = os.path.join(folder, "site" if site else "page.html.out")
    worker = os.path.join(folder, "sw.js")
    with open(worker, "w") as out:
        out.write("// worker\n")
    command = ["node", INLINE] + (["--site", template, output] if site else [template, output])
    command += arguments + (["--worker=" + worker] if site else [])
    result = subprocess.run(command, capture_output=True, text=True)
    return output, result


FILES = {"A_CSS": ("a=b/style.css", b"p { color: red }\n"),
         "A_JS": ("x=1/a.js", b"const a = '</script>';\n//# sourceMappingURL=a.js.map\n"),
         "B_JS": ("b.js", b"const b = 2;\n"),
         "C_JS": ("c.js", b"const c = 3;\n"),
         "A_WASM": ("w=/a.wasm", b"\0asm\1\0\0\0")}


@scenario
def paths_with_an_equals_sign():
    """NAME=PATH splits at the first "=" only: files in folders whose names
    hold "=" are read whole, in both forms of the page."""
    with tempfile.TemporaryDirectory(prefix="wortfink-writer-") as folder:
        output, result = write(folder, FILES)
        assert result.returncode == 0, result.stderr
        with open(output) as page:
            text = page.read()
        assert "p { color: red }" in text and "const b = 2;" in text, text
        assert "const a = '<\\/script>';" in text and "sourceMappingURL" not in text, text
        assert "AGFzbQEAAAA=" in text, text
        assert '<link rel="icon" href="data:,">' in text, text

        site, result = write(folder, FILES, site=True)
        assert result.returncode == 0, result.stderr
        assert sorted(os.listdir(site)) == ["_headers", "a.js", "a.wasm", "index.html",
                                            "sw.js"], os.listdir(site)
        with open(os.path.join(site, "a.js")) as script:
            text = script.read()
        assert text.startswith("const a = '</script>';\n") and text.endswith("const b = 2;\n"), text
        assert "sourceMappingURL" not in text, text
        with open(os.path.join(site, "index.html")) as page:
            text = page.read()
        # The head's script runs at once, inline and allowed by its hash in
        # both forms of the policy; the body's once the page is read, loaded
        # from the head, where they hold back the first frame.
        inline = re.search(r"<script>(.*?)</script>", text, re.S).group(1)
        assert inline.strip() == "const c = 3;", inline
        allowed = "'sha256-%s'" % base64.b64encode(hashlib.sha256(inline.encode()).digest()).decode()
        with open(os.path.join(site, "_headers")) as headers:
            for policy in (re.search(r'http-equiv="Content-Security-Policy" content="([^"]*)"',
                                     text).group(1), headers.read()):
                assert re.search(r"script-src 'self' %s 'wasm-unsafe-eval';" % re.escape(allowed),
                                 policy), (allowed, policy)
        head = text[:text.index("</head>")]
        assert '<script src="a.js" defer blocking="render"></script>' in head, text
        assert "wortfink-wasm" not in text and "<script src" not in text[len(head):], text


@scenario
def a_template_and_its_files_must_agree():
    """A name the template lacks, or a line of the template given nothing,
    stops the writer with a line that names it."""
    with tempfile.TemporaryDirectory(prefix="wortfink-writer-") as folder:
        extra = dict(FILES, D_JS=("d.js", b""))
        _, result = write(folder, extra)
        assert result.returncode != 0 and "has no place for D_JS" in result.stderr, result.stderr
        missing = {k: v for k, v in FILES.items() if k != "B_JS"}
        _, result = write(folder, missing)
        assert result.returncode != 0 and "nothing given for @B_JS@" in result.stderr, result.stderr


def classic(folder, module):
    """Runs xterm_classic.js on the module text; returns (its script or
    None, its error output)."""
    source = os.path.join(folder, "xterm.mjs")
    output = os.path.join(folder, "xterm.js")
    if os.path.exists(output):
        os.remove(output)
    with open(source, "w") as out:
        out.write(module)
    result = subprocess.run(["node", XTERM_CLASSIC, source, output], capture_output=True, text=True)
    if not os.path.exists(output):
        return None, result.stderr
    assert result.returncode == 0, result.stderr
    with open(output) as script:
        return script.read(), result.stderr


# Runs a script as a page would, then says what it left on the global object.
GLOBALS_AFTER = """
const vm = require("vm");
const before = new Set(Object.getOwnPropertyNames(globalThis));
vm.runInThisContext(require("fs").readFileSync(process.argv[1], "utf8"));
const added = Object.getOwnPropertyNames(globalThis).filter((name) => !before.has(name));
console.log(JSON.stringify({added, made: new Terminal().made}));
"""


@scenario
def the_terminal_library_as_a_classic_script():
    """The terminal library's module build becomes a script that sets
    Terminal and nothing else global, strict as the module was; a module
    with anything a script cannot hold stops the build with one line."""
    with tempfile.TemporaryDirectory(prefix="wortfink-writer-") as folder:
        module = ("/* licence */\nvar u = 1;\nclass Dl { constructor() { this.made = u + 1; } }\n"
                  "export{Dl as Terminal};\n//# sourceMappingURL=xterm.mjs.map\n")
        script, _ = classic(folder, module)
        assert script is not None and "sourceMappingURL" not in script, script
        ran = subprocess.run(["node", "-e", GLOBALS_AFTER, os.path.join(folder, "xterm.js")],
                             capture_output=True, text=True)
        assert ran.returncode == 0, ran.stderr
        assert json.loads(ran.stdout) == {"added": ["Terminal"], "made": 2}, ran.stdout
        strict, _ = classic(folder, "undeclared = 1;\nexport{Dl as Terminal};")
        ran = subprocess.run(["node", "-e", "Dl = 0; " + strict], capture_output=True, text=True)
        assert ran.returncode != 0 and "undeclared is not defined" in ran.stderr, ran.stderr

        refused = ["class Dl {}\n",
                   "class Dl {}\nexport{Dl as Terminal, Dl as Other};\n",
                   "class Dl {}\nexport default Dl;\nexport{Dl as Terminal};\n",
                   'import {x} from "./x.mjs";class Dl {}\nexport{Dl as Terminal};\n',
                   'class Dl {}\nimport("./x.mjs");export{Dl as Terminal};\n',
                   "class Dl { url() { return import.meta.url; } }\nexport{Dl as Terminal};\n"]
        for text in refused:
            script, error = classic(folder, text)
            assert script is None, (text, script)
            assert error.count("\n") == 1 and "not a module whose one export is Terminal" in error, \
                (text, error)


@scenario
def the_site_keeps_what_its_page_loads():
    """The site the build wrote: its service worker keeps every file the
    folder serves, and the policy of its <meta> line is that of _headers
    (which adds frame-ancestors, a header's alone)."""
    site = os.path.join(WEB_BUILD, "site")
    with open(os.path.join(site, "sw.js")) as worker:
        listed = json.loads(re.match(r"const wortfinkSite = (.*);\n", worker.readline()).group(1))
    served = set(os.listdir(site)) - {"_headers", "sw.js"}
    assert set(listed["files"]) == served | {"./"}, (listed["files"], served)
    with open(os.path.join(site, "index.html")) as page:
        meta = re.search(r'<meta http-equiv="Content-Security-Policy" content="([^"]*)">',
                         page.read()).group(1)
    with open(os.path.join(site, "_headers")) as headers:
        header = re.search(r"^  Content-Security-Policy: (.*)$", headers.read(), re.M).group(1)
    assert header == meta + "; frame-ancestors 'none'", (header, meta)
    assert "'unsafe-inline'" not in meta.split("script-src", 1)[1].split(";")[0], meta
    with open(os.path.join(site, "manifest.webmanifest")) as manifest:
        icons = {icon["src"] for icon in json.load(manifest)["icons"]}
    assert icons <= served, icons


if __name__ == "__main__":
    main()
