#pragma once
// What the silent-drive bench's cases share: the event loop run with a 10 ms
// probe that measures how long it ran no event, and the user's clicks made as
// the window system makes them: events posted to the application, from the
// bench's thread or any other, never a handler called.
#include <QObject>
#include <QPoint>
#include <functional>
#include <string>
#include <vector>

class MainWin;
class QWidget;

namespace silentbench {

// The steady clock, as the program and the simulator's log read it.
double NowMs();

struct Stalls {
  double longest = 0, median = 0;
};

// Runs the event loop for ms with the 10 ms probe; the gaps between probes.
// `each` runs at every probe; true from it ends the run early.
Stalls RunFor(int ms, const std::function<bool()>& each = {});

// A point of a widget where the user clicks.
struct Spot {
  QWidget* widget = nullptr;
  QPoint at, global;
};
Spot Centre(QWidget* w);
// A tree node's row (its viewport's point), scrolled into view.
Spot TreeNode(MainWin& win, const std::string& key);
// Posts a left button's press and release there, stamped with the time as
// the window system stamps its input. Safe from any thread.
void PostClick(const Spot& spot);
// A tree node clicked, and the loop run until the window selected it (3 s at most).
void Click(MainWin& win, const std::string& key);

// What a label showed each time it was painted, as the user saw it.
class PaintLog : public QObject {
 public:
  struct Painted {
    double ms;
    std::string text;
  };
  explicit PaintLog(QWidget* label);
  ~PaintLog() override;
  // The first paint at or after fromMs whose text passes `is`; -1 when none.
  double First(double fromMs, const std::function<bool(const std::string&)>& is) const;
  const std::vector<Painted>& Paints() const { return paints_; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QWidget* label_;
  std::vector<Painted> paints_;
};

}  // namespace silentbench
