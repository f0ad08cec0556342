#!/usr/bin/env python3
"""A screen recording of the `frames` fixture filling a 1920x1080 desktop,
made by stikto-capture-harness, beside ffmpeg's x11grab with libx264 ultrafast
on the same display in the same run; the harness, ffmpeg and the X server run
on two cores. Usage (inside scripts/test-desktop): recording_bench.py BUILD [SECONDS]"""
import json
import os
import re
import subprocess
import sys
import tempfile
import time

from bench_desktop import pin_x_server, read_json_lines, start_null_sink

build = sys.argv[1]
seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 60.0
cores = "0,1"
display = os.environ["DISPLAY"]
tick = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / tick


pin_x_server(cores)

work = tempfile.mkdtemp(prefix="recording-bench-")
env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=f"{work}/config", XDG_DATA_HOME=f"{work}/data",
           XDG_STATE_HOME=f"{work}/state", XDG_CACHE_HOME=f"{work}/cache")
fixture = subprocess.Popen([f"{build}/Packages/NebrikShared/stikto-capture-fixture", "--geometry",
                            "1920x1080+0+0", "frames"], stdout=subprocess.PIPE, text=True)
fixture.stdout.readline()
stderr_path = f"{work}/harness.err"
with open(stderr_path, "w") as stderr:
    harness = subprocess.Popen(["taskset", "-c", cores, f"{build}/Packages/NebrikShared/stikto-capture-harness",
                                "--save-folder", f"{work}/saved"], stdout=subprocess.PIPE, stderr=stderr,
                               text=True, env=env)
read_json_lines(harness, lambda e: e.get("event") == "ready", 60)
cpu_before = cpu_seconds(harness.pid)
subprocess.run(["gdbus", "call", "--session", "--dest", "app.nebrik.CaptureHarness", "--object-path",
                "/app/nebrik/CaptureHarness", "--method", "app.nebrik.CaptureHarness.Start", "recordMovie",
                "{'rect': <[0, 0, 1920, 1080]>, 'seconds': <%f>}" % seconds], env=env, check=True,
               stdout=subprocess.DEVNULL)
started = read_json_lines(harness, lambda e: e.get("event") == "started", 60)
result = read_json_lines(harness, lambda e: e.get("event") == "result", seconds + 300)
cpu_after = cpu_seconds(harness.pid)
harness.terminate()
harness.wait()
with open(stderr_path) as f:
    log = f.read()
    stages = re.search(r"grab ([0-9.]+) ms, convert ([0-9.]+) ms, encode ([0-9.]+) ms", log)
    switches = re.search(r"encoder speed changes (\d+)", log)

before = os.times()
reference = subprocess.run(["taskset", "-c", cores, "ffmpeg", "-hide_banner", "-nostdin", "-y", "-f", "x11grab",
                            "-framerate", "30", "-video_size", "1920x1080", "-i", display, "-t", str(seconds),
                            "-c:v", "libx264", "-preset", "ultrafast", f"{work}/reference.mp4"],
                           capture_output=True, text=True)
after = os.times()
fixture.terminate()
ffmpeg_cpu = (after.children_user - before.children_user) + (after.children_system - before.children_system)
progress = re.findall(r"frame=\s*(\d+).*?dup=(\d+) drop=(\d+)", reference.stderr)
if not progress:
    progress = [((re.findall(r"frame=\s*(\d+)", reference.stderr) or ["0"])[-1], "0", "0")]
if reference.returncode != 0:
    print("ffmpeg failed:", reference.stderr.strip().splitlines()[-1:], file=sys.stderr)
frames, dup, drop = (int(x) for x in progress[-1])

expected = int(seconds * 30)
print(f"1920x1080 at 30 fps for {seconds:g} s of the frames fixture; harness, ffmpeg and Xvfb on cores {cores}")
print(f"stikto:  {result.get('frames')} frames of {expected}, dropped {result.get('dropped')} (goal 0), "
      f"CPU {(cpu_after - cpu_before) / seconds * 100:.0f} % of one core")
if stages:
    print(f"         per frame: grab {stages.group(1)} ms, convert {stages.group(2)} ms, "
          f"encode {stages.group(3)} ms"
          + (f"; {switches.group(1)} changes of encoder speed" if switches else ""))
