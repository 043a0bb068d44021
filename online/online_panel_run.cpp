// The run controls: run/stop, pause, single step, software enable, reset and
// the E-stop of every drive on the line.
#include <algorithm>
#include <functional>
#include <vector>

#include "mainwin/input_hold.h"
#include "mainwin/main_win.h"
#include "platform/clock/clock.h"
#include "online/online_panel.h"

void OnlinePanel::BtnRS_Click() {
  if (!DriveSelected()) return;
  // A drive that does not answer may be running: it is sent stop, never run.
  const bool running = win_.Line().Running(win_.CurNode).value_or(true);
  if (running) win_.Link.PgmStop(win_.CurNode);
  else win_.Link.PgmRun(win_.CurNode);
  UpdateState();
}

void OnlinePanel::BtnPause_Click() {
  if (!DriveSelected()) return;
  const int node = win_.CurNode;
  win_.Link.PgmPause(node, win_.Link.Paused(node) ? 0 : 1);
  UpdateState();
}

void OnlinePanel::Btn1_Click() {
  if (!DriveSelected()) return;
  win_.Link.Pgm1Step(win_.CurNode);
  UpdateState();
}

void OnlinePanel::SWE_ON_Click() {
  if (!DriveSelected()) return;
  win_.Link.Exec(win_.CurNode, "!SWE=1");
  ShowStatus();
}

void OnlinePanel::SWE_OFF_Click() {
  if (!DriveSelected()) return;
  win_.Link.Exec(win_.CurNode, "!SWE=0");
  ShowStatus();
}

void OnlinePanel::DriveReset_Click() {
  if (!DriveSelected()) return;
  win_.Link.Reset(win_.CurNode);
  ShowStatus();
}

void OnlinePanel::BrakeAll_Click() {
  if (braking_) return;  // a second click while every drive is being stopped
  braking_ = true;
  // Inside another read: no read of its own starts there.
  const bool insideRead = win_.Hold().Active();
  // It takes input inside a read; input meanwhile waits until every drive
  // was tried, and the window repaints between its tries.
  mainwin::InputHold::Scope hold(win_.Hold());
  ISP& link = win_.Link;
  const std::function<bool(int)> saved = link.BeforeRetry;
  const auto repaint = []() { talvero::TheClock().ProcessEvents(); };
  link.BeforeRetry = [&](int) {
    repaint();
    return true;
  };
  // One try for every drive first, those that answer before those known
  // silent, so a silent one holds back no other; then the rest of the tries
  // for those that did not answer. Only the last of a drive's tries counts
  // its failure: one failed stop, one count.
  std::vector<int> order;
  for (int node = 1; node <= 31; ++node)
    if (win_.NodeTables.HasDrive(node)) order.push_back(node);
  std::stable_partition(order.begin(), order.end(), [&](int node) { return !win_.Answers.Silent(node); });
  const bool more = link.Retries > 1;
  std::vector<int> unanswered;
  for (int node : order) {
    if (more ? link.EStopFirstTry(node) : link.EStop(node, 1)) continue;
    unanswered.push_back(node);
    repaint();  // a try that went unanswered took a whole time-out
  }
  if (more)
    for (size_t i = 0; i < unanswered.size(); ++i) {
      // Each drive's last try took a whole time-out too: events run before the next drive's.
      if (i > 0) repaint();
      link.EStop(unanswered[i], link.Retries - 1);
    }
  link.BeforeRetry = saved;
  braking_ = false;
  if (!insideRead && win_.AxisSelected && !win_.AppSelected) ShowStatus();
}
