/*
 * Two rounds with five drives silent: first for the first time, then marked known silent, each a
 * plain E-stop sweep. Each round collects named misses. These cover stop timing (300 ms known,
 * 1000 ms first time), no stop after a silent drive's when known, and input back within 1 s. They
 * also cover no first-pass click handled, the further-try stall within one first-byte wait and 300
 * ms, the sweep over, and the status text.
 */
#include "bench/silent_drive/estop_silent.h"

#include <QLabel>
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "bench/silent_drive/bench_loop.h"
#include "bench/silent_drive/estop_sweep.h"
#include "mainwin/main_win.h"
#include "sim/fault_plan.h"
#include "sim/sim_line.h"

namespace silentbench {

namespace {

const int kSilent[] = {3, 9, 14, 20, 27};
constexpr double kInputTarget = 1000;
// Compared whole with the status text, so any change in wording or drive count misses "said".
const char kSays[] = "E-stop: 26 drives stopped; nodes 3, 9, 14, 20, 27 did not answer";

// What the status bar says once the sweep is over.
std::string Says(MainWin& win) { return win.StopSays->text().toStdString(); }

}  // namespace

bool EStopSilent(MainWin& win, talvero::sim::SimLine& sim) {
  bool ok = true;
  const int timeout = int(win.Link.FirstByteTimeout);
  for (const bool known : {false, true}) {
    sim.ClearFaults();
    // Marks every drive answering, so each round starts as if no read had failed.
    for (const int node : sim.Nodes()) win.Answers.Answered(node);
    Click(win, "SS1");
    RunFor(300);
    for (const int node : kSilent) {
      sim.AddFault(talvero::sim::FaultRule::Silent(node));
      if (known) win.Answers.Failed(node);  // as a failed read leaves it
    }
    // Only the known round lets the event loop run after the Failed marks, before the sweep.
    if (known) RunFor(300);
    SweepPlan plan;
    plan.silent.assign(std::begin(kSilent), std::end(kSilent));
    const Sweep s = RunSweep(win, sim, plan, int(win.Link.Retries), timeout);
    // Lets the status text settle before it is read.
    RunFor(200);
    const std::string says = Says(win);

    // With a first-byte timeout of 1000 ms, for example, the stall target is 1300 ms.
    const double lastTarget = known ? 300 : 1000, stallTarget = timeout + 300;
    std::string misses;
    const auto miss = [&](bool missed, const char* what) {
      // Joins the miss names with ", ", e.g. "stall, not over".
      if (missed) misses += misses.empty() ? what : std::string(", ") + what;
    };
    miss(s.stopped != s.answering || s.lastAnswering < 0 || s.lastAnswering > lastTarget, "stopped late");
    miss(known && s.afterSilent > 0, "after a silent one");
    miss(s.inputMs < 0 || s.inputMs > kInputTarget, "input late");
    miss(s.rightAfterHandled, "a click of the first pass handled");
    miss(s.further.longest > stallTarget, "stall");
    miss(!s.over, "not over");
    // An empty status text is not a miss; only a different one is.
    miss(!says.empty() && says != kSays, "said");
    ok = ok && misses.empty();
    const char* how = known ? "known silent" : "first time  ";
    std::printf("E-stop with drives silent, %s %zu of %zu silent, %d tries: last answering drive stopped %s ms "
                "after the click (target %.0f), %d of %d stopped, %d after a silent one (target %s)\n",
                how, std::size(kSilent), sim.Nodes().size(), int(win.Link.Retries), Ms(s.lastAnswering).c_str(),
                lastTarget, s.stopped, s.answering, s.afterSilent, known ? "0" : "none: node order");
    std::printf("E-stop with drives silent, %s input taken again %s ms after the click (target %.0f), the click "
                "right after it %s (target dropped); longest stall %s ms until the handler returned at %s ms "
                "(no target), %s ms during the further tries (target %d: one first-byte wait and 0.3 s); "
                "over in %.1f s; says \"%s\"  %s\n",
                how, Ms(s.inputMs).c_str(), kInputTarget, s.rightAfterHandled ? "HANDLED" : "dropped",
                Ms(s.handler.longest).c_str(), Ms(s.handlerMs).c_str(), Ms(s.further.longest).c_str(),
                int(stallTarget), s.overMs / 1000, says.c_str(), misses.empty() ? "" : ("MISSED: " + misses).c_str());
    std::fflush(stdout);
  }
  // Leaves every drive answering and drive 1 selected for what runs next.
  sim.ClearFaults();
  for (const int node : sim.Nodes()) win.Answers.Answered(node);
  Click(win, "SS1");
  RunFor(300);
  return ok;
}

}  // namespace silentbench
