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
