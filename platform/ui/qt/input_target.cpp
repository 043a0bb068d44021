/*
 * Decides whether input aimed at a QObject passes by asking widgetPasses about the widget behind
 * it: the widget itself, any visible widget of a QAction, or a QShortcut's parent widget. Other
 * window objects pass; anything else is refused.
 */
#include "platform/ui/qt/input_target.h"

#include <QAction>
#include <QShortcut>
#include <QWidget>

namespace talvero {

bool InputPasses(QObject* target, const std::function<bool(const QWidget*)>& widgetPasses) {
  if (target->isWidgetType()) return widgetPasses(static_cast<QWidget*>(target));
  if (auto* action = qobject_cast<QAction*>(target)) {
    for (QObject* o : action->associatedObjects())
      if (o->isWidgetType() && static_cast<QWidget*>(o)->isVisible() && widgetPasses(static_cast<QWidget*>(o)))
        return true;
    return false;
  }
  if (auto* shortcut = qobject_cast<QShortcut*>(target)) {
    const auto* owner = qobject_cast<QWidget*>(shortcut->parent());
    return owner && widgetPasses(owner);
  }
  return target->isWindowType();
}

}  // namespace talvero
