// The panel's wiring, the status tick and the drive state it shows.
#include "online/online_panel.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <utility>

#include "link/failure_watch.h"
#include "mainwin/drive_read.h"
#include "mainwin/main_win.h"
#include "mainwin/edit_list_box.h"
#include "mainwin/input_hold.h"
#include "mainwin/qhelp.h"
#include "mainwin/stat_strip.h"
#include "online/model/status_panels.h"
#include "online/model/watch_line.h"
#include "platform/clock/clock.h"

namespace {
const char* const kState = "State";
// How often a probe's reply is looked for: it is taken as soon as it is whole.
constexpr int kProbeLookMs = 20;
// Ticks fall due a few ms early or late: a due probe is not put off a whole
// tick for that.
constexpr int64_t kProbeEarlyMs = 100;
}

OnlinePanel::OnlinePanel(MainWin& win) : QObject(&win), win_(win) {
  PopUp = [](QMenu* menu, const QPoint& pos) { menu->exec(pos); };
  collector_.setInterval(kProbeLookMs);
  connect(&collector_, &QTimer::timeout, this, [this]() { CollectProbes(); });
  connect(&stopRetry_, &QTimer::timeout, this, [this]() { RetryStops(); });
  stopSaysFor_.setSingleShot(true);
  connect(&stopSaysFor_, &QTimer::timeout, this, [this]() {
    if (stopRetries_.empty()) win_.StopSays->hide();
  });
  win_.StopEndedWriteHook = [this](const std::string& what) { NoteStopEnded(what); };
  win_.TStatTickHook = [this]() { TStat_Timer(); };
  win_.UpdateStateHook = [this]() { UpdateState(); };
  win_.ShowStatusHook = [this]() { ShowStatus(); };
  win_.StatStripClickHook = [this](int previousTab) { StatStrip_Click(previousTab); };
  // Face 1 on both: run and pause, as for a drive with no program running.
  SetState(win_.BtnRS, 1);
  SetState(win_.BtnPause, 1);
  ConnectControls();
  SetupTips();
  ConnectIO();
}

void OnlinePanel::ConnectControls() {
  connect(win_.BtnRS, &QToolButton::clicked, this, [this]() { BtnRS_Click(); });
  connect(win_.BtnPause, &QToolButton::clicked, this, [this]() { BtnPause_Click(); });
  connect(win_.Btn1, &QToolButton::clicked, this, [this]() { Btn1_Click(); });
  connect(win_.SWE_ON, &QToolButton::clicked, this, [this]() { SWE_ON_Click(); });
  connect(win_.SWE_OFF, &QToolButton::clicked, this, [this]() { SWE_OFF_Click(); });
  connect(win_.BrakeAll, &QToolButton::clicked, this, [this]() { BrakeAll_Click(); });
  StatStrip& strip = *win_.StatStrip;
  connect(strip.DriveReset, &QPushButton::clicked, this, [this]() { DriveReset_Click(); });
  connect(strip.AddUV, &QPushButton::clicked, this, [this]() { AddUV_Click(); });
  connect(strip.DeleteUV, &QPushButton::clicked, this, [this]() { DeleteUV_Click(); });
  connect(strip.UV_Change, &QPushButton::clicked, this, [this]() { UV_Change_Click(); });
  connect(strip.UV_Select, &QListWidget::itemSelectionChanged, this, [this]() { UV_Select_Click(); });
  connect(strip.FaultList, &QListWidget::itemDoubleClicked, this, [this]() { FaultList_DblClick(); });
  connect(win_.Watch, &QListWidget::itemDoubleClicked, this, [this]() { Watch_DblClick(); });

  connect(win_.Item("WA_Clear"), &QAction::triggered, this, [this]() { WA_Clear_Click(); });
  connect(win_.Item("WA_Arb"), &QAction::triggered, this, [this]() { WA_Arb_Click(); });
  for (const talvero::online::WatchItem& w : talvero::online::PredefinedWatchItems()) {
    const std::string item = w.item;
    connect(win_.Item(item), &QAction::triggered, this, [this, item]() { SetWatchItem(item); });
  }

  win_.Watch->installEventFilter(this);
  strip.FaultList->installEventFilter(this);
  win_.statusBar()->installEventFilter(this);
  for (QLabel* panel : win_.Mon1) panel->installEventFilter(this);
}

