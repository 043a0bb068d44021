/*
 * Helpers shared by the dialogs that act on a drive. DriveOnLine gives the current node only when
 * an axis of a drive found on the line is selected, and no application. ToldSilent ends a command
 * early, with a box, for a drive already known to be silent. Inform and ConfirmOk wrap
 * ThePrompter's message box with fixed buttons and icon. ConfirmInitialise and AcceptDriveText
 * build on them.
 */
#include "online/admin_support.h"

#include "mainwin/drive_read.h"
#include "mainwin/main_win.h"
#include "platform/ui/prompter.h"

namespace online {

std::optional<int> DriveOnLine(const MainWin& win) {
  const int node = win.CurNode;
  // An application selection or a node with no drive table gives nullopt, even when CurNode holds
  // a number.
  if (!win.AxisSelected || win.AppSelected || !win.NodeTables.HasDrive(node)) return std::nullopt;
  return node;
}

bool ToldSilent(const MainWin& win, int node, const std::string& title) {
  // Only a drive already marked silent is told about; otherwise the caller goes on and sends its
  // request.
  if (!win.Answers.Silent(node)) return false;
  Inform(mainwin::DriveRead::NotAnswering(node) + ".", title);
  return true;
}

void Inform(const std::string& text, const std::string& title) {
  talvero::ThePrompter().Message({text, title, talvero::Buttons::Ok, talvero::Icon::None, 0});
}

bool ConfirmOk(const std::string& text) {
  return talvero::ThePrompter().Message(
             {text, "Talvero", talvero::Buttons::OkCancel, talvero::Icon::Question, 1}) ==
         talvero::Answer::Ok;
}

bool ConfirmInitialise(int node) {
  const std::string n = "node " + std::to_string(node);
  // && short-circuits, so the second, stronger warning is shown only after OK on the first. Cancel
  // on either returns false.
  return ConfirmOk("Are you really sure you want to initialize " + n + " ?") &&
         ConfirmOk("ALL programs, parameters and events of " + n + " will be lost...there is NO UNDO!   Continue ?");
}

bool AcceptDriveText(const DriveText& text, const std::string& what, size_t maxBytes) {
  switch (text.problem) {
    case DriveTextProblem::None: return true;
    case DriveTextProblem::Character:
      Inform("The " + what + " holds a character that a drive cannot store. Nothing was sent.");
      return false;
    case DriveTextProblem::TooLong:
      Inform("The " + what + " is too long: a drive takes at most " + std::to_string(maxBytes) +
             " characters. Nothing was sent.");
      return false;
  }
  // Reached only if problem holds a value outside the three cases above; the text is then refused.
  return false;
}

}  // namespace online
