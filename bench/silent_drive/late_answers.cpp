#include "bench/silent_drive/late_answers.h"

#include <QLabel>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "bench/silent_drive/bench_loop.h"
#include "mainwin/main_win.h"
#include "mainwin/stat_strip.h"
#include "sim/fault_plan.h"
#include "sim/line_turns.h"
#include "sim/sim_line.h"

namespace silentbench {

namespace {

constexpr int kLate = 2;   // the drive that answers late
constexpr int kOther = 3;  // the drive clicked just after a probe
constexpr double kTarget = 1000;

bool Says(const std::string& text, int node) { return text.rfind("Node " + std::to_string(node) + " ", 0) == 0; }
// The status bar's state panel, or the General tab, with a drive's real state.
bool Real(const std::string& text) { return !text.empty() && text.rfind("Node ", 0) != 0; }

// The drive's status node on its General tab, answering, as the user left it.
void Shown(MainWin& win, talvero::sim::SimLine& sim, int node) {
  sim.ClearFaults();
  win.Answers.Answered(node);
  Click(win, "SS" + std::to_string(node));
  if (win.StatStrip->currentIndex() != 0) win.StatStrip->setCurrentIndex(0);
  RunFor(200);
}

// When the first reply to the drive after the log's entry `from` was whole
// (steady ms); -1 while none was.
double FirstReply(talvero::sim::SimLine& sim, size_t from, int node) {
  for (const talvero::sim::LoggedRequest& r : sim.LogFrom(from))
    if (r.node == node && r.replyToUs >= 0) return double(r.replyToUs) / 1000;
  return -1;
}

// From the drive's first reply to its real state on the status bar; -1 when
// not within 3 s.
double Returns(MainWin& win, talvero::sim::SimLine& sim, int delay) {
  Shown(win, sim, kLate);
  PaintLog bar(win.Mon1[1]);
  const size_t from = sim.LogSize();
  // Known silent, as a failed tick leaves it, and answering again, late: the
  // tick's probe finds it.
  sim.AddFault(talvero::sim::FaultRule::Delayed(kLate, delay));
  win.Answers.Failed(kLate);
  double replied = -1, back = -1;
  RunFor(8000, [&] {
    if (replied < 0) replied = FirstReply(sim, from, kLate);
    if (replied < 0) return false;
    const double shown = bar.First(replied, Real);
    if (shown >= 0) back = shown - replied;
    if (back < 0 && NowMs() < replied + 3000) return false;
    // Measured: the rest of the tick's pass need not wait.
    sim.ClearFaults();
    return true;
  });
  sim.ClearFaults();
  RunFor(100);
  return back;
}

struct Turn {
  double shownMs = -1;  // from the click to drive 3's real state on the bar
  bool clicked = false;
  bool wrongTold = false;  // the bar told drive 2's silence, or drive 3's, after the click
  bool back = false;       // the probe's late reply ended drive 2's silence
  size_t taken = 0;        // requests sent while a reply was due, this round
};

Turn ClickAfterProbe(MainWin& win, talvero::sim::SimLine& sim, int delay) {
  Shown(win, sim, kLate);
  const size_t from = sim.LogSize();
  // Known silent, but it answers, late: the tick's next probe is answered.
  sim.AddFault(talvero::sim::FaultRule::Delayed(kLate, delay));
  win.Answers.Failed(kLate);
  PaintLog bar(win.Mon1[1]);
  const Spot other = TreeNode(win, "SS" + std::to_string(kOther));
  std::atomic<double> clickedAt{-1};
  std::atomic<bool> stop{false};
  // The user's click a few milliseconds after the probe's last byte.
  std::thread user([&] {
    while (!stop) {
      for (const talvero::sim::LoggedRequest& r : sim.LogFrom(from)) {
        if (r.node != kLate || r.data != "Q" || r.lastByteUs < 0) continue;
        const double at = double(r.lastByteUs) / 1000 + 5;
        while (NowMs() < at) std::this_thread::sleep_for(std::chrono::microseconds(200));
        clickedAt = NowMs();
        PostClick(other);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  Turn t;
  RunFor(8000, [&] {
    const double at = clickedAt;
    if (at < 0) return false;
    return (bar.First(at, Real) >= 0 && !win.Answers.Silent(kLate)) || NowMs() > at + 3000;
  });
  stop = true;
  user.join();
  RunFor(200);
  const double at = clickedAt;
  t.clicked = at >= 0;
  if (t.clicked) {
    const double shown = bar.First(at, Real);
    t.shownMs = shown < 0 ? -1 : shown - at;
    // Drive 2's silence may show until the click is handled, never after drive 3 was asked.
    const double asked = [&] {
      for (const talvero::sim::LoggedRequest& r : sim.LogFrom(from))
        if (r.node == kOther && r.firstByteUs >= 0) return double(r.firstByteUs) / 1000;
      return 1e18;
    }();
    t.wrongTold = bar.First(asked, [](const std::string& s) { return Says(s, kLate) || Says(s, kOther); }) >= 0;
  }
  t.back = !win.Answers.Silent(kLate);
  t.taken = talvero::sim::RequestsWhileReplyDue(sim.LogFrom(from), int(win.Link.FirstByteTimeout)).size();
  sim.ClearFaults();
  win.Answers.Answered(kLate);
  return t;
}

}  // namespace

bool LateAnswers(MainWin& win, talvero::sim::SimLine& sim, const std::vector<int>& delays,
                 const std::vector<int>& clickDelays) {
  bool ok = true;
  for (const int delay : delays) {
    const double back = Returns(win, sim, delay);
    const bool hit = back >= 0 && back <= kTarget;
    ok = ok && hit;
    std::printf("answers %3d ms late       status bar shows its state %7.0f ms after its first reply  %s\n", delay,
                back, hit ? "" : "MISSED");
  }
  for (const int delay : clickDelays) {
    const Turn t = ClickAfterProbe(win, sim, delay);
    const bool hit = t.clicked && t.shownMs >= 0 && !t.wrongTold && t.back && t.taken == 0;
    ok = ok && hit;
    std::printf("click after a probe, %3d ms late: drive %d shown %6.0f ms after the click, %s, drive %d %s, "
                "%zu requests while a reply was due  %s\n",
                delay, kOther, t.shownMs, t.wrongTold ? "a drive wrongly told silent" : "no drive wrongly told",
                kLate, t.back ? "back" : "still marked silent", t.taken, hit ? "" : "MISSED");
  }
  return ok;
}

}  // namespace silentbench
