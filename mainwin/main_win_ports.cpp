// The port menu, the tree rebuild and the drive search.
#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QLabel>
#include <QToolButton>

#include "mainwin/main_win.h"
#include "mainwin/edit_list_box.h"
#include "mainwin/model/tree_key.h"
#include "mainwin/stat_strip.h"
#include "mainwin/pop.h"
#include "mainwin/qt_sys_tree.h"
#include "mainwin/splash.h"
#include "mainwin/tree_branches.h"
#include "platform/clock/clock.h"
#include "platform/ui/prompter.h"

// Every port item is hidden and disabled first, so only ports that answer this probe show. Items
// are zero-based and ports one-based: index 2 probes port 3 and, on success, shows the "use COM3"
// item.
void MainWin::PortProbe() {
  for (QAction* a : COM_) {
    a->setEnabled(false);
    a->setVisible(false);
  }
  // All old reasons are cleared first, so a port that answers now keeps no reason from an earlier
  // probe.
  probeFailures_.fill("");
  for (int i : mainwin::ProbeRange(Settings())) {
    if (Line().ProbePort(i + 1)) {
      COM_[i]->setEnabled(true);
      COM_[i]->setVisible(true);
    } else {
      // A failed port's reason is kept at the item's own index for later display.
      probeFailures_[size_t(i)] = Line().ProbeFailure();
    }
  }
}

// A negative index means off-line. Otherwise the chosen port number is saved to the settings
// before it is opened.
void MainWin::COM__Click(int index) {
  if (index < 0) {
    COM_OL_Click();
    return;
  }
  const int port = index + 1;
  UserMoved();
  Settings().save("Setup", "COM", std::to_string(port));
  // Only the eight built items are known. Index 9 would ask for port 10, which is never opened and
  // is refused with "There is no such port."
  bool known = index < int(COM_.size());
  if (known) Line().OpenPort(port);
  // The checks and openPort_ are cleared before the outcome is known, so a failed open leaves no
  // port marked as in use.
  for (QAction* a : COM_) a->setChecked(false);
  openPort_ = 0;
  // Success is judged by the line handle being above zero, not by any return value from OpenPort.
  if (known && Line().theHandle() > 0) {
    openPort_ = port;
    COM_[index]->setChecked(true);
    COM_OL->setChecked(false);
    ShowLineState();
    RefreshTree();
    return;
  }
  std::string text = "Couldn't open COM" + std::to_string(port) + ". Please select another.";
  std::string reason = known ? Line().OpenFailure() : "There is no such port.";
  if (!reason.empty()) text += "\n\n" + reason;
  talvero::ThePrompter().Message({text, "Error!", talvero::Buttons::Ok, talvero::Icon::None, 0});
  // A failure ends off-line, and that saves "0" over the port number saved above.
  COM_OL_Click();
}

// Off-line mode clears the port, saves "0" and marks only the off-line item. RefreshTree then runs
// its drive search only if the line handle is still above zero.
void MainWin::COM_OL_Click() {
  UserMoved();
  openPort_ = 0;
  Settings().save("Setup", "COM", "0");
  Line().OpenPort(0);
  Line().ClosePort();  // off-line lets go of the port, so others may use it
  for (QAction* a : COM_) a->setChecked(false);
  COM_OL->setChecked(true);
  ShowLineState();
  RefreshTree();
}

// The first status panel shows the splash's version text, with "Off-line  |  " in front when no
// port is open.
void MainWin::ShowLineState() {
  const QString version = splash_->Info->text();
  Mon1[0]->setText(" " + (openPort_ > 0 ? version : "Off-line  |  " + version) + " ");
}

// This acts once for each time lineGonePending_ is set. While an operation runs, it checks again
// every 100 ms, and the flag is cleared only when the message is about to be decided.
void MainWin::LineGone() {
  if (!lineGonePending_) return;
  // A long operation ends at its next request with its own message first.
  if (RunningOperation()) {
    QTimer::singleShot(100, this, [this]() { LineGone(); });
    return;
  }
  lineGonePending_ = false;
  if (!Link.LineGone()) return;  // the port was chosen again meanwhile
  // With no open port, the message names COM1.
  const std::string port = "COM" + std::to_string(openPort_ > 0 ? openPort_ : 1);
  const std::string device = Link.LostDevice().empty() ? "" : " (" + Link.LostDevice() + ")";
  talvero::ThePrompter().Message({port + device +
                                      " is gone: the device was removed or switched off. Off-line mode selected.",
                                  "Error!", talvero::Buttons::Ok, talvero::Icon::Exclamation, 0});
  COM_OL_Click();
}

