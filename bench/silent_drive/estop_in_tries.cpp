/*
 * For each of three delays, clicks drive 1's status node while drive 1 and five others fall silent
 * for the first time. The E-stop is clicked that many ms after the read's first "Q" to drive 1
 * went out (estopFrom). Each round counts the read's tries begun before the click and the gap from
 * the last one's end to the click. A round is a hit when every answering drive stopped within 1 s.
 */
#include "bench/silent_drive/estop_in_tries.h"

#include <QTreeWidget>
#include <cstdio>
#include <vector>

#include "bench/silent_drive/bench_loop.h"
#include "bench/silent_drive/estop_sweep.h"
#include "mainwin/main_win.h"
#include "mainwin/stat_strip.h"
#include "sim/fault_plan.h"
#include "sim/sim_line.h"

namespace silentbench {

namespace {

constexpr int kRead = 1;
const std::vector<int> kSilent = {kRead, 3, 9, 14, 20, 27};
constexpr double kLastTarget = 1000;

}  // namespace

bool EStopInTries(MainWin& win, talvero::sim::SimLine& sim) {
  bool ok = true;
  // The three delays place the click at different points of the read's tries.
  for (const int delay : {100, 800, 1300}) {
    Afresh(win, sim, "SS2");
    if (win.StatStrip->currentIndex() != 0) win.StatStrip->setCurrentIndex(0);  // "General"
    RunFor(200);
    SweepPlan plan;
    plan.silent = kSilent;
    plan.treeClicks = false;
    plan.before = TreeNode(win, "SS" + std::to_string(kRead));
    plan.estopFrom = FirstRequest(kRead, "Q");
    plan.beforeMs = delay;
    plan.each = AnswerOnceStopped(sim, kSilent);
    // Faults are added right before the sweep that makes the status-node click, after Afresh and
    // the plan are set.
    for (const int node : kSilent) sim.AddFault(talvero::sim::FaultRule::Silent(node));
    const Sweep s = RunSweep(win, sim, plan, int(win.Link.Retries), int(win.Link.FirstByteTimeout));
    // Where the read's tries stood: its tries begun before the click.
    int tries = 0;
    double lastTry = -1;
    for (const talvero::sim::LoggedRequest& r : s.log)
      if (!r.text && r.node == kRead && r.data == "Q" && r.firstByteUs >= 0 && r.firstByteUs / 1000.0 < s.clicked) {
        ++tries;
        // The last byte's time, so the printed gap runs from the end of that try to the click.
        lastTry = r.lastByteUs / 1000.0;
      }
    // momentMissed, printed as no try of the read seen, fails the round.
    const bool hit = s.stopped == s.answering && s.lastAnswering >= 0 && s.lastAnswering <= kLastTarget && s.over &&
                     !s.momentMissed;
    ok = ok && hit;
    std::printf("E-stop in a read's tries, %4d ms after drive %d's first try: last answering drive stopped %s ms "
                "after the click (target %.0f), %d of %d stopped; the read's tries begun %d, the last %s ms before "
                "the click%s  %s\n",
                delay, kRead, Ms(s.lastAnswering).c_str(), kLastTarget, s.stopped, s.answering, tries,
                Ms(lastTry >= 0 ? s.clicked - lastTry : -1).c_str(),
                s.momentMissed ? " (NO try of the read seen)" : "", hit ? "" : "MISSED");
    std::fflush(stdout);
  }
  Afresh(win, sim, "SS1");
  return ok;
}

}  // namespace silentbench
