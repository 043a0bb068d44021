// Programs between an application and a drive, and the drive's program
// store commands, against simulated drives and an application file.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>

#include "editing/ed_set.h"
#include "editing/tests/transfers_fixture.h"
#include "mainwin/model/units_list.h"
#include "sim/fault_plan.h"

namespace {

using editing_test::TransfersTest;
using talvero::Answer;
using talvero::TargetKind;
using talvero::sim::Buffer;
using talvero::sim::Family;
using talvero::sim::FaultKind;
using talvero::sim::FaultRule;

// Fixture helpers shared by the transfer cases: one sets up a drive and a three-step application
// program and selects that program's node; the other reads back which lines a copy wrote.
class ProgramTransfersTest : public TransfersTest {
 protected:
  // Drive 1 and an application whose program 1 is named name, with steps on
  // lines 0, 7 and 255, ratio 2.5 and units "inch"; its node clicked.
  talvero::sim::SimDrive& DriveAndProgram(const std::string& name) {
    auto& d = AddDrive(1, Family::RHO, "KV110c", "Feed");
    // EXPECT rather than ASSERT here, because gtest's ASSERT macros return from the enclosing
    // function and can only be used in functions returning void, while this one returns the drive.
    EXPECT_TRUE(StartOnLine());
    OpenApp([&](Applic& app) {
      ASSERT_TRUE(app.AddPgm(name));
      ASSERT_TRUE(app.UpdatePgmStep(1, 0, "V 5"));
      ASSERT_TRUE(app.UpdatePgmStep(1, 7, "MA 7"));
      ASSERT_TRUE(app.UpdatePgmStep(1, 255, "END"));
      ASSERT_TRUE(app.UpdateSettings(1, "Jogging", "2.5", "inch"));
    });
    // Copies act on the selected tree node, so program 1 of application 1 must be clicked before
    // any CopyTo.
    Click(PR(1, 1));
    return d;
  }
  // The line numbers of the program line writes, in order.
  std::vector<int> LinesWritten(const std::string& command) {
    std::vector<int> lines;
    for (const std::string& r : Sent(1, command)) lines.push_back(uint8_t(r[1]));
    return lines;
  }
};

TEST_F(ProgramTransfersTest, ToTheActiveProgramSendsOnlyStepsInLineOrderAndTheSettings) {
  auto& d = DriveAndProgram("jog");
  d.Programs().SetLine(Buffer::Active, 3, "MA 99");  // cleared first
  int highest = 0;
  // Keeps the peak progress value, since the bar is back at 0 by the time CopyTo returns.
  QObject::connect(win->Prog, &QProgressBar::valueChanged, [&](int v) { highest = std::max(highest, v); });
  CopyTo("PR_Copy", To(TargetKind::DriveActiveProgram, 0, 0, 1));

  const auto& active = d.Programs().Get(Buffer::Active);
  EXPECT_EQ(active.lines[0], "V 5");
  EXPECT_EQ(active.lines[3], "");
  EXPECT_EQ(active.lines[7], "MA 7");
  EXPECT_EQ(active.lines[255], "END");
  // Only the three non-empty steps are written, lowest line first; empty lines are left to the
  // clearing step.
  EXPECT_EQ(LinesWritten("E"), (std::vector<int>{0, 7, 255}));
  EXPECT_EQ(d.Value("TR").value_or(""), "2.5");
  // Units travel as the numeric code FindUU gives for the name, not as the name itself.
  EXPECT_EQ(d.Value("UU").value_or(""), std::to_string(talvero::FindUU("inch")));
  EXPECT_EQ(Sent(1, "PS$$SAVE$$").size(), 1u);
  EXPECT_EQ(highest, 255);
  // After the copy the progress bar, the mouse pointer and the running-operation slot are all
  // reset, so a later command is not blocked.
  EXPECT_EQ(win->Prog->value(), 0);
  EXPECT_EQ(win->MousePointer(), 0);
  EXPECT_EQ(win->RunningOperation(), nullptr);
}

// Each program name is checked before any request goes to the drive: a refused name sends nothing,
// and an accepted one may be upper-cased or cut to 8 characters.
TEST_F(ProgramTransfersTest, LibraryNamesAreCheckedBeforeAnythingIsSent) {
  struct Case {
    const char* program;
    const char* message;  // "" = none
    const char* stored;   // "" = nothing sent
  };
  const Case cases[] = {
      {"pick-up", "Rename the program: drive library names must be alphanumeric.", ""},
      {"jog 2", "", "JOG 2"},
      {"abcdefghij", "Drive library names cannot exceed 8 characters: name (ABCDEFGHIJ) will be truncated !",
       "ABCDEFGH"},
  };
  auto& d = AddDrive(1, Family::RHO, "KV110c", "Feed");
  ASSERT_TRUE(StartOnLine());
  OpenApp([&](Applic& app) {
    // Programs 1 to 3 match cases[0] to cases[2]; the loop below relies on the same order when it
    // clicks ++pgm.
    for (int16_t p = 1; p <= 3; ++p) {
      ASSERT_TRUE(app.AddPgm(cases[p - 1].program));
      ASSERT_TRUE(app.UpdatePgmStep(p, 0, "V 5"));
      ASSERT_TRUE(app.UpdatePgmStep(p, 7, "MA 7"));
      ASSERT_TRUE(app.UpdatePgmStep(p, 255, "END"));
      ASSERT_TRUE(app.UpdateSettings(p, "", "2.5", "inch"));
    }
  });
  int pgm = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    Click(PR(1, ++pgm));
    // Clearing the log per case keeps the empty-request check and the line-write counts from
    // seeing earlier copies.
    sim.ClearLog();
    // An empty message means no box is expected; a box that is not expected fails the case.
    if (*c.message) prompter.ExpectBox({c.message}, Answer::Ok);
    CopyTo("PR_Copy", To(TargetKind::DriveProgramLibrary, 0, 0, 1));
    if (!*c.stored) {
      // A refused name such as "pick-up" must not reach the drive at all, not even a partial
      // write.
      EXPECT_TRUE(sim.Requests(1).empty());
      continue;
    }
    const auto* stored = d.Programs().Find(c.stored);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->program.lines[0], "V 5");
    EXPECT_EQ(stored->program.lines[255], "END");
    EXPECT_EQ(stored->program.ratio, "2.5");
    // Lowercase e marks writes to the library edit buffer, where uppercase E marks the active
    // program.
    EXPECT_EQ(LinesWritten("e"), (std::vector<int>{0, 7, 255}));
    // Written into the edit buffer line by line, stored once under the name.
    EXPECT_EQ(Sent(1, "Ps").size(), 1u);
    bool listed = false;
    // The stored name must also appear under the drive's library node PL1, so the tree is
    // refreshed after the store.
    for (const std::string& key : win->Sys->Children("PL1")) listed |= win->Sys->Text(key) == c.stored;
    EXPECT_TRUE(listed);
  }
}

