#pragma once
// A drive the window knows as silent answers again, every reply d ms late but
// within the time-out. Drive 2 selected on its General tab: the time from its
// first reply to the status bar showing its real state (target 1 s). Then,
// for each of clickDelays, a click on drive 3 made just after the tick's probe of
// drive 2 went out: the click's requests wait for the probe's late reply
// (none goes out while it is due), drive 3 shows, drive 2 is no longer
// silent, and no drive is told silent on the status bar once drive 3 was asked.
#include <vector>

class MainWin;
namespace talvero::sim {
class SimLine;
}

namespace silentbench {

// Prints a line per delay and round; false when a target was missed.
bool LateAnswers(MainWin& win, talvero::sim::SimLine& sim, const std::vector<int>& delays,
                 const std::vector<int>& clickDelays);

}  // namespace silentbench
