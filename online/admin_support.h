#pragma once
// What the drive menu, the configuration dialog and the terminal share: the
// drive a command acts on and the two kinds of box they show.
#include <cstddef>
#include <optional>
#include <string>

#include "online/model/drive_text.h"

class MainWin;

namespace online {

// Room for a name or a serial number in a request packet: all but its command byte.
constexpr size_t kMaxDriveTextBytes = 254;

// The selected node when it is a drive found on the line, else nullopt.
std::optional<int> DriveOnLine(const MainWin& win);

// A drive known silent is told at once, before the user is asked anything,
// and sent nothing: true then. title: the box's.
bool ToldSilent(const MainWin& win, int node, const std::string& title = "Talvero");

// OK only, no icon.
void Inform(const std::string& text, const std::string& title = "Talvero");
// OK and Cancel, question icon, Cancel preselected; true only on OK.
bool ConfirmOk(const std::string& text);

// The two confirmations before the drive at node is initialised; true when
// both got OK.
bool ConfirmInitialise(int node);

// Tells the user why typed text cannot go to a drive ("the drive name ...");
// true when it can.
bool AcceptDriveText(const DriveText& text, const std::string& what, size_t maxBytes);

}  // namespace online
