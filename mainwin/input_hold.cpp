#include "mainwin/input_hold.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QVariant>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "platform/ui/qt/input_target.h"
#include "platform/ui/qt/shown_box.h"

namespace mainwin {

namespace {

enum class Kind { None, Move, Follow, Close };

// A move starts something; what follows a press or key (its release, a drag)
// is held only to keep the order.
Kind KindOf(const QEvent* e) {
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
      return Kind::Move;
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
      return Kind::Follow;
    case QEvent::MouseMove:
      return static_cast<const QMouseEvent*>(e)->buttons() != Qt::NoButton ? Kind::Follow : Kind::None;
    case QEvent::Close:
      // Only the window system's: a window that closes itself is no input.
      return e->spontaneous() ? Kind::Close : Kind::None;
    default:
      return Kind::None;
  }
}

// A held event that starts something, not the release or drag of one.
bool IsMove(const QEvent* e) { return KindOf(e) != Kind::Follow; }

constexpr const char* kEndsRead = "talveroEndsRead";

}  // namespace

// A menu or a box runs its own loop, and the user made the rest of the held
// input without seeing it.
class InputHold::OpenWatch : public QObject {
 public:
  bool opened = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::Show || !watched->isWidgetType()) return false;
    const auto* w = static_cast<QWidget*>(watched);
    if (w->isWindow() && (w->windowType() == Qt::Popup || w->isModal() || w->property(talvero::kOpenBoxProperty).isValid()))
      opened = true;
    return false;
  }
};

InputHold::InputHold() = default;

InputHold::~InputHold() {
  if (depth_ > 0 && qApp) qApp->removeEventFilter(this);
  if (opened_ && qApp) qApp->removeEventFilter(opened_.get());
}

InputHold::Scope::Scope(InputHold& hold, QWidget* own) : hold_(hold) { hold_.Raise(own); }

InputHold::Scope::~Scope() { hold_.Lower(); }

void InputHold::AlwaysPass(QWidget* w) { always_.emplace_back(w); }

void InputHold::DropHeld() {
  held_.clear();
  // What was still to be handed on came before the E-stop too.
  replay_.clear();
  EndReplay();
}

bool InputHold::MoveWaiting() const {
  return handing_ && std::any_of(replay_.begin(), replay_.end(),
                                 [](const Held& h) { return IsMove(h.event.get()); });
}

void InputHold::Interrupt() {
  if (depth_ > 0) interrupted_ = true;
}

void InputHold::EndsRead(QWidget* control) { control->setProperty(kEndsRead, true); }

void InputHold::Grey(QWidget* window) { greyed_.emplace_back(window); }

void InputHold::Ungrey(QWidget* window) {
  std::erase_if(greyed_, [&](const QPointer<QWidget>& w) { return !w || w == window; });
}

bool InputHold::ClosedGreyed(QObject* watched, QEvent* e) {
  if (greyed_.empty() || !watched->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(watched);
  const bool esc = e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape;
  const bool cancel = e->type() == QEvent::MouseButtonRelease && w->property(kEndsRead).toBool();
  if (!esc && !cancel) return false;
  for (const QPointer<QWidget>& g : greyed_) {
    if (!g || g->window() != w->window()) continue;
    // The window takes no input while greyed; closing it ends its read.
    g->window()->close();
    return true;
  }
  return false;
}

void InputHold::Raise(QWidget* own) {
  own_.emplace_back(own);
  if (depth_++ > 0) return;
  movesSinceRaise_ = 0;
  interrupted_ = false;
  shownBefore_.clear();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) shownBefore_.emplace_back(w);
  qApp->installEventFilter(this);
  // Input still to be handed on was made before this hold: it holds it, as a
  // move made under it. What the replayed event's own handler raises is not
  // ended by input the user made after that event.
  if (handing_ || replay_.empty()) return;
  bool move = false;
  for (Held& h : replay_) {
    move = move || IsMove(h.event.get());
    held_.push_back(std::move(h));
  }
  replay_.clear();
  EndReplay();
  if (!move) return;
  ++movesSinceRaise_;
  if (OnHeld) OnHeld();
}

void InputHold::Lower() {
  own_.pop_back();
  if (--depth_ > 0) return;
  qApp->removeEventFilter(this);
  Replay();
}

void InputHold::Replay() {
  if (held_.empty()) return;
  if (!opened_) {
    opened_ = std::make_unique<OpenWatch>();
    qApp->installEventFilter(opened_.get());
  }
  for (Held& h : held_) replay_.push_back(std::move(h));
  held_.clear();
  // In the order the user made them: a window manager that takes a press
  // for itself first may hand it on after the input that followed it.
  std::stable_sort(replay_.begin(), replay_.end(), [](const Held& a, const Held& b) { return a.time < b.time; });
  PostStep();
}

void InputHold::PostStep() {
  if (stepPosted_ || replay_.empty()) return;
  stepPosted_ = true;
  QMetaObject::invokeMethod(this, [this]() { Step(); }, Qt::QueuedConnection);
}

void InputHold::Step() {
  stepPosted_ = false;
  // Inside the loop of an event being handled: the rest waits for it.
  if (handing_) return;
  while (!replay_.empty()) {
    if (opened_ && opened_->opened) {
      replay_.clear();
      break;
    }
    Held h = std::move(replay_.front());
    replay_.pop_front();
    QObject* target = h.target.data();
    if (!target) continue;
    handing_ = true;
    if (target->isWidgetType()) {
      // By what the window is now: a control hidden or greyed meanwhile
      // takes nothing.
      auto* w = static_cast<QWidget*>(target);
      if (h.event->type() == QEvent::Close) w->close();
      else if (w->isVisible() && w->isEnabled()) QCoreApplication::sendEvent(w, h.event.get());
    } else {
      QCoreApplication::sendEvent(target, h.event.get());
    }
    handing_ = false;
  }
  EndReplay();
}

void InputHold::EndReplay() {
  if (!replay_.empty() || !opened_) return;
  if (qApp) qApp->removeEventFilter(opened_.get());
  opened_.reset();
}

bool InputHold::PassesWidget(const QWidget* w) const {
  for (const QPointer<QWidget>& a : always_)
    if (a && (a == w || a->isAncestorOf(w))) return true;
  const QWidget* top = w->window();
  for (const QPointer<QWidget>& o : own_)
    if (o && o->window() == top) return true;
  // A window that opened during the hold (a box the read shows) takes input.
  return std::none_of(shownBefore_.begin(), shownBefore_.end(),
                      [&](const QPointer<QWidget>& s) { return s == top; });
}

bool InputHold::Passes(QObject* target) const {
  return talvero::InputPasses(target, [this](const QWidget* w) { return PassesWidget(w); });
}

bool InputHold::eventFilter(QObject* watched, QEvent* e) {
  if (depth_ == 0) return false;
  if (ClosedGreyed(watched, e)) return true;
  const Kind kind = KindOf(e);
  if (kind == Kind::None) return false;
  if (kind == Kind::Close && !(watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()))
    return false;
  if (Passes(watched)) return false;
  if (e->isInputEvent()) lastTime_ = static_cast<QInputEvent*>(e)->timestamp();
  held_.push_back({watched, std::unique_ptr<QEvent>(e->clone()), lastTime_});
  if (kind == Kind::Close) e->ignore();
  else e->accept();
  if (kind != Kind::Follow) {
    ++movesSinceRaise_;
    if (OnHeld) OnHeld();
  }
  return true;
}

}  // namespace mainwin