void OnlinePanel::SetupTips() {
  StatStrip& strip = *win_.StatStrip;
  tips_ = {{win_.BrakeAll, "E-Stop - All Axes"},
           {win_.Btn1, "Single Step the program"},
           {win_.BtnPause, "Pauses execution"},
           {win_.BtnRS, "Run/Stop execution"},
           {strip.DriveReset, "Resets the drive to clear existing faults"},
           {win_.SWE_OFF, "Sets SWE=OFF"},
           {win_.SWE_ON, "Sets SWE=ON"},
           {strip.AddUV, "Adds a new Variable"},
           {strip.DeleteUV, "Deletes the selected Variable"},
           {strip.UV_Change, "Changes the selected Variable"},
           {&strip, ""},
           {strip.tabBar(), ""}};
  for (auto& [w, text] : tips_) {
    w->setToolTip("");  // the window's own tips show instead
    w->setMouseTracking(true);
    w->installEventFilter(this);
  }
}

bool OnlinePanel::eventFilter(QObject* watched, QEvent* e) {
  if (IOEvent(watched, e)) return true;
  switch (e->type()) {
    case QEvent::MouseMove:
      for (const auto& [w, text] : tips_)
        if (watched == w) {
          win_.Tip()->TT(text);
          return true;  // not on to the background, which would hide the tip again
        }
      break;
    case QEvent::KeyPress: {
      const auto* k = static_cast<QKeyEvent*>(e);
      if (k->key() != Qt::Key_Space) break;
      if (watched == win_.Watch) {
        Watch_KeyPress(32);
        return true;
      }
      if (watched == win_.StatStrip->FaultList) {
        FaultList_KeyPress(32);
        return true;
      }
      break;
    }
    case QEvent::MouseButtonRelease:
      if (watched == win_.statusBar() || watched == win_.Mon1[0] || watched == win_.Mon1[1] ||
          watched == win_.Mon1[2]) {
        Mon1_Click();
        return true;
      }
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, e);
}

bool OnlinePanel::PopUpShowing() const {
  if (win_.IOMenu->isVisible() || win_.WAMenu->isVisible()) return true;
  // The scope's chart menu counts only while it shows; no scope window is needed.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<QMenu*>(w); m && m->objectName() == "ASPlot" && m->isVisible())
      return true;
  return false;
}

bool OnlinePanel::DriveSelected() const {
  return win_.AxisSelected && !win_.AppSelected && win_.CurNode >= 0;
}

int OnlinePanel::State(const QToolButton* b) { return b->property(kState).toInt(); }

void OnlinePanel::SetState(QToolButton* b, int state) {
  const QVariant now = b->property(kState);
  if (now.isValid() && now.toInt() == state) return;
  b->setProperty(kState, state);
  QStyle::StandardPixmap face;
  if (b == win_.BtnRS) face = state ? QStyle::SP_MediaPlay : QStyle::SP_MediaStop;
  else face = state ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay;
  b->setIcon(b->style()->standardIcon(face));
}

void OnlinePanel::SetShown(QWidget* w, bool shown) {
  if (w->isHidden() == !shown) return;
  w->setVisible(shown);
}

void OnlinePanel::SetPanel(int i, const std::string& text) {
  const QString t = QString::fromStdString(text);
  if (win_.Mon1[size_t(i)]->text() != t) win_.Mon1[size_t(i)]->setText(t);
}

OnlinePanel::Pass::Pass(OnlinePanel& p) : p_(p) {
  if (p_.passDepth_++ > 0) return;
  if (!p_.win_.Answers.PassHeld()) p_.win_.Answers.BeginPass();
  p_.passGivenUp_ = false;
  p_.asked_ = 0;
}

OnlinePanel::Pass::~Pass() {
  if (--p_.passDepth_ == 0) p_.passGivenUp_ = false;
}

OnlinePanel::View OnlinePanel::CurrentView() const {
  return {win_.CurNode,      win_.CurApp,        win_.StatStrip->currentIndex(), watchChanges_,
          win_.AxisSelected, win_.AppSelected,   win_.ActiveProgramShown,       win_.Link.theHandle()};
}

void OnlinePanel::Yield() {
  const View before = CurrentView();
  talvero::TheClock().ProcessEvents();
  if (CurrentView() != before) passGivenUp_ = true;
}

