#include "mainwin/drive_read.h"

#include <QLabel>
#include <QWidget>

#include "link/failure_watch.h"
#include "mainwin/edit_list_box.h"
#include "mainwin/main_win.h"
#include "mainwin/stat_strip.h"
#include "platform/clock/clock.h"
#include "platform/ui/prompter.h"

namespace mainwin {

DriveRead::DriveRead(MainWin& win, int node, QWidget* owner)
    : DriveRead(win, node, [owner] {
        Options options;
        options.owner = owner;
        return options;
      }()) {}

DriveRead::DriveRead(MainWin& win, int node, Options options)
    : win_(win),
      node_(node),
      options_(std::move(options)),
      owner_(options_.owner),
      ownerShown_(options_.owner && options_.owner->isVisible()),
      moves_(win.Moves()),
      stops_(win.Link.StopsBegun()),
      sending_(!options_.prepares),
      saved_(win.Link.BeforeRetry),
      savedAfterTry_(win.Link.AfterUnansweredTry),
      savedReplyDue_(win.Link.WhileReplyDue),
      savedTurnWait_(win.Link.AfterTurnWait) {
  if (!win_.RunningOperation()) hold_.emplace(win_.Hold(), options_.owner);
  win_.Link.BeforeRetry = [this](int n) { return BeforeRetry(n); };
  win_.Link.AfterUnansweredTry = [this](int n) { return AfterUnansweredTry(n); };
  // The reply's wait, the drain and the pause let window events run, so the
  // E-stop is taken at once wherever the tries are; a reply this late is
  // overdue, and an E-stop clicked now puts the drive last.
  win_.Link.WhileReplyDue = [this]() {
    NoteTries();
    GreyOwner();
    PumpForOthers();
  };
  // A move made while the request waited for the line's turn: not sent.
  win_.Link.AfterTurnWait = [this](int) {
    if (!ended_ && Moved()) ended_ = true;
    return !ended_;
  };
}

DriveRead::~DriveRead() {
  delete cover_.data();
  win_.Link.BeforeRetry = std::move(saved_);
  win_.Link.AfterUnansweredTry = std::move(savedAfterTry_);
  win_.Link.WhileReplyDue = std::move(savedReplyDue_);
  win_.Link.AfterTurnWait = std::move(savedTurnWait_);
  if (held_) win_.Hold().Ungrey(owner_);
  if (held_ && owner_) owner_->setEnabled(true);
  // The input held meanwhile is handled after this, from the event loop.
  hold_.reset();
}

DriveRead::Options DriveRead::Write(const std::string& what, bool prepares) {
  Options options;
  options.write = what;
  options.prepares = prepares;
  return options;
}

void DriveRead::Sending(const std::string& what) {
  sending_ = true;
  sent_ = false;
  if (!what.empty()) options_.write = what;
}

bool DriveRead::Moved() {
  if (win_.Link.StopsBegun() != stops_ || (hold_ && win_.Hold().InterruptedSinceRaise())) {
    stopped_ = true;
    return true;
  }
  if (win_.Moves() != moves_ || win_.EndRequested()) return true;
  // A move held before this read began, under the same hold (a click's
  // handler), makes it moot too.
  if (hold_ && win_.Hold().MovedSinceRaise()) return true;
  if (options_.owner && (!owner_ || (ownerShown_ && !owner_->isVisible()))) return true;
  return options_.ended && options_.ended();
}

void DriveRead::NoteTries() {
  // Before events run: an E-stop clicked there already puts this drive last.
  win_.Answers.TriedUnanswered(node_, carried_ + attempt_);
}

bool DriveRead::AfterUnansweredTry(int n) {
  if (ended_ || win_.Link.theHandle() <= 0) return false;
  if (n != node_) return true;
  NoteTries();
  GreyOwner();
  // The reply's wait is over: the window repaints, and the E-stop or a move
  // made now ends the request before the line's drain.
  PumpForOthers();
  if (Moved()) ended_ = true;
  return !ended_;
}

void DriveRead::GreyOwner() {
  if (!options_.holdOwner || !owner_ || !owner_->isEnabled()) return;
  owner_->setEnabled(false);
  if (hold_) win_.Hold().Grey(owner_);
  held_ = true;
}

void DriveRead::PumpForOthers() {
  // The E-stop may run meanwhile and fail requests of its own, which are not
  // this read's: those of no drive are set aside here (a drive's are told
  // apart by their drive).
  const uint64_t before = win_.Link.FailedOperations, beforeNode = win_.Link.AnyNodeFailures();
  Pump();
  othersFailed_ += (win_.Link.FailedOperations - before) - (win_.Link.AnyNodeFailures() - beforeNode);
}

bool DriveRead::BeforeRetry(int n) {
  // A closed line takes no try: none is counted.
  if (ended_ || win_.Answers.Silent(n) || win_.Link.theHandle() <= 0) return false;
  if (n == node_) NoteTries();
  ++attempt_;
  // Tries an ended read of the drive made count: no more than a request's in all.
  const int tries = std::max(1, win_.Link.Retries - carried_);
  if (n == node_ && carried_ > 0 && attempt_ > tries) return false;
  GreyOwner();
  if (n == node_ && (!options_.tick || node_ == win_.CurNode)) {
    // Told as it happens: the count is painted by the events that follow.
    // The tick counts aloud only for the drive selected, whose panel it is.
    const QString trying = QString::fromStdString(Trying(n, attempt_, n == node_ ? tries : win_.Link.Retries));
    win_.Mon1[1]->setText(trying);
    win_.Mon1[2]->clear();
    if (!options_.tick && !options_.owner && n == win_.CurNode) CoverPane(trying);
    shownTries_ = true;
  }
  PumpForOthers();
  if (Moved() || win_.Hold().MoveWaiting()) ended_ = true;
  return !ended_ && !win_.Answers.Silent(n);
}

void DriveRead::Pump() {
  if (options_.pump) options_.pump();
  else talvero::TheClock().ProcessEvents();
}

void DriveRead::CoverPane(const QString& text) {
  // The pane is the list, or the status tab shown in its place.
  QWidget* pane = win_.EditList;
  if (!pane || pane->isHidden()) {
    StatStrip* strip = win_.StatStrip;
    pane = strip && !strip->isHidden() ? strip->currentWidget() : nullptr;
  }
  if (!pane) return;
  if (!cover_) {
    cover_ = new QLabel(pane);
    cover_->setAutoFillBackground(true);
    cover_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cover_->setMargin(4);
  }
  cover_->setGeometry(pane->rect());
  cover_->setText(text);
  cover_->show();
  cover_->raise();
}

void DriveRead::EndTries() {
  delete cover_.data();
  if (!shownTries_) return;
  shownTries_ = false;
  // The tick puts the drive's state back; a failure stays told meanwhile.
  win_.Mon1[1]->setText(failed_ && !ended_ ? QString::fromStdString(NotAnswering()) : QString());
}

void DriveRead::TellWrite() {
  if (options_.write.empty() || told_ || !Failed()) return;
  told_ = true;
  if (stopped_ && win_.StopEndedWriteHook) {
    // The E-stop raises no box: its status text says what it ended.
    win_.StopEndedWriteHook(StopEnded(options_.write, node_, sent_));
    return;
  }
  const bool unsentByMove = !sent_ && ended_;
  talvero::ThePrompter().Plain(NotReached(options_.write, node_, sent_, stopped_, unsentByMove));
}

bool DriveRead::Ask(const std::function<void()>& request) {
  if (failed_ || ended_) return false;
  if (Moved()) {
    ended_ = true;
    TellWrite();
    return false;
  }
  if (win_.Answers.Stopping(node_)) {
    // Its stop is still being tried: that comes first.
    failed_ = true;
    TellWrite();
    return false;
  }
  if (win_.Answers.Silent(node_)) {
    if (!options_.trySilent) {
      // Known silent: told at once; only the tick asks it, without waiting.
      if (options_.tick) win_.Answers.WantProbe(node_);
      failed_ = true;
      TellWrite();
      return false;
    }
    // Its one try costs a whole time-out: whatever came before it is not
    // followed at once.
    Pump();
    if (Moved()) {
      ended_ = true;
      TellWrite();
      return false;
    }
  }
  const FailureWatch watch(win_.Link);
  const uint64_t mine = win_.Link.NodeFailures(node_), anyNode = win_.Link.AnyNodeFailures();
  othersFailed_ = 0;
  carried_ = win_.Answers.UnansweredTries(node_);
  attempt_ = 1;
  const bool sentBefore = sent_;
  if (sending_) sent_ = true;
  request();
  // Its own drive's failure, or one of no drive (a text it could not send);
  // never another drive's that ended meanwhile, inside its wait or not.
  const uint64_t nodeless = watch.Failures() - (win_.Link.AnyNodeFailures() - anyNode);
  const bool failed = win_.Link.NodeFailures(node_) > mine || nodeless > othersFailed_;
  // Cut short before it was answered or its tries spent: the E-stop, or a
  // move while it waited for the line. That says nothing of the drive.
  if (!ended_ && failed && (win_.Link.StopsBegun() != stops_ || win_.Link.LastRequestCut) && Moved())
    ended_ = true;
  // Ended while it waited for the line's turn: it never went out.
  if (ended_ && !sentBefore && !win_.Link.LastRequestSent) sent_ = false;
  if (ended_) {
    // Cut short by the user's move or the E-stop: it says nothing of the drive.
    EndTries();
    TellWrite();
    return false;
  }
  failed_ = failed;
  if (failed_) win_.Answers.Failed(node_);
  else win_.Answers.Answered(node_);
  EndTries();
  TellWrite();
  return !failed_;
}

std::string DriveRead::NotAnswering(int node) { return "Node " + std::to_string(node) + " does not answer"; }

std::string DriveRead::Trying(int node, int attempt, int tries) {
  return NotAnswering(node) + ": try " + std::to_string(attempt) + " of " + std::to_string(std::max(attempt, tries)) +
         "...";
}

std::string DriveRead::StopEnded(const std::string& what, int node, bool sent) {
  const std::string drive = "node " + std::to_string(node);
  return sent ? what + " may not have reached " + drive : what + " for " + drive + " not sent";
}

std::string DriveRead::NotReached(const std::string& what, int node, bool sent, bool stopped, bool unsentByMove) {
  const std::string drive = "node " + std::to_string(node);
  std::string text = sent ? what + " may not have reached " + drive : what + " was not sent to " + drive;
  if (stopped) return text + ": the E-stop ended it.";
  if (unsentByMove) return text + ".";
  return text + ": it did not answer.";
}

}  // namespace mainwin

