// The library database and the open applications.
#include <QApplication>
#include <QCoreApplication>

#include "mainwin/main_win.h"
#include "mainwin/model/tree_key.h"
#include "mainwin/model/file_menu.h"
#include "mainwin/model/tree_branches.h"
#include "mainwin/qt_sys_tree.h"
#include "mainwin/shared_services.h"
#include "mainwin/tree_branches.h"
#include "platform/jet/jet_file.h"
#include "platform/ui/prompter.h"
#include "runtime/shown_text.h"
#include "store/applic.h"
#include "store/legacy_application.h"
#include "store/library_database.h"

// Opens the library database at env_.libraryPath, or at KOVdata.KOV in the executable's folder
// when that path is empty. On failure it shows one critical message and returns false without
// changing Library or the record-set pointers.
bool MainWin::OpenLibrary() {
  std::string path = env_.libraryPath;
  if (path.empty()) path = QCoreApplication::applicationDirPath().toStdString() + "/KOVdata.KOV";
  auto lib = LibraryDatabase::Open(path);
  if (!lib) {
    talvero::ThePrompter().Critical("Cannot open the library database " + path + ":\n" + lib.error +
                                    "\n\nTalvero cannot run without it and will close.");
    return false;
  }
  // Library owns the database and its record sets. The raw pointers taken below stay valid only
  // while this Library holds them; replacing Library would leave them dangling.
  Library = std::move(*lib);
  LibraryDB = Library->LibraryDB.get();
  MotorsRS = Library->MotorsRS.get();
  ParametersRS = Library->ParametersRS.get();
  StepsRS = Library->StepsRS.get();
  ThreadsRS = Library->ThreadsRS.get();
  IORS = Library->IORS.get();
  // Complete record counts from the start.
  MotorsRS->MoveLast();
  ParametersRS->MoveLast();
  return true;
}

// Creates the Applic for a slot the first time that slot is asked for. It neither checks the range
// nor marks the slot open, so callers pass 1..kSlots and set AppOpen themselves.
Applic& MainWin::Slot(int slot) {
  if (!Apps[slot]) Apps[slot] = std::make_unique<Applic>();
  return *Apps[slot];
}

// Returns null outside 1..kSlots or when the slot is not open. An Applic object can still exist
// for a closed slot, because CloseApp only clears AppOpen.
Applic* MainWin::OpenApp(int slot) const {
  return slot >= 1 && slot <= kSlots && AppOpen[size_t(slot)] ? Apps[size_t(slot)].get() : nullptr;
}

bool MainWin::OpenAnApp(const std::string& path) {
  talvero::AppSlotViews views;
  // Slots count from 1 but views from 0, so slot s fills views[s-1]. Each open slot carries its
  // real path, which ChooseSlotForOpen compares with the requested path.
  for (int s = 1; s <= kSlots; ++s)
    views[s - 1] = {AppOpen[s], AppOpen[s] ? talvero::RealPath(Apps[s]->Path()) : std::string()};
  talvero::SlotChoice choice = talvero::ChooseSlotForOpen(path, views);
  // Full means no slot can take the file; the message is shown only when the choice carries one.
  if (choice.kind == talvero::SlotChoiceKind::Full) {
    if (choice.message) talvero::ThePrompter().Message(*choice.message);
    return false;
  }
  const int slot = choice.slot;
  // For any kind other than OpenInto, the file is not reopened; only that slot's branch is
  // selected below.
  if (choice.kind == talvero::SlotChoiceKind::OpenInto) {
    // A Jet file must be converted first. A declined or failed conversion returns false before the
    // slot is created or touched.
    if (talvero::jet::RecogniseFile(path) != talvero::jet::Kind::NotJet && !ConvertLegacyApp(path)) return false;
    Applic& app = Slot(slot);
    auto status = app.AOpen(path);
    // AppOpen follows IsOpen() rather than the status, so a failed open leaves the slot marked
    // closed.
    AppOpen[slot] = app.IsOpen();
    if (!AppOpen[slot]) {
      talvero::ThePrompter().Critical(talvero::OpenAppFailure(path, status.error));
      return false;
    }
    // Said once here; each refused edit says it again in its own words.
    if (app.ReadOnly() && !app.Database()->FolderRefusal().empty())
      talvero::ThePrompter().Info(path + " is open for viewing only: " + app.Database()->FolderRefusal() + ".");
    // The tree branch is added only after a successful open.
    AddAppBranch(slot);
  }
  const std::string key = TreeKey::Make("AP", {slot}).Format();
  Sys->Select(key);
  // Clicks whatever the tree actually selected, which is not the AP key when that key is absent.
  Sys_NodeClick(Sys->SelectedKey());
  return true;
}

