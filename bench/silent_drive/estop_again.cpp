/*
 * Silences five drives for the first time with node 13 selected, then lets the sweep click the
 * E-stop, Run at 3.2 s, and BrakeAll at 6.5 s. The log is read once for three things: the first
 * "\x1B" per answering node after the second click, Run or stop commands to node 13 between the
 * Run's click and the second click, and the silent drives' last "\x1B" try before the second
 * click.
 */
#include "bench/silent_drive/estop_again.h"

#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/silent_drive/bench_loop.h"
#include "bench/silent_drive/estop_sweep.h"
#include "mainwin/main_win.h"
#include "mainwin/stat_strip.h"
#include "sim/fault_plan.h"
#include "sim/sim_line.h"

namespace silentbench {

namespace {

const std::vector<int> kSilent = {3, 9, 14, 20, 27};
constexpr int kRunNode = 13;
constexpr int kRunAfterMs = 3200, kAgainAfterMs = 6500;
constexpr double kLastTarget = 1000;

bool IsSilent(int node) { return std::find(kSilent.begin(), kSilent.end(), node) != kSilent.end(); }

}  // namespace

bool EStopAgain(MainWin& win, talvero::sim::SimLine& sim) {
  Afresh(win, sim, "SS" + std::to_string(kRunNode));
  if (win.StatStrip->currentIndex() != 0) win.StatStrip->setCurrentIndex(0);  // "General": the run buttons
  RunFor(400);
  for (const int node : kSilent) sim.AddFault(talvero::sim::FaultRule::Silent(node));
  SweepPlan plan;
  plan.silent = kSilent;
  plan.treeClicks = false;
  plan.later = {{kRunAfterMs, Centre(win.BtnRS)}, {kAgainAfterMs, Centre(win.BrakeAll)}};
  plan.each = AnswerOnceStopped(sim, kSilent, 2);
  const Sweep s = RunSweep(win, sim, plan, int(win.Link.Retries), int(win.Link.FirstByteTimeout));

  // laterAt holds the later clicks' times in plan order; -1 marks a click not made, and a missing
  // second click fails the run.
  const double runAt = s.laterAt.size() > 0 ? s.laterAt[0] : -1, again = s.laterAt.size() > 1 ? s.laterAt[1] : -1;
  // Each answering drive's first stop after the second click, and whether
  // the first E-stop's further tries still ran when it came.
  std::map<int, double> stopped;
  int runSent = 0;
  double lastTry = -1;  // the silent drives' last stop try before the second click
  for (const talvero::sim::LoggedRequest& r : s.log) {
    if (r.text || r.firstByteUs < 0) continue;
    const double at = double(r.firstByteUs) / 1000;
    // Overwritten on each match, so it ends as the latest such try before the second click.
    if (r.data == "\x1B" && IsSilent(r.node) && at < again) lastTry = at;
    // Counted only from the Run's click to the second click; with no second click, every one after
    // the Run counts.
    if (runAt >= 0 && at >= runAt && (again < 0 || at < again) && r.node == kRunNode &&
        (r.data == "\x08" || r.data == "\x09"))
      ++runSent;
    // Only the first "\x1B" of each answering node at or after the second click is kept; silent
    // nodes and repeats are skipped.
    if (again < 0 || at < again || r.data != "\x1B" || IsSilent(r.node) || stopped.count(r.node)) continue;
    stopped[r.node] = at - again;
  }
  double last = -1;
  // The latest of those first stops; stays -1 when no node stopped.
  for (const auto& [node, ms] : stopped) last = std::max(last, ms);
  const size_t answering = sim.Nodes().size() - kSilent.size();
  const bool node13 = stopped.count(kRunNode) > 0;
  // With 31 nodes, for example, all 26 answering nodes need a stop, the last within 1000 ms.
  const bool hit = again >= 0 && stopped.size() == answering && last <= kLastTarget && s.over && !s.momentMissed;
  std::printf("E-stop again %.1f s after the first, %zu of %zu silent the first time, %d tries: %zu of %zu answering "
              "drives stopped after the second click, the last %s ms after it (target %.0f); node %d %s after it "
              "(its Run %s); the first E-stop's last try of a silent drive began %s ms before the second click; "
              "over in %.1f s  %s\n",
              kAgainAfterMs / 1000.0, kSilent.size(), sim.Nodes().size(), int(win.Link.Retries), stopped.size(),
              answering, Ms(last).c_str(), kLastTarget, kRunNode, node13 ? "stopped" : "NOT stopped",
              runSent ? "went out" : "did not go out", Ms(again >= 0 && lastTry >= 0 ? again - lastTry : -1).c_str(),
              s.overMs / 1000,
              hit ? "" : "MISSED");
  std::fflush(stdout);
  // Leaves drive 1 selected through Afresh for what runs next.
  Afresh(win, sim, "SS1");
  return hit;
}

}  // namespace silentbench