TEST_F(ProgramTransfersTest, ALibraryProgramOfTheSameNameIsReplacedOnlyOnOk) {
  auto& d = DriveAndProgram("jog");
  d.Programs().SetLine(Buffer::Library, 0, "END");
  d.Programs().Save(Buffer::Library, "JOG");
  prompter.ExpectMessage("KV110c Feed (Node 1)\n\nReplace JOG?", Answer::Cancel);
  CopyTo("PR_Copy", To(TargetKind::DriveProgramLibrary, 0, 0, 1));
  // On Cancel nothing is written into the edit buffer, and the old JOG keeps its END line.
  EXPECT_TRUE(Sent(1, "e").empty());
  EXPECT_EQ(d.Programs().Find("JOG")->program.lines[0], "END");

  prompter.ExpectMessage("KV110c Feed (Node 1)\n\nReplace JOG?", Answer::Ok);
  CopyTo("PR_Copy", To(TargetKind::DriveProgramLibrary, 0, 0, 1));
  EXPECT_EQ(d.Programs().Find("JOG")->program.lines[0], "V 5");
  // The replace question is shown with the question icon.
  EXPECT_EQ(prompter.Boxes().back().icon, talvero::Icon::Question);
}

TEST_F(ProgramTransfersTest, ARunningOrSilentDriveKeepsItsActiveProgram) {
  auto& d = DriveAndProgram("jog");
  d.Programs().SetLine(Buffer::Active, 0, "MA 1");
  d.Programs().Save(Buffer::Library, "PARK");
  // The tree is refreshed so that the library entry LE1,0 exists to be clicked below.
  win->RefreshAxisLibrary(1);
  d.SetStatusExtraBits(talvero::sim::kRunning);
  const std::string refused = "The program on node 1 is running: stop it first.";
  prompter.ExpectMessage(refused, Answer::Ok);
  // All three ways of changing the active program on a running drive are refused with the same
  // box: copying onto it, activating a library entry, and clearing it.
  CopyTo("PR_Copy", To(TargetKind::DriveActiveProgram, 0, 0, 1));
  Click("LE1,0");
  prompter.ExpectMessage(refused, Answer::Ok);
  Command("LE_Activate");
  Click("PP1");
  sim.ClearLog();
  // Clearing asks for confirmation first, and only then meets the refusal.
  prompter.ExpectMessage("Really clear this program ?", Answer::Ok).ExpectMessage(refused, Answer::Ok);
  Command("PP_Clear");
  // No request starting with E or P may reach the running drive, so neither line writes nor
  // program-store commands go out.
  for (const std::string& r : sim.Requests(1)) EXPECT_TRUE(r[0] != 'E' && r[0] != 'P') << r;
  EXPECT_EQ(d.Programs().Get(Buffer::Active).lines[0], "MA 1");

  Click(PR(1, 1));
  d.SetStatusExtraBits(0);
  // With the running bit off but Q requests unanswered, the copy is refused with the same box as
  // for a running drive.
  sim.AddFault(FaultRule::Kind(FaultKind::Silence, 1, "Q"));
  sim.ClearLog();
  prompter.ExpectMessage(refused, Answer::Ok);
  CopyTo("PR_Copy", To(TargetKind::DriveActiveProgram, 0, 0, 1));
  EXPECT_TRUE(Sent(1, "E").empty());
  EXPECT_TRUE(Sent(1, "PC").empty());
}

