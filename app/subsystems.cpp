/*
 * Wires the main window to the program's subsystems and message boxes. InstallSubsystems has each
 * subsystem attach itself to the window's hooks in a fixed order. InstallBoxes points the prompter
 * at the window and its E-stop button.
 */
#include "app/subsystems.h"

#include <QToolButton>

#include "editing/editor.h"
#include "mainwin/main_win.h"
#include "online/adi.h"
#include "online/drive_menu.h"
#include "online/memory_and_firmware.h"
#include "online/online_panel.h"
#include "platform/ui/qt/qt_prompter.h"
#include "reports/install.h"
#include "scope/install.h"
#include "wizards/install.h"

namespace app {

void InstallSubsystems(MainWin& win) {
  // Each subsystem fills the window's hooks before it loads.
  online::InstallDriveMenu(win);
  online::InstallTerminal(win);
  scope::Install(win);
  wizards::Install(win);
  editing::Install(win);
  online::InstallMemoryAndFirmware(win);
  new OnlinePanel(win);  // owned by the window
  reports::Install(win);
}

void InstallBoxes(talvero::QtPrompter& prompter, MainWin& win) {
  // The window is the parent a box falls back to when no window of the program is active.
  prompter.SetFallbackParent(&win);
  prompter.KeepLive(win.BrakeAll);
}

}  // namespace app