print(f"         stop to file: {result['t'] - started['t'] - seconds * 1000:.0f} ms "
      f"(MP4 of {os.path.getsize(result['path']) / 1e6:.1f} MB)")
print(f"ffmpeg x11grab + libx264 ultrafast: {frames} frames, duplicated {dup}, dropped {drop}, "
      f"CPU {ffmpeg_cpu / seconds * 100:.0f} % of one core")

# Sound and picture: the clapper fixture's flash and burst, recorded with the
# system sound of a PulseAudio server of the run's own.
pulse, server = start_null_sink(work)
sound_env = dict(env, PULSE_SERVER=server or "")
clapper = subprocess.Popen([f"{build}/Packages/NebrikShared/stikto-capture-fixture", "--geometry", "320x240+100+100",
                            "clapper"], stdout=subprocess.PIPE, text=True, env=sound_env)
clapper.stdout.readline()
geometry = subprocess.run(["xwininfo", "-name", "capture fixture: clapper"], capture_output=True, text=True).stdout
x = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", geometry).group(1))
y = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", geometry).group(1))
with open(f"{work}/harness2.err", "w") as stderr:
    harness = subprocess.Popen(["taskset", "-c", cores, f"{build}/Packages/NebrikShared/stikto-capture-harness",
                                "--save-folder", f"{work}/saved"], stdout=subprocess.PIPE, stderr=stderr,
                               text=True, env=sound_env)
read_json_lines(harness, lambda e: e.get("event") == "ready", 60)
subprocess.run(["gdbus", "call", "--session", "--dest", "app.nebrik.CaptureHarness", "--object-path",
                "/app/nebrik/CaptureHarness", "--method", "app.nebrik.CaptureHarness.Start", "recordMovie",
                "{'rect': <[%d, %d, 320, 240]>, 'seconds': <%f>, 'systemAudio': <true>}" % (x, y, seconds)],
               env=env, check=True, stdout=subprocess.DEVNULL)
result = read_json_lines(harness, lambda e: e.get("event") == "result", seconds + 300)
harness.terminate()
harness.wait()
clapper.terminate()
pulse.terminate()

movie = result["path"]
pcm = subprocess.run(["ffmpeg", "-v", "error", "-i", movie, "-vn", "-ac", "1", "-ar", "48000", "-f", "s16le", "-"],
                     capture_output=True).stdout
samples = [abs(int.from_bytes(pcm[i:i + 2], "little", signed=True)) for i in range(0, len(pcm) - 1, 2)]
sounds, last_loud = [], -48000
for i, sample in enumerate(samples):
    if sample > 3000:
        if i - last_loud >= 24000:
            sounds.append(i / 48000)
        last_loud = i
stats = subprocess.run(["ffprobe", "-v", "error", "-f", "lavfi", "-i", f"movie={movie.replace(' ', chr(92) + ' ')},signalstats",
                        "-show_entries", "frame=pts_time:frame_tags=lavfi.signalstats.YAVG", "-of", "csv=p=0"],
                       capture_output=True, text=True).stdout
flashes, dark = [], False
for line in stats.splitlines():
    fields = line.split(",")
    if len(fields) < 2:
        continue
    luma = float(fields[1])
    if luma > 128 and dark:
        flashes.append(float(fields[0]))
    dark = luma < 64
pairs = []
for sound in sounds:
    flash = min(flashes, key=lambda f: abs(f - sound), default=None)
    if flash is not None and abs(flash - sound) < 0.5:
        pairs.append((sound, sound - flash))
if len(pairs) >= 2:
    (t0, first), (t1, last) = pairs[0], pairs[-1]
    drift = (last - first) / (t1 - t0) * 60
    print(f"A/V (sound − flash): {first * 1000:.1f} ms at {t0:.1f} s, {last * 1000:.1f} ms at {t1:.1f} s, "
          f"drift {drift * 1000:.1f} ms per minute ({len(pairs)} of {len(sounds)} bursts paired)")
else:
    print(f"A/V: too few bursts paired ({len(pairs)} of {len(sounds)})")
