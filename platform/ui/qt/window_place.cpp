/*
 * Geometry helpers that place top-level windows wholly on a screen's available area and clear of
 * one rectangle. KeepWithin and KeepOff work on plain frame rectangles; the window functions turn
 * a widget into its frame rectangle with FrameMargins, pick a screen, and pass the result to
 * PlaceWindow. PlaceWindow does the final move, and any shrink, of every window here.
 */
#include "platform/ui/qt/window_place.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <climits>

namespace talvero {

// The frame is first cut to the area's size, so the clamp bounds below can never cross.
QRect KeepWithin(const QRect& frame, const QRect& area) {
  QRect r = frame;
  r.setWidth(std::min(r.width(), area.width()));
  r.setHeight(std::min(r.height(), area.height()));
  // QRect::right() is left + width - 1, hence the +1. A 500 px frame at x 525 in an area 0..1023
  // gets a highest left of 1023 + 1 - 500 = 524.
  r.moveLeft(std::clamp(r.left(), area.left(), area.right() + 1 - r.width()));
  r.moveTop(std::clamp(r.top(), area.top(), area.bottom() + 1 - r.height()));
  return r;
}

// Tries each of the four shortest moves past one edge of avoid and keeps the one with the least
// Manhattan distance. For a frame at x 610 over a button at 600..629, moving right by 20 wins over
// moving down by 40.
QRect KeepOff(const QRect& frame, const QRect& avoid, const QRect& area) {
  if (!frame.intersects(avoid)) return frame;
  // Past one of its edges: the area keeps each axis apart, so a move along
  // both clears it only where one of the two alone does.
  const QPoint moves[] = {{avoid.left() - 1 - frame.right(), 0}, {avoid.right() + 1 - frame.left(), 0},
                          {0, avoid.top() - 1 - frame.bottom()}, {0, avoid.bottom() + 1 - frame.top()}};
  QRect best = frame;
  int bestDistance = -1;
  for (const QPoint& m : moves) {
    const QRect r = KeepWithin(frame.translated(m), area);
    // A move the area clamped back onto avoid, or that had to shrink the frame, is rejected. If
    // every move is rejected, the frame is returned as it is.
    if (r.intersects(avoid) || r.size() != frame.size()) continue;
    const int distance = (r.topLeft() - frame.topLeft()).manhattanLength();
    if (bestDistance < 0 || distance < bestDistance) {
      bestDistance = distance;
      best = r;
    }
  }
  return best;
}

namespace {

// A point on no screen goes to the nearest screen. dx and dy are zero on the axes where the point
// lies within that screen's span.
QScreen* ScreenAt(QPoint p) {
  if (QScreen* s = QGuiApplication::screenAt(p)) return s;
  QScreen* best = QGuiApplication::primaryScreen();
  int bestDistance = INT_MAX;
  for (QScreen* s : QGuiApplication::screens()) {
    const QRect g = s->geometry();
    const int dx = std::max({g.left() - p.x(), 0, p.x() - g.right()});
    const int dy = std::max({g.top() - p.y(), 0, p.y() - g.bottom()});
    if (dx + dy < bestDistance) {
      bestDistance = dx + dy;
      best = s;
    }
  }
  return best;
}

// The window manager's frame round a window. Before the first showing it is
// not known yet: another decorated window of the program tells what it will
// be, or else a frame as thick as common title bars and borders.
QMargins FrameMargins(const QWidget& w) {
  auto margins = [](const QWidget& x) {
    const QRect f = x.frameGeometry(), g = x.geometry();
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
  };
  auto known = [](const QMargins& m) { return !m.isNull(); };
  // Null margins count as unknown, as on a window not yet mapped by the window manager.
  if (w.isVisible() && known(margins(w))) return margins(w);
  if (w.windowFlags().testFlag(Qt::FramelessWindowHint) || w.windowType() == Qt::ToolTip) return {};
  const QWidget* other = w.parentWidget() ? w.parentWidget()->window() : nullptr;
  if (!other || !other->isVisible()) other = QApplication::activeWindow();
  if (other && other != &w && other->isVisible() && known(margins(*other))) return margins(*other);
  return {8, 40, 8, 8};
}

QScreen* ScreenOf(const QWidget& w) {
  const QWidget* parent = w.parentWidget() ? w.parentWidget()->window() : nullptr;
  if (parent && parent->isVisible()) return ScreenAt(parent->frameGeometry().center());
  return QGuiApplication::primaryScreen();
}

// Integer halves; a frame larger than the area gets a top-left before the area's, which
// PlaceWindow later clamps.
QPoint CentredTopLeft(const QSize& frame, const QRect& area) {
  return {area.left() + (area.width() - frame.width()) / 2, area.top() + (area.height() - frame.height()) / 2};
}

}  // namespace

void PlaceWindow(QWidget& window, QPoint frameTopLeft) {
  QScreen* screen = ScreenAt(frameTopLeft);
  if (!screen) {
    window.move(frameTopLeft);
    return;
  }
  const QMargins m = FrameMargins(window);
  // Sizes below the minimum are raised before the frame is kept within the screen, and again after
  // it is shrunk back, so the client size never drops below minimumSize.
  const QSize inner = window.size().expandedTo(window.minimumSize());
  const QRect frame(frameTopLeft, inner.grownBy(m));
  const QRect kept = KeepWithin(frame, screen->availableGeometry());
  const QSize fitted = kept.size().shrunkBy(m).expandedTo(window.minimumSize());
  if (fitted != window.size()) window.resize(fitted);
  window.move(kept.topLeft());
}

void CentreOnScreen(QWidget& window) {
  QScreen* screen = ScreenOf(window);
  if (!screen) return;
  const QSize frame = window.size().grownBy(FrameMargins(window));
  PlaceWindow(window, CentredTopLeft(frame, screen->availableGeometry()));
}

void CentreOver(QWidget& window, const QWidget& over) {
  const QSize frame = window.size().grownBy(FrameMargins(window));
  const QRect target = over.frameGeometry();
  QScreen* screen = ScreenAt(target.center());
  if (!screen) return;
  // Centred over the other window, moved onto that window's screen.
  QRect r(CentredTopLeft(frame, target), frame);
  // PlaceWindow picks its screen by the top-left alone, so the centred frame is clamped here
  // first.
  r = KeepWithin(r, screen->availableGeometry());
  PlaceWindow(window, r.topLeft());
}

void KeepWindowOff(QWidget& window, const QRect& avoid) {
  // For a top-level widget, pos() is its frame's top-left, which matches what PlaceWindow is
  // given.
  const QRect frame(window.pos(), window.size().grownBy(FrameMargins(window)));
  QScreen* screen = ScreenAt(frame.center());
  if (!screen) return;
  const QRect kept = KeepOff(frame, avoid, screen->availableGeometry());
  if (kept != frame) PlaceWindow(window, kept.topLeft());
}

}  // namespace talvero
