#pragma once
// The box of the program that is open now, whichever way it is shown.
class QWidget;

namespace talvero {

// Set on a box shown over the main window without blocking it (the E-stop
// stays live); its value orders nested boxes, the newest highest. The box
// blocks the other windows all the same, as a modal one does.
inline constexpr const char* kOpenBoxProperty = "talveroOpenBox";

// The newest such box that is open, null when none is.
QWidget* OpenBox();
// The modal window that blocks the others, else the open box: what a user
// who wants the program to go on has to answer first.
QWidget* ShownBox();

}  // namespace talvero