TEST_F(ProgramTransfersTest, ADriveFailingPartWayStopsTheCopyAndSaysWhereAndHow) {
  // A silent drive and one whose replies all arrive damaged are told apart.
  const struct {
    FaultKind fault;
    const char* message;
  } cases[] = {
      {FaultKind::Silence, "Node 1 did not answer; the copy stopped at line 7 of jog."},
      {FaultKind::BadChecksum, "Node 1 gave no valid answer; the copy stopped at line 7 of jog."},
  };
  auto& d = DriveAndProgram("jog");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    sim.ClearFaults();
    sim.AddFault(FaultRule::Kind(c.fault, 1, "E" + std::string(1, char(7))));
    sim.ClearLog();
    prompter.ExpectMessage(c.message, Answer::Ok);
    CopyTo("PR_Copy", To(TargetKind::DriveActiveProgram, 0, 0, 1));
    EXPECT_TRUE(Sent(1, "E" + std::string(1, char(255))).empty());
    EXPECT_TRUE(Sent(1, ":!TR").empty());
    // The line written before the failure stays on the drive; the copy is not undone.
    EXPECT_EQ(d.Programs().Get(Buffer::Active).lines[0], "V 5");
    EXPECT_EQ(win->MousePointer(), 0);
    EXPECT_EQ(win->Prog->value(), 0);
  }
}

TEST_F(ProgramTransfersTest, TheSettingsStopAtTheirFirstUnansweredRequestWithTheirOwnBox) {
  const struct {
    const char* silent;  // the settings request the drive does not answer
    const char* message;
    std::function<void()> run;
    // Only the library store request Ps gets five tries beyond the link's Retries count.
    int extraTries = 0;  // the store gets more tries than the link's
  } cases[] = {
      {":!TR=", "Node 1 did not answer; the settings of jog were not stored.",
       [this] { CopyTo("PR_Copy", To(TargetKind::DriveActiveProgram, 0, 0, 1)); }},
      {":!TUU=", "Node 1 did not answer; jog was not stored in the library.",
       [this] { CopyTo("PR_Copy", To(TargetKind::DriveProgramLibrary, 0, 0, 1)); }},
      {"Ps", "Node 1 did not answer; jog was not stored in the library.",
       [this] { CopyTo("PR_Copy", To(TargetKind::DriveProgramLibrary, 0, 0, 1)); }, 5},
      {":!TTR=", "Node 1 did not answer; no program was created.",
       [this] {
         // Creating a new library program sends its own ratio request, which the silent :!TTR=
         // rule catches.
         Click("PL1");
         Command("PL_New");
       }},
  };
  DriveAndProgram("jog");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.silent);
    sim.ClearFaults();
    sim.AddFault(FaultRule::Kind(FaultKind::Silence, 1, c.silent));
    sim.ClearLog();
    prompter.ExpectMessage(c.message, Answer::Ok);
    c.run();
    // The copy keeps the link's tries, and sends nothing after them.
    const auto requests = sim.Requests(1);
    ASSERT_FALSE(requests.empty());
    // Each unanswered request is tried exactly the link's Retries times plus the case's extra.
    // With Retries at 3, for example, Ps would be sent 8 times.
    EXPECT_EQ(Sent(1, c.silent).size(), size_t(win->Link.Retries + c.extraTries));
    // rfind(prefix, 0) == 0 tests "starts with". The last request must be the silent one, so
    // nothing follows the failure.
    EXPECT_EQ(requests.back().rfind(c.silent, 0), 0u) << requests.back();
    EXPECT_EQ(win->RunningOperation(), nullptr);
  }
}

