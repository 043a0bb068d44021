#pragma once
// The E-stop clicked again 6.5 s after a first one, while the first one's
// further tries of 5 drives silent for the first time (nodes 3, 9, 14, 20,
// 27) still run, and Run clicked on an answering drive (node 13, selected)
// 3.2 s after the first. Target: every answering drive stopped again after
// the second click, the last within 1 s of it; whether the Run went out and
// node 13 got a stop after the second click is said too.
class MainWin;
namespace talvero::sim {
class SimLine;
}

namespace silentbench {

// Prints its line; false on a miss.
bool EStopAgain(MainWin& win, talvero::sim::SimLine& sim);

}  // namespace silentbench
