#pragma once
// One E-stop sweep as the user makes it and the line carries it, shared by
// the E-stop cases: the clicks posted from a thread of their own at real
// time (the window may be frozen meanwhile), everything read from the
// simulator's log and the event loop's probe, nothing from the window's own
// account, so the same measurement runs against any version of the program.
// The user clicks the tree (drive 2) right after the E-stop, then drive 5
// every 50 ms for 2 s and every second after that, until a click is handled:
// when the window takes input again.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/silent_drive/bench_loop.h"
#include "sim/sim_line.h"

class MainWin;

namespace silentbench {

struct SweepPlan {
  std::vector<int> silent;  // nodes that do not answer the E-stop
  // Clicked before the E-stop, and how long before it (none: the E-stop alone).
  Spot before;
  int beforeMs = 0;
  // Runs at every probe with the log since the first click (a case lets
  // drives answer again there).
  std::function<void(const std::vector<talvero::sim::LoggedRequest>&)> each;
  bool treeClicks = true;  // the user's clicks on the tree after the E-stop's
};

struct Sweep {
  double clicked = -1;  // the E-stop's click, on the steady clock (ms)
  double beforeAt = -1;  // the click before it
  std::vector<talvero::sim::LoggedRequest> log;  // from the first click on
  std::map<int, double> firstStop;  // each drive's first stop's first byte (ms)
  int answering = 0, stopped = 0;
  double lastAnswering = -1;  // after the click (ms)
  int afterSilent = 0;  // answering drives stopped after a silent one's first try
  double handlerMs = -1;  // the E-stop's handler returned, after the click
  double overMs = -1;  // the last try of a drive that did not answer was over
  Stalls handler, further;  // the loop's stalls until the handler returned, and after it
  double inputMs = -1;  // the first click after the E-stop's handled (from the E-stop's click)
  bool rightAfterHandled = false;  // the click made right after the E-stop's
  bool over = false;
};

// tries: each silent drive's tries in all; timeoutMs: the wait for a reply's first byte.
Sweep RunSweep(MainWin& win, talvero::sim::SimLine& sim, const SweepPlan& plan, int tries, int timeoutMs);

// "   123" or "     -" when negative.
std::string Ms(double ms);

}  // namespace silentbench