namespace {

// A name of the file system as the question shows it: a control character
// in it would break or cut the sentence.
std::string FileName(const std::string& path) {
  // For example, "/data/a.kov" gives "a.kov"; a path with no slash is used whole.
  const size_t slash = path.rfind('/');
  return rt::Shown(slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace

bool MainWin::ConvertLegacyApp(const std::string& path) {
  namespace st = talvero::store;
  talvero::Prompter& ask = talvero::ThePrompter();
  // Always returns false, so each failure path can end with return cantConvert(...).
  const auto cantConvert = [&](const std::string& why) {
    ask.Critical("Can't convert application " + rt::Shown(path) + ": " + rt::Shown(why) + ". The file is left as it was.");
    return false;
  };
  // The wait cursor covers only the reading; it is restored before any dialog appears.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Opened and read once: what is kept and replaced after Yes is this file.
  auto original = st::LegacyOriginal::Open(path);
  // An open failure is carried into the same Result, so one error path below reports both kinds of
  // failure.
  auto app = original ? st::ReadLegacyApplication(*original) : talvero::dao::Result<st::LegacyApplication>::Fail(original.error);
  QApplication::restoreOverrideCursor();
  if (!app) {
    ask.Critical(talvero::OpenAppFailure(rt::Shown(path), rt::Shown(app.error)));
    return false;
  }
  const std::string kept = st::KeptOriginalName(path);
  // The refusal is checked before the question, so the user is never asked to approve a conversion
  // that cannot run.
  if (std::string why = st::ConversionRefusal(*original, kept); !why.empty()) return cantConvert(why);
  std::string text = FileName(path) + " was written by an earlier version. Talvero converts it to its own format " +
                     "and keeps the original as " + FileName(kept) + ". Convert it?";
  if (!app->damaged.empty()) text += "\n\n" + app->damaged;
  if (!app->skipped.empty()) {
    text += "\n\nLeft out of the conversion:";
    for (const std::string& line : app->skipped) text += "\n" + line;
  }
  // Any answer other than Yes declines, and OpenAnApp then stops without opening the file.
  if (ask.Message({text, "Talvero", talvero::Buttons::YesNo, talvero::Icon::Question}) != talvero::Answer::Yes)
    return false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The conversion uses the same original that was read before the question. Changed and Removed
  // report that the file moved under it meanwhile.
  const st::Conversion done = st::ConvertLegacyApplication(*app, *original, kept);
  QApplication::restoreOverrideCursor();
  switch (done.end) {
    case st::ConvertEnd::Done:
      return true;
    case st::ConvertEnd::Failed:
      return cantConvert(done.error);
    case st::ConvertEnd::Changed:
    case st::ConvertEnd::Removed: {
      std::string told = FileName(path) +
                         (done.end == st::ConvertEnd::Changed ? " changed" : " was removed") +
                         " while the question was shown; nothing was converted.";
      if (!done.error.empty()) told += " " + rt::Shown(done.error) + ".";
      ask.Critical(told);
      return false;
    }
  }
  // Reached only when done.end holds a value outside the listed cases.
  return false;
}

// Expects Apps[slot] to exist. It adds one entry for each program 1..GetMaxPgm and one for each
// axis 1..GetMaxAxis, whatever their names.
void MainWin::AddAppBranch(int slot) {
  const Applic& app = *Apps[slot];
  talvero::AppBranchSource src;
  src.slot = slot;
  src.text = Clean(app.Name);
  for (int p = 1; p <= Applic::GetMaxPgm(); ++p) src.programs.push_back(app.GetPgmName(int16_t(p)));
  for (int x = 1; x <= Applic::GetMaxAxis(); ++x)
    src.axes.push_back({app.GetAxisName(int16_t(x)), app.LongName(int16_t(x)), app.WhatType(int16_t(x))});
  mainwin::AddNodes(*Sys, talvero::AppBranch(src));
}

std::string MainWin::Internal_read(const std::string& name) {
  std::string v = Internal_read_string(name);
  // An empty or "MISSING" value reads as "0".
  return v.empty() || v == "MISSING" ? "0" : v;
}

std::string MainWin::Internal_read_string(const std::string& name) {
  // Only a negative CurNode names an axis, as slot -CurNode; for example, CurNode -3 reads axis 3
  // of CurApp. Any other node gives "".
  Applic* app = CurNode < 0 ? OpenApp(CurApp) : nullptr;
  if (!app) return "";
  return app->GetParam(int16_t(-CurNode), name);
}

bool MainWin::Internal_write(const std::string& name, const std::string& value) {
  Applic* app = CurNode < 0 ? OpenApp(CurApp) : nullptr;
  // False when no axis is selected, the application is not open, or PutParam fails.
  return app && app->PutParam(int16_t(-CurNode), name, value).ok();
}
