#!/usr/bin/env python3
"""The recording effects' 60 Hz pointer tick over a whole 1920x1080 region:
the capture harness shows the effects' preview with the cursor spotlight and
the dimmed spotlight over the full desktop while xdotool sweeps the pointer
across it, beside the same sweep with the harness and no effect (the
reference), in turns. Reports the harness's CPU (goal <= 15 % of one core),
its main thread's time per tick (goal <= 2 ms), picom's CPU and the X
server's (which blends for picom's xrender backend).
With REFERENCE (another build's harness, or its build folder), each turn runs
both sweeps under both harnesses, the builds in alternating order, and the
figures of the two are paired (Benchmarks/paired.py).
Usage (inside scripts/test-desktop): effects_bench.py BUILD [SECONDS] [ROUNDS] [REFERENCE]"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Recording"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from bench_desktop import read_json_lines  # noqa: E402
import paired  # noqa: E402

build = sys.argv[1]
seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 20.0
rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
reference = paired.harness_of(sys.argv[4]) if len(sys.argv) > 4 and sys.argv[4] else None
display = os.environ["DISPLAY"]
tick = os.sysconf("SC_CLK_TCK")
rate = 60


def processes():
    """(pid, arguments, environment) of every process that can be read."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                args = f.read().split(b"\0")
            with open(f"/proc/{entry}/environ", "rb") as f:
                environment = f.read().split(b"\0")
        except OSError:
            continue
        yield int(entry), args, environment


def pids_named(name):
    """The processes of that program on this desktop."""
    return [pid for pid, args, environment in processes()
            if args and os.path.basename(args[0]) == name.encode() and f"DISPLAY={display}".encode() in environment]


def parent(pid):
    with open(f"/proc/{pid}/stat") as f:
        return int(f.read().rsplit(")", 1)[1].split()[1])


def x_server_pids():
    """This desktop's X server, a child of one of our ancestors (scripts/test-desktop
    starts it with -displayfd); with picom's xrender backend it does the blending."""
    ancestors = set()
    pid = os.getpid()
    while pid > 1:
        pid = parent(pid)
        ancestors.add(pid)
    return [pid for pid, args, _ in processes() if args and args[0].endswith(b"Xvfb") and parent(pid) in ancestors]


def cpu_seconds(path):
    with open(path) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / tick


def sweep_command():
    """One xdotool run that moves the pointer every 1/60 s, in circles."""
    import math
    steps = int(seconds * rate)
    command = ["xdotool"]
    for i in range(steps):
        angle = i * 2 * math.pi / 240
        x = int(960 + 700 * math.cos(angle))
        y = int(540 + 400 * math.sin(angle * 1.3))
        command += ["mousemove", str(x), str(y), "sleep", f"{1 / rate:.4f}"]
    return command


def run(harness_path, with_effects):
    work = tempfile.mkdtemp(prefix="effects-bench-")
    env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=f"{work}/config", XDG_DATA_HOME=f"{work}/data",
               XDG_STATE_HOME=f"{work}/state", XDG_CACHE_HOME=f"{work}/cache")
    arguments = [harness_path, "--save-folder", f"{work}/saved"]
    if with_effects:
        arguments += ["--default", "recording.effects.spotlight=true",
                      "--default", "recording.effects.dimSpotlight=true"]
    harness = subprocess.Popen(arguments, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env)
    assert read_json_lines(harness, lambda e: e.get("event") == "ready", 60), "the harness did not start"
    if with_effects:
        subprocess.run(["gdbus", "call", "--session", "--dest", "app.nebrik.CaptureHarness", "--object-path",
                        "/app/nebrik/CaptureHarness", "--method", "app.nebrik.CaptureHarness.Start",
                        "effectsPreview", "{'rect': <[0, 0, 1920, 1080]>}"], check=True, stdout=subprocess.DEVNULL)
        shown = read_json_lines(harness, lambda e: e.get("event") == "effectsPreview", 30)
        assert shown and shown.get("shown"), "the preview did not show"
    time.sleep(1)
    picom = pids_named("picom")
    xserver = x_server_pids()
    process = f"/proc/{harness.pid}/stat"
    main = f"/proc/{harness.pid}/task/{harness.pid}/stat"

    def sample():
        return (cpu_seconds(process), cpu_seconds(main), [cpu_seconds(f"/proc/{p}/stat") for p in picom],
                [cpu_seconds(f"/proc/{p}/stat") for p in xserver])

    before = sample()
    started = time.monotonic()
    subprocess.run(sweep_command(), check=True)
    elapsed = time.monotonic() - started
    after = sample()
    harness.terminate()
    harness.wait()
    shutil.rmtree(work, ignore_errors=True)
    return {
        "harness": (after[0] - before[0]) / elapsed * 100,
        "main_ms_per_tick": (after[1] - before[1]) * 1000 / (elapsed * rate),
        "picom": sum(a - b for a, b in zip(after[2], before[2])) / elapsed * 100 if picom else float("nan"),
        "xserver": sum(a - b for a, b in zip(after[3], before[3])) / elapsed * 100 if xserver else float("nan"),
    }


harness = f"{build}/Packages/NebrikShared/stikto-capture-harness"
results = {"reference": [], "effects": []}
turns = paired.Turns()
for turn in range(rounds):
    for side in paired.order(turn) if reference else (paired.THIS,):
        plain = run(harness if side == paired.THIS else reference, False)
        effects = run(harness if side == paired.THIS else reference, True)
        if side == paired.THIS:
            results["reference"].append(plain)
            results["effects"].append(effects)
        turns.add(side, {"no effect: harness CPU (%)": plain["harness"],
                         "no effect: main ms per tick": plain["main_ms_per_tick"],
                         "spotlights: harness CPU (%)": effects["harness"],
                         "spotlights: main ms per tick": effects["main_ms_per_tick"],
                         "spotlights: picom CPU (%)": effects["picom"],
                         "spotlights: X server CPU (%)": effects["xserver"]})

print(f"pointer swept at {rate} Hz for {seconds:g} s over a 1920x1080 desktop with picom; "
      f"medians of {rounds} turns")
print(f"{'':34} {'harness CPU':>12} {'main ms/tick':>13} {'picom CPU':>10} {'X server CPU':>13}")
for name, label in (("reference", "no effect (reference)"),
                    ("effects", "cursor + dimmed spotlight")):
    rows = results[name]
    print(f"{label:34} {statistics.median(r['harness'] for r in rows):11.1f}% "
          f"{statistics.median(r['main_ms_per_tick'] for r in rows):13.3f} "
          f"{statistics.median(r['picom'] for r in rows):9.1f}% "
          f"{statistics.median(r['xserver'] for r in rows):12.1f}%")
if reference:
    turns.report(f"the same sweeps, {seconds:g} s each", reference)
