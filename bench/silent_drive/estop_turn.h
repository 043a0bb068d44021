#pragma once
// A command waiting for a probe's turn when the E-stop is clicked: drive 1
// known silent, its probe on the line, SWE On clicked for drive 2 (selected)
// just after the probe went out, and the E-stop clicked while the write
// waits for the line. Targets: drive 2, which answers, not told silent, and
// SWE=1 not sent after the E-stop's click.
class MainWin;
namespace talvero::sim {
class SimLine;
}

namespace silentbench {

// Prints its line; false on a miss.
bool EStopTurn(MainWin& win, talvero::sim::SimLine& sim);

}  // namespace silentbench