TEST_F(ProgramTransfersTest, TheTreeKeepsItsNodeWhileACopyRuns) {
  DriveAndProgram("jog");
  const std::string start = win->SelKey;
  int tries = 0;
  // pump is run while the copy is in progress. The lambda acts only on its first call: it tries to
  // move the tree to node #1 and to start a second copy.
  pump = [&] {
    if (tries++ > 0) return;
    win->Sys->Select("#1");
    win->Sys_NodeClick("#1");
    // A second copy is refused too.
    CopyTo("PR_Copy", To(TargetKind::DriveProgramLibrary, 0, 0, 1));
  };
  CopyTo("PR_Copy", To(TargetKind::DriveActiveProgram, 0, 0, 1));
  // Cleared before tries goes out of scope, because the lambda captures it by reference.
  pump = nullptr;
  EXPECT_GT(tries, 0);
  // Both the window's key and the tree's selection stay on the program node the copy started from.
  EXPECT_EQ(win->SelKey, start);
  EXPECT_EQ(win->Sys->SelectedKey(), start);
  // The nested library copy sent no e writes, while the first copy still wrote all three of its
  // lines.
  EXPECT_TRUE(Sent(1, "e").empty());
  EXPECT_EQ(LinesWritten("E"), (std::vector<int>{0, 7, 255}));
}

TEST_F(ProgramTransfersTest, AllProgramsGoToTheLibraryAfterOneCheckPass) {
  auto& d = AddDrive(1, Family::RHO, "KV110c", "Feed");
  ASSERT_TRUE(StartOnLine());
  // HOME already exists in the library, so the single overwrite question is expected.
  d.Programs().Save(Buffer::Library, "HOME");
  OpenApp([&](Applic& app) {
    ASSERT_TRUE(app.AddPgm("home"));
    ASSERT_TRUE(app.UpdatePgmStep(1, 3, "V 9"));
    ASSERT_TRUE(app.UpdateSettings(1, "", "4", "mm"));
    ASSERT_TRUE(app.AddPgm("park"));
    ASSERT_TRUE(app.UpdatePgmStep(2, 255, "END"));
    // A program with no steps is still stored, upper-cased to ZERO.
    ASSERT_TRUE(app.AddPgm("Zero"));
  });
  // The PR key with only -1 is application 1's program folder, not a single program, so every
  // program in it is copied.
  Click(TreeKey::Make("PR", {-1}).Format());
  ASSERT_FALSE(win->ProgramNodeSelected);
  prompter.ExpectMessage("KV110c Feed (Node 1)\n\nOverwrite drive library programs having the same name ?",
                         Answer::Ok);
  // With the folder selected, the active-program target is not used and every program goes to the
  // library.
  CopyTo("PR_Copy", To(TargetKind::DriveActiveProgram, 0, 0, 1));  // whatever the entry

  ASSERT_NE(d.Programs().Find("HOME"), nullptr);
  EXPECT_EQ(d.Programs().Find("HOME")->program.lines[3], "V 9");
  EXPECT_EQ(d.Programs().Find("HOME")->program.ratio, "4");
  EXPECT_EQ(d.Programs().Find("HOME")->program.units, std::to_string(talvero::FindUU("mm")));
  EXPECT_EQ(d.Programs().Find("PARK")->program.lines[255], "END");
  EXPECT_NE(d.Programs().Find("ZERO"), nullptr);
  // No active-program writes at all, and PL1 lists exactly HOME, PARK and ZERO.
  EXPECT_TRUE(Sent(1, "E").empty());
  EXPECT_EQ(win->Sys->Children("PL1").size(), 3u);
}

