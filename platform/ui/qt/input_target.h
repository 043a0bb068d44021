#pragma once
// Where an input event is aimed, for the filters that let some input through
// and keep the rest (a read's hold, a box's shield).
#include <functional>

class QObject;
class QWidget;

namespace talvero {

// Whether input to the target passes, given which widgets take it: a widget
// by itself, a shortcut with a shown widget of its action's (or its owner),
// and the window system's windows, which hand input on to their widgets.
bool InputPasses(QObject* target, const std::function<bool(const QWidget*)>& widgetPasses);

}  // namespace talvero
