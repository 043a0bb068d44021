#pragma once
// The E-stop of every drive, clicked with 5 of the 31 drives known silent
// (until two tries of its further tries went out), no other input:
// the time from the click to the last answering drive's stop on the line
// (target 0.3 s, the rule for drives known silent), no silent drive tried
// before an answering one, and the window's longest stall over the whole
// sweep, its further tries included (target one try and 0.3 s).
class MainWin;
namespace talvero::sim {
class SimLine;
}

namespace silentbench {

// tryMs: what one try on a silent line costs. Prints its line; false on a miss.
bool EStopAll(MainWin& win, talvero::sim::SimLine& sim, double tryMs);

}  // namespace silentbench
