/*
 * Backs the events view with the window: LinkEventDrive sends each event request to one node over
 * the window's link, all of them inside a single DriveRead that the first request or write
 * creates, and ListEventView turns row operations into edits of the window's list with the "on" or
 * "off" step picture. Writes name what they send before asking, so a failed read can say what may
 * not have arrived.
 */
#include "editing/event_view.h"

#include "mainwin/edit_list_box.h"
#include "mainwin/main_win.h"

namespace editing {

bool LinkEventDrive::Ask(const std::function<void()>& request) {
  // Made at the first request: an editor's dialog runs before any.
  if (!read_) read_.emplace(win_, node_);
  return read_->Ask(request);
}

void LinkEventDrive::Sending(const std::string& what) {
  // A write is never ended unsaid: the read tells what may not have reached.
  if (!read_) read_.emplace(win_, node_);
  read_->Sending(what);
}

std::string LinkEventDrive::GetThread(int event) {
  // Stays empty when the request goes unanswered; the caller sees that through Failed.
  std::string text;
  Ask([&] { text = win_.Link.GetThread(node_, uint8_t(event)); });
  return text;
}

uint16_t LinkEventDrive::GetThreadStat() {
  uint16_t mask = 0;
  Ask([&] { mask = uint16_t(win_.Link.GetThreadStat(node_)); });
  return mask;
}

bool LinkEventDrive::SetThread(int event, const std::string& text) {
  bool ok = false;
  Sending("Event " + std::to_string(event));
  Ask([&] { ok = win_.Link.SetThread(node_, event, text); });
  return ok;
}

bool LinkEventDrive::Exec(const std::string& command) {
  bool ok = false;
  // "UTE,3": event 3 switched on.
  const std::string on = command.substr(0, 4);
  // UTE, and UTD, commands are named by event, so "UTD,7" is reported as "Event 7 off"; any other
  // command is named as itself.
  Sending(on == "UTE," || on == "UTD," ? "Event " + command.substr(4) + (on == "UTE," ? " on" : " off") : command);
  Ask([&] { ok = win_.Link.Exec(node_, command); });
  return ok;
}

void ListEventView::SetBusy(bool busy) { win_.MousePointer(busy ? 11 : 0); }
void ListEventView::Clear() { win_.EditList->Clear(); }
void ListEventView::SetTabWidth(int column, int width) { win_.EditList->SetTabWidth(column, width); }
void ListEventView::AddRow(const std::string& text, bool on) {
  win_.EditList->AddItem(text, win_.StepImages.Picture(on ? "on" : "off"));
}
void ListEventView::SetRowText(int row, const std::string& text) { win_.EditList->SetList(row, text); }
void ListEventView::SetRowPicture(int row, bool on) {
  win_.EditList->SetListPicture(row, win_.StepImages.Picture(on ? "on" : "off"));
}

}  // namespace editing
