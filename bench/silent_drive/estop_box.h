#pragma once
// The E-stop with drive 1 silent for the first time, and a message box of
// the program opened from the event loop as the click's handler returns,
// left open while the E-stop's further tries of drive 1 run (6.5 s at
// most). Target: no gap between two consecutive stop tries of drive 1
// (start to start) over one time-out and 0.3 s: the box holds none back.
class MainWin;
namespace talvero {
class ScriptedPrompter;
}
namespace talvero::sim {
class SimLine;
}

namespace silentbench {

// Prints its line; false on a miss.
bool EStopBox(MainWin& win, talvero::sim::SimLine& sim, talvero::ScriptedPrompter& prompter);

}  // namespace silentbench
