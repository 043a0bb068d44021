/*
 * Marks five drives known silent and clicks the E-stop with no other input. The whole sweep is
 * judged: every answering drive stopped within 300 ms, no stop after a silent drive's, and the
 * longest stall within one try and 300 ms. The each hook clears every fault once enough "\x1B"
 * requests to silent drives went out, which keeps the sweep short.
 */
#include "bench/silent_drive/estop_all.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "bench/silent_drive/bench_loop.h"
#include "bench/silent_drive/estop_sweep.h"
#include "mainwin/main_win.h"
#include "sim/fault_plan.h"
#include "sim/sim_line.h"

namespace silentbench {

namespace {
const int kSilent[] = {4, 10, 16, 22, 28};
bool IsSilent(int node) { return std::find(std::begin(kSilent), std::end(kSilent), node) != std::end(kSilent); }
constexpr double kLastTarget = 300;
}  // namespace

bool EStopAll(MainWin& win, talvero::sim::SimLine& sim, double tryMs) {
  sim.ClearFaults();
  Click(win, "SS1");
  RunFor(300);
  for (const int node : kSilent) {
    sim.AddFault(talvero::sim::FaultRule::Silent(node));
    // The E-stop then meets the window as a failed read leaves it.
    win.Answers.Failed(node);  // as a failed read leaves it
  }
  RunFor(300);
  SweepPlan plan;
  plan.silent.assign(std::begin(kSilent), std::end(kSilent));
  plan.treeClicks = false;
  // Three of them answer again once two tries after the first went out:
  // every try stalls alike, and the run stays short.
  plan.each = [&](const std::vector<talvero::sim::LoggedRequest>& log) {
    int tries = 0;
    for (const talvero::sim::LoggedRequest& r : log)
      if (!r.text && r.data == "\x1B" && IsSilent(r.node)) ++tries;
    // With five silent drives, the faults clear at the seventh "\x1B" to them, their first tries
    // included.
    if (tries >= int(std::size(kSilent)) + 2) sim.ClearFaults();
  };
  const Sweep s = RunSweep(win, sim, plan, int(win.Link.Retries), int(win.Link.FirstByteTimeout));
  // The stall covers the handler and the further tries both; for example, a tryMs of 1000 gives a
  // target of 1300.
  const double longest = std::max(s.handler.longest, s.further.longest), stallTarget = tryMs + 300;
  const bool hit = s.stopped == s.answering && s.lastAnswering >= 0 && s.lastAnswering <= kLastTarget &&
                   s.afterSilent == 0 && longest <= stallTarget && s.over;
  std::printf("E-stop, %zu of %zu silent      last answering drive stopped %s ms after the click (target %.0f), "
              "%d of %d stopped, %d after a silent one (target 0); longest stall %s ms over the whole sweep "
              "(target %.0f: one try and 0.3 s), over in %.1f s  %s\n",
              std::size(kSilent), sim.Nodes().size(), Ms(s.lastAnswering).c_str(), kLastTarget, s.stopped,
              s.answering, s.afterSilent, Ms(longest).c_str(), stallTarget, s.overMs / 1000, hit ? "" : "MISSED");
  std::fflush(stdout);
  sim.ClearFaults();
  // Undoes the known-silent marks for the benches that follow.
  for (const int node : kSilent) win.Answers.Answered(node);
  RunFor(300);
  return hit;
}

}  // namespace silentbench