TEST_F(ProgramTransfersTest, TheCheckPassRefusesBadAndCollidingNames) {
  struct Case {
    std::vector<std::string> programs;
    std::vector<std::string> messages;
  };
  // Shared prefix of the truncation warning; each truncated name gets its own box.
  const std::string cut = "Drive library names cannot exceed 8 characters: name (";
  const Case cases[] = {
      {{"ok", "x-ray"}, {"Rename library program(s): drive library names must be alphanumeric."}},
      {{"longname01", "LONGNAME02"},
       {cut + "LONGNAME01) will be truncated !", cut + "LONGNAME02) will be truncated !",
        "Rename library program(s): LONGNAME01 and LONGNAME02 would both be stored as LONGNAME."}},
  };
  AddDrive(1, Family::RHO, "KV110c", "Feed");
  ASSERT_TRUE(StartOnLine());
  int slot = 0;
  for (const Case& c : cases) {
    ++slot;
    // Each case opens its own application file, Cell1.APP then Cell2.APP, as the next application
    // slot, and the slot number is the negative id in its tree key.
    const std::string path = (dir.path() + "/Cell" + QString::number(slot) + ".APP").toStdString();
    {
      Applic app;
      ASSERT_TRUE(app.Create(path));
      for (const std::string& p : c.programs) ASSERT_TRUE(app.AddPgm(p));
    }
    ASSERT_TRUE(win->OpenAnApp(path));
    Click(TreeKey::Make("PR", {-slot}).Format());
    sim.ClearLog();
    for (const std::string& m : c.messages) prompter.ExpectBox({m}, Answer::Ok);
    CopyTo("PR_Copy", To(TargetKind::DriveProgramLibrary, 0, 0, 1));
    // Even the valid "ok" is not sent, because every name is checked before the first transfer.
    EXPECT_TRUE(sim.Requests(1).empty());
  }
}

// The drive library of node 2: HOME (steps on 0 and 20, a skip between),
// "$$SAVE$$", then JOG (steps on 0..30).
class LibraryCopyTest : public ProgramTransfersTest {
 protected:
  // Builds the three library entries in one edit buffer; the order of Clear and SetLine matters
  // because each Save stores whatever the buffer holds at that moment.
  talvero::sim::SimDrive& Library() {
    auto& d = AddDrive(2, Family::RHO, "KV110c", "Arm");
    auto& store = d.Programs();
    store.SetLine(Buffer::Library, 0, "V 3");
    store.SetLine(Buffer::Library, 20, "MA 20");
    store.Get(Buffer::Library).ratio = "3";
    store.Get(Buffer::Library).units = std::to_string(talvero::FindUU("mm"));
    store.Save(Buffer::Library, "HOME");
    store.Clear(Buffer::Library);
    store.Save(Buffer::Library, "$$SAVE$$");
    for (int line = 0; line <= 30; ++line) store.SetLine(Buffer::Library, line, "MA " + std::to_string(line));
    store.Save(Buffer::Library, "JOG");
    return d;
  }
};

TEST_F(LibraryCopyTest, TheLibraryGoesIntoTheApplicationAskingOnce) {
  Library();
  ASSERT_TRUE(StartOnLine());
  OpenApp([&](Applic& app) {
    ASSERT_TRUE(app.AddPgm("JOG"));
    ASSERT_TRUE(app.UpdatePgmStep(1, 99, "END"));
    ASSERT_TRUE(app.AddPgm("HOME"));
  });
  // The active program of node 2 is shown first. Its units and ratio are recorded, so the end of
  // the test can prove the library copy did not change the view.
  Click("PP2");
  const std::string units = win->UnitsName;
  const float ratio = win->Transmission;
  // A single question covers both existing names, HOME and JOG.
  prompter.ExpectMessage("Overwrite application programs having the same name ?", Answer::Ok);
  Click("PL2");
  CopyTo("PL_Copy", To(TargetKind::Application, 1));

  Applic& app = App();
  ASSERT_TRUE(app.Pexist("HOME"));
  // Pexist leaves CurrentPgm on the program it found, which the JOG checks below also use.
  const int16_t home = app.CurrentPgm;
  EXPECT_EQ(app.GetPgmStep(home, 0), "V 3");
  EXPECT_EQ(app.GetPgmStep(home, 20), "MA 20");
  EXPECT_EQ(app.GetMaxLineNumber(home), 20);
  EXPECT_FLOAT_EQ(app.GetTrans(home), 3.0f);
  EXPECT_EQ(app.GetUnits(home), "mm");
  // The copied program's description begins "Node 2 (", naming the source drive.
  EXPECT_EQ(app.GetPD(home).rfind("Node 2 (", 0), 0u) << app.GetPD(home);
  // The skip reply after line 0 jumps to 20.
  int homeReads = 0;
  // A library read request is l, a line byte, then the name, so substr(2) is the name.
  for (const std::string& r : Sent(2, "l")) homeReads += r.substr(2) == "HOME";
  EXPECT_EQ(homeReads, 4);  // 0, 1 (skips to 20), 20, 21 (a lone blank ends it)
  ASSERT_TRUE(app.Pexist("JOG"));
  EXPECT_EQ(app.GetPgmStep(app.CurrentPgm, 30), "MA 30");
  EXPECT_EQ(app.GetPgmStep(app.CurrentPgm, 99), "");  // overwritten whole
  // The $$SAVE$$ entry is not copied.
  EXPECT_FALSE(app.Pexist("$$SAVE$$"));
  // Nothing new in the tree: both programs existed.
  EXPECT_EQ(win->Sys->Children(TreeKey::Make("PR", {-1}).Format()).size(), 2u);
  // The list's program and settings are as it shows them.
  EXPECT_EQ(win->UnitsName, units);
  EXPECT_FLOAT_EQ(win->Transmission, ratio);
}

