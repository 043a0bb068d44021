#pragma once
// Nothing the user does runs inside a read. While a hold is up (a drive read,
// the status tick, a tree click's view), window events still run, so the
// window repaints, but a click, key, wheel, menu choice or close aimed
// anywhere but the read's own window is not handled there: it is held, the
// holder is told (the read ends after the try on the line), and once the
// outermost hold is down the held input is handed on again in its order,
// from the event loop, as if it had come after the read. Each event is handed
// on only once the one before it is handled: none runs inside a menu or box
// another opened, and once a menu or box has opened the rest is dropped, as
// the user made it without seeing that menu or box.
// Input to the read's own window, to a window that opened during the hold
// (a box the read shows) and to the controls that always take input (the
// E-stop) passes.
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QEvent;
class QWidget;

namespace mainwin {

class InputHold : public QObject {
 public:
  InputHold();
  ~InputHold() override;

  // Raises the hold for its lifetime; `own` (may be null) is the read's own
  // window, whose input passes.
  class Scope {
   public:
    Scope(InputHold& hold, QWidget* own = nullptr);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    InputHold& hold_;
  };

  bool Active() const { return depth_ > 0; }
  // A move held earlier still waits to be handed on, after the event being
  // handled now: a read that event starts goes no further than its first try.
  bool MoveWaiting() const;
  // A move was held since the outermost hold went up: whatever the handler
  // under it still meant to read is moot.
  bool MovedSinceRaise() const { return depth_ > 0 && movesSinceRaise_ > 0; }
  // The E-stop ran under the hold: every read under it is over, those that
  // begin after it too.
  void Interrupt();
  bool InterruptedSinceRaise() const { return depth_ > 0 && interrupted_; }
  // Told each time a move is held: a press, key, wheel, shortcut or close.
  std::function<void()> OnHeld;
  // The input held so far is dropped: the E-stop came after it.
  void DropHeld();
  // A control that takes input even while the hold is up.
  void AlwaysPass(QWidget* w);
  // A read's own window greyed while a try is pending: Esc, or a click on a
  // control marked as ending the read (its Cancel), closes it all the same.
  void Grey(QWidget* window);
  void Ungrey(QWidget* window);
  static void EndsRead(QWidget* control);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Raise(QWidget* own);
  void Lower();
  bool Passes(QObject* target) const;
  bool PassesWidget(const QWidget* w) const;
  void Replay();
  void PostStep();
  void Step();
  void EndReplay();

  int depth_ = 0;
  uint64_t movesSinceRaise_ = 0;
  bool interrupted_ = false;
  std::vector<QPointer<QWidget>> own_;
  // Top-level windows shown when the outermost hold went up: any other one
  // (a box the read shows) takes input.
  std::vector<QPointer<QWidget>> shownBefore_;
  std::vector<QPointer<QWidget>> always_;
  std::vector<QPointer<QWidget>> greyed_;
  // Esc or the Cancel of a greyed window: true when it was closed.
  bool ClosedGreyed(QObject* watched, QEvent* e);
  struct Held {
    QPointer<QObject> target;
    std::unique_ptr<QEvent> event;
    uint64_t time;  // when the user made it: an input event's own timestamp
  };
  std::vector<Held> held_;
  uint64_t lastTime_ = 0;
  // What is still to be handed on, oldest first.
  std::deque<Held> replay_;
  bool stepPosted_ = false;
  bool handing_ = false;  // an event of the replay is being handled
  // Sees a menu or box open while the replay runs.
  class OpenWatch;
  std::unique_ptr<OpenWatch> opened_;
};

}  // namespace mainwin
