/*
 * Gives the silent-drive bench an event loop that measures its own stalls, mouse clicks delivered
 * through the event queue, and a record of a label's repaints. RunFor drives the loop; TreeNode
 * and Centre find where to click; PostClick queues the click; Click combines the two and waits for
 * the selection. PaintLog times a label's repaints against NowMs.
 */
#include "bench/silent_drive/bench_loop.h"

#include <QCoreApplication>
#include <QLabel>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <vector>

#include "mainwin/main_win.h"
#include "mainwin/qt_sys_tree.h"

namespace silentbench {

double NowMs() {
  using namespace std::chrono;
  // Counts whole microseconds and divides by 1000, so the result keeps fractions of a millisecond.
  return double(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count()) / 1000;
}

Stalls RunFor(int ms, const std::function<bool()>& each) {
  std::vector<double> gaps;
  // The first gap runs from here, so time spent starting the loop counts as a stall.
  double last = NowMs();
  QEventLoop loop;
  QTimer probe;
  probe.setInterval(10);
  QObject::connect(&probe, &QTimer::timeout, [&]() {
    const double now = NowMs();
    gaps.push_back(now - last);
    last = now;
    if (each && each()) loop.quit();
  });
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  probe.start();
  loop.exec();
  Stalls s;
  // With no probe fired (a run under 10 ms, or `each` never reached), both figures stay 0.
  if (gaps.empty()) return s;
  std::sort(gaps.begin(), gaps.end());
  s.longest = gaps.back();
  // For an even count this takes the upper of the two middle gaps: 4 gaps give index 2.
  s.median = gaps[gaps.size() / 2];
  return s;
}

Spot Centre(QWidget* w) { return {w, w->rect().center(), w->mapToGlobal(w->rect().center())}; }

Spot TreeNode(MainWin& win, const std::string& key) {
  // Scrolls the row into view first, so its rectangle's centre is a point on the viewport.
  win.Sys->EnsureVisible(key);
  for (QTreeWidgetItem* i : win.Sys->findItems("*", Qt::MatchWildcard | Qt::MatchRecursive))
    if (QtSysTree::KeyOf(i) == key) {
      QWidget* view = win.Sys->viewport();
      const QPoint at = win.Sys->visualItemRect(i).center();
      return {view, at, view->mapToGlobal(at)};
    }
  // A key with no row gives a Spot with no widget, which PostClick ignores.
  return {};
}

void PostClick(const Spot& spot) {
  if (!spot.widget) return;
  const auto stamp = [](QMouseEvent* e) {
    e->setTimestamp(ulong(NowMs()));
    return e;
  };
  QCoreApplication::postEvent(spot.widget, stamp(new QMouseEvent(QEvent::MouseButtonPress, spot.at, spot.global,
                                                                 Qt::LeftButton, Qt::LeftButton, Qt::NoModifier)));
  // The release event holds no buttons down, so its button state is NoButton.
  QCoreApplication::postEvent(spot.widget, stamp(new QMouseEvent(QEvent::MouseButtonRelease, spot.at, spot.global,
                                                                 Qt::LeftButton, Qt::NoButton, Qt::NoModifier)));
}

void Click(MainWin& win, const std::string& key) {
  PostClick(TreeNode(win, key));
  RunFor(3000, [&] { return win.SelKey == key; });
}

PaintLog::PaintLog(QWidget* label) : label_(label) { label_->installEventFilter(this); }

PaintLog::~PaintLog() { label_->removeEventFilter(this); }

bool PaintLog::eventFilter(QObject* o, QEvent* e) {
  if (o == label_ && e->type() == QEvent::Paint)
    if (auto* l = qobject_cast<QLabel*>(label_)) paints_.push_back({NowMs(), l->text().toStdString()});
  // Always returns false, so the label still paints.
  return false;
}

double PaintLog::First(double fromMs, const std::function<bool(const std::string&)>& is) const {
  for (const Painted& p : paints_)
    if (p.ms >= fromMs && is(p.text)) return p.ms;
  return -1;
}

}  // namespace silentbench
