#pragma once
// The E-stop clicked 0.1, 0.8 and 1.3 s after the first try of a read went
// out: drive 1's status node clicked as drive 1 falls silent for the first
// time, with 5 other drives silent for the first time (nodes 3, 9, 14, 20,
// 27), so the click lands in the reply's wait, the drain or pause between
// tries, or the next try. Target: every answering drive stopped within 1 s
// of the click, wherever the read's tries stood.
class MainWin;
namespace talvero::sim {
class SimLine;
}

namespace silentbench {

// Prints a line per delay; false on a miss.
bool EStopInTries(MainWin& win, talvero::sim::SimLine& sim);

}  // namespace silentbench
