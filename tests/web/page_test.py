#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# The page in headless Chromium, as a user would use it: open the sample,
# look, preview, take everything as a ZIP, put an edited file back and save,
# open a broken, a faulty and a 3 GiB archive. Every step is checked against
# what arcpack itself says of the same archive, leaves a screenshot in
# --shots, and must leave no error on the browser's console.
import argparse
import functools
import http.server
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import zipfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print(f"FAIL: {what}", flush=True)
    return condition


def serve(directory):
    handler = functools.partial(QuietHandler, directory=directory)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class Page:
    def __init__(self, args, downloads):
        options = webdriver.ChromeOptions()
        options.binary_location = args.chromium
        for flag in ("--headless=new", "--no-sandbox", "--disable-gpu",
                     "--window-size=1280,900", "--disable-dev-shm-usage"):
            options.add_argument(flag)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service(args.chromedriver),
                                       options=options)
        self.driver.execute_cdp_cmd("Page.setDownloadBehavior",
                                    {"behavior": "allow",
                                     "downloadPath": downloads})
        self.shots = args.shots
        self.console = []

    def find(self, css):
        return self.driver.find_element(By.CSS_SELECTOR, css)

    def all(self, css):
        return self.driver.find_elements(By.CSS_SELECTOR, css)

    def wait(self, condition, timeout=20):
        return WebDriverWait(self.driver, timeout).until(
            lambda d: condition())

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def read_console(self, step):
        entries = self.driver.get_log("browser")
        self.console += entries
        errors = [e["message"] for e in entries if e["level"] == "SEVERE"]
        check(not errors, f"{step}: errors on the console: {errors}")
        return [e["message"] for e in entries]

    def messages(self):
        return [e["message"] for e in self.console]

    def shot(self, step):
        path = os.path.join(self.shots, f"{step}.png")
        self.driver.save_screenshot(path)
        self.read_console(step)

    def open(self, path):
        status = self.find("#status").text
        self.find("#archive-input").send_keys(path)
        self.wait(lambda: self.find("#status").text != status or
                  self.find("#broken").is_displayed())

    def row(self, name):
        for row in self.all("#entries .entry"):
            if row.get_attribute("data-name") == name:
                return row
        raise AssertionError(f"no row for {name}")

    def entries(self):
        return self.js("""return [...document.querySelectorAll('#entries .entry')]
            .map(r => ({n: Number(r.dataset.entry), name: r.dataset.name,
                        problems: [...r.querySelectorAll('.problem')]
                                   .map(p => p.textContent)}))""")


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, env=dict(
        os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8"), **kwargs)


def tree_of(root):
    """Every file below `root` by its relative path, in `root`'s type:
    names come back as bytes for a bytes root."""
    files = {}
    for dirpath, _, names in os.walk(root):
        for name in names:
            path = os.path.join(dirpath, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, root)] = f.read()
    return files


def bytes_tree_of(root):
    """As tree_of, with the names as bytes: -x keeps a byte that is no
    character as it is."""
    return tree_of(os.fsencode(root))


def zip_tree_of(path):
    """The files of a ZIP by the bytes of their names."""
    files = {}
    with zipfile.ZipFile(path) as z:
        for info in z.infolist():
            if info.is_dir():
                continue
            name = info.filename.encode(
                "utf-8" if info.flag_bits & 0x800 else "cp437")
            files[name] = z.read(info)
    return files


def wait_download(folder, name, timeout=60):
    deadline = time.time() + timeout
    path = os.path.join(folder, name)
    while time.time() < deadline:
        if os.path.exists(path) and not any(
                n.endswith(".crdownload") for n in os.listdir(folder)):
            return path
        time.sleep(0.1)
    raise AssertionError(f"{name} was not downloaded")


def wait_timing(page, pattern):
    """The page logs a timing once the frame after its work is drawn."""
    found = []

    def logged():
        page.read_console(f"waiting for {pattern}")
        found[:] = [float(m.group(1)) for m in
                    (re.search(pattern, line) for line in page.messages()) if m]
        return bool(found)
    try:
        page.wait(logged, timeout=10)
    except Exception:
        return None
    return found[-1]


