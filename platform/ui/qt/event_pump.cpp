#include "platform/ui/qt/event_pump.h"

#include <QCoreApplication>

#include "platform/clock/clock.h"

namespace talvero {

void InstallWindowEventPump() {
  TheSystemClock().SetEventPump([]() {
    QCoreApplication::processEvents();
    // A menu or window that the first pass opened is painted by events it
    // posts itself: without a second pass it would wait for the next try.
    QCoreApplication::processEvents();
  });
}

}  // namespace talvero
