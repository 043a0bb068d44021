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

constexpr const char* kEndsRead = "talveroEndsRead";

}  // namespace

InputHold::InputHold() = default;

InputHold::~InputHold() {
  if (depth_ > 0 && qApp) qApp->removeEventFilter(this);
}

InputHold::Scope::Scope(InputHold& hold, QWidget* own) : hold_(hold) { hold_.Raise(own); }

InputHold::Scope::~Scope() { hold_.Lower(); }

void InputHold::AlwaysPass(QWidget* w) { always_.emplace_back(w); }

void InputHold::DropHeld() { held_.clear(); }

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
}

void InputHold::Lower() {
  own_.pop_back();
  if (--depth_ > 0) return;
  qApp->removeEventFilter(this);
  Replay();
}

void InputHold::Replay() {
  // In the order the user made them: a window manager that takes a press
  // for itself first may hand it on after the input that followed it.
  std::vector<Held> held = std::exchange(held_, {});
  uint64_t last = 0;
  std::vector<std::pair<uint64_t, size_t>> order;
  for (size_t i = 0; i < held.size(); ++i) {
    if (held[i].event->isInputEvent()) last = static_cast<QInputEvent*>(held[i].event.get())->timestamp();
    order.emplace_back(last, i);
  }
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // Queued, so each is handled from the event loop once the hold is down,
  // by what the window is then: a control hidden or greyed meanwhile takes
  // nothing.
  for (const auto& [time, i] : order) {
    Held& h = held[i];
    QObject* target = h.target.data();
    if (!target) continue;
    QMetaObject::invokeMethod(
        qApp,
        [target = h.target, event = std::shared_ptr<QEvent>(std::move(h.event))]() {
          if (!target) return;
          if (target->isWidgetType()) {
            auto* w = static_cast<QWidget*>(target.data());
            if (event->type() == QEvent::Close) {
              w->close();
              return;
            }
            if (!w->isVisible() || !w->isEnabled()) return;
          }
          QCoreApplication::sendEvent(target.data(), event.get());
        },
        Qt::QueuedConnection);
  }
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
  if (target->isWidgetType()) return PassesWidget(static_cast<QWidget*>(target));
  // A shortcut goes to its action: it passes with a widget of the action's.
  if (auto* action = qobject_cast<QAction*>(target)) {
    for (QObject* o : action->associatedObjects())
      if (o->isWidgetType() && static_cast<QWidget*>(o)->isVisible() && PassesWidget(static_cast<QWidget*>(o)))
        return true;
    return false;
  }
  // The window system's windows hand input on to their widgets, decided there.
  return target->isWindowType();
}

bool InputHold::eventFilter(QObject* watched, QEvent* e) {
  if (depth_ == 0) return false;
  if (ClosedGreyed(watched, e)) return true;
  const Kind kind = KindOf(e);
  if (kind == Kind::None) return false;
  if (kind == Kind::Close && !(watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()))
    return false;
  if (Passes(watched)) return false;
  held_.push_back({watched, std::unique_ptr<QEvent>(e->clone())});
  if (kind == Kind::Close) e->ignore();
  else e->accept();
  if (kind != Kind::Follow) {
    ++movesSinceRaise_;
    if (OnHeld) OnHeld();
  }
  return true;
}

}  // namespace mainwin
