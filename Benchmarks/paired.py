"""Two builds measured in turns in one run, on the same desktop with the same
fixture: each figure's median per build with its fastest and slowest turn, the
ratio of the medians this build / reference, the spread of that ratio over the
turns (each turn's two runs paired), and the load average (1 min) while each
build ran. The order of the builds swaps every turn, so a load that rises or
falls during the run meets both alike."""
import os
import statistics

REFERENCE = "reference"
THIS = "this build"


def harness_of(path):
    """The capture harness of a build folder, or the path itself when it names
    the program."""
    if os.path.isdir(path):
        path = os.path.join(path, "Packages/NebrikShared/stikto-capture-harness")
    if not os.access(path, os.X_OK):
        raise SystemExit(f"bench: no capture harness at {path}")
    return path


def order(turn):
    """The two builds in the order they run in this turn."""
    return (THIS, REFERENCE) if turn % 2 == 0 else (REFERENCE, THIS)


def number(value):
    return f"{value:.3g}" if abs(value) < 1000 else f"{value:.0f}"


class Turns:
    def __init__(self):
        self.values = {THIS: {}, REFERENCE: {}}
        self.loads = {THIS: [], REFERENCE: []}
        self.figures = []

    def add(self, side, figures):
        """One build's figures of one turn (name: value, a larger value is
        slower), with the load average as the turn ends."""
        self.loads[side].append(os.getloadavg()[0])
        for name, value in figures.items():
            if name not in self.figures:
                self.figures.append(name)
            self.values[side].setdefault(name, []).append(value)

    def report(self, heading, reference):
        turns = len(self.loads[THIS])
        print(heading)
        print(f"this build beside the reference {reference}, {turns} turns each, in alternating order")
        print("medians [fastest-slowest turn]; ratio of the medians this build / reference; per turn: the "
              "ratio of each turn's two runs, median (fastest-slowest); load: the 1 min load average while each "
              "ran (median), reference / this build")
        width = max(len(name) for name in self.figures)
        print(f"{'':{width}}  {'reference':>22}  {'this build':>22}  {'ratio':>5}  {'per turn':>17}  load")
        for name in self.figures:
            ref, ours = self.values[REFERENCE].get(name, []), self.values[THIS].get(name, [])
            if not ref or not ours:
                continue

            def cell(values):
                return f"{number(statistics.median(values))} [{number(min(values))}-{number(max(values))}]"

            # A figure that is zero on the reference (no CPU time counted) has no ratio.
            ratio = f"{statistics.median(ours) / statistics.median(ref):.2f}" if statistics.median(ref) else "-"
            paired = [o / r for o, r in zip(ours, ref) if r]
            spread = (f"{statistics.median(paired):.2f} ({min(paired):.2f}-{max(paired):.2f})" if paired else "-")
            print(f"{name:{width}}  {cell(ref):>22}  {cell(ours):>22}  {ratio:>5}  {spread:>17}  "
                  f"{statistics.median(self.loads[REFERENCE]):.1f} / {statistics.median(self.loads[THIS]):.1f}")
        print(f"load average over the turns: reference {min(self.loads[REFERENCE]):.1f}-"
              f"{max(self.loads[REFERENCE]):.1f}, this build {min(self.loads[THIS]):.1f}-{max(self.loads[THIS]):.1f}")
