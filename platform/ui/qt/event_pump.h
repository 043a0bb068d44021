#pragma once
// The clock's event pump for the program's windows: what runs between two
// tries of a request, and whenever a long operation lets events in.

namespace talvero {

// Installs it on the system clock.
void InstallWindowEventPump();

}  // namespace talvero
