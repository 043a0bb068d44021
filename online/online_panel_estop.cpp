// The E-stop of every drive on the line. It wins over everything: its click
// ends every read and write under way after the try on the line and drops
// the input held before it; every drive that answers gets its stop first,
// and the further tries of those that did not are posted one at a time from
// the event loop, like the probe: the window never waits for them.
#include <QLabel>
#include <algorithm>
#include <utility>

#include "mainwin/drive_read.h"
#include "mainwin/input_hold.h"
#include "mainwin/main_win.h"
#include "online/model/estop_plan.h"
#include "online/online_panel.h"
#include "platform/clock/clock.h"

namespace {
// The first pass waits this long for each drive's reply: the drive stops as
// the request reaches it, so a silent one must not hold back the others.
constexpr int32_t kFirstStopWaitMs = 100;
// How often a further try's answer is looked for, as the probe's is.
constexpr int kStopRetryGapMs = 20;
}  // namespace

void OnlinePanel::BrakeAll_Click() {
  // A second click while the sweep runs, its further tries included, adds nothing.
  if (braking_ || !stopRetries_.empty()) return;
  braking_ = true;
  const bool insideRead = win_.Hold().Active();
  ISP& link = win_.Link;
  link.BeginStopAll();
  // Nothing clicked before the E-stop goes out after it, nor any read that
  // the handler under way would still start.
  win_.Hold().DropHeld();
  win_.Hold().Interrupt();
  std::vector<int> nodes;
  std::vector<talvero::online::Doubt> doubts;
  for (int node = 1; node <= 31; ++node) {
    if (!win_.NodeTables.HasDrive(node)) continue;
    nodes.push_back(node);
    doubts.push_back(win_.Answers.Silent(node)                 ? talvero::online::Doubt::KnownSilent
                     : win_.Answers.UnansweredTries(node) > 0 ? talvero::online::Doubt::FailedLately
                                                               : talvero::online::Doubt::Answers);
  }
  stopsAnswered_ = 0;
  stopsFailed_.clear();
  stopPosted_ = false;
  stopLine_ = link.theHandle();
  {
    // Input made during the first pass is dropped too; the window repaints
    // after each drive that did not answer.
    mainwin::InputHold::Scope hold(win_.Hold());
    const std::function<bool(int)> saved = std::exchange(link.BeforeRetry, {});
    for (int node : talvero::online::EStopOrder(nodes, doubts)) {
      if (win_.Answers.Silent(node)) {
        // Known silent: all its tries from the event loop, so the window
        // takes input once every drive that answers has its stop.
        stopRetries_.push_back({node, link.Retries});
        continue;
      }
      // With one try in all, that try is the stop's, and its failure counts.
      const bool stopped = link.Retries > 1 ? link.EStopFirstTry(node, kFirstStopWaitMs) : link.EStopLastTry(node);
      if (stopped) {
        ++stopsAnswered_;
        continue;
      }
      if (link.Retries > 1) stopRetries_.push_back({node, link.Retries - 1});
      else stopsFailed_.push_back(node);
      talvero::TheClock().ProcessEvents();
    }
    link.BeforeRetry = saved;
    // What was clicked while the stops went out is taken in, and dropped.
    talvero::TheClock().ProcessEvents();
    win_.Hold().DropHeld();
  }
  braking_ = false;
  TellStops();
  // No panel keeps a state the drive did not report.
  SetPanel(1, "");
  SetPanel(2, "");
  if (!stopRetries_.empty()) stopRetry_.start(kStopRetryGapMs);
  if (!insideRead) ShowStopped();
}

void OnlinePanel::RetryStops() {
  if (braking_) return;
  ISP& link = win_.Link;
  const bool lineGone = link.theHandle() <= 0 || link.theHandle() != stopLine_;
  if (stopPosted_ && !stopRetries_.empty()) {
    // The try posted last: over once its answer is whole or its time is up.
    const std::optional<bool> done = link.TakeStop(stopRetries_.front().node);
    if (!done && !lineGone) return;
    const StopRetry r = stopRetries_.front();
    stopRetries_.erase(stopRetries_.begin());
    stopPosted_ = false;
    if (done && *done) ++stopsAnswered_;
    else if (r.triesLeft > 1) stopRetries_.push_back({r.node, r.triesLeft - 1});  // the others' turn first
    else {
      stopsFailed_.push_back(r.node);
      win_.Answers.Failed(r.node);
    }
  }
  while (!stopRetries_.empty() && lineGone) {
    // Off-line, or another line: nothing more can reach them.
    stopsFailed_.push_back(stopRetries_.front().node);
    stopRetries_.erase(stopRetries_.begin());
  }
  TellStops();
  if (stopRetries_.empty()) {
    stopRetry_.stop();
    ShowStopped();
    return;
  }
  // A read or a long operation has the line, or a probe holds it: the next
  // try waits its turn. Posted, it holds the window no time-out.
  if (win_.Hold().Active() || win_.RunningOperation() || link.ProbesPending()) return;
  const StopRetry& next = stopRetries_.front();
  link.PostStop(next.node, next.triesLeft <= 1);
  stopPosted_ = true;
}

void OnlinePanel::TellStops() {
  std::vector<int> unanswered = stopsFailed_;
  for (const StopRetry& r : stopRetries_) unanswered.push_back(r.node);
  std::sort(unanswered.begin(), unanswered.end());
  unanswered.erase(std::unique(unanswered.begin(), unanswered.end()), unanswered.end());
  const std::string text = talvero::online::EStopOutcome(stopsAnswered_, unanswered, !stopRetries_.empty());
  win_.StopSays->setText(QString::fromStdString(text));
  win_.StopSays->show();
}

void OnlinePanel::ShowStopped() {
  if (!DriveSelected() || win_.Hold().Active()) return;
  const int node = win_.CurNode;
  const bool waiting = std::any_of(stopRetries_.begin(), stopRetries_.end(),
                                   [&](const StopRetry& r) { return r.node == node; });
  // A drive the E-stop did not reach yet is not asked meanwhile.
  if (waiting) SetPanel(1, mainwin::DriveRead::NotAnswering(node));
  else UpdateState();
}
