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

// A moment read from the log since the sweep began (steady clock, ms); -1
// while it has not come.
using Moment = std::function<double(const std::vector<talvero::sim::LoggedRequest>&)>;
// The last byte of the node's first request of that data.
Moment FirstRequest(int node, const std::string& data);

struct SweepPlan {
  std::vector<int> silent;  // nodes that do not answer the E-stop
  // Clicked before the E-stop, and how long before it (none: the E-stop alone).
  Spot before;
  int beforeMs = 0;
  // The before click waits for this moment and beforeFromMs more.
  Moment beforeFrom;
  int beforeFromMs = 0;
  // The E-stop comes beforeMs after this moment instead of after the before click.
  Moment estopFrom;
  // Clicked this long after the E-stop's click (ms), in order: a second
  // E-stop among them is a new one.
  std::vector<std::pair<int, Spot>> later;
  // Runs at every probe with the log since the first click (a case lets
  // drives answer again there).
  std::function<void(const std::vector<talvero::sim::LoggedRequest>&)> each;
  bool treeClicks = true;  // the user's clicks on the tree after the E-stop's
};

struct Sweep {
  double clicked = -1;  // the E-stop's click, on the steady clock (ms)
  double beforeAt = -1;  // the click before it
  std::vector<double> laterAt;  // the later clicks
  bool momentMissed = false;  // a moment never came: the click went at the limit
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

// Every E-stop click of the run so far, in order (steady clock, ms).
const std::vector<double>& EStopClicks();

// Every drive answers again and is told so, the tree folded and `key`
// selected: where each E-stop case starts.
void Afresh(MainWin& win, talvero::sim::SimLine& sim, const std::string& key);

// Once every drive but `silent` has a stop in the log (`each` of them:
// that many), the silent ones answer again: their further tries are no
// figure, and the case ends sooner. For SweepPlan::each.
std::function<void(const std::vector<talvero::sim::LoggedRequest>&)> AnswerOnceStopped(
    talvero::sim::SimLine& sim, const std::vector<int>& silent, int each = 1);

// "   123" or "     -" when negative.
std::string Ms(double ms);

}  // namespace silentbench
