/*
 * Reads the selected servo axis' gains (PPG, CM, INER, KF, KP, KI) through ParamAccess, turns them
 * into damping, response, feed-forward and inertia-class sliders, and writes KP, KI, KF and PPG
 * back on Change. A read runs just before the window shows, from setVisible, and on each later
 * activation. A window-system activation first waits kActivationSettleMs on a single-shot timer,
 * so a click that only closes the window reads nothing, while a press inside the window reads at
 * once. The flags share the work: quiet_ keeps programmatic slider moves from recomputing, busy_
 * blocks re-entry into a read or write, boxShown_ holds back a reading's box until the operator
 * works in another window, and skipActivation_ swallows the one activation that a show or a box
 * causes.
 */
#include "wizards/tune.h"

#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QShowEvent>
#include <QGridLayout>
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QWindow>

#include "mainwin/main_win.h"
#include "platform/ui/prompter.h"
#include "platform/ui/qt/shown_box.h"
#include "platform/ui/qt/window_factory.h"
#include "runtime/cstr.h"
#include "runtime/format.h"
#include "runtime/val.h"
#include "wizards/axis_setup.h"
#include "wizards/install.h"

namespace wizards {

namespace {

// Sets the flag for its scope and clears it on every way out; Activate and Set_Click return before
// making one when the flag is already set.
struct Busy {
  explicit Busy(bool& flag) : flag_(flag) { flag_ = true; }
  ~Busy() { flag_ = false; }
  bool& flag_;
};

QSlider* MakeSlider(QWidget* parent, const char* name, int min, int max, int tick) {
  auto* s = new QSlider(Qt::Horizontal, parent);
  s->setObjectName(name);
  s->setRange(min, max);
  s->setTickInterval(tick);
  s->setTickPosition(QSlider::TicksBelow);
  return s;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  return l;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// A Qt::Tool window; the timer fires Settled once per start, and its restarts only push that call
// later.
Tune::Tune(MainWin& win, QWidget* parent) : QWidget(parent, Qt::Tool), win_(win) {
  setObjectName("Tune");
  setWindowTitle("Tuning Wizard");
  Build();
  activation_.setSingleShot(true);
  connect(&activation_, &QTimer::timeout, this, [this]() { Settled(); });
  // The operator went to another window: a later activation is a return.
  connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
    // A null focus window leaves the flag alone; focus moving to any other window makes this
    // window's next activation a real return that reads again.
    if (w && w != windowHandle()) skipActivation_ = false;
  });
}

void Tune::Build() {
  Damping = MakeSlider(this, "Damping", kDampingMin, kDampingMax, 2);
  Response = MakeSlider(this, "Response", kResponseMin, 300, 4);
  FeedForward = MakeSlider(this, "FeedForward", 0, 100, 2);
  XI = MakeSlider(this, "XI", 0, kInertiaClassMax, 1);
  XI->setPageStep(1);
  Label_D = MakeLabel(this, "Label_D", "Damping");
  Label_R = MakeLabel(this, "Label_R", "Response");
  Label_FF = MakeLabel(this, "Label_FF", "Feedforward Gain");
  XI_T = MakeLabel(this, "XI_T", "External Inertia");
  XI_L = MakeLabel(this, "XI_L", "Low");
  XI_H = MakeLabel(this, "XI_H", "High");
  Label_PPG = MakeLabel(this, "Label_PPG", "Position Loop Gain");
  PosGain = new QLineEdit("2.0", this);
  PosGain->setObjectName("PosGain");
  PosGain->setMaximumWidth(PosGain->fontMetrics().horizontalAdvance("0000.0000") + 12);
  SimuPL = new QCheckBox("Position Loop", this);
  SimuPL->setObjectName("SimuPL");
  Revert = new QPushButton("Revert", this);
  Def = new QPushButton("Default", this);
  Set = new QPushButton("Change", this);
  Revert->setObjectName("Revert");
  Def->setObjectName("Def");
  Set->setObjectName("Set");

  auto* grid = new QGridLayout(this);
  grid->setVerticalSpacing(4);
  int row = 0;
  // Each slider takes three rows: its label, the slider, then a 6-pixel spacer.
  for (auto [label, slider] : {std::pair{Label_D, Damping}, {Label_R, Response}, {Label_FF, FeedForward}}) {
    grid->addWidget(label, row++, 0, 1, 3);
    grid->addWidget(slider, row++, 0, 1, 3);
    grid->setRowMinimumHeight(row++, 6);
  }
  grid->addWidget(XI_T, row++, 0, 1, 3);
  grid->addWidget(XI, row++, 0, 1, 3);
  grid->addWidget(XI_L, row, 0, Qt::AlignLeft);
  grid->addWidget(XI_H, row++, 2, Qt::AlignRight);
  grid->setRowMinimumHeight(row++, 6);
  auto* gain = new QHBoxLayout;
  gain->setSpacing(8);
  gain->addWidget(Label_PPG);
  gain->addWidget(PosGain);
  gain->addStretch(1);
  gain->addWidget(SimuPL);
  grid->addLayout(gain, row++, 0, 1, 3);
  grid->setRowMinimumHeight(row++, 6);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  for (QPushButton* b : {Revert, Def, Set}) buttons->addWidget(b);
  grid->addLayout(buttons, row++, 0, 1, 3);
  setMinimumWidth(420);

  // Slider changes reach their handlers only while quiet_ is false, so SetSlider and SetRange
  // moves recompute no gains.
  auto operatorMoved = [this](QSlider* s, void (Tune::*handler)()) {
    connect(s, &QSlider::valueChanged, this, [this, handler]() {
      if (!quiet_) (this->*handler)();
    });
  };
  operatorMoved(Damping, &Tune::Damping_Change);
  operatorMoved(Response, &Tune::Response_Change);
  operatorMoved(FeedForward, &Tune::FeedForward_Change);
  operatorMoved(XI, &Tune::XI_Change);
  connect(PosGain, &QLineEdit::textChanged, this, [this]() { ComputeGains(); });
  // ComputeGains does not take the checkbox state, so ticking it changes no gain.
  connect(SimuPL, &QCheckBox::stateChanged, this, [this]() { ComputeGains(); });
  connect(Revert, &QPushButton::clicked, this, [this]() { Revert_Click(); });
  connect(Def, &QPushButton::clicked, this, [this]() { Def_Click(); });
  connect(Set, &QPushButton::clicked, this, [this]() { Set_Click(); });
}

ParamAccess& Tune::Access() { return TheAxisSetup()->Access(); }

// A servo axis is a selected axis whose type for CurNode does not match "PSI".
bool Tune::ServoAxis() const { return win_.AxisSelected && !win_.AxisTypeMatch("PSI", win_.CurNode); }

bool Tune::event(QEvent* e) {
  // Only while visible: a skipped activation is consumed, a window-system one waits to settle, and
  // a synthetic one reads at once.
  if (e->type() == QEvent::WindowActivate && isVisible()) {
    if (skipActivation_)
      skipActivation_ = false;
    else if (e->spontaneous())
      SettleThenActivate();
    else
      Form_Activate();
  }
  return QWidget::event(e);
}

void Tune::setVisible(bool visible) {
  // opening_ stops the show that a read may trigger from starting a second read; an Ended or
  // Hidden read returns here, so the window never shows.
  if (visible && !isVisible() && !opening_) {
    // Read while still hidden: a window that opened for a read the user
    // ended would show what it never read.
    opening_ = true;
    const Loaded loaded = Activate();
    opening_ = false;
    if (loaded == Loaded::Ended || loaded == Loaded::Hidden) {
      // As a hide would: a box of this reading holds back none of the next.
      boxShown_ = false;
      WatchInput();
      return;
    }
  }
  QWidget::setVisible(visible);
}

void Tune::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Showing has read the axis; the activation that comes with it need not.
  // Some window systems send none when the window was the last active one.
  if (!e->spontaneous()) skipActivation_ = true;
}