// A view that said "does not answer" fills again by itself when its drive
// answers, while it is still the view shown.
void MainWin::AwaitAnswer(int node, std::function<void()> refill, QWidget* owner) {
  Waiting w{node, LastNode, StatStrip ? CurrentTab() : -1, owner, owner != nullptr, std::move(refill)};
  // One refill a view: a later one replaces it.
  std::erase_if(waiting_, [&](const Waiting& o) {
    return o.node == node && o.byOwner == w.byOwner && (w.byOwner ? o.owner == w.owner : o.key == w.key);
  });
  waiting_.push_back(std::move(w));
}

void MainWin::RefillAfterMove(int node, std::function<void()> refill) {
  AwaitAnswer(node, std::move(refill));
  waiting_.back().afterMove = true;
}

bool MainWin::IsShown(const Waiting& w, int node) const {
  if (w.byOwner) return w.owner && w.owner->isVisible();
  return LastNode == w.key && CurNode == node && CurrentTab() == w.tab;
}

void MainWin::DriveAnswered(int node) {
  std::vector<Waiting> due;
  std::erase_if(waiting_, [&](Waiting& w) {
    if (w.node != node) return false;
    due.push_back(std::move(w));
    return true;
  });
  for (Waiting& w : due)
    if (IsShown(w, node)) w.refill();
}

void MainWin::TStat_Timer() {
  if (!hold_->Active() && !RunningOperation()) {
    // The move that ended a view's read has been handled by now.
    std::vector<Waiting> due;
    std::erase_if(waiting_, [&](Waiting& w) {
      if (!w.afterMove) return false;
      due.push_back(std::move(w));
      return true;
    });
    for (Waiting& w : due)
      if (IsShown(w, w.node)) w.refill();
  }
  if (TStatTickHook) TStatTickHook();
}

int MainWin::CurrentTab() const { return StatStrip->isHidden() ? -1 : StatStrip->currentIndex(); }
