#!/usr/bin/env python3
"""From a click on the control bar's stop button to the harness's `file`
result, for a 1920x1080 MP4 of SECONDS (default 60) with two sound tracks
(system sound and microphone, from a PulseAudio null sink of the run's own) and
for a GIF of GIF_SECONDS (default 10), each recorded through the recording
controller (the harness's `recording` mode) from the `frames` fixture. Beside
each, in the same run, ffmpeg doing the same work on the same movie (hard-linked
from the in-progress folder before the click): the sound tracks mixed into one
AAC track with the video copied into an MP4, and a GIF at the same frame rate
and width through palettegen + paletteuse. The harness, ffmpeg and the X
server run on two cores.
With REFERENCE (another build's harness, or its build folder), each round
records both movies under each harness, started afresh, the builds in
alternating order, and the stop times of the two are paired
(Benchmarks/paired.py); ffmpeg is not run (on a loaded machine its GIF alone
takes minutes).
Usage (inside scripts/test-desktop):
    stop_to_file_bench.py BUILD [SECONDS] [GIF_SECONDS] [ROUNDS] [REFERENCE]"""
import glob
import os
import subprocess
import sys
import tempfile
import time

import bench_desktop
from bench_desktop import pin_x_server, start_null_sink

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import paired  # noqa: E402

build = sys.argv[1]
seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 60.0
gif_seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 1
reference = paired.harness_of(sys.argv[5]) if len(sys.argv) > 5 and sys.argv[5] else None
cores = "0,1"
harness_path = f"{build}/Packages/NebrikShared/stikto-capture-harness"
fixture_path = f"{build}/Packages/NebrikShared/stikto-capture-fixture"


class Harness(bench_desktop.Harness):
    def __init__(self, path, env, saved, log):
        super().__init__(["taskset", "-c", cores, path, "--save-folder", saved,
                          "--default", "recordingCaptureSystemAudio=true", "--default", "recordingCaptureMic=true",
                          "--default", "recordingCountdown=0"], env, log)
        if not self.wait(lambda e: e.get("event") == "ready", 60):
            sys.exit("the harness did not start")

    def start(self, options):
        return super().start("recording", options)


def probe_audio_tracks(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "a", "-show_entries", "stream=index",
                          "-of", "csv=p=0", path], capture_output=True, text=True).stdout
    return len(out.split())


