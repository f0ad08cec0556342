"""What the recording benchmarks share on the test desktop: the X server's
processes (to pin them to the benchmark's cores), a PulseAudio server of the
run's own with a null sink, for recordings with sound, and the harness: its
JSON lines and its D-Bus calls."""
import json
import os
import queue
import subprocess
import sys
import threading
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


def harness_call(method, *args, env):
    """Calls the harness's D-Bus method; the finished gdbus process."""
    return subprocess.run(["gdbus", "call", "--session", "--dest", "app.nebrik.CaptureHarness", "--object-path",
                           "/app/nebrik/CaptureHarness", "--method", f"app.nebrik.CaptureHarness.{method}", *args],
                          env=env, capture_output=True, text=True)


class Harness:
    """The harness run as `command`, its output lines read on a thread of their
    own, so a line is seen when it is written; its errors go to `log`."""

    def __init__(self, command, env, log):
        self.lines = queue.Queue()
        self.env = env
        self.log = log
        self.process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=open(log, "w"), text=True, env=env)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            try:
                self.lines.put((time.monotonic(), json.loads(line)))
            except ValueError:
                pass
        self.lines.put(None)

    def wait(self, predicate, timeout):
        """The first line that matches, with the moment it was read; None when
        the time runs out or the harness ends first."""
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            try:
                line = self.lines.get(timeout=left)
            except queue.Empty:
                return None
            if line is None:
                # The harness ended.
                self.lines.put(None)
                return None
            seen, event = line
            if predicate(event):
                return seen, event

    def start(self, mode, options):
        """Starts a capture in `mode`; its id."""
        call = harness_call("Start", mode, options, env=self.env)
        if call.returncode != 0:
            sys.exit(f"the harness refused {mode} {options}: {call.stderr.strip()}")
        return call.stdout.strip().strip("(),'")

    def quit(self):
        self.process.terminate()
        self.process.wait()
