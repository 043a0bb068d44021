#include "bench/silent_drive/click_wait.h"

#include <QListWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/silent_drive/bench_loop.h"
#include "mainwin/main_win.h"
#include "mainwin/qt_sys_tree.h"
#include "mainwin/stat_strip.h"
#include "online/online_panel.h"
#include "sim/fault_plan.h"
#include "sim/sim_line.h"

namespace silentbench {

namespace {

constexpr int kSelected = 1;
constexpr int kSilent = 2;
constexpr int kClicks = 24;
constexpr int kQuietMs = 4000;
constexpr double kMedianTarget = 150;
constexpr double kStatusTarget = 550;
// Over the rest of one probe: the try on the line when the click came and
// the click's own handling before its first request.
constexpr double kSlackMs = 150;

std::vector<double> Sent(const std::vector<talvero::sim::LoggedRequest>& log, int node, const char* data) {
  std::vector<double> at;
  for (const talvero::sim::LoggedRequest& r : log)
    if (!r.text && r.node == node && r.data == data && r.firstByteUs >= 0) at.push_back(double(r.firstByteUs) / 1000);
  return at;
}

// The first request to the node that went out at or after fromMs; -1 when none did.
double FirstRequest(const std::vector<talvero::sim::LoggedRequest>& log, int node, double fromMs) {
  for (const talvero::sim::LoggedRequest& r : log)
    if (r.node == node && r.firstByteUs >= 0 && double(r.firstByteUs) / 1000 >= fromMs)
      return double(r.firstByteUs) / 1000;
  return -1;
}

}  // namespace

bool ClickWait(MainWin& win, OnlinePanel& panel, talvero::sim::SimLine& sim) {
  sim.ClearFaults();
  for (const int node : sim.Nodes()) win.Answers.Answered(node);
  // Two watch lines, as a user watches a drive and the one it works with;
  // the bench's ten are put back after.
  const auto kept = win.WatchSlot;
  const int keptTab = win.StatStrip->currentIndex();
  for (int row = 0; row < 10; ++row) {
    win.Watch->setCurrentRow(row);
    panel.WA_Clear_Click();
  }
  Click(win, "SS" + std::to_string(kSilent));
  win.Watch->setCurrentRow(1);
  panel.SetWatchItem("WA_VEL");
  Click(win, "SS" + std::to_string(kSelected));
  win.Watch->setCurrentRow(0);
  panel.SetWatchItem("WA_VEL");
  if (win.StatStrip->currentIndex() != 0) win.StatStrip->setCurrentIndex(0);  // "General"
  sim.AddFault(talvero::sim::FaultRule::Silent(kSilent));
  win.Answers.Failed(kSilent);  // known silent, as a failed tick leaves it

  // The selected drive's status, no input meanwhile.
  const size_t quietFrom = sim.LogSize();
  RunFor(kQuietMs);
  const std::vector<double> status = Sent(sim.LogFrom(quietFrom), kSelected, "Q");
  double meanGap = 1e9, longestGap = 0;
  for (size_t i = 1; i < status.size(); ++i) longestGap = std::max(longestGap, status[i] - status[i - 1]);
  if (status.size() > 1) meanGap = (status.back() - status.front()) / double(status.size() - 1);
  const bool statusHit = meanGap <= kStatusTarget;
  std::printf("click wait, drive %d watched silent: drive %d's status every %5.0f ms (longest gap %5.0f ms), "
              "%zu probes in %d s  %s\n",
              kSilent, kSelected, meanGap, longestGap, Sent(sim.LogFrom(quietFrom), kSilent, "Q").size(),
              kQuietMs / 1000, statusHit ? "" : "MISSED");

  // Clicks at random moments, drives 3 and 4 in turn: each click's first
  // request is the first to its drive after it. Both rows on the screen at
  // once: what earlier cases opened is folded.
  const int clicked[] = {3, 4};
  win.Sys->collapseAll();
  const Spot spots[] = {TreeNode(win, "SS3"), TreeNode(win, "SS4")};
  if (TreeNode(win, "SS3").at != spots[0].at) std::fprintf(stderr, "SS3 scrolled away\n");
  const size_t clicksFrom = sim.LogSize();
  std::vector<double> clickedAt(kClicks, -1);
  std::atomic<int> made{0};
  std::thread user([&] {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> gap(200, 500);
    for (int i = 0; i < kClicks; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(gap(random)));
      clickedAt[size_t(i)] = NowMs();
      PostClick(spots[i % 2]);
      made = i + 1;
    }
  });
  RunFor(kClicks * 1500, [&] { return made == kClicks; });
  user.join();
  RunFor(1000);
  const std::vector<talvero::sim::LoggedRequest> log = sim.LogFrom(clicksFrom);
  std::vector<double> waits;
  int unanswered = 0;  // clicks that sent nothing
  for (int i = 0; i < kClicks; ++i) {
    const double first = FirstRequest(log, clicked[i % 2], clickedAt[size_t(i)]);
    if (first < 0) ++unanswered;
    else waits.push_back(first - clickedAt[size_t(i)]);
  }
  std::sort(waits.begin(), waits.end());
  const double median = waits.empty() ? 1e9 : waits[waits.size() / 2];
  const double longest = waits.empty() ? 1e9 : waits.back();
  const double most = win.Link.FirstByteTimeout + kSlackMs;
  const bool clicksHit = unanswered == 0 && median < kMedianTarget && longest <= most;
  std::printf("click wait, drive %d watched silent: %d clicks, first request after median %5.0f ms, longest "
              "%5.0f ms (targets %.0f, %.0f), %d sent nothing, %zu probes  %s\n",
              kSilent, kClicks, median, longest, kMedianTarget, most, unanswered, Sent(log, kSilent, "Q").size(),
              clicksHit ? "" : "MISSED");

  sim.ClearFaults();
  win.Answers.Answered(kSilent);
  win.WatchSlot = kept;
  Click(win, "SS" + std::to_string(kSelected));
  win.StatStrip->setCurrentIndex(keptTab);
  RunFor(300);
  return statusHit && clicksHit;
}

}  // namespace silentbench
