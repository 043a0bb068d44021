#include "bench/silent_drive/estop_all.h"

#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "bench/silent_drive/bench_loop.h"
#include "mainwin/main_win.h"
#include "sim/fault_plan.h"
#include "sim/sim_line.h"

namespace silentbench {

namespace {
const int kSilent[] = {4, 10, 16, 22, 28};
bool IsSilent(int node) { return std::find(std::begin(kSilent), std::end(kSilent), node) != std::end(kSilent); }
}  // namespace

bool EStopAll(MainWin& win, talvero::sim::SimLine& sim, double tryMs) {
  sim.ClearFaults();
  Click(win, "SS1");
  RunFor(300);
  for (const int node : kSilent) {
    sim.AddFault(talvero::sim::FaultRule::Silent(node));
    win.Answers.Failed(node);  // as a failed read leaves it
  }
  RunFor(300);
  const size_t from = sim.LogSize();
  double over = -1;
  const QMetaObject::Connection done =
      QObject::connect(win.BrakeAll, &QToolButton::clicked, [&] { over = NowMs(); });  // after the panel's handler
  const double clicked = NowMs();
  PostClick(Centre(win.BrakeAll));
  // Three of them answer again once two of the second pass's tries went out:
  // every try stalls alike, and the run stays short.
  const Stalls stalls = RunFor(120000, [&] {
    int tries = 0;
    for (const talvero::sim::LoggedRequest& r : sim.LogFrom(from))
      if (r.data == "\x1B" && IsSilent(r.node)) ++tries;
    if (tries >= int(std::size(kSilent)) + 2) sim.ClearFaults();
    return over >= 0;
  });
  QObject::disconnect(done);

  // Each drive's first stop on the line.
  std::map<int, double> first;
  for (const talvero::sim::LoggedRequest& r : sim.LogFrom(from))
    if (!r.text && r.data == "\x1B" && !first.count(r.node)) first[r.node] = double(r.firstByteUs) / 1000;
  int answering = 0, stopped = 0, afterSilent = 0;
  double last = -1, firstSilent = 1e18;
  for (const auto& [node, at] : first)
    if (IsSilent(node)) firstSilent = std::min(firstSilent, at);
  for (const int node : sim.Nodes()) {
    if (IsSilent(node)) continue;
    ++answering;
    auto it = first.find(node);
    if (it == first.end()) continue;
    ++stopped;
    last = std::max(last, it->second - clicked);
    if (it->second > firstSilent) ++afterSilent;
  }
  const double target = 200 + 20.0 * answering, stallTarget = tryMs + 300;
  const bool hit = stopped == answering && last <= target && afterSilent == 0 && stalls.longest <= stallTarget &&
                   over >= 0;
  std::printf("E-stop, %zu of %zu silent      last answering drive stopped %6.0f ms after the click (target %.0f), "
              "%d of %d stopped, %d after a silent one; longest stall %6.0f ms (target %.0f), over in %.1f s  %s\n",
              std::size(kSilent), sim.Nodes().size(), last, target, stopped, answering, afterSilent, stalls.longest,
              stallTarget, over < 0 ? -1 : (over - clicked) / 1000, hit ? "" : "MISSED");
  std::fflush(stdout);
  sim.ClearFaults();
  for (const int node : kSilent) win.Answers.Answered(node);
  RunFor(300);
  return hit;
}

}  // namespace silentbench