TEST_F(LibraryCopyTest, NewProgramsGetTheirNodesAndASilentDriveStoresNothingOfTheProgram) {
  Library();
  ASSERT_TRUE(StartOnLine());
  OpenApp([&](Applic&) {});
  sim.AddFault(FaultRule::Kind(FaultKind::Silence, 2, "l" + std::string(1, char(17)) + "JOG"));
  Click("PL2");
  prompter.ExpectMessage("Node 2 did not answer; the copy stopped at line 17 of JOG.", Answer::Ok);
  CopyTo("PL_Copy", To(TargetKind::Application, 1));

  Applic& app = App();
  ASSERT_TRUE(app.Pexist("HOME"));
  // The new program gets a tree node under application 1, shown with the doc picture.
  const std::string key = PR(1, app.CurrentPgm);
  ASSERT_TRUE(win->Sys->Exists(key));
  EXPECT_EQ(win->Sys->Text(key), "HOME");
  EXPECT_EQ(win->Sys->Picture(key), "doc");
  // The partly read JOG is not kept in the application at all.
  EXPECT_FALSE(app.Pexist("JOG"));
  EXPECT_EQ(win->Sys->Children(TreeKey::Make("PR", {-1}).Format()).size(), 1u);
  EXPECT_EQ(win->MousePointer(), 0);
}

TEST_F(LibraryCopyTest, AProgramWhoseRatioGoesUnansweredIsNotCopiedAndItsUnitsAreNotAsked) {
  Library();
  ASSERT_TRUE(StartOnLine());
  OpenApp([&](Applic&) {});
  // =TTR is the ratio read. When it goes unanswered, HOME is dropped and the units request that
  // would follow is never sent.
  sim.AddFault(FaultRule::Kind(FaultKind::Silence, 2, "=TTR"));
  Click("PL2");
  sim.ClearLog();
  prompter.ExpectMessage("Node 2 did not answer; HOME was not copied.", Answer::Ok);
  CopyTo("PL_Copy", To(TargetKind::Application, 1));
  EXPECT_EQ(Sent(2, "=TTR").size(), size_t(win->Link.Retries));
  ASSERT_FALSE(sim.Requests(2).empty());
  // The last request to node 2 is the unanswered ratio read, so nothing else went out after it.
  EXPECT_EQ(sim.Requests(2).back(), "=TTR");
  EXPECT_FALSE(App().Pexist("HOME"));
}

TEST_F(LibraryCopyTest, AFileThatFailsKeepsNothingOfTheProgram) {
  Library();
  ASSERT_TRUE(StartOnLine());
  OpenApp([&](Applic&) {});
  // The hook fails any INSERT that mentions the PGM:JOG table, so JOG fails while it is being
  // written to the file, after HOME has already been stored.
  App().Database()->SetFaultHook([](std::string_view sql) {
    return sql.find("INSERT") != std::string_view::npos && sql.find("PGM:JOG") != std::string_view::npos;
  });
  Click("PL2");
  prompter.ExpectMessageContaining("JOG was not stored: ", Answer::Ok);
  CopyTo("PL_Copy", To(TargetKind::Application, 1));
  // The hook is removed before the checks read the file back.
  App().Database()->SetFaultHook({});
  EXPECT_TRUE(App().Pexist("HOME"));
  EXPECT_FALSE(App().Pexist("JOG"));
  EXPECT_EQ(win->Sys->Children(TreeKey::Make("PR", {-1}).Format()).size(), 1u);
}

TEST_F(LibraryCopyTest, EscapeStopsTheCopyBetweenPrograms) {
  Library();
  ASSERT_TRUE(StartOnLine());
  OpenApp([&](Applic&) {});
  Click("PL2");
  bool pressed = false;
  // Sends Escape once, on the first pump after HOME exists in the application, so the stop lands
  // between the two programs.
  pump = [&] {
    if (pressed || !App().Pexist("HOME")) return;
    pressed = true;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(win.get(), &escape);
  };
  // $$SAVE$$ is not counted, so the library holds 2 programs and 1 was copied.
  prompter.ExpectMessage("The copy was stopped after 1 of 2 programs.", Answer::Ok);
  CopyTo("PL_Copy", To(TargetKind::Application, 1));
  pump = nullptr;
  EXPECT_TRUE(App().Pexist("HOME"));
  EXPECT_FALSE(App().Pexist("JOG"));
  // JOG was never even loaded from the drive.
  EXPECT_TRUE(Sent(2, "PlJOG").empty());
}