bool OnlinePanel::Ask(int node, const std::function<void()>& request) {
  if (passGivenUp_ || win_.Answers.FailedThisPass(node)) return false;
  // Only the tick's requests yield: nothing else runs inside its pass.
  const bool yields = inTick_;
  if (yields && !win_.Answers.Silent(node) && asked_++ > 0) {
    Yield();
    if (passGivenUp_) return false;
  }
  mainwin::DriveRead::Options options;
  options.tick = yields;
  if (yields) {
    options.pump = [this]() { Yield(); };
    options.ended = [this]() { return passGivenUp_; };
  }
  const bool knownSilent = win_.Answers.Silent(node);
  mainwin::DriveRead read(win_, node, std::move(options));
  const bool answered = read.Ask(request);
  // The user moved on, or the tick's view changed: the pass is over.
  if (read.Ended() && passDepth_ > 0) passGivenUp_ = true;
  // A failed request took a whole time-out: events run before anyone's next packet.
  if (!answered && !read.Ended() && yields && !knownSilent) Yield();
  return answered;
}

void OnlinePanel::TStat_Timer() {
  // A tick never starts inside its own yield, nor inside another read or a
  // click's view: one that falls due then skips.
  if (inTick_ || PopUpShowing() || win_.Hold().Active()) return;
  inTick_ = true;
  const int64_t begun = talvero::TheClock().NowMs();
  // The user's input ends the tick's pass and is handled after it.
  mainwin::InputHold::Scope hold(win_.Hold());
  Pass pass(*this);
  if (win_.Timeouts->isVisible()) {
    const QString caption = QString::fromStdString(talvero::online::TimeoutsCaption(win_.Link.ErrorCount));
    if (win_.Timeouts->text() != caption) win_.Timeouts->setText(caption);
  }
  // A probe answered since (the link's hook ends the drive's silence), or
  // any other answer of a drive known silent: the selected one fills again.
  win_.Link.ProbesAnswered();
  const std::vector<int> back = win_.TakeDrivesBack();
  const bool selectedBack = std::find(back.begin(), back.end(), win_.CurNode) != back.end();
  const bool wasAnswering = Answering(win_.CurNode) && !selectedBack;
  // The probe's reply is the drive's status word: the selected drive that is
  // back shows it at once, before the watch lines are read.
  for (int node : back) {
    const std::optional<uint16_t> word = win_.Link.TakeProbeStatus(node);
    if (node == win_.CurNode) probeStatus_ = word;
  }
  if (selectedBack) StatusBarPass(wasAnswering);
  if (!passGivenUp_) WatchPass();
  if (!passGivenUp_ && !selectedBack) StatusBarPass(wasAnswering);
  probeStatus_.reset();
  ProbeASilentDrive(begun);
  inTick_ = false;
}

void OnlinePanel::ProbeASilentDrive(int64_t tickBegunMs) {
  // One probe on the line at a time: it holds the line until its reply is
  // whole or its time-out passed. The silent drives take turns.
  const std::vector<int> wanted = win_.Answers.TakeProbes();
  // Not once the user's input ended the pass: the line is theirs first.
  auto givenUp = [this]() { return passGivenUp_ || win_.Hold().MovedSinceRaise(); };
  if (!wanted.empty() && tickBegunMs >= nextProbeMs_ && !win_.Link.ProbesPending() && !givenUp()) {
    // A click made during the pass's last request is still queued: held
    // now, it ends the pass too.
    Yield();
    if (!givenUp()) {
      const auto next = std::upper_bound(wanted.begin(), wanted.end(), lastProbed_);
      lastProbed_ = next != wanted.end() ? *next : wanted.front();
      win_.Link.PostProbe(lastProbed_);
      nextProbeMs_ = tickBegunMs + kProbeEveryMs - kProbeEarlyMs;
    }
  }
  if (win_.Link.ProbesPending() && !collector_.isActive()) collector_.start();
}

void OnlinePanel::CollectProbes() {
  win_.Link.ProbesAnswered();
  if (!win_.Link.ProbesPending() && !win_.DrivesBack()) collector_.stop();
  if (!win_.DrivesBack()) return;
  // A drive that is back shows at once, not a tick later. A tick whose
  // request waited for the probe's reply gives up its pass, so the next one
  // shows it first, once nothing holds the window.
  if (inTick_) passGivenUp_ = true;
  if (!win_.Hold().Active()) win_.TStat_Timer();
}

