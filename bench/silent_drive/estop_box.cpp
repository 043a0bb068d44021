#include "bench/silent_drive/estop_box.h"

#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/silent_drive/bench_loop.h"
#include "bench/silent_drive/estop_sweep.h"
#include "mainwin/input_hold.h"
#include "mainwin/main_win.h"
#include "platform/ui/prompter.h"
#include "platform/ui/scripted_prompter.h"
#include "sim/fault_plan.h"
#include "sim/sim_line.h"

namespace silentbench {

namespace {

constexpr int kSilent = 1;
// Past the time drive 1's tries take when nothing holds them back.
constexpr int kBoxMs = 6500;
const char kBox[] = "A box left open during the E-stop's further tries";

bool IsTry(const talvero::sim::LoggedRequest& r) {
  return !r.text && r.node == kSilent && r.data == "\x1B" && r.firstByteUs >= 0;
}

}  // namespace

bool EStopBox(MainWin& win, talvero::sim::SimLine& sim, talvero::ScriptedPrompter& prompter) {
  Afresh(win, sim, "SS2");
  const size_t from = sim.LogSize();
  sim.AddFault(talvero::sim::FaultRule::Silent(kSilent));
  const int tries = int(win.Link.Retries);
  double shownAt = -1, closedAt = -1;
  bool inRead = false;  // the box opened inside a read's tries
  // The box stays open, its own loop running as a modal box's does, until
  // drive 1's tries are spent or its time is up.
  prompter.ExpectMessage(kBox, talvero::Answer::Ok).WhileShown([&] {
    shownAt = NowMs();
    inRead = win.Hold().Active();
    RunFor(kBoxMs, [&] {
      const std::vector<talvero::sim::LoggedRequest> log = sim.LogFrom(from);
      return std::count_if(log.begin(), log.end(), IsTry) >= tries;
    });
    closedAt = NowMs();
  });
  // Connected after the E-stop's own handler: runs once it returned.
  bool posted = false;
  const QMetaObject::Connection opens = QObject::connect(win.BrakeAll, &QToolButton::clicked, [&] {
    if (posted) return;
    posted = true;
    QTimer::singleShot(0, [] { talvero::ThePrompter().Message({kBox}); });
  });
  SweepPlan plan;
  plan.silent = {kSilent};
  plan.treeClicks = false;
  const Sweep s = RunSweep(win, sim, plan, tries, int(win.Link.FirstByteTimeout));
  RunFor(200, [&] { return closedAt >= 0; });
  QObject::disconnect(opens);

  std::vector<double> starts;
  for (const talvero::sim::LoggedRequest& r : s.log)
    if (IsTry(r) && r.firstByteUs / 1000.0 >= s.clicked)
      starts.push_back(r.firstByteUs / 1000.0);
  // Tries still due when the box closed waited at least that long.
  if (int(starts.size()) < tries && closedAt >= 0 && !starts.empty()) starts.push_back(closedAt);
  double longest = -1;
  for (size_t i = 1; i < starts.size(); ++i) longest = std::max(longest, starts[i] - starts[i - 1]);
  const double target = win.Link.FirstByteTimeout + 300;
  const int made = int(std::count_if(s.log.begin(), s.log.end(), IsTry));
  const bool hit = shownAt >= 0 && made >= tries && longest >= 0 && longest <= target;
  std::printf("E-stop with a box open, drive %d silent the first time, %d tries: %d stop tries of it, the longest "
              "gap between two %s ms start to start (or to the box's close while some were due) (target %.0f: one time-out and 0.3 s); the box open %s ms from "
              "%s ms after the click%s  %s\n",
              kSilent, tries, made, Ms(longest).c_str(), target,
              Ms(shownAt >= 0 && closedAt >= 0 ? closedAt - shownAt : -1).c_str(),
              Ms(shownAt >= 0 ? shownAt - s.clicked : -1).c_str(), inRead ? ", inside a read's tries" : "", hit ? "" : "MISSED");
  std::fflush(stdout);
  Afresh(win, sim, "SS1");
  return hit;
}

}  // namespace silentbench
