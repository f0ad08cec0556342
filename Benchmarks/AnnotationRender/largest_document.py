#!/usr/bin/env python3
"""The largest document the annotation editor makes, flattened over a 4K picture
to a PNG by `stikto-annotation-canvas --render`, this build beside another
build's program in turns, each run on one core (taskset).

    largest_document.py BUILD REFERENCE [ROUNDS] [CORE]

BUILD is the test build (build/): its NebrikAnnotationTests writes the
documents of its bounds table (the largest one among them) and its
stikto-annotation-canvas is the program measured. REFERENCE is the
stikto-annotation-canvas of another build (say one of main); ROUNDS turns of
both (default 9), on CORE (default: the last core). Prints each program's
median, fastest and slowest wall time and peak memory, the ratio of the
medians, the load average before and after, and whether the two PNGs hold the
same pixels (ImageMagick's `compare`). Each program is asked
(STIKTO_RENDER_TIMING) for the time of the drawing alone, apart from reading
its input and encoding the PNG; those medians and their ratio are printed too,
for a program that tells them (an older build does not).
"""
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time


def run(program, base, document, out, core):
    """Wall seconds, peak MiB and the drawing's own seconds (None when the
    program does not tell them) of one flattening."""
    start = time.monotonic()
    with tempfile.TemporaryFile() as said, tempfile.TemporaryFile() as errors:
        child = subprocess.Popen(["taskset", "-c", str(core), program, "--render", base, document, out],
                                 stdout=said, stderr=errors, env=dict(os.environ, STIKTO_RENDER_TIMING="1"))
        _, status, usage = os.wait4(child.pid, 0)
        seconds = time.monotonic() - start
        said.seek(0)
        errors.seek(0)
        if status != 0:
            sys.exit(f"bench: {program} failed ({status}): {errors.read().decode(errors='replace').strip()}")
        timing = re.search(rb"drawing ([0-9.]+) s", said.read())
    return seconds, usage.ru_maxrss / 1024, float(timing.group(1)) if timing else None


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    build, reference = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 9
    core = int(sys.argv[4]) if len(sys.argv) > 4 else os.cpu_count() - 1
    ours = os.path.join(build, "Packages/NebrikAnnotation/stikto-annotation-canvas")
    tests = os.path.join(build, "Packages/NebrikAnnotation/NebrikAnnotationTests")
    os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
    with tempfile.TemporaryDirectory() as folder:
        env = dict(os.environ, STIKTO_RENDER_DOCUMENTS=folder)
        subprocess.run([tests, "--gtest_filter=DocumentBounds.EachGeneratedDocumentIsDrawnOrRefused"], env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        base = os.path.join(folder, "base.png")
        document = os.path.join(folder, "the-largest-document-the-editor-makes.json")
        programs = {"this build": ours, "reference": reference}
        outputs = {name: os.path.join(folder, f"{i}.png") for i, name in enumerate(programs)}
        times = {name: [] for name in programs}
        peaks = {name: [] for name in programs}
        drawings = {name: [] for name in programs}
        load_before = os.getloadavg()
        # One run of each first, not counted: the page cache and the fonts.
        for name, program in programs.items():
            run(program, base, document, outputs[name], core)
        for turn in range(rounds):
            order = list(programs) if turn % 2 == 0 else list(reversed(programs))
            for name in order:
                seconds, peak, drawing = run(programs[name], base, document, outputs[name], core)
                times[name].append(seconds)
                peaks[name].append(peak)
                if drawing is not None:
                    drawings[name].append(drawing)
        load_after = os.getloadavg()
        same = subprocess.run(["compare", "-metric", "AE", outputs["this build"], outputs["reference"], "null:"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        print(f"the largest editor-made document at 3840 x 2160 to PNG, one core (cpu {core}), "
              f"{rounds} turns each, alternating")
        print(f"load average before {load_before[0]:.1f}, after {load_after[0]:.1f}")
        for name in programs:
            t = times[name]
            print(f"{name:10}  median {statistics.median(t) * 1000:7.0f} ms  fastest {min(t) * 1000:7.0f} ms  "
                  f"slowest {max(t) * 1000:7.0f} ms  peak {statistics.median(peaks[name]):5.0f} MiB")
        ratio = statistics.median(times["this build"]) / statistics.median(times["reference"])
        print(f"ratio this build / reference: {ratio:.2f}")
        print("the drawing alone (no reading, no PNG encoding):")
        for name in programs:
            d = drawings[name]
            if d:
                print(f"{name:10}  median {statistics.median(d) * 1000:7.0f} ms  fastest {min(d) * 1000:7.0f} ms  "
                      f"slowest {max(d) * 1000:7.0f} ms")
            else:
                print(f"{name:10}  not told (a build without STIKTO_RENDER_TIMING)")
        if drawings["this build"] and drawings["reference"]:
            ratio = statistics.median(drawings["this build"]) / statistics.median(drawings["reference"])
            print(f"ratio of the drawing alone, this build / reference: {ratio:.2f}")
        print(f"pixels that differ: {same.stderr.strip()}")


if __name__ == "__main__":
    main()
