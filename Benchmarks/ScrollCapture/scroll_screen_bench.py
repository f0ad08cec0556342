#!/usr/bin/env python3
"""Scroll capture on the screen, with the capture harness and the fixture's
scroll area (a 400 x 6000 picture of noise rows between 40-row bands):

1. An XTest wheel click over a running manual capture to the frame that the
   capture stitched from it (the harness's `scrollFrame` line), beside the
   fixture's own report that it scrolled (its `scrolled` line), in the same
   rounds: what the capture adds to the program's own reaction.
2. An automatic capture of the whole picture, from the Start call to the
   result, with the number of frames stitched; beside a manual capture of the
   same picture driven by xdotool (94 clicks, 120 ms apart, then Stop).

Usage (scripts/bench scrollscreen): scroll_screen_bench.py BUILD [ROUNDS]
"""
import json
import os
import random
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

build = sys.argv[1]
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 20
harness_path = os.path.join(build, "Packages/NebrikShared/stikto-capture-harness")
fixture_path = os.path.join(build, "Packages/NebrikShared/stikto-capture-fixture")


def write_picture(path, width=400, height=6000):
    rnd = random.Random(7)
    raw = bytearray()
    for _ in range(height):
        raw.append(0)
        raw += bytes(rnd.getrandbits(8) for _ in range(width * 3))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 1)))
        f.write(chunk(b"IEND", b""))


def gdbus(method, *args):
    out = subprocess.run(["gdbus", "call", "--session", "--dest", "app.nebrik.CaptureHarness",
                          "--object-path", "/app/nebrik/CaptureHarness",
                          "--method", "app.nebrik.CaptureHarness." + method, *args],
                         check=True, stdout=subprocess.PIPE, text=True, timeout=30).stdout
    return out.strip()


class Lines:
    """A program's output lines, each with the monotonic time it arrived."""

    def __init__(self, argv, env=None, parse=None):
        self.proc = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, text=True)
        self.lines = []
        self.parse = parse or (lambda line: line)
        self.cond = threading.Condition()
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        for line in self.proc.stdout:
            with self.cond:
                self.lines.append((time.monotonic(), self.parse(line.rstrip("\n"))))
                self.cond.notify_all()

    def wait(self, accept, timeout=120, since=0.0):
        deadline = time.monotonic() + timeout
        with self.cond:
            while True:
                for stamp, item in self.lines:
                    if stamp >= since and accept(item):
                        return stamp, item
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError("no matching line")
                self.cond.wait(left)

    def count(self, accept):
        with self.cond:
            return sum(1 for _, item in self.lines if accept(item))

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()


def start_harness(home, *arguments):
    env = dict(os.environ)
    for name, sub in (("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data"),
                      ("XDG_STATE_HOME", "state"), ("XDG_CACHE_HOME", "cache")):
        env[name] = os.path.join(home, sub)
    harness = Lines([harness_path, *arguments], env=env, parse=json.loads)
    harness.wait(lambda e: e.get("event") == "ready")
    return harness


def start_capture(harness, region):
    x, y, w, h = region
    out = gdbus("Start", "scroll", "{'rect': <[%d, %d, %d, %d]>}" % (x, y, w, h))
    capture_id = out.split("'")[1]
    harness.wait(lambda e: e.get("id") == capture_id and e.get("what") == "scroll")
    return capture_id


subprocess.run(["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
                "--method", "org.a11y.Bus.GetAddress"], stdout=subprocess.DEVNULL)
