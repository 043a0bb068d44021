// Programs between an application and a drive's active program or library,
// and the drive's program store commands.
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QProgressBar>
#include <QTime>

#include "editing/copy_run.h"
#include "editing/editor.h"
#include "editing/model/drive_library.h"
#include "editing/model/link_program_source.h"
#include "editing/model/program_settings.h"
#include "editing/model/transfer_rules.h"
#include "editing/transfers.h"
#include "link/failure_watch.h"
#include "mainwin/main_win.h"
#include "mainwin/model/drive_question.h"
#include "mainwin/model/tree_key.h"
#include "mainwin/model/units_list.h"
#include "mainwin/qt_sys_tree.h"
#include "platform/clock/clock.h"
#include "platform/dao/database.h"
#include "platform/ui/prompter.h"
#include "runtime/counted.h"
#include "runtime/cstr.h"
#include "runtime/text.h"
#include "store/applic.h"
#include "store/program.h"

namespace editing {

namespace {

using talvero::ThePrompter;

// Plain messages and yes/no confirmations go through the shared prompter.
void Say(const std::string& text) { ThePrompter().Plain(text); }
bool Ask(const std::string& text) { return ThePrompter().Confirm(text); }

std::string Node(int node) { return "Node " + std::to_string(node); }

std::string StoppedAt(int line, const std::string& name) {
  return "the copy stopped at line " + std::to_string(line) + " of " + name + ".";
}

// Tree keys for an application's program list and for one of its programs; the slot is stored
// negated.
std::string ProgramsKey(int appSlot) { return TreeKey::Make("PR", {-appSlot}).Format(); }
std::string ProgramKey(int appSlot, int pgm) { return TreeKey::Make("PR", {-appSlot, pgm}).Format(); }

// A program's steps and settings written into the application in one
// transaction, adding the program first when it is new. A write that fails
// leaves nothing of it: the new program is taken out again. The program
// number, or -1 when nothing was stored.
struct AppWrite {
  int pgm = -1;
  bool added = false;
};
// The store stops at the first failing status; with no database, or when AddPgm refuses, pgm -1
// comes back without a transaction.
AppWrite WriteToApp(Applic& app, const std::string& name, Program& pgm, const std::string& description,
                    float ratio, const std::string& units) {
  talvero::dao::Database* db = app.Database();
  if (!db) return {};
  AppWrite w;
  if (app.Pexist(name)) {
    w.pgm = app.CurrentPgm;
  } else {
    app.AddPgm(name);  // says why when it refuses
    // AddPgm signals refusal by leaving CurrentPgm negative.
    if (app.CurrentPgm < 0) return {};
    w.pgm = app.CurrentPgm;
    w.added = true;
  }
  const auto p = int16_t(w.pgm);
  talvero::dao::Status s;
  {
    talvero::dao::Transaction tx(*db);
    s = tx.Started();
    for (int line = 0; s.ok() && line <= Program::GetMaxLines(); ++line) s = app.UpdatePgmStep(p, line, pgm.Encode(line));
    if (s.ok()) s = app.UpdateSettings(p, description, rt::CStrSingle(ratio), units);
    if (s.ok()) s = tx.Commit();
  }
  if (s.ok()) return w;
  // A program that already existed is not deleted.
  if (w.added) app.DelPgm(p);
  Say(name + " was not stored: " + s.error);
  return {};
}

}  // namespace

// Description given to programs copied from a drive: the node followed, in parentheses, by the
// current time in the locale's short date-time format.
std::string DriveProgramDescription(int node) {
  const talvero::LocalDateTime t = talvero::TheClock().Now();
  const QDateTime dt(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
  return Node(node) + " (" + QLocale().toString(dt, QLocale::ShortFormat).toStdString() + ")";
}

// Returns true, after pausing the run and telling the user, when the node is running a program or
// its status could not be read; a failed status read gets the same running message.
bool Transfers::RefuseWhileRunning(CopyRun& run, int node) {
  FailureWatch watch(win_.Link);
  const uint16_t status = win_.Link.Status(node);
  if (!watch.Failed() && !ISP::IsRunning(status)) return false;
  run.Pause();
  Say("The program on node " + std::to_string(node) + " is running: stop it first.");
  return true;
}

// Sends every used line of pgm into the given buffer, with the progress bar following the line;
// returns the first line after which the link reported failure, or -1 when all lines went.
int Transfers::SendProgram(Program& pgm, int node, const std::string& buffer) {
  FailureWatch watch(win_.Link);
  for (int line = 0; line <= Program::GetMaxLines(); ++line) {
    win_.Prog->setValue(line);
    if (pgm.Get_Op(line) < 0) continue;  // the buffer was cleared first
    win_.Link.SetPgmLine(node, buffer, uint8_t(line), pgm.Encode(line));
    if (watch.Failed()) return line;
  }
  return -1;
}

// Adds the program under the application's programs node in the tree and scrolls it into view.
void Transfers::AddProgramNode(int appSlot, int pgm, Applic& app) {
  const std::string key = ProgramKey(appSlot, pgm);
  win_.Sys->Add(ProgramsKey(appSlot), key, app.GetPgmName(int16_t(pgm)), "doc");
  win_.Sys->EnsureVisible(key);
}

void Transfers::PR_Copy_Array_Click(const talvero::CopyTarget& target) {
  if (target.kind != talvero::TargetKind::DriveActiveProgram &&
      target.kind != talvero::TargetKind::DriveProgramLibrary)
    return;
  // With the application selected rather than one of its programs, every program goes to the
  // library.
  if (!win_.ProgramNodeSelected) AllProgramsToLibrary(target.node);
  else ProgramToDrive(target);
}

// Copies the shown program, with the window's ratio and units, either to the active program
// (buffer "" after ClearEB, refused while a program runs) or into the library (buffer " " after
// ClearTEB, under the drive library form of the tree name).
void Transfers::ProgramToDrive(const talvero::CopyTarget& target) {
  const int node = target.node;
  const std::string pgmName = win_.Sys->Text(win_.SelKey);
  const std::string ratio = rt::CStrSingle(win_.Transmission);
  const int units = talvero::FindUU(win_.UnitsName);
  Program& shown = Ed().ShownProgram();
  ISP& link = win_.Link;

  if (target.kind == talvero::TargetKind::DriveActiveProgram) {
    CopyRun run(win_, node);
    if (!run) return;
    if (RefuseWhileRunning(run, node)) return;
    FailureWatch watch(link);
    link.ClearEB(node);
    if (watch.Failed()) return NotAnswered(node, pgmName + " was not copied.");
    if (int line = SendProgram(shown, node, ""); line >= 0) return NotAnswered(node, StoppedAt(line, pgmName));
    // The settings go with an empty library name for the active program.
    if (!talvero::WriteProgramSettings(link, node, "", ratio, units, talvero::UntilFailure(link)))
      NotAnswered(node, "the settings of " + pgmName + " were not stored.");
    return;
  }

  const talvero::LibraryName name = talvero::DriveLibraryName(pgmName);
  if (!name.valid) return Say("Rename the program: drive library names must be alphanumeric.");
  // An over-long name is only warned about; Sent gives the shortened name actually stored.
  if (name.tooLong)
    Say("Drive library names cannot exceed 8 characters: name (" + name.name + ") will be truncated !");
  const std::string sent = name.Sent();
  CopyRun run(win_, node);
  if (!run) return;
  const auto names = talvero::ReadLibraryNames(link, node);
  if (!names) return NotAnswered(node, pgmName + " was not copied.");
  // Replacing a library program of the same name needs the user's confirmation through the run.
  if (talvero::HasLibraryName(*names, sent)) {
    if (!run.Confirm(talvero::AboutDrive(win_.GetDriveNameByNode(node), node, "Replace " + sent + "?"))) return;
  }
  FailureWatch watch(link);
  link.ClearTEB(node);
  if (watch.Failed()) return NotAnswered(node, pgmName + " was not copied.");
  if (int line = SendProgram(shown, node, " "); line >= 0) return NotAnswered(node, StoppedAt(line, pgmName));
  if (!talvero::WriteProgramSettings(link, node, sent, ratio, units, talvero::UntilFailure(link)))
    return NotAnswered(node, pgmName + " was not stored in the library.");
  win_.RefreshAxisLibrary(node);
}

// Every name is checked before the drive is touched: one invalid name stops everything, and two
// names that shorten to the same stored name are refused together.
void Transfers::AllProgramsToLibrary(int node) {
  Applic* app = Ed().SelectedApp();
  if (!app) return;
  struct Item {
    int16_t slot;
    talvero::LibraryName name;
  };
  std::vector<Item> items;
  for (int16_t p = 1; p <= Applic::GetMaxPgm(); ++p) {
    const std::string text = app->GetPgmName(p);
    if (rt::Trim(text).empty()) continue;
    Item item{p, talvero::DriveLibraryName(text)};
    if (!item.name.valid) return Say("Rename library program(s): drive library names must be alphanumeric.");
    if (item.name.tooLong)
      Say("Drive library names cannot exceed 8 characters: name (" + item.name.name + ") will be truncated !");
    items.push_back(item);
  }
  // Two programs cut to the same 8 characters would overwrite each other.
  for (size_t i = 0; i < items.size(); ++i)
    for (size_t j = i + 1; j < items.size(); ++j)
      if (items[i].name.Sent() == items[j].name.Sent())
        return Say("Rename library program(s): " + items[i].name.name + " and " + items[j].name.name +
                   " would both be stored as " + items[i].name.Sent() + ".");

  CopyRun run(win_, node);
  if (!run) return;
  ISP& link = win_.Link;
  const auto names = talvero::ReadLibraryNames(link, node);
  if (!names) return NotAnswered(node, "no program was copied.");
  // One confirmation covers every clash: the loop stops at the first name already in the library.
  for (const Item& item : items) {
    if (!talvero::HasLibraryName(*names, item.name.Sent())) continue;
    if (!run.Confirm(talvero::AboutDrive(win_.GetDriveNameByNode(node), node,
                                         "Overwrite drive library programs having the same name ?")))
      return;
    break;
  }
  // One work program is refilled for each stored program, so the shown program stays as the list
  // shows it.
  Program work(win_.StepsRS, &Ed().Display());
  size_t copied = 0;
  // For each program the loop yields and honours a stop, clears with ClearTEB, rebuilds the steps
  // from the application, sends them and writes that program's ratio and units; the first failure
  // is told and ends the copy.
  for (const Item& item : items) {
    run.Yield();
    if (run.StopRequested()) break;
    FailureWatch watch(link);
    link.ClearTEB(node);
    if (watch.Failed()) {
      NotAnswered(node, item.name.name + " was not copied.");
      break;
    }
    for (int line = 0; line <= Program::GetMaxLines(); ++line) {
      // Every line is emptied first, so nothing of the previous program remains where this one has
      // no step.
      work.MakeEmpty(line);
      const std::string text = app->GetPgmStep(item.slot, line);
      if (!text.empty()) work.Decode(line, text);
    }
    if (int line = SendProgram(work, node, " "); line >= 0) {
      NotAnswered(node, StoppedAt(line, item.name.name));
      break;
    }
    if (!talvero::WriteProgramSettings(link, node, item.name.Sent(), rt::CStrSingle(app->GetTrans(item.slot)),
                                       talvero::FindUU(app->GetUnits(item.slot)), talvero::UntilFailure(link))) {
      NotAnswered(node, item.name.name + " was not stored in the library.");
      break;
    }
    ++copied;
  }
  // A stop reports how far the copy got, e.g. "after 2 of 5 programs".
  if (run.StopRequested())
    Say("The copy was stopped after " + std::to_string(copied) + " of " +
        rt::Counted(int64_t(items.size()), "program", "programs") + ".");
  win_.RefreshAxisLibrary(node);
}

// Copies every program of the current node's library into the application in slot target.app,
// skipping kSaveProgramName. Each program is loaded with LoadTEB, its properties and lines are
// read, and the result is stored with WriteToApp.
void Transfers::PL_Copy_Array_Click(const talvero::CopyTarget& target) {
  Applic* app = AppInSlot(target.app);
  if (!app || target.kind != talvero::TargetKind::Application) return;
  const int node = win_.CurNode;
  CopyRun run(win_, node);
  if (!run) return;
  ISP& link = win_.Link;
  const auto names = talvero::ReadLibraryNames(link, node);
  if (!names) return NotAnswered(node, "the library could not be read.");
  // As in the library copy, one confirmation covers all names the application already has.
  for (const std::string& name : *names) {
    if (name == talvero::kSaveProgramName || !app->Pexist(name)) continue;
    if (!run.Confirm("Overwrite application programs having the same name ?")) return;
    break;
  }
  // A work program of its own: the shown one and its settings stay as the list shows them.
  Program work(win_.StepsRS, &Ed().Display());
  size_t copied = 0, total = 0;
  // total counts the programs that will be copied, for the stop message.
  for (const std::string& name : *names) total += name != talvero::kSaveProgramName;
  for (const std::string& name : *names) {
    if (name == talvero::kSaveProgramName) continue;
    run.Yield();
    if (run.StopRequested()) break;
    for (int line = 0; line <= Program::GetMaxLines(); ++line) work.MakeEmpty(line);
    const talvero::RequestStep ask = talvero::UntilFailure(link);
    std::optional<talvero::ProgramProps> props;
    // props stays empty when the load or the property read fails, and that ends the whole copy.
    if (ask([&] { link.LoadTEB(node, name); }))
      props = talvero::ReadProgramProps(link, node, name, int(talvero::UnitsList.size()), ask);
    if (!props) return NotAnswered(node, name + " was not copied.");
    talvero::LinkProgramSource source(link, node, name);
    const talvero::ProgramReadResult read = talvero::ReadDriveProgram(
        source, [&work](int line, const std::string& text) { work.Decode(line, text); },
        [&run](int line) { run.Progress(line); });
    // An incomplete read names the line it stopped at; nothing of that program is stored.
    if (!read.complete) return NotAnswered(node, StoppedAt(read.failedLine, name));
    const AppWrite w = WriteToApp(*app, name, work, DriveProgramDescription(node), props->ratio,
                                  talvero::UnitsName(props->units));
    // WriteToApp has already explained a refusal or a failed store, except when the application
    // has no database.
    if (w.pgm < 0) return;
    // Only newly added programs get a tree node; overwritten ones already have one.
    if (w.added) AddProgramNode(target.app, w.pgm, *app);
    ++copied;
  }
  if (run.StopRequested())
    Say("The copy was stopped after " + std::to_string(copied) + " of " +
        rt::Counted(int64_t(total), "program", "programs") + ".");
}

// Creates an empty library program named NEW with ratio 1 and system-rev units, refusing while one
// of that name exists, then puts its tree node into label editing so the user names it.
void Transfers::PL_New_Click() {
  const int node = win_.CurNode;
  {
    CopyRun run(win_, node);
    if (!run) return;
    ISP& link = win_.Link;
    const auto names = talvero::ReadLibraryNames(link, node);
    if (!names) return NotAnswered(node, "no program was created.");
    if (talvero::HasLibraryName(*names, "NEW")) {
      run.Pause();
      return Say("Rename or Delete 'NEW' before trying to create a new program.");
    }
    const talvero::RequestStep ask = talvero::UntilFailure(link);
    if (!ask([&] { link.ClearTEB(node); }) ||
        !talvero::WriteProgramSettings(link, node, "NEW", "1", talvero::FindUU("system-rev"), ask))
      return NotAnswered(node, "no program was created.");
    win_.RefreshAxisLibrary(node);
  }
  // The block above ends the CopyRun before the tree is searched for the refreshed NEW node.
  for (const std::string& key : win_.Sys->Children(TreeKey::Make("PL", {node}).Format())) {
    if (win_.Sys->Text(key) != "NEW") continue;
    win_.Sys->Select(key);
    win_.Sys->StartLabelEdit(key);
    break;
  }
}

// Makes the selected library program the active one: LoadEB, then ForceSave only if the load was
// answered; either failing is told once.
void Transfers::LE_Activate_Click() {
  const int node = win_.CurNode;
  const std::string name = win_.Sys->Text(win_.SelKey);
  CopyRun run(win_, node);
  if (!run) return;
  if (RefuseWhileRunning(run, node)) return;
  FailureWatch watch(win_.Link);
  win_.Link.LoadEB(node, name);
  if (!watch.Failed()) win_.Link.ForceSave(node);
  if (watch.Failed()) NotAnswered(node, name + " was not made the active program.");
}

// Stores the program shown in the view into an application under name, with the window's
// description, ratio and units; an existing name needs confirmation.
void Transfers::ShownProgramToApp(int appSlot, const std::string& name) {
  Applic* app = AppInSlot(appSlot);
  if (!app) return;
  // A program the view could not read is not written over a stored one.
  if (!win_.ProgramViewShown) return Say("The program could not be read from the drive; nothing was copied.");
  if (app->Pexist(name) && !Ask("Really overwrite application program named " + name + "?")) return;
  CopyRun run(win_, win_.CurNode);
  if (!run) return;
  const AppWrite w =
      WriteToApp(*app, name, Ed().ShownProgram(), win_.PgmDescription, win_.Transmission, win_.UnitsName);
  if (w.added) AddProgramNode(appSlot, w.pgm, *app);
}

void Transfers::LE_Copy_Array_Click(const talvero::CopyTarget& target) {
  if (target.kind == talvero::TargetKind::Application)
    ShownProgramToApp(target.app, win_.Sys->Text(win_.SelKey));
}

void Transfers::PP_Copy_Array_Click(const talvero::CopyTarget& target) {
  // The active program is stored as "Node N Active".
  if (target.kind == talvero::TargetKind::Application)
    ShownProgramToApp(target.app, Node(win_.CurNode) + " Active");
}

// Deletes the selected library program directly over the link, without a CopyRun; its tree node
// goes only when the drive reports success, and the selected node is clicked again either way.
void Transfers::LE_Delete_Click() {
  const int node = win_.CurNode;
  const std::string key = win_.SelKey;
  const std::string name = win_.Sys->Text(key);
  if (!Ask("Really delete " + name + "?")) return;
  if (win_.Link.DeletePgm(node, name)) win_.Sys->Remove(key);
  else ThePrompter().Message({"Couldn't delete: " + name, "Talvero", talvero::Buttons::OkCancel, talvero::Icon::Critical});
  win_.Sys_NodeClick(win_.Sys->SelectedKey());
}

// Clears the active program and saves the empty result under kSaveProgramName; the view is read
// again after the CopyRun ends, also when the clear failed.
void Transfers::PP_Clear_Click() {
  const int node = win_.CurNode;
  if (!Ask("Really clear this program ?")) return;
  {
    CopyRun run(win_, node);
    if (!run) return;
    if (RefuseWhileRunning(run, node)) return;
    FailureWatch watch(win_.Link);
    win_.Link.ClearEB(node);
    if (!watch.Failed()) win_.Link.SaveEB(node, talvero::kSaveProgramName);
    if (watch.Failed()) NotAnswered(node, "the program was not cleared.");
  }
  Ed().EditPgm();
}

// Unlike the copies into the library, a name over 8 characters is refused here rather than
// shortened, and name.name is what is checked and saved.
void Transfers::PP_Store_Click() {
  const int node = win_.CurNode;
  const auto typed = ThePrompter().Input("Name to save program as:", "Save Active Program...", "");
  if (!typed || typed->empty()) return;
  const talvero::LibraryName name = talvero::DriveLibraryName(*typed);
  // A name that reduces to nothing is dropped silently.
  if (name.name.empty()) return;
  if (!name.valid) return Say("Invalid name: Use alphanumeric characters only.");
  if (name.tooLong) return Say("Name cannot exceed 8 characters.");
  CopyRun run(win_, node);
  if (!run) return;
  const auto names = talvero::ReadLibraryNames(win_.Link, node);
  if (!names) return NotAnswered(node, "the program was not stored.");
  if (talvero::HasLibraryName(*names, name.name)) {
    if (!run.Confirm(talvero::AboutDrive(win_.GetDriveNameByNode(node), node, "Replace " + name.name + "?"))) return;
  }
  FailureWatch watch(win_.Link);
  win_.Link.SaveEB(node, name.name);
  if (watch.Failed()) return NotAnswered(node, "the program was not stored.");
  win_.RefreshAxisLibrary(node);
}

// Adds a program to the selected application, then selects and opens its new tree node.
void Transfers::PR_New_Click() {
  if (!win_.AppSelected) return;
  const int slot = win_.CurApp;
  Applic* app = AppInSlot(slot);
  if (!app) return;
  const auto typed = ThePrompter().Input("Name of new program:", "New Program...", "");
  if (!typed || typed->empty()) return;
  app->AddPgm(*typed);  // says why when it refuses
  // A negative CurrentPgm marks the refusal.
  if (app->CurrentPgm < 0) return;
  AddProgramNode(slot, app->CurrentPgm, *app);
  const std::string key = ProgramKey(slot, app->CurrentPgm);
  win_.Sys->Select(key);
  win_.Sys_NodeClick(key);
}

// Deletes the selected program from the application, then its tree node, and clicks the node the
// tree selects next; a failed delete shows its error and leaves the tree alone.
void Transfers::PR_Delete_Click() {
  const int slot = win_.CurApp;
  const int pgm = win_.CurPgm;
  Applic* app = AppInSlot(slot);
  if (!app || !win_.ProgramNodeSelected) return;
  if (!Ask("Really delete program " + app->GetPgmName(int16_t(pgm)) + "?")) return;
  if (auto s = app->DelPgm(int16_t(pgm)); !s) return Say(s.error);
  win_.Sys->Remove(ProgramKey(slot, pgm));
  win_.Sys_NodeClick(win_.Sys->SelectedKey());
}

// Shows the settings dialog for the shown program, first pointing CurApplic at the selected
// application when asked; when the dialog returns true, the selected node is clicked again with
// SelKey cleared.
void Transfers::ShowSettings(bool setApplication) {
  if (setApplication) win_.CurApplic = AppInSlot(win_.CurApp);
  if (!Ed().ShowSettings()) return;
  win_.SelKey = "";
  win_.Sys_NodeClick(win_.Sys->SelectedKey());
}

// The application's program uses the selected application; library and active programs keep
// CurApplic as it is.
void Transfers::PR_Prop_Click() { ShowSettings(true); }
void Transfers::LE_EditProp_Click() { ShowSettings(false); }
void Transfers::PP_EditProp_Click() { ShowSettings(false); }

}  // namespace editing
