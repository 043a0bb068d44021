#pragma once
// Run clicked on the selected drive (drive 1) as it falls silent, first for
// the first time, then known silent, and the E-stop clicked 2 s later; the
// user then clicks the tree until a click is handled. Drive 1 answers again
// once every other drive has its stop, so a Run still held would show.
// Targets: the last answering drive stopped within 1 s of the E-stop's
// click; no command of the Run after that click: no run or stop (0x08,
// 0x09) to any drive, and no status ask of drive 1 (the Run's first
// request) before the E-stop's first pass was over. The Run, ended unsent,
// says so in a box or in the E-stop's status text.
class MainWin;
namespace talvero::sim {
class SimLine;
}

namespace silentbench {

// Prints two lines per round; false on a miss.
bool EStopAfterRun(MainWin& win, talvero::sim::SimLine& sim);

}  // namespace silentbench
