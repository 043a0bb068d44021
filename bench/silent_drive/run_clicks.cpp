#include "bench/silent_drive/run_clicks.h"

#include <QToolButton>
#include <QTreeWidget>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "bench/silent_drive/bench_loop.h"
#include "mainwin/main_win.h"
#include "mainwin/qt_sys_tree.h"
#include "mainwin/stat_strip.h"
#include "sim/fault_plan.h"
#include "sim/sim_line.h"

namespace silentbench {

namespace {

constexpr int kSilent = 1;
constexpr int kShown = 3;
// Run/stop, pause/continue, single step.
bool RunControl(const std::string& data) {
  return data.size() == 1 && std::string("\x08\x09\x03\x04\x0A").find(data[0]) != std::string::npos;
}

struct Round {
  const char* name;
  // The view of drive 1 the user starts from, and the click that starts a
  // read of it (none: the tick's read).
  std::string from, start;
};

struct Figures {
  int toShown = 0;     // commands that reached drive 3
  int toOthers = 0;    // commands that reached any other drive
  double firstMs = -1;  // from the Run click to the first command on the line
  bool highlighted = false;
  std::string selected;
};

Figures RunRound(MainWin& win, talvero::sim::SimLine& sim, const Round& round) {
  sim.ClearFaults();
  for (const int node : {kSilent, kShown}) win.Answers.Answered(node);
  Click(win, "SS" + std::to_string(kShown));  // drive 3 answers and is shown once before
  Click(win, round.from);
  if (win.StatStrip->currentIndex() != 0) win.StatStrip->setCurrentIndex(0);
  RunFor(400);
  const size_t from = sim.LogSize();
  const Spot start = round.start.empty() ? Spot{} : TreeNode(win, round.start);
  const Spot tree = TreeNode(win, "SS" + std::to_string(kShown)), runButton = Centre(win.BtnRS),
             pauseButton = Centre(win.BtnPause);
  // Both rows on the screen at once: the second did not scroll the first away.
  if (start.widget && TreeNode(win, round.start).at != start.at)
    std::fprintf(stderr, "%s scrolled away\n", round.start.c_str());
  sim.AddFault(talvero::sim::FaultRule::Silent(kSilent));
  PostClick(start);
  // The user's three clicks while a try of drive 1 is on the line: 0.3 s
  // into it drive 3 in the tree, Run 0.15 s later, Pause 0.15 s after that.
  std::atomic<double> runAt{-1};
  std::atomic<bool> stop{false};
  std::thread user([&] {
    while (!stop) {
      for (const talvero::sim::LoggedRequest& r : sim.LogFrom(from)) {
        if (r.node != kSilent || r.answered || r.lastByteUs < 0) continue;
        const double at = double(r.lastByteUs) / 1000;
        while (NowMs() < at + 300) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        PostClick(tree);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        runAt = NowMs();
        PostClick(runButton);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        PostClick(pauseButton);
        // Drive 1 answers again a while after the clicks: nothing may follow it there.
        while (!stop && NowMs() < runAt + 1500) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        sim.ClearFaults();
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  RunFor(9000, [&] { return runAt >= 0 && NowMs() > runAt + 1500; });
  stop = true;
  user.join();
  sim.ClearFaults();
  RunFor(1000);
  Figures f;
  for (const talvero::sim::LoggedRequest& r : sim.LogFrom(from)) {
    if (r.text || !RunControl(r.data)) continue;
    if (r.node == kShown) {
      ++f.toShown;
      if (f.firstMs < 0 && runAt >= 0) f.firstMs = double(r.firstByteUs) / 1000 - runAt;
    } else {
      ++f.toOthers;
    }
  }
  const auto sel = win.Sys->selectedItems();
  f.selected = win.SelKey;
  f.highlighted = sel.size() == 1 && QtSysTree::KeyOf(sel.front()) == win.SelKey;
  return f;
}

}  // namespace

bool RunClicks(MainWin& win, talvero::sim::SimLine& sim) {
  const Round rounds[] = {{"the tick's read", "SS1", ""}, {"a view's read", "SS1", "TH1"}};
  bool ok = true;
  for (const Round& round : rounds) {
    const Figures f = RunRound(win, sim, round);
    const bool hit = f.toOthers == 0 && f.highlighted && f.selected == "SS" + std::to_string(kShown);
    ok = ok && hit;
    char first[32] = "     -";
    if (f.firstMs >= 0) std::snprintf(first, sizeof first, "%6.0f", f.firstMs);
    std::printf("run controls, %-16s %d commands to drive %d (first %s ms after Run), %d to another drive; "
                "selected %s, %s  %s\n",
                round.name, f.toShown, kShown, first, f.toOthers, f.selected.c_str(),
                f.highlighted ? "highlighted" : "NOT highlighted", hit ? "" : "MISSED");
  }
  return ok;
}

}  // namespace silentbench
