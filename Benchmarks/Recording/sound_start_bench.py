#!/usr/bin/env python3
"""How soon a recording starts, and how much of its system sound it keeps, when
the sound comes from a PulseAudio null sink (as on virtual and remote
desktops) that a player starts playing into as the recording is asked for.
Each round starts a server of its own with the null sink `acc` as its default
output, then at once `paplay --latency-msec=20` of a 440 Hz tone, `parec -d
acc.monitor --latency-msec=10` and the harness:
  - `recording` of the `frames` fixture (640x360), system sound on, no
    countdown, stopped 5 s after the call: from the call to the first frame
    (the fixture's frame number in it, on the fixture's clock, so up to a few
    60 Hz frames early: the fixture's repaint lags), and to the harness's
    `recording` line, the movie's length, and when its tone starts, beside
    when parec's does;
  - the same with a 3 s countdown: from the countdown's end (the harness's
    `starting` line) to the first frame;
  - sound alone (`audio`, system sound) stopped 4 s after the call: the file's
    length beside the seconds parec received in those 4 s.
Goals: first frame within 0.3 s, a 5 s recording 5 +/- 0.3 s, sound alone at
least as long as parec's. The harness of the test build.
Usage (inside scripts/test-desktop): sound_start_bench.py BUILD [ROUNDS]"""
import array
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import bench_desktop
from bench_desktop import harness_call, start_null_sink

build = sys.argv[1]
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
harness_path = f"{build}/Packages/NebrikShared/stikto-capture-harness"
fixture_path = f"{build}/Packages/NebrikShared/stikto-capture-fixture"
RATE = 48000
TONE_RMS = 0.05


class Harness(bench_desktop.Harness):
    """The harness of the test build; `t` of each line mapped onto the
    monotonic clock by the `ready` line's `clock`."""

    def __init__(self, env, saved, log, countdown):
        super().__init__([harness_path, "--save-folder", saved, "--default", "recordingCaptureSystemAudio=true",
                          "--default", f"recordingCountdown={countdown}"], env, log)
        ready = self.wait(lambda e: e.get("event") == "ready", 60)
        if not ready:
            sys.exit(f"the harness did not start; its log in {log}")
        self.zero = ready["clock"] / 1000

    def at(self, event):
        """A line's moment on the monotonic clock, in seconds."""
        return self.zero + event["t"] / 1000

    def wait(self, predicate, timeout):
        """The first line that matches (None when the time runs out or the
        harness ends first)."""
        found = super().wait(predicate, timeout)
        return found[1] if found else None


def tone_start(samples, rate):
    """When a stereo float or s16 stream's tone starts: the first 10 ms louder
    than TONE_RMS (seconds; None without one)."""
    block = rate // 100
    for i in range(0, len(samples) - block, block):
        chunk = samples[i:i + block]
        if (sum(x * x for x in chunk) / block) ** 0.5 > TONE_RMS:
            return i / rate
    return None


