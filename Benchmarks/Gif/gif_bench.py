#!/usr/bin/env python3
"""GIF export of 10 s clips (ffmpeg's testsrc2 and mandelbrot, 1920x1080 at
30 fps) at 10 fps and widths 1000 and 1920, by stikto-capture-harness's gif
mode beside ffmpeg's palettegen + paletteuse=dither=floyd_steinberg on the same
clip in the same run, both on two cores: time, PSNR against the source frames,
file size, and the harness's peak resident memory for clips of 10 and 20 s.
Usage (inside scripts/test-desktop): gif_bench.py BUILD"""
import json
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Recording"))
from bench_desktop import read_json_lines  # noqa: E402

build = sys.argv[1]
cores = "0,1"
work = tempfile.mkdtemp(prefix="gif-bench-")
env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=f"{work}/config", XDG_DATA_HOME=f"{work}/data",
           XDG_STATE_HOME=f"{work}/state", XDG_CACHE_HOME=f"{work}/cache", XDG_PICTURES_DIR=f"{work}/pictures")


def peak_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        return int(re.search(r"VmHWM:\s+(\d+)", f.read()).group(1))


# Every third frame of 30, as the export keeps them at 10 fps, shown 0.1 s each:
# both GIFs and the PSNR reference use the same frames.
PICK = "select=not(mod(n\\,3)),setpts=N/(10*TB)"


def make_clip(name, source, seconds):
    path = f"{work}/{name}-{seconds}s.mp4"
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", f"{source}=size=1920x1080:rate=30",
                    "-t", str(seconds), "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", path],
                   check=True)
    return path


def ours(clip, width):
    """Seconds, output path and peak resident KiB of one export by a fresh harness."""
    saved = f"{work}/saved-{time.monotonic_ns()}"
    os.makedirs(saved)
    harness = subprocess.Popen(["taskset", "-c", cores, f"{build}/Packages/NebrikShared/stikto-capture-harness",
                                "--save-folder", saved],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env)
    read_json_lines(harness, lambda e: e.get("event") == "ready", 60)
    idle = peak_kib(harness.pid)
    start = time.monotonic()
    subprocess.run(["gdbus", "call", "--session", "--dest", "app.nebrik.CaptureHarness", "--object-path",
                    "/app/nebrik/CaptureHarness", "--method", "app.nebrik.CaptureHarness.Start", "gif",
                    "{'movie': <'%s'>, 'fps': <10>, 'maxWidth': <%f>}" % (clip, width)],
                   env=env, check=True, stdout=subprocess.DEVNULL)
    result = read_json_lines(harness, lambda e: e.get("event") == "result", 600)
    seconds = time.monotonic() - start
    peak = peak_kib(harness.pid)
    harness.terminate()
    harness.wait()
    if not result or result.get("result") != "file":
        sys.exit(f"gif export failed: {result}")
    return seconds, result["path"], result["width"], result["height"], peak, idle


def reference(clip, width, height):
    out = f"{work}/reference-{time.monotonic_ns()}.gif"
    scale = f"scale={width}:{height}:flags=area," if width != 1920 else ""
    start = time.monotonic()
    subprocess.run(["taskset", "-c", cores, "ffmpeg", "-v", "error", "-y", "-i", clip, "-vf",
                    f"{PICK},{scale}split[a][b];[a]palettegen[p];[b][p]paletteuse=dither=floyd_steinberg", out],
                   check=True)
    return time.monotonic() - start, out


def psnr(gif, clip, width, height):
    scale = f",scale={width}:{height}:flags=area" if width != 1920 else ""
    r = subprocess.run(["ffmpeg", "-v", "info", "-i", gif, "-i", clip, "-lavfi",
                        f"[1:v]{PICK}{scale},format=rgb24[ref];[0:v]format=rgb24[g];[g][ref]psnr", "-f", "null",
                        "-"], capture_output=True, text=True)
    match = re.search(r"average:([0-9.]+|inf)", r.stderr)
    return float(match.group(1)) if match else float("nan")


clips = {"testsrc2": make_clip("testsrc2", "testsrc2", 10), "mandelbrot": make_clip("mandelbrot", "mandelbrot", 10)}
print(f"10 s clips, 1920x1080 at 30 fps, exported at 10 fps; both sides on cores {cores}")
print(f"{'clip':<11} {'width':>5}  {'stikto s':>8} {'ffmpeg s':>8} {'speed-up':>8}  "
      f"{'PSNR dB':>15}  {'size MB':>13}  {'peak MiB':>8}")
for name, clip in clips.items():
    for width in (1000, 1920):
        t_ours, path, w, h, peak, _ = ours(clip, width)
        t_ref, ref = reference(clip, w, h)
        print(f"{name:<11} {width:>5}  {t_ours:>8.2f} {t_ref:>8.2f} {t_ref / t_ours:>7.2f}x  "
              f"{psnr(path, clip, w, h):>6.2f} / {psnr(ref, clip, w, h):>6.2f}  "
              f"{os.path.getsize(path) / 1e6:>5.1f} / {os.path.getsize(ref) / 1e6:>5.1f}  {peak / 1024:>8.0f}")
print("(PSNR and size: stikto / ffmpeg)")

longer = make_clip("testsrc2", "testsrc2", 20)
for seconds, clip in ((10, clips["testsrc2"]), (20, longer)):
    _, _, _, _, peak, idle = ours(clip, 1920)
    print(f"peak resident memory, testsrc2 {seconds} s at 1920: {peak / 1024:.0f} MiB "
          f"({idle / 1024:.0f} MiB before the export)")
