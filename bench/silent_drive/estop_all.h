#pragma once
// The E-stop of every drive, clicked with 5 of the 31 drives known silent
// (until two tries of its second pass went out):
// the time from the click to the last answering drive's stop on the line
// (target 0.2 s and 20 ms for each drive stopped), no silent drive tried
// before an answering one, and the window's longest stall until the E-stop is
// over (target one try and 0.3 s).
class MainWin;
namespace talvero::sim {
class SimLine;
}

namespace silentbench {

// tryMs: what one try on a silent line costs. Prints its line; false on a miss.
bool EStopAll(MainWin& win, talvero::sim::SimLine& sim, double tryMs);

}  // namespace silentbench