def record_and_stop(harness, options, length, data_home, work, tag):
    """Records for `length` seconds, clicks stop; answers the seconds from the
    click to the `file` result, the delivered file and the hard-linked movie."""
    rid = harness.start(options)
    if not harness.wait(lambda e: e.get("event") == "recording" and e.get("id") == rid
                        and e.get("state") == "recording", 120):
        sys.exit(f"{tag}: the recording did not start")
    # Recording time is what is measured here, not a wait for a condition.
    time.sleep(length)
    tick = harness.wait(lambda e: e.get("event") == "tick" and e.get("id") == rid, 30)
    if not tick or "stop" not in tick[1].get("controls", {}):
        sys.exit(f"{tag}: no stop button on the bar")
    x, y, w, h = tick[1]["controls"]["stop"]
    movies = glob.glob(f"{data_home}/*/Recordings in progress/*.mov")
    if len(movies) != 1:
        sys.exit(f"{tag}: {len(movies)} movies in progress")
    linked = f"{work}/{tag}.mov"
    os.link(movies[0], linked)
    subprocess.run(["xdotool", "mousemove", "--sync", str(x + w // 2), str(y + h // 2)], check=True)
    clicked = time.monotonic()
    subprocess.run(["xdotool", "click", "1"], check=True)
    result = harness.wait(lambda e: e.get("event") == "result" and e.get("id") == rid, length + 600)
    if not result or result[1].get("result") != "file":
        ended = harness.process.poll()
        sys.exit(f"{tag}: no file: {result}" + (f"; the harness ended with {ended}, its log in {harness.log}"
                                                 if ended is not None else ""))
    return result[0] - clicked, result[1]["path"], linked


def timed(args):
    start = time.monotonic()
    subprocess.run(["taskset", "-c", cores] + args, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    return time.monotonic() - start


def median(values):
    ordered = sorted(values)
    n = len(ordered)
    return ordered[n // 2] if n % 2 else (ordered[n // 2 - 1] + ordered[n // 2]) / 2


def side_env(name):
    """The XDG folders of one build's harness, apart from the other's, so each
    finds only its own movie in progress."""
    home = f"{work}/{name}"
    os.makedirs(home, exist_ok=True)
    return dict(os.environ, HOME=home, XDG_CONFIG_HOME=f"{home}/config", XDG_DATA_HOME=f"{home}/data",
                XDG_STATE_HOME=f"{home}/state", XDG_CACHE_HOME=f"{home}/cache", PULSE_SERVER=server)


def record_both(harness, env, round_, with_ffmpeg, tag):
    """An MP4 and a GIF recorded and stopped, with ffmpeg's work on the same
    movies when asked; each one's seconds."""
    data_home = env["XDG_DATA_HOME"]
    took_mp4, path, linked = record_and_stop(harness, "{'fullScreen': <true>}", seconds, data_home, work,
                                             f"{tag}mp4-{round_}")
    if with_ffmpeg:
        reference_file = f"{work}/reference-{round_}.mp4"
        # A loaded machine can leave the movie with one sound track: then there is nothing to mix.
        tracks = probe_audio_tracks(linked)
        sound = (["-filter_complex", "[0:a:0][0:a:1]amix=inputs=2:duration=longest[a]", "-map", "[a]"]
                 if tracks >= 2 else ["-map", "0:a:0"] if tracks else [])
        mp4["ffmpeg"].append(timed(["ffmpeg", "-nostdin", "-y", "-i", linked, "-map", "0:v", *sound,
                                    "-c:v", "copy", "-c:a", "aac", "-movflags", "+faststart", reference_file]))
    notes.append(f"{tag}MP4 round {round_ + 1}: movie with {probe_audio_tracks(linked)} sound tracks "
                 f"({os.path.getsize(linked) / 1e6:.1f} MB) delivered with {probe_audio_tracks(path)}")
    os.remove(linked)

    took_gif, path, linked = record_and_stop(harness, "{'rect': <[0, 0, 1920, 1080]>, 'format': <'gif'>}",
                                             gif_seconds, data_home, work, f"{tag}gif-{round_}")
    if with_ffmpeg:
        reference_file = f"{work}/reference-{round_}.gif"
        gif["ffmpeg"].append(timed(["ffmpeg", "-nostdin", "-y", "-i", linked, "-vf",
                                    "fps=10,split[a][b];[a]palettegen[p];[b][p]paletteuse=dither=floyd_steinberg",
                                    reference_file]))
        notes.append(f"{tag}GIF round {round_ + 1}: {os.path.getsize(path) / 1e6:.1f} MB, ffmpeg's "
                     f"{os.path.getsize(reference_file) / 1e6:.1f} MB")
    else:
        notes.append(f"{tag}GIF round {round_ + 1}: {os.path.getsize(path) / 1e6:.1f} MB")
    os.remove(linked)
    return took_mp4, took_gif


pin_x_server(cores)
work = tempfile.mkdtemp(prefix="recording-stop-bench-")
pulse, server = start_null_sink(work)
if not server:
    sys.exit("no PulseAudio server")
fixture = subprocess.Popen([fixture_path, "--geometry", "1920x1080+0+0", "frames"], stdout=subprocess.PIPE,
                           text=True)
fixture.stdout.readline()
subprocess.run(["xdotool", "mousemove", "--sync", "960", "540"], check=True)

mp4 = {"ours": [], "ffmpeg": []}
gif = {"ours": [], "ffmpeg": []}
notes = []
if reference:
    turns = paired.Turns()
    for round_ in range(rounds):
        for side in paired.order(round_):
            env = side_env("this" if side == paired.THIS else "reference")
            harness = Harness(harness_path if side == paired.THIS else reference, env,
                              f"{env['HOME']}/saved", f"{env['HOME']}/harness-{round_}.err")
            took_mp4, took_gif = record_both(harness, env, round_, False,
                                             "" if side == paired.THIS else "reference ")
            harness.quit()
            turns.add(side, {f"MP4 {seconds:g} s, stop to file (s)": took_mp4,
                             f"GIF {gif_seconds:g} s, stop to file (s)": took_gif})
else:
    env = side_env("this")
    harness = Harness(harness_path, env, f"{env['HOME']}/saved", f"{env['HOME']}/harness.err")
    for round_ in range(rounds):
        took_mp4, took_gif = record_both(harness, env, round_, True, "")
        mp4["ours"].append(took_mp4)
        gif["ours"].append(took_gif)
    harness.quit()
fixture.terminate()
pulse.terminate()

if reference:
    for note in notes:
        print(note)
    turns.report(f"stop click to `file` result; 1920x1080 at 30 fps, the frames fixture; harness and Xvfb on "
                 f"cores {cores}; each turn a fresh harness", reference)
    sys.exit(0)
print(f"stop click to `file` result; 1920x1080 at 30 fps, the frames fixture; harness, ffmpeg and Xvfb on "
      f"cores {cores}; {rounds} round(s), medians")
print(f"MP4 {seconds:g} s, system sound + microphone: stikto {median(mp4['ours']):.2f} s; ffmpeg amix + copy "
      f"into MP4 of the same movie {median(mp4['ffmpeg']):.2f} s; ratio {median(mp4['ours']) / median(mp4['ffmpeg']):.2f}")
print(f"GIF {gif_seconds:g} s at 10 fps, 1920 px: stikto {median(gif['ours']):.2f} s; ffmpeg palettegen + "
      f"paletteuse of the same movie {median(gif['ffmpeg']):.2f} s; ratio "
      f"{median(gif['ours']) / median(gif['ffmpeg']):.2f}")
for note in notes:
    print(note)
