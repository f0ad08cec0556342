#!/usr/bin/env python3
"""The capture benchmark of this build beside the same program of another
build (REFERENCE: its StiktoCaptureBenchmark, or its build-bench folder), the
two started in turns on the same desktop, ROUNDS turns each: each run's means
(our capture to a PNG file with its grab, encoding and writing; the same
through the capture coordinator; the window list; a cold and a warm grab) are
paired (Benchmarks/paired.py). ImageMagick's import, timed inside each run,
is the same program on both sides: its ratio shows the run's noise.
ARGS go to both programs (e.g. --benchmark_filter=FullScreen).

Usage (scripts/bench capture REFERENCE [ROUNDS] [ARGS...]):
    paired_capture.py PROGRAM REFERENCE [ROUNDS] [ARGS...]
"""
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import paired  # noqa: E402

# Benchmark, what it reports (a counter, or "time" for the iteration's own),
# and the figure's name.
FIGURES = (
    ("BM_FullScreenToPng", "ours", "full screen to PNG (ms)"),
    ("BM_FullScreenToPng", "grab", "  its grab (ms)"),
    ("BM_FullScreenToPng", "encode", "  its PNG encoding (ms)"),
    ("BM_FullScreenToPng", "write", "  its file written (ms)"),
    ("BM_FullScreenThroughCoordinator", "ours", "full screen through the coordinator (ms)"),
    ("BM_WindowList", "time", "window list of 30 windows (ms)"),
    ("BM_GrabCold", "time", "grab, cold (ms)"),
    ("BM_GrabWarm", "time", "grab, warm (ms)"),
    ("BM_FullScreenToPng", "import", "import -window root, same runs (ms)"),
)
TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def run(program, arguments):
    """The figures of one run of the program."""
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        done = subprocess.run([program, f"--benchmark_out={out.name}", "--benchmark_out_format=json", *arguments],
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if done.returncode != 0:
            sys.exit(f"bench: {program} failed ({done.returncode}): {done.stderr.strip()[-2000:]}")
        report = json.load(open(out.name))
    figures = {}
    for entry in report["benchmarks"]:
        name = entry["name"].split("/")[0]
        if entry.get("error_occurred"):
            sys.exit(f"bench: {program}: {name}: {entry.get('error_message')}")
        for benchmark, field, figure in FIGURES:
            if benchmark != name:
                continue
            if field == "time":
                figures[figure] = entry["real_time"] * TO_MS[entry.get("time_unit", "ns")]
            elif field in entry:
                figures[figure] = entry[field]
    return figures


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    program, reference = sys.argv[1], sys.argv[2]
    if os.path.isdir(reference):
        reference = os.path.join(reference, "Benchmarks/Capture/StiktoCaptureBenchmark")
    rounds, arguments = 5, sys.argv[3:]
    if arguments and arguments[0].isdigit():
        rounds, arguments = int(arguments[0]), arguments[1:]
    turns = paired.Turns()
    for turn in range(rounds):
        for side in paired.order(turn):
            figures = run(program if side == paired.THIS else reference, arguments)
            # Keep the table's order whichever program ran first.
            turns.add(side, {figure: figures[figure] for _, _, figure in FIGURES if figure in figures})
    turns.report("capturing a 1920x1080 desktop (StiktoCaptureBenchmark, means of each run)", reference)


if __name__ == "__main__":
    main()
