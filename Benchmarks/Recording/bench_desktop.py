"""What the recording benchmarks share on the test desktop: the X server's
processes (to pin them to the benchmark's cores), a PulseAudio server of the
run's own with a null sink, for recordings with sound, and the harness's JSON
lines."""
import json
import os
import subprocess
import time


def x_server_pids():
    display = os.environ["DISPLAY"].encode()
    pids = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                args = f.read().split(b"\0")
        except OSError:
            continue
        if args and args[0].endswith(b"Xvfb") and display in args:
            pids.append(int(entry))
    return pids


def pin_x_server(cores):
    for pid in x_server_pids():
        subprocess.run(["taskset", "-a", "-pc", cores, str(pid)], stdout=subprocess.DEVNULL, check=False)


def start_null_sink(work, sink="bench_null"):
    """A PulseAudio server in `work` with a null sink; its process and its
    PULSE_SERVER value, once it answers (None when it never does)."""
    socket = f"{work}/pulse.sock"
    env = dict(os.environ, PULSE_RUNTIME_PATH=f"{work}/pulse-runtime", PULSE_STATE_PATH=f"{work}/pulse-state")
    pulse = subprocess.Popen(["pulseaudio", "--daemonize=no", "-n", "--exit-idle-time=-1", "--disable-shm=yes",
                              "--use-pid-file=no", f"--load=module-null-sink sink_name={sink}",
                              f"--load=module-native-protocol-unix auth-anonymous=1 auth-cookie-enabled=0 "
                              f"socket={socket}"],
                             env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 30
    while subprocess.run(["pactl", "--server", f"unix:{socket}", "info"], capture_output=True).returncode != 0:
        if time.monotonic() > deadline:
            return pulse, None
        time.sleep(0.1)
    return pulse, f"unix:{socket}"


def read_json_lines(process, predicate, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        line = process.stdout.readline()
        if not line:
            return None
        try:
            event = json.loads(line)
        except ValueError:
            continue
        if predicate(event):
            return event
    return None
