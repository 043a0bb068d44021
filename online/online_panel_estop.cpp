// The E-stop of every drive on the line. It wins over everything: its click
// ends every read and write under way after the try on the line and drops
// the input held before it; every drive that answers gets its stop first,
// and the further tries of those that did not are posted one at a time, like
// the probe: the window never waits for them, and nothing holds them back.
#include <QLabel>
#include <QTimer>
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
// How long the E-stop's outcome stays in the status bar once it is over.
constexpr int kStopSaysMs = 20000;
}  // namespace

void OnlinePanel::BrakeAll_Click() {
  // A click during its own first pass adds nothing; one during an earlier
  // E-stop's further tries is a new E-stop.
  if (braking_) return;
  braking_ = true;
  const bool insideRead = win_.Hold().Active();
  ISP& link = win_.Link;
  link.BeginStopAll();
  // A further try that this cut short counts as none: its drive keeps its tries.
  TakeStopTry();
  // Nothing clicked before the E-stop goes out after it, nor any read that
  // the handler under way would still start.
  win_.Hold().DropHeld();
  win_.Hold().Interrupt();
  std::vector<int> nodes;
  std::vector<talvero::online::Doubt> doubts;
  for (int node = 1; node <= 31; ++node) {
    // The drives still being tried keep their tries.
    if (!win_.NodeTables.HasDrive(node) || win_.Answers.Stopping(node)) continue;
    nodes.push_back(node);
    doubts.push_back(win_.Answers.Silent(node)                 ? talvero::online::Doubt::KnownSilent
                     : win_.Answers.UnansweredTries(node) > 0 ? talvero::online::Doubt::FailedLately
                                                               : talvero::online::Doubt::Answers);
  }
  stopsAnswered_ = 0;
  stopsFailed_.clear();
  stopEnded_.clear();
  stopSaysFor_.stop();
  stopLine_ = link.theHandle();
  {
    // Input made during the first pass is dropped too; the window repaints
    // after each drive that did not answer.
    mainwin::InputHold::Scope hold(win_.Hold());
    for (int node : talvero::online::EStopOrder(nodes, doubts)) {
      // One short try each, those known silent last: one that is back is
      // stopped with the others. With one try in all, it is the stop's own.
      const bool stopped = link.Retries > 1 ? link.EStopFirstTry(node, kFirstStopWaitMs) : link.EStopLastTry(node);
      if (stopped) {
        ++stopsAnswered_;
        continue;
      }
      if (link.Retries > 1) {
        stopRetries_.push_back({node, link.Retries - 1});
        win_.Answers.SetStopping(node, true);
      } else {
        stopsFailed_.push_back(node);
      }
      talvero::TheClock().ProcessEvents();
    }
    // What was clicked while the stops went out is taken in, and dropped.
    talvero::TheClock().ProcessEvents();
    win_.Hold().DropHeld();
  }
  braking_ = false;
  link.StopsQueued = !stopRetries_.empty();
  if (!link.StopTurn) link.StopTurn = [this]() { RetryStops(true); };
  TellStops();
  // No panel keeps a state the drive did not report.
  SetPanel(1, "");
  SetPanel(2, "");
  if (!stopRetries_.empty()) stopRetry_.start(kStopRetryGapMs);
  // From the event loop: the click is over once every drive that answers
  // has its stop, and input is taken at once.
  if (!insideRead) QTimer::singleShot(0, this, [this]() { ShowStopped(); });
}

void OnlinePanel::TakeStopTry() {
  if (!stopPosted_ || stopRetries_.empty()) return;
  ISP& link = win_.Link;
  const bool lineGone = link.theHandle() <= 0 || link.theHandle() != stopLine_;
  const std::optional<ISP::StopEnd> end = link.TakeStop(stopRetries_.front().node);
  if (!end && !lineGone) return;  // still on the line
  const StopRetry r = stopRetries_.front();
  stopRetries_.erase(stopRetries_.begin());
  stopPosted_ = false;
  if (end == ISP::StopEnd::Answered) {
    ++stopsAnswered_;
    win_.Answers.SetStopping(r.node, false);
  } else if (end == ISP::StopEnd::Cut) {
    stopRetries_.insert(stopRetries_.begin(), r);  // first again, its try not spent
  } else if (r.triesLeft > 1) {
    stopRetries_.push_back({r.node, r.triesLeft - 1});  // the others' turn first
  } else {
    stopsFailed_.push_back(r.node);
    win_.Answers.SetStopping(r.node, false);
    win_.Answers.Failed(r.node);
  }
}

void OnlinePanel::RetryStops(bool fromTurn) {
  if (braking_ || stopRetries_.empty()) return;
  ISP& link = win_.Link;
  TakeStopTry();
  if (link.theHandle() <= 0 || link.theHandle() != stopLine_) {
    // Off-line, or another line: nothing more can reach them.
    for (const StopRetry& r : stopRetries_) {
      stopsFailed_.push_back(r.node);
      win_.Answers.SetStopping(r.node, false);
    }
    stopRetries_.clear();
    stopPosted_ = false;
  }
  TellStops();
  if (stopRetries_.empty()) {
    stopRetry_.stop();
    link.StopsQueued = false;
    // Not inside the request whose turn this is: the state is read afterwards.
    QTimer::singleShot(0, this, [this]() { ShowStopped(); });
    return;
  }
  // The try posted last still holds the line, or a probe does. From the
  // timer, a request's try on the line or one waiting for its turn goes
  // first: that request lets the next try go before its own, unless a box
  // opened inside its wait keeps it from going on.
  if (stopPosted_ || link.LineHeld() || win_.RunningOperation()) return;
  if (!fromTurn && (!link.StopSlackOver() || (link.LineWanted() && !link.FreeStuckLine()))) return;
  const StopRetry& next = stopRetries_.front();
  link.PostStop(next.node, next.triesLeft <= 1);
  stopPosted_ = true;
}

void OnlinePanel::NoteStopEnded(const std::string& what) {
  stopEnded_.push_back(what);
  TellStops();
}

void OnlinePanel::TellStops() {
  std::vector<int> unanswered = stopsFailed_;
  for (const StopRetry& r : stopRetries_) unanswered.push_back(r.node);
  std::sort(unanswered.begin(), unanswered.end());
  unanswered.erase(std::unique(unanswered.begin(), unanswered.end()), unanswered.end());
  const std::string text =
      talvero::online::EStopOutcome(stopsAnswered_, unanswered, !stopRetries_.empty(), stopEnded_);
  win_.StopSays->setText(QString::fromStdString(text));
  win_.StopSays->setToolTip(win_.StopSays->text());
  win_.StopSays->show();
  // Once over, it is news for a while, or until another drive is chosen.
  if (stopRetries_.empty() && !braking_) {
    stopSaysNode_ = win_.CurNode;
    stopSaysFor_.start(kStopSaysMs);
  }
}

void OnlinePanel::StopSaysStale() {
  if (win_.StopSays->isHidden() || braking_ || !stopRetries_.empty()) return;
  if (win_.CurNode != stopSaysNode_ || !win_.AxisSelected) win_.StopSays->hide();
}

void OnlinePanel::ShowStopped() {
  if (!DriveSelected() || win_.Hold().Active()) return;
  // A drive the E-stop did not reach yet is asked nothing: its reads say so.
  UpdateState();
}