def decoded(path):
    """The sound of a file as mono floats at 48 kHz."""
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-vn", "-ac", "1", "-ar", str(RATE), "-f", "f32le",
                          "-"], capture_output=True).stdout
    samples = array.array("f")
    samples.frombytes(raw[:len(raw) // 4 * 4])
    return samples


def parec_sound(path):
    samples = array.array("h")
    with open(path, "rb") as f:
        data = f.read()
    samples.frombytes(data[:len(data) // 4 * 4])
    # Stereo s16 at 44.1 kHz: the left channel, scaled.
    left = [x / 32768 for x in samples[0::2]]
    return len(left) / 44100, tone_start(left, 44100)


def first_frame_number(movie):
    """The fixture's frame number in the movie's first frame: 16 cells along
    its top."""
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", movie, "-frames:v", "1", "-vf",
                          "crop=640:24:0:0,scale=16:1:flags=area", "-f", "rawvideo", "-pix_fmt", "gray", "-"],
                         capture_output=True).stdout
    if len(raw) < 16:
        return None
    n = 0
    for value in raw[:16]:
        n = (n << 1) | (1 if value > 128 else 0)
    return n


def duration(path, stream):
    out = subprocess.run(["ffprobe", "-v", "error", "-select_streams", stream, "-show_entries", "stream=duration",
                          "-of", "csv=p=0", path], capture_output=True, text=True).stdout.split()
    return float(out[0]) if out else 0.0


class Round:
    """A server of its own with its player and parec, started at once."""

    def __init__(self, work, seconds):
        self.work = work
        self.pulse, server = start_null_sink(work, sink="acc")
        if not server:
            sys.exit("PulseAudio did not start")
        self.env = dict(os.environ, PULSE_SERVER=server)
        subprocess.run(["pactl", "set-default-sink", "acc"], env=self.env, check=True)
        self.seconds = seconds
        self.parec_path = f"{work}/parec.raw"

    def go(self, then):
        """Starts the player, parec and `then` (the harness's call) together;
        answers the moment of the call and what `then` answered."""
        player = subprocess.Popen(["paplay", "--latency-msec=20", f"{self.work}/../tone.wav"], env=self.env)
        parec = subprocess.Popen(["timeout", str(self.seconds), "parec", "-d", "acc.monitor", "--latency-msec=10",
                                  "--raw", self.parec_path], env=self.env)
        called = time.monotonic()
        answer = then()
        self.player, self.parec = player, parec
        return called, answer

    def end(self):
        self.parec.wait()
        self.player.terminate()
        self.player.wait()
        self.pulse.terminate()
        self.pulse.wait()
        return parec_sound(self.parec_path)


def screen_round(work, countdown, fixture_zero, area):
    r = Round(work, 5 + countdown)
    home = f"{work}/home"
    env = dict(r.env, HOME=home, XDG_CONFIG_HOME=f"{home}/config", XDG_DATA_HOME=f"{home}/data",
               XDG_STATE_HOME=f"{home}/state", XDG_CACHE_HOME=f"{home}/cache")
    harness = Harness(env, f"{work}/saved", f"{work}/harness.err", countdown)
    x, y = area
    called, rid = r.go(lambda: harness.start("recording", "{'rect': <[%d, %d, 640, 360]>}" % (x, y)))
    starting = harness.wait(lambda e: e.get("event") == "recording" and e.get("id") == rid
                            and e.get("state") == "starting", 60)
    recording = harness.wait(lambda e: e.get("event") == "recording" and e.get("id") == rid
                             and e.get("state") == "recording", 60)
    if not starting or not recording:
        sys.exit(f"the recording did not start; the harness's log in {work}/harness.err")
    # Recording time is what is measured here, not a wait for a condition.
    time.sleep(max(0.0, called + countdown + 5 - time.monotonic()))
    harness_call("Stop", env=env)
    result = harness.wait(lambda e: e.get("event") == "result" and e.get("id") == rid, 120)
    harness.quit()
    parec_seconds, parec_tone = r.end()
    # parec's data begins when its first sound came: its tone on the clock of the call.
    if parec_tone is not None:
        parec_tone += r.seconds - parec_seconds
    if not result or result.get("result") != "file":
        sys.exit(f"no file: {result}; the harness's log in {work}/harness.err")
    movie = result["path"]
    number = first_frame_number(movie)
    first = fixture_zero + number / 60 if number is not None else float("nan")
    began = harness.at(starting) if countdown else called
    if os.environ.get("BENCH_DEBUG"):
        print(f"frame {number} zero {fixture_zero:.3f} called {called:.3f} starting {harness.at(starting):.3f} "
              f"recording {harness.at(recording):.3f} first {first:.3f}", file=sys.stderr)
    tone = tone_start(decoded(movie), RATE)
    return {"first frame": first - began, "bar": harness.at(recording) - began, "movie": duration(movie, "v:0"), "sound": duration(movie, "a:0"),
            # On the wall clock from the call, to compare with parec's.
            "tone": (first - called + tone) if tone is not None else float("nan"),
            "parec tone": parec_tone if parec_tone is not None else float("nan"), "parec": parec_seconds}


def sound_alone_round(work):
    r = Round(work, 4)
    home = f"{work}/home"
    env = dict(r.env, HOME=home, XDG_CONFIG_HOME=f"{home}/config", XDG_DATA_HOME=f"{home}/data",
               XDG_STATE_HOME=f"{home}/state", XDG_CACHE_HOME=f"{home}/cache")
    harness = Harness(env, f"{work}/saved", f"{work}/harness.err", 0)
    called, rid = r.go(lambda: harness.start("audio", "{'systemAudio': <true>}"))
    time.sleep(max(0.0, called + 4 - time.monotonic()))
    harness_call("Stop", env=env)
    result = harness.wait(lambda e: e.get("event") == "result" and e.get("id") == rid, 120)
    harness.quit()
    parec_seconds, _ = r.end()
    if not result or result.get("result") != "file":
        sys.exit(f"no file: {result}; the harness's log in {work}/harness.err")
    return {"sound alone": len(decoded(result["path"])) / RATE, "parec": parec_seconds}


def main():
    top = tempfile.mkdtemp(prefix="sound-start-bench-")
    subprocess.run(["sox", "-n", "-r", "44100", "-c", "2", f"{top}/tone.wav", "synth", "30", "sine", "440", "vol",
                    "0.5"], check=True)
    fixture = subprocess.Popen([fixture_path, "--geometry", "640x360+100+100", "frames"], stdout=subprocess.PIPE,
                               text=True)
    ready = fixture.stdout.readline().split()
    clock = fixture.stdout.readline().split()
    if len(ready) != 2 or len(clock) != 2 or clock[0] != "clock":
        sys.exit("the frames fixture did not start")
    fixture_zero = int(clock[1]) / 1000
    geometry = subprocess.run(["xwininfo", "-id", ready[1]], capture_output=True, text=True).stdout
    x = int(geometry.split("Absolute upper-left X:")[1].split()[0])
    y = int(geometry.split("Absolute upper-left Y:")[1].split()[0])
    figures = {"no countdown": [], "countdown 3 s": [], "sound alone": []}
    for n in range(rounds):
        for name, run in (("no countdown", lambda w: screen_round(w, 0, fixture_zero, (x, y))),
                          ("countdown 3 s", lambda w: screen_round(w, 3, fixture_zero, (x, y))),
                          ("sound alone", sound_alone_round)):
            work = f"{top}/{n}-{name.replace(' ', '-')}"
            os.makedirs(work)
            figures[name].append(run(work))
            shutil.rmtree(f"{work}/home", ignore_errors=True)
        print(f"round {n + 1} of {rounds}", file=sys.stderr)
    fixture.terminate()

    def row(values, key):
        got = [v[key] for v in values if v[key] == v[key]]
        if not got:
            return "   n/a"
        return f"{statistics.median(got):6.2f} s [{min(got):.2f}-{max(got):.2f}]"

    print(f"{rounds} rounds, each on a PulseAudio server of its own (null sink, a 440 Hz tone played with 20 ms "
          "latency started with the recording); medians [lowest-highest]")
    for name in ("no countdown", "countdown 3 s"):
        values = figures[name]
        print(f"screen recording of 5 s, {name}, system sound")
        print(f"  {'first frame after the ' + ('call' if name == 'no countdown' else 'countdown'):34} "
              f"{row(values, 'first frame')}   goal <= 0.30 s")
        print(f"  {'the bar recording, from the same':34} {row(values, 'bar')}")
        print(f"  {'picture':34} {row(values, 'movie')}   goal 5 +/- 0.30 s")
        print(f"  {'sound track':34} {row(values, 'sound')}")
        print(f"  {'tone from the call: recording':34} {row(values, 'tone')}")
        print(f"  {'tone from the call: parec':34} {row(values, 'parec tone')}")
    values = figures["sound alone"]
    print("sound alone, system sound, stopped 4 s after the call")
    print(f"  {'file':34} {row(values, 'sound alone')}")
    print(f"  {'parec, 4 s':34} {row(values, 'parec')}   goal: the file at least as long")
    print(f"  {'file - parec, per round':34} "
          + ", ".join(f"{v['sound alone'] - v['parec']:+.2f}" for v in values))


main()
