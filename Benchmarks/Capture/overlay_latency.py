#!/usr/bin/env python3
"""Overlay latency of a region session: from the harness's Start call to the
first frame of the overlay under the pointer (the harness's `shown` line), on
the test desktop. The first session is cold (overlay windows made, first grab);
the rest are warm (windows shown again). A toast started the same way, in turns
with the sessions, is the reference: a floating window's first frame over the
same D-Bus path, without freezing the screen.

With REFERENCE (another build's harness, or its build folder), the two take
turns, WARM_ROUNDS turns each: every turn starts the harness afresh for one
cold session and five warm ones, and the figures of the two are paired
(Benchmarks/paired.py).

Usage (scripts/bench overlay): overlay_latency.py HARNESS [WARM_ROUNDS] [REFERENCE]
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import paired  # noqa: E402

harness_path = sys.argv[1]
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 20
reference = paired.harness_of(sys.argv[3]) if len(sys.argv) > 3 and sys.argv[3] else None
warm_per_turn = 5


def gdbus(method, *args):
    subprocess.run(["gdbus", "call", "--session", "--dest", "app.nebrik.CaptureHarness",
                    "--object-path", "/app/nebrik/CaptureHarness",
                    "--method", "app.nebrik.CaptureHarness." + method, *args],
                   check=True, stdout=subprocess.PIPE, timeout=30)


class Harness:
    def __init__(self, path):
        self.home = tempfile.TemporaryDirectory()
        env = dict(os.environ)
        for name, sub in (("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data"),
                          ("XDG_STATE_HOME", "state"), ("XDG_CACHE_HOME", "cache")):
            env[name] = os.path.join(self.home.name, sub)
        self.proc = subprocess.Popen([path], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                     env=env, text=True)
        self.lines = []
        self.cond = threading.Condition()
        threading.Thread(target=self.read, daemon=True).start()
        self.wait(lambda e: e.get("event") == "ready")

    def read(self):
        for line in self.proc.stdout:
            with self.cond:
                self.lines.append(json.loads(line))
                self.cond.notify_all()

    def wait(self, accept, timeout=30):
        deadline = time.monotonic() + timeout
        with self.cond:
            while True:
                for event in self.lines:
                    if accept(event):
                        self.lines.remove(event)
                        return event
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError("no matching line after: " + json.dumps(self.lines[-3:]))
                self.cond.wait(left)

    def shown_ms(self, mode, options):
        gdbus("Start", mode, options)
        started = self.wait(lambda e: e.get("event") == "started" and e.get("mode") == mode)
        shown = self.wait(lambda e: e.get("event") == "shown" and e.get("id") == started["id"])
        return started["id"], shown["ms"]

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        self.home.cleanup()


def measure(path, warm_rounds):
    """The overlay's times of one harness started afresh: the cold session
    first, then warm_rounds warm ones, each followed by a toast."""
    harness = Harness(path)
    sessions, toasts = [], []
    try:
        for round_ in range(warm_rounds + 1):
            session_id, ms = harness.shown_ms("text", "{}")
            sessions.append(ms)
            gdbus("Cancel")
            harness.wait(lambda e: e.get("event") == "result" and e.get("id") == session_id)
            _, ms = harness.shown_ms("toast", "{'text': <'latency'>, 'duration': <0.05>}")
            toasts.append(ms)
    finally:
        harness.stop()
    return sessions, toasts


subprocess.run(["xdotool", "mousemove", "960", "540"], check=True)
if reference:
    turns = paired.Turns()
    for turn in range(rounds):
        for side in paired.order(turn):
            sessions, toasts = measure(harness_path if side == paired.THIS else reference, warm_per_turn)
            turns.add(side, {"overlay shown, cold (ms)": sessions[0],
                             "overlay shown, warm (ms)": statistics.median(sessions[1:]),
                             "toast shown, warm (ms)": statistics.median(toasts[1:])})
    turns.report(f"region overlay on 1920x1080, each turn a fresh harness: a cold session and "
                 f"the median of {warm_per_turn} warm ones", reference)
    sys.exit(0)

sessions, toasts = measure(harness_path, rounds)
cold, warm = sessions[0], sessions[1:]
print(f"overlay shown, cold (first session): {cold} ms")
print(f"overlay shown, warm: median {statistics.median(warm):.0f} ms of {len(warm)} "
      f"(min {min(warm)}, max {max(warm)}), goal <= 50 ms")
print(f"toast shown (reference, same runs): median {statistics.median(toasts[1:]):.0f} ms, first {toasts[0]} ms")
