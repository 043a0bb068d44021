#include "mainwin/drive_read.h"

#include <QLabel>
#include <QWidget>

#include "link/failure_watch.h"
#include "mainwin/edit_list_box.h"
#include "mainwin/main_win.h"
#include "mainwin/stat_strip.h"
#include "platform/clock/clock.h"

namespace mainwin {

DriveRead::DriveRead(MainWin& win, int node, QWidget* owner) : DriveRead(win, node, Options{owner, false, {}, {}, false, false}) {}

DriveRead::DriveRead(MainWin& win, int node, Options options)
    : win_(win),
      node_(node),
      options_(std::move(options)),
      owner_(options_.owner),
      ownerShown_(options_.owner && options_.owner->isVisible()),
      moves_(win.Moves()),
      saved_(win.Link.BeforeRetry) {
  if (!win_.RunningOperation()) hold_.emplace(win_.Hold(), options_.owner);
  win_.Link.BeforeRetry = [this](int n) { return BeforeRetry(n); };
}

DriveRead::~DriveRead() {
  delete cover_.data();
  win_.Link.BeforeRetry = std::move(saved_);
  if (held_) win_.Hold().Ungrey(owner_);
  if (held_ && owner_) owner_->setEnabled(true);
  // The input held meanwhile is handled after this, from the event loop.
  hold_.reset();
}

bool DriveRead::Moved() const {
  if (win_.Moves() != moves_ || win_.EndRequested()) return true;
  // A move held before this read began, under the same hold (a click's
  // handler), makes it moot too.
  if (hold_ && win_.Hold().MovedSinceRaise()) return true;
  if (options_.owner && (!owner_ || (ownerShown_ && !owner_->isVisible()))) return true;
  return options_.ended && options_.ended();
}

bool DriveRead::BeforeRetry(int n) {
  if (ended_ || win_.Answers.Silent(n)) return false;
  ++attempt_;
  // Tries an ended read of the drive made count: no more than a request's in all.
  if (n == node_ && carried_ > 0 && attempt_ > win_.Link.Retries) return false;
  if (options_.holdOwner && owner_ && owner_->isEnabled()) {
    owner_->setEnabled(false);
    if (hold_) win_.Hold().Grey(owner_);
    held_ = true;
  }
  if (n == node_ && (!options_.tick || node_ == win_.CurNode)) {
    // Told as it happens: the count is painted by the events that follow.
    // The tick counts aloud only for the drive selected, whose panel it is.
    const QString trying = QString::fromStdString(Trying(n, attempt_, win_.Link.Retries));
    win_.Mon1[1]->setText(trying);
    win_.Mon1[2]->clear();
    if (!options_.tick && !options_.owner && n == win_.CurNode) CoverPane(trying);
    shownTries_ = true;
  }
  // The E-stop may run meanwhile and fail requests of its own, which are not
  // this read's.
  const uint64_t before = win_.Link.FailedOperations;
  Pump();
  othersFailed_ += win_.Link.FailedOperations - before;
  if (Moved()) {
    ended_ = true;
    if (n == node_) win_.Answers.TriedUnanswered(node_, attempt_ - 1);
  }
  return !ended_ && !win_.Answers.Silent(n);
}

void DriveRead::Pump() {
  if (options_.pump) options_.pump();
  else talvero::TheClock().ProcessEvents();
}

void DriveRead::CoverPane(const QString& text) {
  EditListBox* list = win_.EditList;
  if (!list || list->isHidden()) return;
  if (!cover_) {
    cover_ = new QLabel(list);
    cover_->setAutoFillBackground(true);
    cover_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cover_->setMargin(4);
  }
  cover_->setGeometry(list->rect());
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

bool DriveRead::Ask(const std::function<void()>& request) {
  if (failed_ || ended_) return false;
  if (Moved()) {
    ended_ = true;
    return false;
  }
  if (win_.Answers.Silent(node_)) {
    if (!options_.trySilent) {
      // Known silent: told at once; only the tick asks it, without waiting.
      if (options_.tick) win_.Answers.WantProbe(node_);
      failed_ = true;
      return false;
    }
    // Its one try costs a whole time-out: whatever came before it is not
    // followed at once.
    Pump();
    if (Moved()) {
      ended_ = true;
      return false;
    }
  }
  const FailureWatch watch(win_.Link);
  othersFailed_ = 0;
  carried_ = win_.Answers.UnansweredTries(node_);
  attempt_ = 1 + carried_;
  request();
  const bool failed = watch.Failures() > othersFailed_;
  if (ended_) {
    // Cut short by the user's move: it says nothing of the drive.
    EndTries();
    return false;
  }
  failed_ = failed;
  if (failed_) win_.Answers.Failed(node_);
  else win_.Answers.Answered(node_);
  EndTries();
  return !failed_;
}

std::string DriveRead::NotAnswering(int node) { return "Node " + std::to_string(node) + " does not answer"; }

std::string DriveRead::Trying(int node, int attempt, int tries) {
  return NotAnswering(node) + ": try " + std::to_string(attempt) + " of " + std::to_string(std::max(attempt, tries)) +
         "...";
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

void MainWin::DriveAnswered(int node) {
  std::vector<Waiting> due;
  std::erase_if(waiting_, [&](Waiting& w) {
    if (w.node != node) return false;
    due.push_back(std::move(w));
    return true;
  });
  for (Waiting& w : due) {
    if (w.byOwner) {
      if (w.owner && w.owner->isVisible()) w.refill();
    } else if (LastNode == w.key && CurNode == node && CurrentTab() == w.tab) {
      w.refill();
    }
  }
}

int MainWin::CurrentTab() const { return StatStrip->isHidden() ? -1 : StatStrip->currentIndex(); }