void OnlinePanel::StatusBarPass(bool wasAnswering) {
  if (!win_.AxisSelected || win_.CurNode < 0) {
    SetPanel(1, "");
    SetPanel(2, "");
    return;
  }
  const int node = win_.CurNode;
  UpdateState();
  if (passGivenUp_) return;
  StatusPanels(node);
  if (passGivenUp_) return;
  // Back: shown before the views that waited for it are read again.
  if (!wasAnswering && Answering(node)) Yield();
  if (passGivenUp_) return;
  if (wasAnswering != Answering(node)) FollowAnswering(wasAnswering);
  if (!wasAnswering && Answering(node)) win_.DriveAnswered(node);
}

void OnlinePanel::StatusPanels(int node) {
  const bool answered = Ask(node, [&]() { win_.Link.Status2(node); });
  if (passGivenUp_) return;
  win_.Status2Bits = win_.Link.Status2Bits;
  if (answered && win_.AxisStatusNode == node) {
    SetPanel(1, talvero::online::StatusPanel2(win_.AxisStatus, win_.Status2Bits));
    SetPanel(2, talvero::online::StatusPanel3(win_.Status2Bits));
  } else {
    SetPanel(1, talvero::online::NotAnswering(node));
    SetPanel(2, "");
  }
}

void OnlinePanel::UpdateState() {
  if (PopUpShowing()) return;
  StopSaysStale();
  if (!DriveSelected()) {
    for (QToolButton* b : win_.DriveButtons()) SetShown(b, false);
    win_.StepMarkerRow = -1;
    return;
  }
  Pass pass(*this);
  const int node = win_.CurNode;
  if (!win_.StatStrip->isHidden() && win_.StatStrip->CurrentCaption() == "IO") ShowIO();
  if (passGivenUp_) return;
  uint16_t status = probeStatus_.value_or(0);
  const bool answered = probeStatus_ || Ask(node, [&]() { status = win_.Link.Status(node); });
  probeStatus_.reset();
  if (passGivenUp_) return;
  win_.AxisStatus = status;
  win_.AxisStatusNode = answered ? node : -1;
  if (!answered) {
    // Nothing to run or step on a drive that does not answer.
    for (QToolButton* b : win_.DriveButtons()) SetShown(b, false);
    if (win_.ActiveProgramShown) MoveStepMarkerTo(-1);
    return;
  }
  for (QWidget* b : {win_.BtnRS, win_.BtnPause, win_.SWE_ON, win_.SWE_OFF, win_.ShowScope, win_.Toggle})
    SetShown(b, true);
  SetState(win_.BtnRS, ISP::IsRunning(status) ? 0 : 1);
  SetState(win_.BtnPause, ISP::IsPaused(status) ? 0 : 1);
  SetShown(win_.Btn1, ISP::IsRunning(status) && ISP::IsPaused(status));
  if (win_.ActiveProgramShown) MoveStepMarker();
  // After a click or a command the status bar follows at once, not a tick later.
  if (!inTick_ && !passGivenUp_) StatusPanels(node);
}

void OnlinePanel::MoveStepMarker() {
  const int node = win_.CurNode;
  int step = -1;
  Ask(node, [&]() { step = win_.Link.WhatStep(node); });
  if (passGivenUp_) return;
  MoveStepMarkerTo(step);
}

void OnlinePanel::MoveStepMarkerTo(int step) {
  const bool fault = ISP::RunFault(win_.AxisStatus);
  if (step == win_.StepMarkerRow && fault == win_.LastStepFaulted) return;
  EditListView& list = *win_.EditList;
  auto put = [&](int row, const char* key) {
    if (row >= 0 && row < list.ListCount()) list.SetListPicture(row, win_.StepImages.Picture(key));
  };
  if (win_.StepMarkerRow >= 0) put(win_.StepMarkerRow, "step-mt");
  if (step >= 0) put(step, fault ? "step-bad" : "step-cur");
  win_.StepMarkerRow = step;
  win_.LastStepFaulted = fault;
}

bool OnlinePanel::Answering(int node) const { return !win_.Answers.Silent(node); }
