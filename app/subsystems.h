#pragma once
// Every subsystem installed into the main window's hooks, as the program has them.
class MainWin;
namespace talvero {
class QtPrompter;
}

namespace app {

void InstallSubsystems(MainWin& win);
// The real boxes over the window: they open over it when no window of the
// program is active, and leave its E-stop live.
void InstallBoxes(talvero::QtPrompter& prompter, MainWin& win);

}  // namespace app
