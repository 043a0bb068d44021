#pragma once
// Run-control clicks made during another drive's read: drive 1 selected falls
// silent for the first time; while a read of it tries (the tick's, or the
// view's of a node clicked), the user clicks drive 3's status in the tree,
// then Run, then Pause. Every command goes to the drive shown when it was
// clicked (drive 3), or to none; none reaches drive 1, also once it answers
// again; the tree highlights the selection. Target: no command to another drive.
class MainWin;
namespace talvero::sim {
class SimLine;
}

namespace silentbench {

// Prints a line per round; false when a target was missed.
bool RunClicks(MainWin& win, talvero::sim::SimLine& sim);

}  // namespace silentbench