namespace {

// The progress window as the search sees it; the search also stops, as at
// Stop or Control-C, when the program is asked to end.
class SearchUntilEnd : public mainwin::SearchProgress {
 public:
  // Stop counts as clicked when the progress window reports a click or the main window has an end
  // request.
  SearchUntilEnd(POP& pop, const MainWin& w) : pop_(pop), w_(w) {}
  void StatOn(const std::string& caption) override { pop_.StatOn(caption); }
  void Stat(const std::string& text) override { pop_.Stat(text); }
  bool Clicked() override { return pop_.Clicked() || w_.EndRequested(); }

 private:
  POP& pop_;
  const MainWin& w_;
};

// Draws each drive's branch as soon as it is found.
class TreeSearchSink {
 public:
  TreeSearchSink(MainWin& w) : w_(w) {}
  // Called with each found node. The branch is drawn under key "#node" and events are processed,
  // so it shows while the search goes on.
  void operator()(int node) {
    w_.BrakeAll->show();
    mainwin::AddDriveBranch(*w_.Sys, node, w_.NodeTables.at(node).driveText, w_.Line());
    w_.Sys->EnsureVisible(TreeKey::Make("#", {node}).Format());
    talvero::TheClock().ProcessEvents();
  }

 private:
  MainWin& w_;
};

}  // namespace

// TreeRefreshing makes a nested call return at once. The event processing below could otherwise
// start a second rebuild inside this one.
void MainWin::RefreshTree() {
  if (TreeRefreshing) return;
  TreeRefreshing = true;
  SelKey.clear();
  Sys->Clear();
  ClearDriveViews();
  mainwin::AddRoots(*Sys);
  AppsRootNode = TreeKey::AppsRoot().Format();
  talvero::TheClock().ProcessEvents();
  // Drive texts are cleared so that a drive missing from this search keeps no text from the last
  // one.
  for (talvero::DriveEntry& e : NodeTables.nodes) e.driveText.clear();
  BrakeAll->hide();
  // The search runs only with no end request, with drives to check for, and with a line handle
  // above zero.
  if (!EndRequested() && Line().CheckForNodalDrives() && Line().theHandle() > 0) {
    SearchUntilEnd progress(*pop_, *this);
    progress.StatOn("Searching for Drives...");
    talvero::TheClock().ProcessEvents();
    std::vector<int> damaged;
    mainwin::SearchNodes(Line(), progress, NodeTables, TreeSearchSink(*this), &damaged);
    // A drive that answered only with damage is not dropped without a word.
    if (!damaged.empty() && !EndRequested())
      talvero::ThePrompter().Message({mainwin::DamagedNodesText(damaged), "Talvero", talvero::Buttons::Ok,
                                      talvero::Icon::Exclamation, 0});
  }
  AxisSelected = false;
  // Open application slots 1 to kSlots are added after the drives, each made visible.
  for (int s = 1; s <= kSlots; ++s) {
    if (!AppOpen[s]) continue;
    AddAppBranch(s);
    Sys->EnsureVisible(TreeKey::Make("AP", {s}).Format());
  }
  pop_->StatOff();
  TreeRefreshing = false;
}

// Every selection flag is reset to false and both markers to -1, so no view keeps state from the
// old tree.
void MainWin::ClearDriveViews() {
  // The drives are searched anew: nothing of the old line stays on screen.
  Answers.Forget();
  drivesBack_.clear();
  waiting_.clear();
  AxisSelected = AppSelected = ProgramNodeSelected = false;
  ActiveProgramShown = ProgramViewShown = ParameterViewShown = EventViewShown = false;
  AxisStatusNode = -1;
  StepMarkerRow = -1;
  ViewKey.clear();
  LastNode.clear();
  EditList->Clear();
  StatStrip->Clear();
  StatStrip->hide();
  EditList->show();
  for (QToolButton* b : DriveButtons()) b->hide();
  Mon1[1]->clear();
  Mon1[2]->clear();
}

void MainWin::RefreshAxisLibrary(int node) { mainwin::RelistDriveLibrary(*Sys, node, Line()); }

// The wait cursor is set and events are processed so the cursor shows before the rebuild. The
// system root is then clicked so that the views match the new tree.
void MainWin::SpRef_Click() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  talvero::TheClock().ProcessEvents();
  RefreshTree();
  Sys->Select(TreeKey::SystemRoot().Format());
  Sys_NodeClick(Sys->SelectedKey());
  QApplication::restoreOverrideCursor();
}
