/*
 * Drives one E-stop measurement. A user thread posts the before click, the E-stop, the later
 * clicks and the tree clicks at real time. Meanwhile the GUI thread runs a local event loop whose
 * 10 ms timer records selection changes, the gaps between its own ticks and the simulator's log.
 * The timer decides when the silent drives' tries are over and when to quit, and the user thread
 * is stopped and joined before its results are read. Every Sweep figure is then worked out from
 * the log since the sweep began, the recorded selections and the gaps.
 */
#include "bench/silent_drive/estop_sweep.h"

#include <QEventLoop>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "mainwin/main_win.h"
#include "mainwin/qt_sys_tree.h"

namespace silentbench {

namespace {

// The data of an E-stop request; IsStop compares each logged request's data against it whole.
const char kStop[] = "\x1B";
// The whole case ends here whatever the program does: a frozen window is a figure too.
constexpr double kLimitMs = 150000;
// A moment the clicks wait for that has not come by then will not.
constexpr double kMomentLimitMs = 5000;

// Function-local static so the record of E-stop clicks lives across every sweep of the run:
// RunSweep appends to it, EStopClicks reads it.
std::vector<double>& Clicks() {
  static std::vector<double> clicks;
  return clicks;
}

// Only binary requests carrying the stop data whose first byte went out count, so a stop still
// waiting for the line is ignored.
bool IsStop(const talvero::sim::LoggedRequest& r) { return !r.text && r.data == kStop && r.firstByteUs >= 0; }
double At(int64_t us) { return double(us) / 1000; }

// One timer interval: end is when the tick ran and ms is the time since the previous tick, so a
// frozen loop shows as one long gap starting at end - ms.
struct Gap {
  double end, ms;
};

// The gaps that began before `to` and ended after `from`, or with `within`
// those that began in between.
Stalls Of(const std::vector<Gap>& gaps, double from, double to, bool within = false) {
  std::vector<double> ms;
  for (const Gap& g : gaps)
    if ((within ? g.end - g.ms >= from : g.end > from) && g.end - g.ms < to) ms.push_back(g.ms);
  Stalls s;
  if (ms.empty()) return {-1, -1};
  std::sort(ms.begin(), ms.end());
  s.longest = ms.back();
  // For an even count the median is the upper middle: sorted {5, 10, 20, 40} gives index 2, which
  // is 20.
  s.median = ms[ms.size() / 2];
  return s;
}

}  // namespace

// Only the first matching request counts: while its last byte is not yet logged the moment stays
// -1, even if later matches have finished.
Moment FirstRequest(int node, const std::string& data) {
  return [node, data](const std::vector<talvero::sim::LoggedRequest>& log) {
    for (const talvero::sim::LoggedRequest& r : log)
      if (!r.text && r.node == node && r.data == data) return r.lastByteUs < 0 ? -1.0 : At(r.lastByteUs);
    return -1.0;
  };
}

const std::vector<double>& EStopClicks() { return Clicks(); }

// Every node is marked answered in the window as well as cleared in the simulator, so no drive
// starts the next case known silent; the 300 ms run lets the click's reads settle.
void Afresh(MainWin& win, talvero::sim::SimLine& sim, const std::string& key) {
  sim.ClearFaults();
  for (const int node : sim.Nodes()) win.Answers.Answered(node);
  Click(win, key);
  win.Sys->collapseAll();
  RunFor(300);
}

std::function<void(const std::vector<talvero::sim::LoggedRequest>&)> AnswerOnceStopped(
    talvero::sim::SimLine& sim, const std::vector<int>& silent, int each) {
  // Held by shared pointer so every copy of the returned function shares one flag, and the faults
  // are cleared once only.
  auto back = std::make_shared<bool>(false);
  return [&sim, silent, each, back](const std::vector<talvero::sim::LoggedRequest>& log) {
    if (*back) return;
    std::map<int, int> stops;
    for (const talvero::sim::LoggedRequest& r : log)
      if (IsStop(r) && std::find(silent.begin(), silent.end(), r.node) == silent.end()) ++stops[r.node];
    // Example: 31 nodes, 5 silent, each 1: the faults clear once 26 distinct answering nodes each
    // have a started stop. sim is held by reference and must outlive the function.
    const size_t answering = sim.Nodes().size() - silent.size();
    if (size_t(std::count_if(stops.begin(), stops.end(), [&](const auto& n) { return n.second >= each; })) <
        answering)
      return;
    sim.ClearFaults();
    *back = true;
  };
}

// Width 6, no decimals: 123.4 gives "   123".
std::string Ms(double ms) {
  char b[32] = "     -";
  if (ms >= 0) std::snprintf(b, sizeof b, "%6.0f", ms);
  return b;
}

Sweep RunSweep(MainWin& win, talvero::sim::SimLine& sim, const SweepPlan& plan, int tries, int timeoutMs) {
  // Both rows on the screen at once: what earlier cases opened is folded.
  win.Sys->collapseAll();
  const Spot rightAfter = TreeNode(win, "SS2"), probe = TreeNode(win, "SS5"), estop = Centre(win.BrakeAll);
  // Asked again after the other lookups: a different position means finding SS5 scrolled the tree,
  // so the first click would land elsewhere.
  if (TreeNode(win, "SS2").at != rightAfter.at) std::fprintf(stderr, "SS2 scrolled away\n");
  const std::string startKey = win.SelKey;
  const size_t from = sim.LogSize();
  const auto isSilent = [&](int node) {
    return std::find(plan.silent.begin(), plan.silent.end(), node) != plan.silent.end();
  };

  // Each selection the window took, and when: a tree click handled.
  std::vector<std::pair<double, std::string>> selections;
  // Written on the GUI thread by the slot below and read by the timer; only the first return is
  // kept.
  std::atomic<double> handlerAt{-1};
  // Connected after the panel's handler: told once it returned.
  const QMetaObject::Connection returned = QObject::connect(win.BrakeAll, &QToolButton::clicked, [&] {
    if (handlerAt < 0) handlerAt = NowMs();
  });

  std::atomic<double> clickedAt{-1}, beforeAt{-1};
  std::atomic<bool> handled{false}, stop{false}, laterDone{plan.later.empty()}, momentMissed{false};
  std::vector<double> laterAt;  // the user's thread's until it is joined
  const auto sleepUntil = [&](double ms) {
    while (!stop && NowMs() < ms) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  // Polls the log from the user's thread, as run_clicks does.
  const auto waitFor = [&](const Moment& moment) {
    const double limit = NowMs() + kMomentLimitMs;
    while (!stop && NowMs() < limit) {
      const double at = moment(sim.LogFrom(from));
      if (at >= 0) return at;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // On a miss the click goes at the limit, and momentMissed flags the sweep.
    momentMissed = true;
    return NowMs();
  };
  std::thread user([&] {
    if (plan.before.widget) {
      if (plan.beforeFrom) sleepUntil(waitFor(plan.beforeFrom) + plan.beforeFromMs);
      beforeAt = NowMs();
      PostClick(plan.before);
      if (!plan.estopFrom) sleepUntil(beforeAt + plan.beforeMs);
    }
    // With estopFrom set, the E-stop waits beforeMs after that moment instead of after the before
    // click.
    if (plan.estopFrom) sleepUntil(waitFor(plan.estopFrom) + plan.beforeMs);
    clickedAt = NowMs();
    PostClick(estop);
    for (const auto& [ms, spot] : plan.later) {
      sleepUntil(clickedAt + ms);
      laterAt.push_back(NowMs());
      PostClick(spot);
    }
    laterDone = true;
    if (!plan.treeClicks) return;
    sleepUntil(clickedAt + 1);
    PostClick(rightAfter);
    double next = clickedAt + 50;
    while (!stop && !handled) {
      sleepUntil(next);
      if (stop || handled) break;
      PostClick(probe);
      // A probe sent 1950 ms after the click schedules the next at 2000 ms, and that one schedules
      // the next at 3000 ms.
      next += NowMs() - clickedAt < 2000 ? 50 : 1000;
    }
  });

  Sweep s;
  std::vector<Gap> gaps;
  double last = NowMs(), overAt = -1;
  const double begun = last;
  QEventLoop loop;
  QTimer timer;
  // Each tick is a probe of the event loop: while the GUI thread is blocked no tick runs, and the
  // next gap measures the block.
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    const double now = NowMs();
    // Only changes of the selected key are recorded, each with the tick that first saw it.
    if (selections.empty() || selections.back().second != win.SelKey) selections.push_back({now, win.SelKey});
    gaps.push_back({now, now - last});
    last = now;
    const std::vector<talvero::sim::LoggedRequest> log = sim.LogFrom(from);
    if (plan.each) plan.each(log);
    if (now > begun + kLimitMs) {
      loop.quit();
      return;
    }
    const double clicked = clickedAt;
    if (clicked < 0) return;
    // A click counts as handled once any selection after the E-stop differs from the starting key;
    // this also ends the user thread's probing.
    for (const auto& [at, key] : selections)
      if (at >= clicked && key != startKey) handled = true;
    // Over is judged only after the handler returned and every later click went out.
    if (overAt < 0 && handlerAt >= 0 && laterDone) {
      double lastStop = -1;
      bool done = true;
      for (const int node : plan.silent) {
        int n = 0;
        bool answered = false;
        for (const talvero::sim::LoggedRequest& r : log)
          if (IsStop(r) && r.node == node && At(r.firstByteUs) >= clicked) {
            ++n;
            answered = answered || r.answered;
          }
        // A silent drive is finished when one of its stops since the click was answered or it has
        // had tries stops. With timeoutMs 500 and the last stop at t, over comes at t + 900 when
        // all are finished, otherwise at t + 2000 if no further stop started.
        done = done && (answered || n >= tries);
      }
      for (const talvero::sim::LoggedRequest& r : log)
        if (IsStop(r) && At(r.firstByteUs) >= clicked) lastStop = std::max(lastStop, At(r.firstByteUs));
      // The last try's time-out passed, or no stop for far longer than a try.
      if ((done && now > lastStop + timeoutMs + 400) || (lastStop >= 0 && now > lastStop + 4 * timeoutMs))
        overAt = now;
    }
    // The user's clicks keep coming until one is handled: three seconds more at most.
    if (overAt >= 0 && (handled || !plan.treeClicks || now > overAt + 3000)) loop.quit();
  });
  timer.start();
  loop.exec();
  // stop ends every sleep and poll in the user thread; joining before reading laterAt and the
  // atomics gives their final values.
  stop = true;
  user.join();
  QObject::disconnect(returned);

  s.clicked = clickedAt;
  s.beforeAt = beforeAt;
  s.laterAt = laterAt;
  s.momentMissed = momentMissed;
  Clicks().push_back(s.clicked);
  // A later click on the E-stop button is a new E-stop and joins the record.
  for (size_t i = 0; i < plan.later.size() && i < laterAt.size(); ++i)
    if (plan.later[i].second.widget == estop.widget) Clicks().push_back(laterAt[i]);
  s.over = overAt >= 0;
  s.log = sim.LogFrom(from);
  // The log is in order, so the first entry per node since the click is its first stop.
  for (const talvero::sim::LoggedRequest& r : s.log)
    if (IsStop(r) && At(r.firstByteUs) >= s.clicked && !s.firstStop.count(r.node))
      s.firstStop[r.node] = At(r.firstByteUs);
  // Stays 1e18 when no silent drive got a stop, so no answering drive counts as stopped after one.
  double firstSilent = 1e18;
  for (const auto& [node, at] : s.firstStop)
    if (isSilent(node)) firstSilent = std::min(firstSilent, at);
  for (const int node : sim.Nodes()) {
    if (isSilent(node)) continue;
    // An answering drive with no stop counts in answering but not in stopped.
    ++s.answering;
    const auto it = s.firstStop.find(node);
    if (it == s.firstStop.end()) continue;
    ++s.stopped;
    s.lastAnswering = std::max(s.lastAnswering, it->second - s.clicked);
    if (it->second > firstSilent) ++s.afterSilent;
  }
  for (const talvero::sim::LoggedRequest& r : s.log) {
    if (!IsStop(r) || !isSilent(r.node) || At(r.firstByteUs) < s.clicked) continue;
    // An unanswered try ends at its time-out. Example: click at 1000, a try starting at 1800 with
    // timeoutMs 500 ends at 2300, so overMs is at least 1300.
    const double end = r.answered && r.replyToUs >= 0 ? At(r.replyToUs) : At(r.firstByteUs) + timeoutMs;
    s.overMs = std::max(s.overMs, end - s.clicked);
  }
  if (handlerAt >= 0) s.handlerMs = handlerAt - s.clicked;
  for (const auto& [at, key] : selections) {
    if (at < s.clicked) continue;
    if (s.inputMs < 0 && key != startKey) s.inputMs = at - s.clicked;
    // SS2 is the tree spot clicked right after the E-stop.
    if (key == "SS2") s.rightAfterHandled = true;
  }
  // Or its view read, should the window have moved on before a probe saw it.
  for (const talvero::sim::LoggedRequest& r : s.log)
    if (r.node == 2 && !IsStop(r) && r.firstByteUs >= 0 && At(r.firstByteUs) >= s.clicked) s.rightAfterHandled = true;
  // If the handler never returned, every gap from the click on counts as the handler's and further
  // stays {-1, -1}.
  const double handlerEnd = handlerAt >= 0 ? double(handlerAt) : 1e18;
  s.handler = Of(gaps, s.clicked, handlerEnd);
  // A gap the handler's return ended is the handler's.
  s.further = Of(gaps, handlerEnd, s.clicked + std::max(s.overMs, s.handlerMs), true);
  return s;
}

}  // namespace silentbench
