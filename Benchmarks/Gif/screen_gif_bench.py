#!/usr/bin/env python3
"""GIFs of screens. A 10 s screen-like movie (a still page of text with one
moving box, 1280x720 at 30 fps, H.264 as recordings are stored) exported at
10 fps and full width by stikto-capture-harness's gif mode, beside ffmpeg's
palettegen + paletteuse (its defaults) on the same frames: file size and PSNR
against the source frames, and with REFERENCE (the build/ folder of another
build, e.g. one of main) that build's harness on the same movie in the same
run. Then a 10 s recording of an 800x480 region (a Tk page whose box moves)
through the harness's `recording` mode to GIF, its size beside Peek 1.5's
97,466 bytes for 10 s of an 800x480 region (a figure quoted, not measured).
Usage (inside scripts/test-desktop): screen_gif_bench.py BUILD [REFERENCE]"""
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Recording"))
from bench_desktop import read_json_lines  # noqa: E402

build = sys.argv[1]
reference_build = sys.argv[2] if len(sys.argv) > 2 else None
work = tempfile.mkdtemp(prefix="screen-gif-bench-")
env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=f"{work}/config", XDG_DATA_HOME=f"{work}/data",
           XDG_STATE_HOME=f"{work}/state", XDG_CACHE_HOME=f"{work}/cache", XDG_PICTURES_DIR=f"{work}/pictures")
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
PEEK_BYTES = 97466

# Every third frame of 30, as the export keeps them at 10 fps, shown 0.1 s each.
PICK = "select=not(mod(n\\,3)),setpts=N/(10*TB)"


def screen_movie():
    """A white page with a title bar, a sidebar, 24 lines of text and a blue
    box moving across it, as a recording of the screen stores it."""
    path = f"{work}/screen.mp4"
    page = "color=c=white:s=1280x720:r=30,drawbox=x=0:y=0:w=1280:h=48:color=0x2b2b2b:t=fill," \
           "drawbox=x=0:y=48:w=220:h=672:color=0xf0f0f0:t=fill"
    for line in range(24):
        text = f"Line {line + 1:02d} - the quick brown fox jumps over the lazy dog 0123456789"
        page += f",drawtext=fontfile={FONT}:text='{text}':x=250:y={70 + line * 26}:fontsize=17:fontcolor=black"
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", page, "-f", "lavfi", "-i",
                    "color=c=0x3070c0:s=120x90:r=30", "-filter_complex",
                    "[0][1]overlay=x='240+mod(t*260\\,900)':y=300:shortest=1", "-t", "10", "-c:v", "libx264",
                    "-preset", "veryfast", "-pix_fmt", "yuv420p", path], check=True)
    return path


def harness_export(harness_build, clip, width):
    """The harness's GIF of the clip: its path and size."""
    saved = f"{work}/saved-{time.monotonic_ns()}"
    os.makedirs(saved)
    harness = subprocess.Popen([f"{harness_build}/Packages/NebrikShared/stikto-capture-harness", "--save-folder",
                                saved], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env)
    try:
        if not read_json_lines(harness, lambda e: e.get("event") == "ready", 60):
            sys.exit("the harness did not start")
        subprocess.run(["gdbus", "call", "--session", "--dest", "app.nebrik.CaptureHarness", "--object-path",
                        "/app/nebrik/CaptureHarness", "--method", "app.nebrik.CaptureHarness.Start", "gif",
                        "{'movie': <'%s'>, 'fps': <10>, 'maxWidth': <%f>}" % (clip, width)],
                       env=env, check=True, stdout=subprocess.DEVNULL)
        result = read_json_lines(harness, lambda e: e.get("event") == "result", 600)
    finally:
        harness.terminate()
        harness.wait()
    if not result or result.get("result") != "file":
        sys.exit(f"gif export failed: {result}")
    return result["path"]


def ffmpeg_gif(clip):
    out = f"{work}/ffmpeg-{time.monotonic_ns()}.gif"
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-i", clip, "-vf",
                    f"{PICK},split[a][b];[a]palettegen[p];[b][p]paletteuse", out], check=True)
    return out


def psnr(gif, clip):
    r = subprocess.run(["ffmpeg", "-v", "info", "-i", gif, "-i", clip, "-lavfi",
                        f"[1:v]{PICK},format=rgb24[ref];[0:v]format=rgb24[g];[g][ref]psnr", "-f", "null", "-"],
                       capture_output=True, text=True)
    match = re.search(r"average:([0-9.]+|inf)", r.stderr)
    return float(match.group(1)) if match else float("nan")


