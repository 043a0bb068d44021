/*
 * Finds the box a user must answer first: the active modal widget, or else the visible top-level
 * widget whose open-box property holds the highest order value.
 */
#include "platform/ui/qt/shown_box.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>

namespace talvero {

QWidget* OpenBox() {
  QWidget* newest = nullptr;
  qulonglong highest = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    const QVariant order = w->property(kOpenBoxProperty);
    if (!order.isValid() || !w->isVisible() || order.toULongLong() < highest) continue;
    highest = order.toULongLong();
    newest = w;
  }
  return newest;
}

QWidget* ShownBox() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return OpenBox();
}

}  // namespace talvero
