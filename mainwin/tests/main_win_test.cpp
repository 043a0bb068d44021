// Start-up, the port menu, the search and the exit of the real main window,
// over a line of drives in memory.
#include "mainwin/main_win.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include "mainwin/qhelp.h"
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "mainwin/instance_lock.h"
#include "platform/dao/recordset.h"
#include "store/applic.h"
#include "store/library_database.h"
#include "mainwin/pop.h"
#include "mainwin/qt_sys_tree.h"
#include "mainwin/edit_list_box.h"
#include "mainwin/splash.h"
#include "mainwin/stat_strip.h"
#include <QListWidget>
#include <QProgressBar>
#include "platform/clock/clock.h"
#include "platform/ui/scripted_prompter.h"
#include "mainwin/tests/fakes.h"
#include "mainwin/tests/main_win_fixture.h"

namespace {

using talvero::Answer;

// A first start with no stored settings. Form_Load must write each default, probe all menu ports,
// open the one found, and ask every node 1 to 31 for a drive.
TEST_F(MainWinTest, FirstStartCreatesEveryDefaultAndFindsTheDrives) {
  MainWin& w = Make();
  ASSERT_TRUE(w.Form_Load("talvero"));

  // CPS and OpenApps/List are expected to stay unset after a first start. All other keys get their
  // defaults.
  const std::pair<const char*, const char*> expected[] = {
      {"Setup/COM", "1"},       {"Setup/TT", "1"},  {"Setup/B1T", "750"},      {"Setup/BNT", "300"},
      {"Setup/Retry", "8"},     {"Help/GS", "1"},   {"Plot/1", "16777215"},    {"Plot/2", "0"},
      {"Plot/3", "12500670"},   {"Plot/4", "65535"}, {"Plot/5", "9639167"},    {"Setup/CPS", "<none>"},
      {"OpenApps/List", "<none>"}};
  for (const auto& [key, value] : expected) EXPECT_EQ(Value(key), value) << key;
  // With no CPS stored, the ports are probed in menu order 1 to 8.
  EXPECT_EQ(line.probed, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(line.settings.firstByteTimeout, 750);
  EXPECT_EQ(line.settings.retries, 8);
  // PCol(3) hands back the Plot/3 default written just above.
  EXPECT_EQ(w.PCol(3), 12500670);
  EXPECT_TRUE(w.FirstRun);
  ASSERT_NE(w.LibraryDB, nullptr);
  // The library is opened read-only.
  EXPECT_TRUE(w.LibraryDB->ReadOnly());
  ASSERT_NE(w.ParametersRS, nullptr);
  EXPECT_GT(w.ParametersRS->RecordCount(), 0);
  EXPECT_NE(w.IORS, nullptr);

  // Only the probed port is offered, and it is the one in use.
  EXPECT_TRUE(w.COM_[0]->isVisible());
  EXPECT_TRUE(w.COM_[0]->isChecked());
  EXPECT_FALSE(w.COM_OL->isChecked());
  // COM_ is indexed from 0, so COM_[0] is port 1. The other seven entries stay hidden because only
  // port 1 answered the probe.
  for (int i = 1; i < 8; ++i) EXPECT_FALSE(w.COM_[i]->isVisible()) << i;

  // The drives, in node order, with their tables and branches.
  EXPECT_EQ(DriveKeys(), (std::vector<std::string>{"#1", "#4", "#31"}));
  // All 31 nodes are asked, even though drives were found early on.
  EXPECT_EQ(line.asked.size(), 31u);
  // The drive name is made of the model, the drive's own name and the node number.
  EXPECT_EQ(w.GetDriveNameByNode(4), "KV110i/d Lift (Node 4)");
  // The drive's name is shown with its characters as sent, markup and ampersand included.
  EXPECT_EQ(w.Sys->Text("#31"), "KS130i/d <b>Arm</b> & co (Node 31)");
  EXPECT_EQ(w.NodeTables.at(31).family, "PSI");
  // The second argument picks the line: 1 gives the serial number, 2 gives the kernel version.
  EXPECT_EQ(w.SerialandVersion(4, 1), "Serial # 10Lift");
  EXPECT_EQ(w.SerialandVersion(4, 2), "Kernel version: 1.9");
  // Branch keys end in the node number. Program library entries are keyed "LE<node>,<index>".
  EXPECT_EQ(w.Sys->Children("#1"), (std::vector<std::string>{"PA1", "TH1", "PP1", "PL1", "SS1"}));
  EXPECT_EQ(w.Sys->Children("PA4"), (std::vector<std::string>{"SU4", "SM4", "SF4", "SC4", "TU4"}));
  EXPECT_EQ(w.Sys->Children("PL1"), (std::vector<std::string>{"LE1,0", "LE1,2"}));
  EXPECT_EQ(w.Sys->Text("LE1,2"), "CUT 2");
  EXPECT_EQ(w.Sys->Picture("PL1"), "pgmlib");
  // Node 4 has no library entries, so its library branch has no children.
  EXPECT_TRUE(w.Sys->Children("PL4").empty());
  EXPECT_FALSE(w.BrakeAll->isHidden());

  // Service items stay locked without the keyword; the timer runs.
  EXPECT_FALSE(w.Item("AA_SetConfig")->isEnabled());
  EXPECT_FALSE(w.Item("AA_FILE2MEM")->isEnabled());
  // The item is shown but stays disabled without the keyword.
  EXPECT_TRUE(w.Item("AA_FILE2MEM")->isVisible());
  EXPECT_FALSE(w.Timeouts->isVisible());
  EXPECT_FALSE(w.ServiceMode());
  EXPECT_TRUE(w.TStat->isActive());
  // The status timer runs every 500 ms.
  EXPECT_EQ(w.TStat->interval(), 500);
  EXPECT_TRUE(w.Help_Tips->isChecked());

  EXPECT_TRUE(w.SplashWindow()->isHidden());
  EXPECT_TRUE(w.Pop()->isHidden());  // the start-up search reports on the splash screen
  EXPECT_EQ(w.Mon1[0]->text(), " Version 3.0 Build 0 ");
  EXPECT_EQ(w.SelKey, "");  // no applications to reopen, so nothing was selected
}

// Each stored value is out of range or not a number. The expected results show how each is
// corrected: Retry 0 becomes 1, BNT 99999 becomes 32767, and the non-numbers B1T and Plot/1 fall
// back to their defaults. COM 9 is beyond the menu, so the program goes off line with a box.
TEST_F(MainWinTest, HostileSettingsStartOffLineWithSaneValues) {
  settings.values = {{"Setup/COM", "9"},  {"Setup/Retry", "0"}, {"Setup/CPS", "12"},
                     {"Setup/B1T", "abc"}, {"Setup/BNT", "99999"}, {"Plot/1", "xyz"},
                     {"Setup/TT", "0"},    {"Help/GS", "1"}};
  prompter.ExpectMessage("Couldn't open COM9. Offline mode selected.\n\nThere is no such port.",
                         Answer::Ok, "Error!");
  MainWin& w = Make();
  ASSERT_TRUE(w.Form_Load("talvero"));
  EXPECT_TRUE(line.probed.empty());  // CPS 12 names no port
  EXPECT_EQ(Value("Setup/COM"), "0");
  EXPECT_EQ(Value("Setup/Retry"), "1");
  EXPECT_EQ(Value("Setup/B1T"), "750");
  EXPECT_EQ(Value("Setup/BNT"), "32767");
  EXPECT_EQ(Value("Plot/1"), "16777215");
  // CPS is kept as stored even though it names no port.
  EXPECT_EQ(Value("Setup/CPS"), "12");
  EXPECT_EQ(line.settings.retries, 1);
  // Setup/TT 0 turns tips off. Help/GS is already stored, so this is no first run.
  EXPECT_FALSE(w.Help_Tips->isChecked());
  EXPECT_FALSE(w.FirstRun);
  EXPECT_TRUE(w.COM_OL->isChecked());
  // Off line, only port 0 is opened.
  EXPECT_EQ(line.opened, (std::vector<int>{0}));
  EXPECT_GE(line.closes, 1);
  EXPECT_TRUE(DriveKeys().empty());
  // Off line, the tree has just its two roots and no drives.
  EXPECT_EQ(w.Sys->Children(""), (std::vector<std::string>{"!SY", "!AP"}));
  EXPECT_TRUE(w.BrakeAll->isHidden());
}

// CPS 3 limits the probe to port 3. The saved port 1 is therefore never probed, fails, and leaves
// the program off line.
TEST_F(MainWinTest, ProbingOnePortLeavesAnotherSavedPortOffLine) {
  settings.values = {{"Setup/CPS", "3"}, {"Setup/COM", "1"}, {"Help/GS", "1"}};
  line.probeable = {1, 3};
  prompter.ExpectMessage("Couldn't open COM1. Offline mode selected.", Answer::Ok, "Error!");
  MainWin& w = Make();
  ASSERT_TRUE(w.Form_Load(""));
  EXPECT_EQ(line.probed, (std::vector<int>{3}));
  // Only COM_[2], which is port 3, is offered in the menu.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(w.COM_[i]->isVisible(), i == 2) << i;
  EXPECT_EQ(Value("Setup/COM"), "0");

  // A saved port whose probe failed says why.
  win.reset();
  // A second window, with no CPS stored. No port answers the probe, and probeFailure's reason is
  // added to the box for the saved port 1.
  settings.values = {{"Help/GS", "1"}};
  line.probeable = {};
  line.probeFailure = "Permission denied: add your user to the dialout group.";
  prompter.ExpectMessage("Couldn't open COM1. Offline mode selected.\n\n"
                         "Permission denied: add your user to the dialout group.",
                         Answer::Ok, "Error!");
  ASSERT_TRUE(Make().Form_Load(""));
  EXPECT_EQ(Value("Setup/COM"), "0");
}

TEST_F(MainWinTest, ServiceKeywordAnywhereInTheCommandLine) {
  settings.values = {{"Setup/COM", "0"}, {"Help/GS", "1"}};
  MainWin& w = Make();
  // The keyword counts even inside an option's argument, after the program path.
  ASSERT_TRUE(w.Form_Load("/usr/bin/talvero --x=QuernStaldy"));
  EXPECT_TRUE(w.ServiceMode());
  EXPECT_TRUE(w.Item("AA_FILE2MEM")->isEnabled());
  EXPECT_TRUE(w.Timeouts->isVisible());
}

// Every open is refused. opened shows port 1 tried and then port 0, off line, and no node is
// asked.
TEST_F(MainWinTest, PortThatWillNotOpenSaysWhyAndGoesOffLine) {
  settings.values = {{"Help/GS", "1"}};
  line.openable = {};
  line.failure = "Permission denied: add your user to the dialout group.";
  prompter.ExpectMessage(
      "Couldn't open COM1. Please select another.\n\n"
      "Permission denied: add your user to the dialout group.",
      Answer::Ok, "Error!");
  MainWin& w = Make();
  ASSERT_TRUE(w.Form_Load(""));
  EXPECT_EQ(line.opened, (std::vector<int>{1, 0}));
  EXPECT_TRUE(w.COM_OL->isChecked());
  EXPECT_FALSE(w.COM_[0]->isChecked());
  EXPECT_EQ(Value("Setup/COM"), "0");
  EXPECT_TRUE(line.asked.empty());

  // A port beyond the menu is refused the same way, without touching the line.
  prompter.ExpectMessage("Couldn't open COM9. Please select another.\n\nThere is no such port.",
                         Answer::Ok, "Error!");
  // Index 8 is the ninth port, beyond the eight-entry menu. Only the off-line open is added to
  // opened.
  w.COM__Click(8);
  EXPECT_EQ(line.opened, (std::vector<int>{1, 0, 0}));
}

// The progress text is sampled at node 5. The Ctrl-C posted at node 6 is handled between tries, so
// the search ends after node 6. Node 31, a drive, is then never found.
TEST_F(MainWinTest, ControlCOnTheSplashScreenEndsTheStartUpSearch) {
  settings.values = {{"Help/GS", "1"}};
  std::string progress;
  line.onWhoAmI = [&](int node) {
    if (node == 5) progress = win->SplashWindow()->KOV->text().toStdString();
    if (node == 6)
      QCoreApplication::postEvent(win->SplashWindow(), new QKeyEvent(QEvent::KeyPress, Qt::Key_C,
                                                                     Qt::ControlModifier, "\x03"));
  };
  MainWin& w = Make();
  ASSERT_TRUE(w.Form_Load(""));
  EXPECT_EQ(progress, "Searching for Drives...at Node 5 of 31\n(Control-C ends search)");
  EXPECT_EQ(w.SplashWindow()->KOV->text(), "Ending search...");
  EXPECT_EQ(line.asked, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(DriveKeys(), (std::vector<std::string>{"#1", "#4"}));
  EXPECT_EQ(w.GetDriveNameByNode(31), "");
}

// A search after start-up shows the Pop window and disables the main window. Clicking Stop while
// node 3 is asked ends the search after node 3.
TEST_F(MainWinTest, LaterSearchesShowTheProgressWindowWithAWorkingStop) {
  settings.values = {{"Help/GS", "1"}};
  MainWin& w = Make();
  ASSERT_TRUE(w.Form_Load(""));
  line.asked.clear();
  bool popShown = false, mainDisabled = false, popEnabled = false;
  std::string text;
  line.onWhoAmI = [&](int node) {
    if (node != 3) return;
    popShown = w.Pop()->isVisible();
    popEnabled = w.Pop()->isEnabled();
    mainDisabled = !w.isEnabled();
    text = w.Pop()->PS2->text().toStdString();
    w.Pop()->Stop->click();
  };
  // Only node 1 precedes node 3, so only drive #1 is found.
  w.RefreshTree();
  EXPECT_TRUE(popShown);
  EXPECT_TRUE(popEnabled);
  EXPECT_TRUE(mainDisabled);
  EXPECT_EQ(text, "at Node 3 of 31");
  EXPECT_EQ(w.Pop()->PS1->text(), "\nSearching for Drives...");
  EXPECT_EQ(w.Pop()->PS2->text(), "at Node 3 of 31");  // frozen once stopped
  EXPECT_EQ(line.asked, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(DriveKeys(), (std::vector<std::string>{"#1"}));
  EXPECT_TRUE(w.Pop()->isHidden());
  EXPECT_TRUE(w.isEnabled());

  // The next search starts afresh; Ctrl-C on the progress window stops it too.
  line.asked.clear();
  // The Ctrl-C is posted to the Pop window while node 10 is asked. The search ends after node 10,
  // having found drives 1 and 4.
  line.onWhoAmI = [&](int node) {
    if (node == 10)
      QCoreApplication::postEvent(w.Pop(), new QKeyEvent(QEvent::KeyPress, Qt::Key_C,
                                                         Qt::ControlModifier, "\x03"));
  };
  w.RefreshTree();
  EXPECT_EQ(line.asked.size(), 10u);
  EXPECT_EQ(DriveKeys(), (std::vector<std::string>{"#1", "#4"}));
}

// A RefreshTree called during a search returns without adding drives. The outer search still asks
// all 31 nodes.
TEST_F(MainWinTest, ReentrantRebuildAndFailedLineCheck) {
  settings.values = {{"Help/GS", "1"}};
  MainWin& w = Make();
  ASSERT_TRUE(w.Form_Load(""));
  int inner = -1;
  line.asked.clear();
  line.onWhoAmI = [&](int node) {
    if (node != 2) return;
    size_t before = w.Sys->Children("!SY").size();
    w.RefreshTree();  // returns at once
    inner = int(w.Sys->Children("!SY").size() - before);
  };
  w.RefreshTree();
  EXPECT_EQ(inner, 0);
  EXPECT_EQ(line.asked.size(), 31u);

  // A modem on the line: no search, only the roots.
  line.lineOk = false;
  line.asked.clear();
  line.onWhoAmI = nullptr;
  w.RefreshTree();
  EXPECT_TRUE(line.asked.empty());
  EXPECT_TRUE(DriveKeys().empty());
  EXPECT_EQ(w.GetDriveNameByNode(1), "");
  EXPECT_TRUE(w.BrakeAll->isHidden());
}

// An instance lock already held by another owner makes Form_Load fail before settings, ports or
// library are touched.
TEST_F(MainWinTest, SecondInstanceIsRefusedBeforeAnythingElse) {
  InstanceLock first((dir.path() + "/talvero.lock").toStdString());
  ASSERT_TRUE(first.Acquire());
  prompter.ExpectMessage("Cannot load program again.", Answer::Ok, "Talvero is already open!");
  MainWin& w = Make();
  EXPECT_FALSE(w.Form_Load(""));
  EXPECT_EQ(prompter.Boxes().back().icon, talvero::Icon::Exclamation);
  EXPECT_EQ(settings.writes, 0);
  EXPECT_TRUE(line.probed.empty());
  // Refused before the library is opened.
  EXPECT_EQ(w.Library, nullptr);
  win.reset();
  EXPECT_EQ(settings.writes, 0);  // the refused instance stores nothing at exit
  first.Release();
  MainWin& again = Make();
  // After the first lock is released, a new window starts normally.
  EXPECT_TRUE(again.Form_Load("")) << "the lock is free once the first instance ends";
  prompter.ExpectMessage("For Help on setting up and programming your drive,\n"
                         "pick a topic under the Help Menu in 'Getting Started'.",
                         Answer::Ok, "Getting Started...");
  // The Getting Started box is expected once, so the second activation must show nothing.
  again.Form_Activate();
  again.Form_Activate();  // once only
}

// Both a missing folder and a file that is no database must end start-up with exit status 1, the
// timer stopped, no port opened and the lock released.
TEST_F(MainWinTest, MissingOrDamagedLibraryEndsCleanlyWithAMessage) {
  const std::string broken = (dir.path() + "/broken.KOV").toStdString();
  QFile f(QString::fromStdString(broken));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("this is no database");
  f.close();
  for (const std::string& path : {(dir.path() + "/none/KOVdata.KOV").toStdString(), broken}) {
    libraryPath = path;
    prompter.ExpectMessageContaining("Cannot open the library database " + path + ":", Answer::Ok);
    MainWin& w = Make();
    EXPECT_FALSE(w.Form_Load(""));
    EXPECT_EQ(w.ExitStatus, 1) << "the program ends as failed";
    EXPECT_TRUE(line.opened.empty());
    EXPECT_FALSE(w.TStat->isActive());
    EXPECT_EQ(w.ParametersRS, nullptr);
    // The stored list of open applications is left untouched.
    EXPECT_EQ(Value("OpenApps/List"), "<none>");
    EXPECT_TRUE(prompter.Boxes().back().text.find("cannot run without it") != std::string::npos);
    win.reset();
    // Destroying the window must free the lock for a new owner.
    InstanceLock next((dir.path() + "/talvero.lock").toStdString());
    EXPECT_TRUE(next.Acquire()) << "the lock is released";
  }
}

// A path with ";" comes back whole; a file that is there but cannot be opened
// this time is said and kept for the next start (only a vanished one is dropped).
TEST_F(MainWinTest, ReopenKeepsSemicolonPathsAndFilesThatFailedToOpen) {
  const std::string base = dir.path().toStdString();
  {
    Applic app;
    ASSERT_TRUE(app.Create(base + "/semi;colon.APP").ok());
    app.AClose();
    QFile f(QString::fromStdString(base + "/locked.APP"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not now");
  }
  // The stored list must come back unchanged at exit. The ';' inside the first path and the locked
  // file's entry both survive.
  const std::string list = mainwin::JoinOpenApps({base + "/semi;colon", base + "/locked"});
  settings.values = {{"Help/GS", "1"}, {"OpenApps/List", list}};
  prompter.ExpectMessageContaining("Can't open application " + base + "/locked.APP: ", Answer::Ok);
  MainWin& w = Make();
  ASSERT_TRUE(w.Form_Load(""));
  // AppOpen slots are numbered from 1.
  EXPECT_TRUE(w.AppOpen[1]);
  EXPECT_FALSE(w.AppOpen[2]);
  w.File_Exit_Click();
  EXPECT_EQ(Value("OpenApps/List"), list);
  EXPECT_TRUE(prompter.Failures().empty());
}

// The stored list holds an empty entry, a vanished file and a lower-case extension. At exit, only
// the two applications that opened are stored, each followed by ';'.
TEST_F(MainWinTest, ApplicationsReopenAndExitStoresThemAndClosesThePort) {
  const std::string base = dir.path().toStdString();
  for (const char* name : {"/Line A.APP", "/b.app"}) {
    Applic app;
    ASSERT_TRUE(app.Create(base + name).ok()) << name;
    ASSERT_TRUE(app.AddPgm("HOME").ok());
    app.AClose();
  }
  settings.values = {{"Help/GS", "1"},
                     {"OpenApps/List", base + "/Line A;;" + base + "/gone;" + base + "/b;" + base + "/c"}};
  // Only the vanished file gets a box.
  prompter.ExpectMessageContaining(base + "/gone.APP: the file no longer exists", Answer::Ok);
  MainWin& w = Make();
  ASSERT_TRUE(w.Form_Load(""));
  // "/b" opens b.app even though its extension is in lower case.
  EXPECT_TRUE(w.AppOpen[1] && w.AppOpen[2] && !w.AppOpen[3]);
  EXPECT_EQ(w.Sys->Children("!AP"), (std::vector<std::string>{"AP1", "AP2"}));
  // The file's own letter case, without the extension.
  EXPECT_EQ(w.Sys->Text("AP1").substr(w.Sys->Text("AP1").size() - 7), "/Line A");
  // Programs sit under a PR-<slot> branch and are keyed "PR-<slot>,<index>".
  EXPECT_EQ(w.Sys->Children("AP1"), (std::vector<std::string>{"PR-1"}));
  EXPECT_EQ(w.Sys->Children("PR-1"), (std::vector<std::string>{"PR-1,1"}));
  EXPECT_EQ(w.Sys->Text("PR-1,1"), "HOME");
  // After the reopen, the applications root is selected.
  EXPECT_EQ(w.SelKey, "!AP");
  // The same file again selects its slot instead of taking another.
  EXPECT_TRUE(w.OpenAnApp(base + "/Line A.APP"));
  EXPECT_FALSE(w.AppOpen[3]);
  EXPECT_EQ(w.SelKey, "AP1");
  // Tree rebuilds keep the open applications; the refresh ends on the drives root.
  w.SpRef_Click();
  EXPECT_EQ(w.Sys->Children("!AP"), (std::vector<std::string>{"AP1", "AP2"}));
  EXPECT_EQ(w.SelKey, "!SY");
  EXPECT_EQ(w.Sys->SelectedKey(), "!SY");
  EXPECT_EQ(w.Sys->Children("!SY"), (std::vector<std::string>{"#1", "#4", "#31"}));
  // A file that is no application is said so, with its path; no slot is taken.
  const std::string junk = base + "/junk.APP";
  {
    QFile f(QString::fromStdString(junk));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database at all");
  }
  prompter.ExpectMessageContaining("Can't open application " + junk + ": ", Answer::Ok);
  // A file that is no application returns false, takes no slot and adds no tree node.
  EXPECT_FALSE(w.OpenAnApp(junk));
  EXPECT_FALSE(w.AppOpen[3]);
  EXPECT_FALSE(w.Sys->Exists("AP3"));

  // Exit must close the port exactly once, even when the window is destroyed later.
  int closesBefore = line.closes;
  w.File_Exit_Click();
  // The vanished "gone" and the unopened "c" are dropped; the empty entry leaves no trace.
  EXPECT_EQ(Value("OpenApps/List"), base + "/Line A;" + base + "/b;");
  EXPECT_FALSE(w.Apps[1]->IsOpen());
  EXPECT_FALSE(w.AppOpen[2]);
  EXPECT_EQ(line.closes, closesBefore + 1);
  // Exit releases the recordsets and the library, and stops the status timer.
  EXPECT_EQ(w.ParametersRS, nullptr);
  EXPECT_EQ(w.LibraryDB, nullptr);
  EXPECT_FALSE(w.TStat->isActive());
  win.reset();  // the exit ran once
  EXPECT_EQ(line.closes, closesBefore + 1);
}

// A signal that closes the "no longer exists" box: the box was not read, so
// that application is said again at the next start, and so is every one after it.
TEST_F(MainWinTest, ASignalDuringTheReopenKeepsWhatWasNotSaid) {
  const std::string base = dir.path().toStdString();
  {
    Applic app;
    ASSERT_TRUE(app.Create(base + "/a.APP").ok());
    app.AClose();
  }
  const std::string list = base + "/a;" + base + "/gone;" + base + "/later;";
  settings.values = {{"Help/GS", "1"}, {"OpenApps/List", list}};
  MainWin* w = nullptr;
  // RequestEnd runs while the box is still up. Form_Load then fails, and the list is stored
  // exactly as read, so "gone" and "later" are kept.
  prompter.ExpectMessageContaining(base + "/gone.APP: the file no longer exists", Answer::Ok)
      .WhileShown([&] { w->RequestEnd(); });
  w = &Make();
  EXPECT_FALSE(w->Form_Load(""));
  EXPECT_EQ(Value("OpenApps/List"), list);
}

// Help_Tips_Click and the menu action both flip the check mark and store it in Setup/TT as "0" or
// "1".
TEST_F(MainWinTest, TipsToggleAndSharedServices) {
  settings.values = {{"Help/GS", "1"}, {"Setup/COM", "0"}};
  MainWin& w = Make();
  ASSERT_TRUE(w.Form_Load(""));
  w.Help_Tips_Click();
  EXPECT_FALSE(w.Help_Tips->isChecked());
  EXPECT_EQ(Value("Setup/TT"), "0");
  w.Help_Tips->trigger();  // through the menu
  EXPECT_TRUE(w.Help_Tips->isChecked());
  EXPECT_EQ(Value("Setup/TT"), "1");

  // The scope button's tip: the first move after the background only arms it.
  w.show();
  // Sends a plain mouse move at (5, 5) in the target's coordinates, with no button held.
  auto move = [](QWidget* target) {
    QMouseEvent e(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), Qt::NoButton,
                  Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &e);
  };
  move(w.centralWidget());
  move(w.ShowScope);
  EXPECT_TRUE(w.Tip()->isHidden());
  move(w.ShowScope);
  EXPECT_TRUE(w.Tip()->isVisible());
  EXPECT_EQ(w.Tip()->Helptxt->text(), " click to use KOVscope ");
  // Moving onto the tree hides the tip again.
  move(w.Sys->viewport());
  EXPECT_TRUE(w.Tip()->isHidden());
  w.Help_Tips_Click();  // tips off: nothing shows
  move(w.ShowScope);
  move(w.ShowScope);
  EXPECT_TRUE(w.Tip()->isHidden());
  w.Help_Tips_Click();
  w.hide();

  // MousePointer(11) gives the wait cursor and 0 the arrow. The getter returns the last value set.
  w.MousePointer(11);
  EXPECT_EQ(w.cursor().shape(), Qt::WaitCursor);
  w.MousePointer(0);
  EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(w.MousePointer(), 0);

  // PSCol sets the in-memory value and stores it under Plot/<index>.
  w.PSCol(12, 255);
  EXPECT_EQ(w.PCol(12), 255);
  EXPECT_EQ(Value("Plot/12"), "255");

  // AxisTypeMatch compares the codes with the family in the node's table. An empty family matches
  // nothing.
  w.NodeTables.at(4).family = "TAU";
  w.CurNode = 4;
  EXPECT_TRUE(w.AxisTypeMatch("TAU", 4));
  EXPECT_FALSE(w.AxisTypeMatch("PSI", 4));
  w.NodeTables.at(4).family = "";
  EXPECT_FALSE(w.AxisTypeMatch("TAU", 4));
  EXPECT_FALSE(w.AxisIsDumb());
  // Node 40 has no table, so it has no name and is not dumb.
  w.CurNode = 40;
  EXPECT_EQ(w.GetDriveName(), "");
  EXPECT_FALSE(w.AxisIsDumb());
}

}  // namespace


namespace {

// An application with one PSI axis. With CurNode -1 and CurApp 1, AxisTypeMatch must use the
// axis's family and ignore node 1's TAU.
TEST_F(MainWinTest, ServicesOnAnApplicationAxis) {
  const std::string base = dir.path().toStdString();
  {
    auto lib = LibraryDatabase::Open(libraryPath);
    ASSERT_TRUE(lib.ok()) << lib.error;
    Applic app;
    ASSERT_TRUE(app.Create(base + "/cell.APP").ok());
    ASSERT_TRUE(app.AddAxis("X1", "PSI", (*lib)->ParametersRS.get()).ok());
    app.AClose();
  }
  settings.values = {{"Help/GS", "1"}, {"Setup/COM", "0"}, {"OpenApps/List", base + "/cell;"}};
  MainWin& w = Make();
  ASSERT_TRUE(w.Form_Load(""));
  ASSERT_TRUE(w.AppOpen[1]);
  EXPECT_TRUE(w.Sys->Exists("AX-1,1"));
  w.NodeTables.at(1).family = "TAU";  // whatever the drives hold
  w.CurNode = -1;
  w.CurApp = 1;
  const std::pair<const char*, bool> matches[] = {{"PSI", true}, {"TAU", false}, {"", false}};
  for (const auto& [codes, match] : matches) EXPECT_EQ(w.AxisTypeMatch(codes, w.CurNode), match) << codes;
  // Internal_read turns an empty or non-numeric stored value into "0". Internal_read_string gives
  // the stored text as it is.
  w.Internal_write("ZZTEST", "");
  EXPECT_EQ(w.Internal_read_string("ZZTEST"), "");
  EXPECT_EQ(w.Internal_read("ZZTEST"), "0");
  w.Internal_write("ZZTEST", "MISSING");
  EXPECT_EQ(w.Internal_read("ZZTEST"), "0");
  w.Internal_write("ZZTEST", "12.5");
  EXPECT_EQ(w.Internal_read("ZZTEST"), "12.5");
  w.CurApp = 5;  // no application there: nothing read, nothing written, no crash
  EXPECT_EQ(w.Internal_read_string("ZZTEST"), "");
  w.Internal_write("ZZTEST", "1");
}

}  // namespace

#include <QDir>
#include <QTextStream>

#include "mainwin/about.h"
#include "mainwin/user_settings.h"
#include "platform/help/help_service.h"
#include "platform/serial/port_map.h"
#include "platform/settings/settings.h"

namespace {

// The user's own settings file, damaged, in a temporary config folder.
TEST_F(MainWinTest, DamagedSettingsFileHealsOnTheFirstStart) {
  // XDG_CONFIG_HOME points the user settings at a temporary folder. TALVERO_COM1 is unset so that
  // port 1's device comes from the ini file's [Ports] section.
  QTemporaryDir config;
  const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  unsetenv("TALVERO_COM1");
  QDir().mkpath(config.path() + "/Talvero3");
  QFile ini(config.path() + "/Talvero3/Talvero3.ini");
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  // The file holds a line with no '=', COM 9 beyond the menu, Retry and Plot/3 out of range, and a
  // non-numeric B1T.
  ini.write("garbage line without equals\n[Setup]\nCOM=9\nRetry=99999\nCPS=12\nB1T=abc\n"
            "[Plot]\n3=-1\n[Ports]\nCOM1=/dev/talvero-test-line\n[Help]\nGS=1\n");
  ini.close();
  prompter.ExpectMessage("Couldn't open COM9. Offline mode selected.\n\nThere is no such port.",
                         Answer::Ok, "Error!");
  {
    MainWinEnv env;
    env.settings = mainwin::UserSettings();
    env.line = &line;
    env.libraryPath = libraryPath;
    env.lockPath = (dir.path() + "/talvero.lock").toStdString();
    MainWin w(std::move(env));
    ASSERT_TRUE(w.Form_Load(""));
    EXPECT_EQ(talvero::DeviceForPort(1), "/dev/talvero-test-line");
    // Retry 99999 is lowered to kMaxRetries, which is stored as 20.
    EXPECT_EQ(line.settings.retries, mainwin::kMaxRetries);
  }
  auto get = [](const char* section, const char* key) {
    return talvero::GetSetting(mainwin::kAppKey, section, key, "<none>");
  };
  EXPECT_EQ(get("Setup", "COM"), "0");
  EXPECT_EQ(get("Setup", "Retry"), "20");
  EXPECT_EQ(get("Setup", "B1T"), "750");
  EXPECT_EQ(get("Setup", "BNT"), "300");
  EXPECT_EQ(get("Plot", "3"), "12500670");
  // At exit the open-applications list is written empty rather than left unset.
  EXPECT_EQ(get("OpenApps", "List"), "");
  // Once the window is destroyed, port 1 maps back to its default device.
  EXPECT_EQ(talvero::DeviceForPort(1), "/dev/ttyS0") << "the window's mapping ends with it";
  // The environment is restored so that later tests use the caller's config folder.
  if (oldConfig.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
  else qputenv("XDG_CONFIG_HOME", oldConfig);
}

// A help file with six topics, each found by an empty keyword. The display callbacks record which
// topic opened in which window.
TEST_F(MainWinTest, HelpMenuCallsTheHelpWithItsContexts) {
  QTemporaryDir helpDir;
  QFile f(helpDir.path() + "/talvero.help");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  for (int c : {7001, 8001, 8002, 8003, 8004, 8005})
    f.write(QString("[%1] Topic %1\nkeywords: t%1\nText.\n").arg(c).toUtf8());
  f.close();
  talvero::HelpService help(helpDir.path().toStdString());
  std::vector<std::pair<int, talvero::HelpWindow>> shown;
  help.SetDisplay([&](const talvero::HelpTopic& t, talvero::HelpWindow w) { shown.emplace_back(t.context, w); });
  std::vector<std::string> searched;
  help.SetIndexDisplay([&](const std::string& keyword, const talvero::HelpSearch& search)
                           -> std::optional<int> {
    searched.push_back(keyword);
    EXPECT_EQ(search.Topics(keyword).size(), 6u);
    return std::nullopt;
  });
  talvero::SetHelpService(&help);
  settings.values = {{"Help/GS", "1"}, {"Setup/COM", "0"}};
  MainWin& w = Make();
  ASSERT_TRUE(w.Form_Load(""));
  w.Help_Overview->trigger();
  for (QAction* a : w.HGS) a->trigger();
  w.Help_Search->trigger();
  talvero::SetHelpService(nullptr);
  using W = talvero::HelpWindow;
  // The overview opens 7001 in the main help window. Each Getting Started action opens 8001 to
  // 8005 in the step window, in menu order.
  EXPECT_EQ(shown, (std::vector<std::pair<int, W>>{{7001, W::Main}, {8001, W::Step}, {8002, W::Step},
                                                   {8003, W::Step}, {8004, W::Step}, {8005, W::Step}}));
  // The search action opens the index once, with an empty keyword.
  EXPECT_EQ(searched, std::vector<std::string>{""});
}

TEST_F(MainWinTest, AboutBoxShowsTitleAndVersion) {
  settings.values = {{"Help/GS", "1"}, {"Setup/COM", "0"}};
  MainWin& w = Make();
  ASSERT_TRUE(w.Form_Load(""));
  QString title, version;
  // A zero timer fires inside the About box's modal loop. It reads the box and accepts it, so
  // trigger() returns.
  QTimer::singleShot(0, [&]() {
    auto* about = qobject_cast<About*>(QApplication::activeModalWidget());
    ASSERT_NE(about, nullptr);
    title = about->windowTitle();
    version = about->SI->text();
    about->accept();
  });
  w.Help_About->trigger();
  EXPECT_EQ(title, "About Talvero");
  // The About box shows the same version text as the splash screen.
  EXPECT_EQ(version, w.SplashWindow()->Info->text());
  EXPECT_EQ(version, "Version 3.0 Build 0");
}

}  // namespace
