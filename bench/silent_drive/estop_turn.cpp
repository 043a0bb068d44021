/*
 * Sets up drive 2 selected on the General tab, with drive 1 silent and marked failed. It then runs
 * one sweep in which SWE On is clicked 20 ms after the last byte of drive 1's first Q request, and
 * the E-stop 100 ms after that. SWE=1 requests to drive 2 are counted before and after the
 * E-stop's click by their first byte. The case hits only if drive 2 is not told silent, none came
 * after, the sweep ended over and the probe was seen.
 */
#include "bench/silent_drive/estop_turn.h"

#include <QLabel>
#include <QToolButton>
#include <cstdio>
#include <string>

#include "bench/silent_drive/bench_loop.h"
#include "bench/silent_drive/estop_sweep.h"
#include "mainwin/main_win.h"
#include "mainwin/stat_strip.h"
#include "sim/fault_plan.h"
#include "sim/sim_line.h"

namespace silentbench {

namespace {

// Drive 1 is made silent and probed; drive 2 is selected and receives the SWE command.
constexpr int kProbed = 1, kShown = 2;
// After the probe's last byte, and from the SWE click to the E-stop's: both
// well inside the probe's time-out.
constexpr int kSweAfterMs = 20, kEStopAfterMs = 100;
const char kSwe[] = ":!SWE=1";

}  // namespace

bool EStopTurn(MainWin& win, talvero::sim::SimLine& sim) {
  Afresh(win, sim, "SS" + std::to_string(kShown));
  if (win.StatStrip->currentIndex() != 0) win.StatStrip->setCurrentIndex(0);  // "General": SWE On shown
  RunFor(400);
  sim.AddFault(talvero::sim::FaultRule::Silent(kProbed));
  win.Answers.Failed(kProbed);  // as a failed read leaves it: the tick probes it
  SweepPlan plan;
  plan.silent = {kProbed};
  plan.treeClicks = false;
  plan.before = Centre(win.SWE_ON);
  plan.beforeFrom = FirstRequest(kProbed, "Q");
  plan.beforeFromMs = kSweAfterMs;
  plan.beforeMs = kEStopAfterMs;
  // Tries and time-out are taken from the window's link, so the sweep's end follows its retry
  // count and first-byte wait.
  const Sweep s = RunSweep(win, sim, plan, int(win.Link.Retries), int(win.Link.FirstByteTimeout));
  RunFor(300);
  int before = 0, after = 0;
  for (const talvero::sim::LoggedRequest& r : s.log)
    if (!r.text && r.node == kShown && r.data == kSwe && r.firstByteUs >= 0)
      ++(r.firstByteUs / 1000.0 >= s.clicked ? after : before);
  const bool told = win.Answers.Silent(kShown);
  const bool hit = !told && after == 0 && s.over && !s.momentMissed;
  std::printf("E-stop with SWE On waiting for drive %d's probe: drive %d %s (target answers); %s sent %d times "
              "before the E-stop, %d after it (target 0); last answering drive stopped %s ms after the click, %d of "
              "%d; says \"%s\"%s  %s\n",
              kProbed, kShown, told ? "TOLD SILENT" : "answers", kSwe, before, after, Ms(s.lastAnswering).c_str(),
              s.stopped, s.answering, win.StopSays->text().toStdString().c_str(), s.momentMissed ? " (NO probe seen)" : "", hit ? "" : "MISSED");
  std::fflush(stdout);
  // Clears the faults and selects drive 1 again, the state the next case starts from.
  Afresh(win, sim, "SS1");
  return hit;
}

}  // namespace silentbench
