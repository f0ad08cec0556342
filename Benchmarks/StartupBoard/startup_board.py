#!/usr/bin/env python3
"""Stikto's start-up with a board of heavy stickers, run on the test desktop.

In alternating rounds it starts, each from fresh XDG folders:
  empty      Stikto with an empty board;
  board      Stikto with a board of 10 stickers (2 PDF, 2 web pages, 6 images);
  reference  the same board under another build of Stikto (when one is given,
             e.g. a build of main, whose stickers load their modules at once).
For each start it measures the time from the start to the icon embedded in the
tray, and for the boards the time until every sticker shows its content: the
six pictures' colours, the PDF's blue page and the served page's green, read
from the screen. Prints the medians.

    startup_board.py STIKTO [REFERENCE_STIKTO] [ROUNDS]
"""
import hashlib
import http.server
import json
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

SCREEN_HEIGHT = 800
LIMIT_S = 60


def png(color, width=160, height=110):
    raw = b"".join(b"\x00" + bytes(color) * width for _ in range(height))
    chunk = lambda kind, data: (struct.pack(">I", len(data)) + kind + data +
                                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def pdf():
    # One 200 x 200 pt page filled with blue.
    stream = b"0 0 1 rg 0 0 200 200 re f"
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>",
               b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
               b"<< /Length %d >>\nstream\n" % len(stream) + stream + b"\nendstream"]
    out = b"%PDF-1.4\n"
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    out += b"".join(b"%010d 00000 n \n" % o for o in offsets)
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return out


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(folder):
    handler = lambda *a, **k: QuietHandler(*a, directory=folder, **k)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def make_board(folder, port):
    """Writes the board's files; answers board.json's text and the points to check."""
    board = os.path.join(folder, "Board")
    os.makedirs(os.path.join(board, "assets"))
    stickers, checks = [], []

    def place(x, y, width, height):
        frame = {"x": x, "y": y, "width": width, "height": height}
        # The middle of the frame in X's coordinates.
        return frame, (x + width // 2, SCREEN_HEIGHT - y - height // 2)

    colors = [(200, 40, 40), (40, 160, 60), (230, 150, 20), (120, 40, 170), (20, 150, 160), (180, 180, 30)]
    for i, color in enumerate(colors):
        data = png(color)
        name = hashlib.sha256(data).hexdigest()[:32] + ".png"
        with open(os.path.join(board, "assets", name), "wb") as f:
            f.write(data)
        frame, point = place(40 + (i % 3) * 200, 520 - (i // 3) * 150, 160, 110)
        stickers.append({"kind": "image", "asset": name, "title": "picture %d" % i,
                         "baseSize": {"width": 160, "height": 110}, "frame": frame, "opacity": 1})
        checks.append((point, color))
    for i in range(2):
        path = os.path.join(folder, "page%d.pdf" % i)
        with open(path, "wb") as f:
            f.write(pdf())
        frame, point = place(680 + i * 260, 440, 220, 240)
        stickers.append({"kind": "pdf", "path": path, "frame": frame, "opacity": 1})
        checks.append((point, (0, 0, 255)))
    for i in range(2):
        url = "http://127.0.0.1:%d/page%d.html" % (port, i)
        frame, point = place(680 + i * 260, 60, 240, 200)
        stickers.append({"kind": "link", "url": url, "text": url, "frame": frame, "opacity": 1})
        checks.append((point, (0, 192, 0)))
    return json.dumps({"version": 1, "stickers": stickers}), checks


def screen_pixels():
    raw = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], capture_output=True).stdout
    return raw


def shows(raw, checks, width=1280):
    for (x, y), color in checks:
        i = (y * width + x) * 3
        if i + 3 > len(raw) or any(abs(raw[i + c] - color[c]) > 24 for c in range(3)):
            return False
    return True


def embedded():
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
    inside, depth = False, 0
    for line in tree.splitlines():
        indent = len(line) - len(line.lstrip(" "))
        if '("panel" "trayer")' in line:
            inside, depth = True, indent
            continue
        if inside:
            if indent <= depth:
                inside = False
            elif '("stikto" "Stikto")' in line:
                return True
    return False


def start(program, board_text, files, checks):
    """Answers (ms to the tray icon, ms until every sticker shows its content or None)."""
    home = tempfile.mkdtemp()
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home + "/.config", XDG_DATA_HOME=home + "/.local/share",
               XDG_STATE_HOME=home + "/.local/state", XDG_CACHE_HOME=home + "/.cache")
    if board_text is not None:
        data = os.path.join(home, ".local/share/app.nebrik.stikto")
        shutil.copytree(files, data)
        with open(os.path.join(data, "Board", "board.json"), "w") as f:
            f.write(board_text)
    began = time.monotonic()
    process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    tray = drawn = None
    while time.monotonic() - began < LIMIT_S and (tray is None or (checks and drawn is None)):
        if process.poll() is not None:
            sys.exit("bench: %s ended early" % program)
        if tray is None and embedded():
            tray = (time.monotonic() - began) * 1000
        # Screenshots only once the icon is in: taking one is slow and would
        # make the wait for the icon coarser than the empty board's.
        if tray is not None and checks and drawn is None and shows(screen_pixels(), checks):
            drawn = (time.monotonic() - began) * 1000
        if tray is None:
            time.sleep(0.002)
    process.terminate()
    process.wait()
    while embedded():
        time.sleep(0.01)
    shutil.rmtree(home, ignore_errors=True)
    return tray, drawn


def main():
    program = sys.argv[1]
    reference = sys.argv[2] if len(sys.argv) > 2 and sys.argv[2] else None
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    site = tempfile.mkdtemp()
    for i in range(2):
        with open(os.path.join(site, "page%d.html" % i), "w") as f:
            f.write("<html><body style='background:#00c000;margin:0'></body></html>")
    server = serve(site)
    files = tempfile.mkdtemp()
    shutil.rmtree(files)
    os.makedirs(files)
    board_text, checks = make_board(files, server.server_address[1])
    subprocess.run(["xdotool", "mousemove", "1270", "790"])
    runs = [("empty", program, None, []), ("board", program, board_text, checks)]
    if reference:
        runs.append(("reference", reference, board_text, checks))
    results = {name: [] for name, *_ in runs}
    # One start of each to warm the page cache, not counted.
    for name, prog, text, wanted in runs:
        start(prog, text, files, wanted)
    for round_ in range(rounds):
        for name, prog, text, wanted in runs:
            results[name].append(start(prog, text, files, wanted))
        print("round %d of %d" % (round_ + 1, rounds), file=sys.stderr)
    server.shutdown()
    print("rounds: %d, alternating; medians" % rounds)
    for name, values in results.items():
        tray = statistics.median(v[0] for v in values if v[0] is not None)
        drawn = [v[1] for v in values if v[1] is not None]
        line = "%-9s start to tray icon %7.1f ms" % (name, tray)
        if name != "empty":
            line += ", every sticker drawn %s" % ("%7.1f ms" % statistics.median(drawn) if drawn else "never")
            if len(drawn) < len(values):
                line += " (%d of %d starts never drew all)" % (len(values) - len(drawn), len(values))
        print(line)


if __name__ == "__main__":
    main()
