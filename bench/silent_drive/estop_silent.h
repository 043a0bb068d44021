#pragma once
// The E-stop of every drive with 5 of the 31 drives silent (nodes 3, 9, 14,
// 20, 27), first for the first time (never failed a request before), then
// known silent; the user clicks the tree right after the E-stop and on
// until a click is handled. Targets: every answering drive stopped within
// 1 s of the click the first time and 0.3 s known silent, none after a
// silent one when they are known (the first time the order is the nodes');
// the window takes input again within 1 s of the click; the click made
// during the first pass is dropped, not handled later; no stall over the
// wait for a reply's first byte and 0.3 s while the silent drives' further
// tries run; the status bar names the drives not reached.
class MainWin;
namespace talvero::sim {
class SimLine;
}

namespace silentbench {

// Prints two lines per round; false on a miss.
bool EStopSilent(MainWin& win, talvero::sim::SimLine& sim);

}  // namespace silentbench