def test(args, work):
    downloads = os.path.join(work, "downloads")
    os.makedirs(downloads)
    run([args.fixtures, work], check=True)
    # What arcpack -x writes of the sample: the tree every step checks against.
    unpacked = os.path.join(work, "unpacked")
    run([args.arcpack, "-x", args.sample, unpacked], check=True)
    expected = tree_of(unpacked)

    server = serve(args.page)
    page = Page(args, downloads)
    try:
        page.driver.get(f"http://127.0.0.1:{server.server_port}/index.html")
        page.wait(lambda: page.js("return typeof createArcWeb") == "function")
        page.shot("0-start")

        # Open: the six names, 表紙.txt decoded.
        page.open(args.sample)
        listed = page.entries()
        names = sorted(e["name"].replace("\\", "/") for e in listed)
        check(names == sorted(expected), f"names {names} != {sorted(expected)}")
        check(all(e["n"] == i for i, e in enumerate(listed)), "data-entry order")
        leaves = [r.text for r in page.all("#entries .entry .name")]
        check("表紙.txt" in leaves, f"表紙.txt not among {leaves}")
        check(not any(e["problems"] for e in listed), "the sample has no problems")
        page.shot("1-open")
        check(wait_timing(page, r"listed 6 entries in ([\d.]+) ms") is not None,
              "no 'listed 6 entries' timing on the console")

        # The sample's title.bmp holds no picture a browser decodes ("BM"
        # and words): it shows as hex. Its Japanese-named text shows decoded.
        page.row("cg\\title.bmp").click()
        page.wait(lambda: page.all("#preview-body pre.hex"))
        check(page.find("#preview-body pre.hex").text.startswith("00000000  42 4d 00"),
              "title.bmp's hex view")
        text_name = next(n for n in expected if n.endswith("表紙.txt"))
        words = expected[text_name].decode("cp932").strip()
        page.row(text_name.replace("/", "\\")).click()
        page.wait(lambda: page.all("#preview-body pre.text"))
        preview = page.find("#preview-body pre.text").text
        check(words in preview, f"preview {preview!r} lacks {words!r}")
        page.shot("2-sample-text")
        # Keyboard: an arrow moves to the next entry, Enter previews it.
        current = page.js("return Number(document.querySelector('.entry.current').dataset.entry)")
        page.find("#entries").send_keys(Keys.ARROW_DOWN, Keys.ENTER)
        page.wait(lambda: page.js(
            "return Number(document.querySelector('.entry.current').dataset.entry)") != current)
        after = page.js("return document.querySelector('.entry.current').dataset.name")
        page.wait(lambda: after in page.find("#preview-head").text)

        # The filter takes arcpack's NAME patterns: the same entries as -t.
        for pattern in ("cg/*.bmp", "scenario", "*.txt"):
            field = page.find("#filter")
            field.clear()
            field.send_keys(pattern)
            listed_by_arcpack = run([args.arcpack, "-t", "-0", args.sample, pattern],
                                    check=True).stdout.split(b"\0")[:-1]
            page.wait(lambda: sorted(e["name"] for e in page.entries()) == sorted(
                n.decode().replace("/", "\\") for n in listed_by_arcpack), timeout=5)
        page.shot("4-filter")
        page.find("#filter").send_keys(Keys.CONTROL, "a")
        page.find("#filter").send_keys(Keys.BACKSPACE)
        page.wait(lambda: len(page.entries()) == 6)

        # Real media: a picture with its real width, a sound, Shift-JIS and
        # UTF-8 text, and bytes as hex.
        media = os.path.join(work, "media.arc")
        page.open(media)
        page.wait(lambda: len(page.entries()) == 6)
        page.row("cg\\picture.bmp").click()
        page.wait(lambda: page.all("#preview-body img"))
        shown = page.js("return document.querySelector('#preview-body img').naturalWidth")
        check(shown == 37, f"picture.bmp shows {shown} wide, not 37")
        page.shot("3-image")
        page.row("se\\tone.wav").click()
        page.wait(lambda: page.js(
            "const a = document.querySelector('#preview-body audio');"
            "return a !== null && a.readyState >= 1"))
        duration = page.js("return document.querySelector('#preview-body audio').duration")
        check(abs(duration - 0.1) < 0.01, f"tone.wav lasts {duration} s, not 0.1")
        page.shot("3-sound")
        for name, words, encoding in (("text\\sjis.txt", "表紙の言葉です。", "Shift-JIS"),
                                      ("text\\utf8.txt", "UTF-8 です", "UTF-8")):
            page.row(name).click()
            page.wait(lambda: page.all("#preview-body pre.text") and
                      name in page.find("#preview-head").text)
            check(page.find("#preview-body pre.text").text.strip() == words,
                  f"{name} reads {page.find('#preview-body pre.text').text!r}")
            check(f"text, {encoding}" in page.find("#preview-head").text,
                  f"{name} not told {encoding}")
            page.shot(f"3-text-{encoding}")
        page.row("data\\blob.dat").click()
        page.wait(lambda: page.all("#preview-body pre.hex"))
        check(page.find("#preview-body pre.hex").text.startswith("00000000  00 01 02 ff"),
              "blob.dat's hex view")
        page.row("text\\long.txt").click()
        page.wait(lambda: page.all("#preview-body pre.text") and
                  "long.txt" in page.find("#preview-head").text)
        long_ms = wait_timing(page, r"previewed text\\\\long.txt \(1048576 bytes, text\) in ([\d.]+) ms")
        check(long_ms is not None, "no preview timing for the 1 MiB text")
        page.open(args.sample)
        page.wait(lambda: len(page.entries()) == 6)

        # Download all as a ZIP: file by file arcpack -x's tree.
        page.find("#download-all").click()
        path = wait_download(downloads, "sample.zip")
        with zipfile.ZipFile(path) as z:
            zipped = {i.filename: z.read(i) for i in z.infolist() if not i.is_dir()}
        check(zipped == expected, f"the ZIP holds {sorted(zipped)}, unlike arcpack -x")
        page.shot("5-zip")
        page.read_console("zip")
        check(any("zip of 6 entries streamed" in m for m in page.messages()),
              "the ZIP was not streamed through the service worker")

        # Saved with nothing replaced: the original, byte for byte.
        page.find("#save-archive").click()
        saved = wait_download(downloads, "sample.arc")
        with open(saved, "rb") as f, open(args.sample, "rb") as g:
            check(f.read() == g.read(), "an unedited save is not the original")
        os.rename(saved, os.path.join(work, "unedited.arc"))

        # Replace readme.txt and save: arcpack -d of the result against the
        # edited tree is clean, and it is the archive arcpack --like makes.
        edited = os.path.join(work, "edited")
        shutil.copytree(unpacked, edited)
        with open(os.path.join(edited, "readme.txt"), "wb") as f:
            f.write(b"edited in the browser\r\n" * 100)
        page.row("readme.txt").click()
        page.wait(lambda: page.find("#preview-tools").is_displayed())
        page.find("#replace-input").send_keys(os.path.join(edited, "readme.txt"))
        page.wait(lambda: "replaced" in page.row("readme.txt").get_attribute("class"))
        page.shot("6-replaced")
        # A file dropped on an entry replaces it too; "Keep the original"
        # undoes that.
        page.js("""const row = document.querySelector('.entry[data-name="cg\\\\\\\\title.bmp"]');
            const files = new DataTransfer();
            files.items.add(new File(['dropped'], 'title.bmp'));
            row.dispatchEvent(new DragEvent('drop', {dataTransfer: files, bubbles: true, cancelable: true}));""")
        page.wait(lambda: "replaced" in page.row("cg\\title.bmp").get_attribute("class"))
        page.row("cg\\title.bmp").click()
        page.wait(lambda: page.find("#restore-entry").is_displayed())
        page.find("#restore-entry").click()
        page.wait(lambda: "replaced" not in page.row("cg\\title.bmp").get_attribute("class"))
        page.find("#save-archive").click()
        saved = wait_download(downloads, "sample.arc")
        diff = run([args.arcpack, "-d", saved, edited])
        check(diff.returncode == 0 and diff.stdout == b"",
              f"arcpack -d of the saved archive: {diff.returncode} {diff.stdout!r}")
        like = os.path.join(work, "like.arc")
        run([args.arcpack, "--like", args.sample, edited, like], check=True)
        with open(saved, "rb") as f, open(like, "rb") as g:
            check(f.read() == g.read(), "the saved archive is not arcpack --like's")
        page.read_console("save")

        # A folder whose paths match entries replaces them all.
        os.rename(saved, os.path.join(work, "one-edited.arc"))
        folder = os.path.join(work, "folder")
        shutil.copytree(edited, folder)
        with open(os.path.join(folder, text_name), "wb") as f:
            f.write("表紙を書き直した。\r\n".encode("cp932"))
        with open(os.path.join(folder, "not-an-entry.txt"), "wb") as f:
            f.write(b"stays out")
        page.find("#replace-folder").send_keys(folder)
        page.wait(lambda: "files from folder replace entries" in page.find("#status").text)
        check(page.find("#status").text.startswith("6 of 7 files"),
              f"folder: {page.find('#status').text!r}")
        page.shot("6-folder")
        page.find("#save-archive").click()
        saved = wait_download(downloads, "sample.arc")
        os.remove(os.path.join(folder, "not-an-entry.txt"))
        diff = run([args.arcpack, "-d", saved, folder])
        check(diff.returncode == 0 and diff.stdout == b"",
              f"arcpack -d of the folder's save: {diff.returncode} {diff.stdout!r}")
        run([args.arcpack, "--like", args.sample, folder, like], check=True)
        with open(saved, "rb") as f, open(like, "rb") as g:
            check(f.read() == g.read(), "the folder's save is not arcpack --like's")

        # A broken archive and one of too many entries: the reason, in
        # --test's words.
        for name in ("broken.arc", "many.arc"):
            path = os.path.join(work, name)
            tested = run([args.arcpack, "--test", path])
            reason = tested.stderr.decode().strip().split(": ", 2)[2]
            page.open(path)
            page.wait(lambda: page.find("#broken").is_displayed())
            check(page.find("#broken").text == f"{name}: {reason}",
                  f"{name}: {page.find('#broken').text!r}, --test: {reason!r}")
            check(page.find("#save-archive").get_attribute("disabled") is not None,
                  f"{name} may be saved")
            page.shot(f"7-{name[:-4]}")

        # Every entry's problems, in --test's words and order.
        faulty = os.path.join(work, "problems.arc")
        tested = run([args.arcpack, "--test", faulty])
        told = {}
        for line in tested.stderr.decode().splitlines():
            m = re.match(r"arcpack: .*?, entry (\d+) \((.*?)\): (.*)$", line)
            check(m is not None, f"--test line {line!r}")
            if m:
                told.setdefault(int(m.group(1)) - 1, []).append(m.group(3))
        page.open(faulty)
        page.wait(lambda: len(page.entries()) == 10)
        shown = {e["n"]: e["problems"] for e in page.entries() if e["problems"]}
        check(len(told) >= 5, f"the faulty archive has too few problems: {told}")
        check(shown == told, f"problems shown {shown} != --test's {told}")
        check(any(e["name"] == "odd\\x\\x80yz.txt" for e in page.entries()),
              "a byte that is no character is not shown as \\x80")
        page.shot("8-problems")

        # Its ZIP holds what -x writes, a byte that is no character kept as
        # it is, and lists what -x would not write.
        faulty_tree = os.path.join(work, "faulty-unpacked")
        run([args.arcpack, "-x", faulty, faulty_tree])
        page.find("#download-all").click()
        path = wait_download(downloads, "problems.zip")
        zipped = zip_tree_of(path)
        written = bytes_tree_of(faulty_tree)
        check(zipped == written,
              f"the faulty archive's ZIP holds {sorted(zipped)}, -x writes {sorted(written)}")
        refused = page.find("#refused").text
        check("..\\up.txt" in refused and "past\\end.bin" in refused,
              f"the entries left out are not listed: {refused!r}")
        page.shot("8-problems-zip")

        # 3 GiB: listed from its first bytes, and only the rows on screen
        # are in the page.
        large = os.path.join(work, "large.arc")
        page.open(large)
        page.wait(lambda: "3000 entries" in page.find("#status").text)
        rows = page.entries()
        check(0 < len(rows) < 100 and rows[0]["name"] == "big\\0000.bin",
              f"{len(rows)} rows in the page for 3000 entries")
        page.shot("9-large")
        listed_ms = wait_timing(page, r"listed 3000 entries in ([\d.]+) ms")
        lines = page.messages()
        read = [re.search(r"read (\d+) bytes of (\d+)", l) for l in lines]
        read = [m for m in read if m]
        check(read and int(read[-1].group(1)) < 1 << 20,
              f"the index was not read from the first bytes: {read and read[-1].group(0)}")
        check(listed_ms is not None, "no 'listed 3000 entries' timing")
        page.row("big\\0001.bin").click()
        page.wait(lambda: page.all("#preview-body pre.hex"))
        preview_ms = wait_timing(page, r"previewed .*\(1048576 bytes, hex\) in ([\d.]+) ms")
        check(preview_ms is not None, "no preview timing for a 1 MiB entry")
        page.shot("10-large-preview")
        print(f"timings: listed 3000 entries in {listed_ms} ms; previewed "
              f"a 1 MiB entry in {preview_ms} ms as hex, {long_ms} ms as "
              f"Shift-JIS text", flush=True)
    finally:
        with open(os.path.join(args.shots, "console.log"), "w") as log:
            for entry in page.console:
                log.write(f"{entry['level']} {entry['message']}\n")
        page.driver.quit()
        server.shutdown()


def main():
    parser = argparse.ArgumentParser()
    for option in ("page", "arcpack", "fixtures", "sample", "chromium",
                   "chromedriver", "shots"):
        parser.add_argument(f"--{option}", required=True)
    args = parser.parse_args()
    os.makedirs(args.shots, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        test(args, work)
    print(f"screenshots in {args.shots}")
    if failures:
        print(f"{len(failures)} checks failed")
        return 1
    print("every check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