TEST_F(LibraryCopyTest, AnEmptyLibraryAsksAndCopiesNothing) {
  AddDrive(2, Family::RHO, "KV110c", "Arm");
  ASSERT_TRUE(StartOnLine());
  OpenApp([&](Applic& app) { ASSERT_TRUE(app.AddPgm("JOG")); });
  Click("PL2");
  CopyTo("PL_Copy", To(TargetKind::Application, 1));
  // An empty library ends after one PD request, and no program is loaded.
  EXPECT_EQ(Sent(2, "PD").size(), 1u);  // slot 0 only
  EXPECT_TRUE(Sent(2, "Pl").empty());
}

TEST_F(ProgramTransfersTest, NewLibraryProgramOnceOnly) {
  auto& d = AddDrive(1, Family::RHO, "KV110c", "Feed");
  ASSERT_TRUE(StartOnLine());
  Click("PL1");
  Command("PL_New");
  const auto* made = d.Programs().Find("NEW");
  ASSERT_NE(made, nullptr);
  // A new library program starts with ratio 1 and the system-rev units code. It is named NEW and
  // is selected as LE1,0.
  EXPECT_EQ(made->program.ratio, "1");
  EXPECT_EQ(made->program.units, std::to_string(talvero::FindUU("system-rev")));
  EXPECT_EQ(win->Sys->SelectedKey(), "LE1,0");
  EXPECT_EQ(win->Sys->Text("LE1,0"), "NEW");

  Click("PL1");
  // While NEW exists, a second PL_New is refused before any Pc request, and the library keeps one
  // entry.
  prompter.ExpectMessage("Rename or Delete 'NEW' before trying to create a new program.", Answer::Ok);
  sim.ClearLog();
  Command("PL_New");
  EXPECT_TRUE(Sent(1, "Pc").empty());
  EXPECT_EQ(d.Programs().Library().size(), 1u);
}

TEST_F(ProgramTransfersTest, TheActiveProgramIsCopiedUnderItsNodeName) {
  auto& d = AddDrive(3, Family::RHO, "KV110c", "Feed");
  d.Programs().SetLine(Buffer::Active, 4, "V 8");
  ASSERT_TRUE(StartOnLine());
  OpenApp([&](Applic&) {});
  Click("PP3");
  CopyTo("PP_Copy", To(TargetKind::Application, 1));
  Applic& app = App();
  // The active program of node 3 is copied under the name "Node 3 Active", and its tree node is
  // added.
  ASSERT_TRUE(app.Pexist("Node 3 Active"));
  EXPECT_EQ(app.GetPgmStep(app.CurrentPgm, 4), "V 8");
  EXPECT_TRUE(win->Sys->Exists(PR(1, app.CurrentPgm)));

  // The second copy finds the name taken and asks. Cancel keeps "V 8", though the drive now holds
  // "V 1".
  prompter.ExpectMessage("Really overwrite application program named Node 3 Active?", Answer::Cancel);
  d.Programs().SetLine(Buffer::Active, 4, "V 1");
  Click("PP3");
  CopyTo("PP_Copy", To(TargetKind::Application, 1));
  EXPECT_EQ(app.GetPgmStep(app.CurrentPgm, 4), "V 8");
}

TEST_F(ProgramTransfersTest, StoringTheActiveProgramChecksTheName) {
  auto& d = AddDrive(1, Family::RHO, "KV110c", "Feed");
  d.Programs().SetLine(Buffer::Active, 0, "END");
  d.Programs().Save(Buffer::Library, "PARK");
  ASSERT_TRUE(StartOnLine());
  Click("PP1");
  sim.ClearLog();
  // Three PP_Store runs: a 9-character name and "a*" are each refused by a box, and the third
  // input is dismissed (nullopt). None of them sends a request.
  prompter.ExpectInput("Name to save program as:", "abcdefghi")
      .ExpectBox({"Name cannot exceed 8 characters."}, Answer::Ok)
      .ExpectInput("Name to save program as:", "a*")
      .ExpectBox({"Invalid name: Use alphanumeric characters only."}, Answer::Ok)
      .ExpectInput("Name to save program as:", std::nullopt);
  for (int i = 0; i < 3; ++i) Command("PP_Store");
  EXPECT_TRUE(sim.Requests(1).empty());

  // The name is trimmed and upper-cased to PARK, which exists, so the replace question follows.
  prompter.ExpectInput("Name to save program as:", " park ")
      .ExpectMessage("KV110c Feed (Node 1)\n\nReplace PARK?", Answer::Ok);
  Command("PP_Store");
  EXPECT_EQ(d.Programs().Find("PARK")->program.lines[0], "END");
  // One PSPARK request stores the active program under the name.
  EXPECT_EQ(Sent(1, "PSPARK").size(), 1u);
}