work = tempfile.TemporaryDirectory()
picture = os.path.join(work.name, "picture.png")
write_picture(picture)
fixture = Lines([fixture_path, "scroll", picture, "--header", "40", "--footer", "40"])
_, ready = fixture.wait(lambda line: line.startswith("ready 0x"))
window = ready.split()[1]
subprocess.run(["xdotool", "windowmove", "--sync", window, "300", "100"], check=True)
geometry = subprocess.run(["xwininfo", "-id", window], check=True, stdout=subprocess.PIPE, text=True).stdout
field = lambda label: int(next(l for l in geometry.splitlines() if label in l).split(":")[1])
cx, cy, ch = field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Height")
region = (cx, cy, 400, ch)
centre = (cx + 200, cy + ch // 2)

try:
    # 1. Click to stitched frame, beside click to the program's own scroll.
    harness = start_harness(os.path.join(work.name, "manual"))
    capture_id = start_capture(harness, region)
    subprocess.run(["xdotool", "mousemove", str(centre[0]), str(centre[1])], check=True)
    harness.wait(lambda e: e.get("event") == "scrollFrame" and e.get("kind") == "first")
    stitched, scrolled = [], []
    for _ in range(rounds):
        before = time.monotonic()
        subprocess.run(["xdotool", "click", "5"], check=True)
        t_scroll, _ = fixture.wait(lambda line: line.startswith("scrolled "), since=before)
        t_frame, _ = harness.wait(lambda e: e.get("event") == "scrollFrame" and e.get("kind") == "appended",
                                  since=before)
        scrolled.append((t_scroll - before) * 1000)
        stitched.append((t_frame - before) * 1000)
        # The picture rests before the next click.
        time.sleep(0.3)
    gdbus("Cancel")
    harness.stop()
    print(f"click to stitched frame: median {statistics.median(stitched):.0f} ms of {rounds} "
          f"(min {min(stitched):.0f}, max {max(stitched):.0f})")
    print(f"click to the program's scroll (reference, same clicks): median {statistics.median(scrolled):.0f} ms")

    # 2. The whole picture: automatic, beside manual clicks.
    def back_to_top():
        subprocess.run(["xdotool", "mousemove", str(centre[0]), str(centre[1]), "click", "--repeat", "120",
                        "--delay", "1", "4"], check=True)
        fixture.wait(lambda line: line == "scrolled 0", since=time.monotonic() - 0.5, timeout=60)

    back_to_top()
    subprocess.run(["xdotool", "mousemove", "1800", "900"], check=True)
    harness = start_harness(os.path.join(work.name, "auto"), "--default", "scrollCaptureAutoScroll=true")
    started = time.monotonic()
    capture_id = start_capture(harness, region)
    _, result = harness.wait(lambda e: e.get("event") == "result" and e.get("id") == capture_id, timeout=300)
    auto_ms = (time.monotonic() - started) * 1000
    auto_frames = harness.count(lambda e: e.get("event") == "scrollFrame" and e.get("id") == capture_id)
    harness.stop()

    back_to_top()
    harness = start_harness(os.path.join(work.name, "manual2"))
    started = time.monotonic()
    capture_id = start_capture(harness, region)
    harness.wait(lambda e: e.get("event") == "scrollFrame" and e.get("id") == capture_id and e.get("kind") == "first")
    subprocess.run(["xdotool", "mousemove", str(centre[0]), str(centre[1])], check=True)
    subprocess.run(["xdotool", "click", "--repeat", "94", "--delay", "120", "5"], check=True)
    time.sleep(0.5)
    gdbus("Stop")
    _, manual = harness.wait(lambda e: e.get("event") == "result" and e.get("id") == capture_id, timeout=300)
    manual_ms = (time.monotonic() - started) * 1000
    manual_frames = harness.count(lambda e: e.get("event") == "scrollFrame" and e.get("id") == capture_id)
    harness.stop()
    print(f"automatic capture of 6000 rows: {auto_ms:.0f} ms, {auto_frames} frames stitched, "
          f"result {result.get('result')} {result.get('height')} rows")
    print(f"manual capture by 94 clicks 120 ms apart (reference): {manual_ms:.0f} ms, {manual_frames} frames, "
          f"result {manual.get('result')} {manual.get('height')} rows")
finally:
    fixture.stop()