def frame_count(gif):
    info = subprocess.run(["gifsicle", "--info", gif], capture_output=True, text=True).stdout
    match = re.search(r"(\d+) images", info)
    return int(match.group(1)) if match else 0


TK_PAGE = r"""
wm title . "screen page"
wm geometry . 800x480+100+100
canvas .c -width 800 -height 480 -background white -highlightthickness 0
pack .c
.c create rectangle 0 0 800 40 -fill #2b2b2b -outline ""
for {set i 0} {$i < 16} {incr i} {
    .c create text 20 [expr {60 + $i * 26}] -anchor w -font {{DejaVu Sans} 12} \
        -text "Line [expr {$i + 1}]: the quick brown fox jumps over the lazy dog, 0123456789"
}
set box [.c create rectangle 20 200 120 280 -fill #3070c0 -outline ""]
set x 20
proc step {} {
    global box x
    set x [expr {($x + 9) % 680}]
    .c coords $box $x 200 [expr {$x + 100}] 280
    after 33 step
}
step
"""


def region_recording():
    """A 10 s recording of the 800x480 Tk page to GIF: its path."""
    page = subprocess.Popen(["wish"], stdin=subprocess.PIPE, text=True, env=env)
    page.stdin.write(TK_PAGE)
    page.stdin.flush()
    deadline = time.monotonic() + 30
    while subprocess.run(["xdotool", "search", "--name", "screen page"], capture_output=True).returncode != 0:
        if time.monotonic() > deadline:
            sys.exit("the Tk page did not show")
        time.sleep(0.1)
    saved = f"{work}/saved-region"
    os.makedirs(saved)
    harness = subprocess.Popen([f"{build}/Packages/NebrikShared/stikto-capture-harness", "--save-folder", saved,
                                "--default", "recordingCountdown=0"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env)
    try:
        if not read_json_lines(harness, lambda e: e.get("event") == "ready", 60):
            sys.exit("the harness did not start")
        call = subprocess.run(["gdbus", "call", "--session", "--dest", "app.nebrik.CaptureHarness", "--object-path",
                               "/app/nebrik/CaptureHarness", "--method", "app.nebrik.CaptureHarness.Start",
                               "recording", "{'rect': <[100, 100, 800, 480]>, 'format': <'gif'>}"],
                              env=env, check=True, capture_output=True, text=True)
        rid = call.stdout.strip().strip("(),'")
        if not read_json_lines(harness, lambda e: e.get("event") == "tick" and e.get("id") == rid
                               and e.get("elapsed", 0) >= 10, 120):
            sys.exit("the recording did not run 10 s")
        subprocess.run(["gdbus", "call", "--session", "--dest", "app.nebrik.CaptureHarness", "--object-path",
                        "/app/nebrik/CaptureHarness", "--method", "app.nebrik.CaptureHarness.Stop"],
                       env=env, check=True, stdout=subprocess.DEVNULL)
        result = read_json_lines(harness, lambda e: e.get("event") == "result" and e.get("id") == rid, 600)
    finally:
        harness.terminate()
        harness.wait()
        page.terminate()
        page.wait()
    if not result or result.get("result") != "file":
        sys.exit(f"the region recording failed: {result}")
    return result["path"]


clip = screen_movie()
print("10 s screen-like movie, 1280x720 at 30 fps (H.264), exported at 10 fps and full width")
print(f"{'':<22} {'bytes':>10} {'x ffmpeg':>9} {'PSNR dB':>8} {'frames':>6}")
ours = harness_export(build, clip, 1280)
theirs = ffmpeg_gif(clip)
rows = [("stikto", ours)]
if reference_build:
    rows.append(("stikto (reference)", harness_export(reference_build, clip, 1280)))
rows.append(("ffmpeg palettegen+use", theirs))
base = os.path.getsize(theirs)
for name, path in rows:
    size = os.path.getsize(path)
    print(f"{name:<22} {size:>10,} {size / base:>8.2f}x {psnr(path, clip):>8.2f} {frame_count(path):>6}")

region = region_recording()
size = os.path.getsize(region)
print(f"800x480 region recorded 10 s to GIF: {size:,} bytes, {frame_count(region)} frames "
      f"({size / PEEK_BYTES:.2f}x Peek 1.5's {PEEK_BYTES:,} bytes, quoted)")