TEST_F(ProgramTransfersTest, DeletingALibraryProgram) {
  auto& d = AddDrive(1, Family::RHO, "KV110c", "Feed");
  d.Programs().Save(Buffer::Library, "PARK");
  ASSERT_TRUE(StartOnLine());
  Click("LE1,0");
  prompter.ExpectMessage("Really delete PARK?", Answer::Ok);
  Command("LE_Delete");
  EXPECT_EQ(d.Programs().Find("PARK"), nullptr);
  EXPECT_FALSE(win->Sys->Exists("LE1,0"));

  d.Programs().Save(Buffer::Library, "PARK");
  win->RefreshAxisLibrary(1);
  Click("LE1,0");
  // PX is the delete request; with no answer, the failure box appears and the entry stays in the
  // tree.
  sim.AddFault(FaultRule::Kind(FaultKind::Silence, 1, "PX"));
  prompter.ExpectMessage("Really delete PARK?", Answer::Ok).ExpectMessage("Couldn't delete: PARK", Answer::Ok);
  Command("LE_Delete");
  // The failure box has the critical icon with OK and Cancel buttons.
  EXPECT_EQ(prompter.Boxes().back().icon, talvero::Icon::Critical);
  EXPECT_EQ(prompter.Boxes().back().buttons, talvero::Buttons::OkCancel);
  EXPECT_TRUE(win->Sys->Exists("LE1,0"));
}

TEST_F(ProgramTransfersTest, NewAndDeletedApplicationPrograms) {
  ASSERT_TRUE(Start());
  OpenApp([&](Applic&) {});
  Click(TreeKey::Make("PR", {-1}).Format());
  prompter.ExpectInput("Name of new program:", "Weld");
  Command("PR_New");
  ASSERT_TRUE(App().Pexist("Weld"));
  const std::string key = PR(1, App().CurrentPgm);
  // The new program becomes the selected node, and its program view is shown.
  EXPECT_EQ(win->SelKey, key);
  EXPECT_TRUE(win->ProgramViewShown);

  prompter.ExpectMessage("Really delete program Weld?", Answer::Ok);
  Command("PR_Delete");
  EXPECT_FALSE(App().Pexist("Weld"));
  EXPECT_FALSE(win->Sys->Exists(key));
}

TEST_F(ProgramTransfersTest, PropertiesOkRebuildsTheViewCancelLeavesIt) {
  DriveAndProgram("jog");
  // Cleared so the check below shows that the properties command sets the current application
  // again.
  win->CurApplic = nullptr;
  {
    editing_test::ModalScript script;
    // ModalScript drives the modal properties dialog: it picks "mm" and presses OK.
    script.On<editing::EdSet>([](editing::EdSet& s) {
      s.sel->setCurrentIndex(s.sel->findText("mm"));
      s.ok->click();
    });
    Command("PR_Prop");
  }
  EXPECT_EQ(win->CurApplic, &App());
  EXPECT_EQ(App().GetUnits(1), "mm");
  // The node click ran again: the view shows the new units.
  EXPECT_EQ(win->SelKey, PR(1, 1));
  // OK re-runs the node click, so the units name and the list's first row use mm.
  EXPECT_EQ(win->UnitsName, "mm");
  EXPECT_EQ(List().ItemText(0), "\t     Speed 5 mm/sec");

  // Cancel must not rebuild the view, so a deliberately stale units name survives it.
  win->UnitsName = "stale";
  {
    editing_test::ModalScript script;
    script.On<editing::EdSet>([](editing::EdSet& s) { s.cancel->click(); });
    Command("PR_Prop");
  }
  EXPECT_EQ(win->UnitsName, "stale");
}

TEST_F(ProgramTransfersTest, OtherItemsGoToTheEarlierHook) {
  ASSERT_TRUE(Start());
  // A fresh window, with a hook in place before the editing one.
  std::vector<std::string> passed;
  MainWin& w = *win;
  // A hook installed before InstallTransfers: items the transfers code does not handle must be
  // passed on to it, in order.
  w.MenuCommandHook = [&](const std::string& item) { passed.push_back(item); };
  editing::InstallTransfers(w);
  Command("AA_Zap");
  Command("PA_Init");
  EXPECT_EQ(passed, (std::vector<std::string>{"AA_Zap", "PA_Init"}));
}

}  // namespace