void Tune::keyPressEvent(QKeyEvent* e) {
  // Escape with any modifier goes to the base handler instead.
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

void Tune::SettleThenActivate() {
  // The filter is installed while the timer runs, so a press in the window can bring the read
  // forward.
  activation_.start(kActivationSettleMs);
  WatchInput();
}

void Tune::ActivateNow() {
  // Does nothing unless a settle is pending, so repeated presses read once.
  if (!activation_.isActive()) return;
  activation_.stop();
  Settled();
}

void Tune::Settled() {
  WatchInput();
  if (isVisible()) Form_Activate();
}

bool Tune::eventFilter(QObject* o, QEvent* e) {
  const bool press = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::KeyPress;
  // Presses made while a box shows are ignored, so clicks in the box count neither as working here
  // nor as leaving.
  if (!press || !o->isWidgetType() || talvero::ShownBox()) return QWidget::eventFilter(o, e);
  if (static_cast<QWidget*>(o)->window() == this) {
    // The operator works in the window: it reads first. Escape closes it unread.
    const bool escape = e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape;
    // Escape closes unread; hideEvent then stops the pending timer.
    if (!escape) ActivateNow();
  } else if (boxShown_) {
    // Only the operator's own click or key in another window counts as
    // leaving this one; the focus a window manager moves about does not.
    boxShown_ = false;
    WatchInput();
  }
  return QWidget::eventFilter(o, e);
}

void Tune::WatchInput() {
  // The application-wide filter is kept only while a box is pending or a settle runs.
  if (boxShown_ || activation_.isActive())
    qApp->installEventFilter(this);
  else
    qApp->removeEventFilter(this);
}

void Tune::hideEvent(QHideEvent* e) {
  // A hide drops any pending read and lets the next reading show its box again.
  skipActivation_ = boxShown_ = false;
  activation_.stop();
  WatchInput();
  QWidget::hideEvent(e);
}

void Tune::Boxed(const std::function<void()>& show) {
  const QWindow* before = QGuiApplication::focusWindow();
  show();
  // If the box moved the focus, the activation when focus comes back is the box closing, not the
  // operator returning.
  if (QGuiApplication::focusWindow() != before) skipActivation_ = true;
}

void Tune::Box(const std::string& text) {
  Boxed([&text]() { talvero::ThePrompter().Plain(text); });
}

void Tune::ReadingBox(const std::string& text) {
  // One box per reading; boxShown_ is set only for a shown or opening window, so a box for a
  // hidden window holds back none of the next.
  if (boxShown_) return;
  boxShown_ = isVisible() || opening_;
  WatchInput();
  Box(text);
}

void Tune::SetSlider(QSlider* s, int value) {
  // Restores the earlier quiet_ rather than clearing it, so calls may nest.
  const bool was = quiet_;
  quiet_ = true;
  s->setValue(value);
  quiet_ = was;
}

void Tune::SetRange(int inertiaClass) {
  const bool was = quiet_;
  quiet_ = true;
  // The maximum follows the inertia class, e.g. class 0 gives 300 with tick 4, class 2 gives 2700
  // with tick 36, class 3 gives 8100; lowering it clamps Response quietly.
  Response->setMaximum(ResponseMax(inertiaClass));
  Response->setTickInterval(ResponseTick(inertiaClass));
  quiet_ = was;
}

void Tune::EnableInputs(bool on) {
  for (QWidget* w : std::initializer_list<QWidget*>{Damping, Response, FeedForward, XI, PosGain, Revert,
                                                    Def, Set})
    w->setEnabled(on);
}

Tune::Loaded Tune::Activate() {
  if (busy_) return Loaded::Unread;  // a box of ours, or events let through during a read
  Busy busy(busy_);
  // Nothing to change until the axis is read.
  EnableInputs(false);
  if (!ServoAxis()) {
    setWindowTitle("Tuning Wizard (No Servo Axis)");
    return Loaded::Values;
  }
  // A negative CurNode stands for the application axis, titled Offline App.
  setWindowTitle(win_.CurNode < 0 ? "Tuning Wizard (Offline App)"
                                  : QString("Tuning Wizard (Node %1)").arg(win_.CurNode));
  const Loaded loaded = LoadValues();
  if (loaded != Loaded::Values) return loaded;
  EnableInputs(true);
  Refreshes();
  // Revert's snapshot is taken after the labels refresh, from the values just read.
  saved_ = {PosGain->text(), SimuPL->checkState() == Qt::Checked ? 1 : 0, Damping->value(),
            FeedForward->value(), Response->value()};
  return Loaded::Values;
}

void Tune::Refreshes() {
  FeedForward_Change();
  Damping_Change();
  Response_Change();
}

Tune::Loaded Tune::LoadValues() {
  ParamAccess& a = Access();
  // Its own inputs are off while it reads: Esc and the close button still work.
  ParamAccess::PageRead read(a, this, false);
  const double ppg = a.Number("PPG");
  a.Read("CM");
  const float iner = float(a.Number("INER"));
  const float kf = float(a.Number("KF"));
  const float kp = float(a.Number("KP"));
  const float ki = float(a.Number("KI"));
  // A read the user ended is checked before a failed one and shows nothing of what came back.
  if (read.Ended()) {
    // The user moved on: nothing of this read shows, nothing is said.
    Blank("Tuning Wizard");
    return Loaded::Ended;
  }
  if (read.Failed()) {
    ShowUnread(read.NotAnswering(), read.Node());
    return Loaded::Unread;
  }
  unread_ = false;
  // PPG is parsed back from the formatted text, so it carries the three-place rounding.
  PosGain->setText(Q(rt::Format(ppg, "##0.000")));
  INER = iner;
  SetSlider(FeedForward, FeedForwardFromKF(kf));
  KP = kp;
  KI = ki;
  PPG = float(rt::Val(PosGain->text().toStdString()));
  // Written as a negation so that a NaN inertia also counts as bad, as do zero and negatives.
  if (!(INER > 0)) {
    ReadingBox("Bad inertia value loaded in the axis.\nPlease set the inertia to a valid value.");
    hide();
    return Loaded::Hidden;
  }
  const TuneSliders s = SlidersFromGains(INER, KP, KI, kf);
  SetSlider(XI, s.inertiaClass);
  SetRange(s.inertiaClass);
  SetSlider(Damping, s.damping);
  SetSlider(Response, s.response);
  if (!s.recognised) {
    // Defaults replace the unrecognised gains before the box tells the operator.
    Def_Click();
    ReadingBox("Could not recoconize tuning values from the axis.\nDefaults loaded.");
  }
  return Loaded::Values;
}

void Tune::Blank(const QString& title) {
  unread_ = true;
  setWindowTitle(title);
  EnableInputs(false);
  PosGain->clear();
  Label_D->setText("Damping");
  Label_R->setText("Response");
  Label_FF->setText("Feedforward Gain");
}

void Tune::ShowUnread(const std::string& notAnswering, int node) {
  Blank(QString("Tuning Wizard (%1)").arg(Q(notAnswering)));
  // The QPointer drops the callback if the window was deleted; it reads again only while still
  // shown.
  win_.AwaitAnswer(node, [t = QPointer<Tune>(this)]() {
    if (t && t->isVisible()) t->Form_Activate();
  }, this);
}

void Tune::ComputeGains() {
  const TuneGains g = wizards::ComputeGains(INER, Damping->value(), Response->value(), FeedForward->value(),
                                            rt::Val(PosGain->text().toStdString()));
  KP = g.KP;
  KI = g.KI;
  KF = g.KF;
  PPG = g.PPG;
}

void Tune::Damping_Change() {
  ComputeGains();
  Label_D->setText(Q(DampingLabel(Damping->value())));
}

void Tune::Response_Change() {
  ComputeGains();
  Label_R->setText(Q(ResponseLabel(Response->value())));
}

void Tune::FeedForward_Change() {
  ComputeGains();
  Label_FF->setText(Q(FeedForwardLabel(FeedForward->value())));
}

void Tune::SetInertiaRange(float R) {
  const int x = InertiaClass(R);
  SetSlider(XI, x);
  SetRange(x);
}

void Tune::XI_Change() {
  SetRange(XI->value());
  // When the new maximum is at or below the value, the slider was clamped quietly, so this
  // refreshes gains and label: class 3 at 2000, back to class 0, gives 300 and "Response (47.7)".
  if (Response->maximum() <= Response->value()) Response_Change();
}

void Tune::Def_Click() {
  SetSlider(FeedForward, 80);
  SetSlider(Damping, 70);
  SetSlider(Response, 150);
  PosGain->setText(Q(rt::Format(5, "##0.000")));
  Refreshes();
  // The inertia class is taken from the default response, 150, before the final recompute.
  SetInertiaRange(float(Response->value()));
  Response_Change();
}

void Tune::Revert_Click() {
  PosGain->setText(saved_.posGain);
  SimuPL->setCheckState(saved_.simuPL ? Qt::Checked : Qt::Unchecked);
  SetSlider(Damping, saved_.damping);
  SetSlider(FeedForward, saved_.feedForward);
  // The range is set before the response so the maximum can hold the saved value.
  SetInertiaRange(float(saved_.response));
  SetSlider(Response, saved_.response);
  Refreshes();
}

void Tune::Set_Click() {
  // A second click while the writes go out; or no gains read to change.
  if (busy_ || unread_) return;
  Busy busy(busy_);
  // The tree may have moved on since the last read.
  if (!ServoAxis()) {
    setWindowTitle("Tuning Wizard (No Servo Axis)");
    EnableInputs(false);
    return;
  }
  ParamAccess& a = Access();
  a.BeginRun();
  // Single-precision text, e.g. KP 0.04398226, written in the order KP, KI, KF, PPG.
  a.ChP("KP", rt::CStrSingle(KP));
  a.ChP("KI", rt::CStrSingle(KI));
  a.ChP("KF", rt::CStrSingle(KF));
  a.ChP("PPG", rt::CStrSingle(PPG));
  // Reformatting, e.g. "7" to "7.000", fires textChanged and recomputes the gains.
  PosGain->setText(Q(rt::Format(rt::Val(PosGain->text().toStdString()), "##0.000")));
  // Any box naming unwritten parameters goes through Boxed, so its closing is not taken as a
  // return.
  Boxed([&a]() { a.WarnUnwritten(); });
}

bool TuneVisible() { return talvero::TheWindowFactory().IsVisible("Tune"); }

}  // namespace wizards
