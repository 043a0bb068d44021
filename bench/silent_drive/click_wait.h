#pragma once
// A drive known silent on a watch line while the user clicks about: drive 1
// selected on its General tab, two watch lines, one on drive 1, the other on
// drive 2, which does not answer. The selected drive's status requests, a few seconds
// without input (target: one every 500-550 ms on average); then clicks on
// drives 3 and 4 in the tree at random moments, and for each the time from
// the click to its first request on the line (targets: median under 150 ms,
// none over the rest of one probe and the try on the line).
class MainWin;
class OnlinePanel;
namespace talvero::sim {
class SimLine;
}

namespace silentbench {

// Prints its lines; false when a target was missed.
bool ClickWait(MainWin& win, OnlinePanel& panel, talvero::sim::SimLine& sim);

}  // namespace silentbench
