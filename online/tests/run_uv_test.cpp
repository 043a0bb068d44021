// The run controls and the user variables on the real window.
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

#include "mainwin/stat_strip.h"
#include "online/tests/online_fixture.h"
#include "platform/ui/prompter.h"
#include "sim/fault_plan.h"

using namespace std::string_literals;
using talvero::Answer;
using talvero::sim::FaultKind;
using talvero::sim::FaultRule;

class RunTest : public OnlineTest {
 protected:
  // The requests other than the status reads of the refresh after a command.
  std::vector<std::string> Commands() const {
    std::vector<std::string> out;
    for (const std::string& s : Sent())
      if (s != "1:Q" && s != "1:q") out.push_back(s);
    return out;
  }
};

TEST_F(RunTest, RunStopDecidesOnTheDrivesPresentState) {
  StartWithThreeDrives();
  Click("SS1");
  sim.ClearLog();
  // The drive starts stopped, so this first click sends one command, and the refresh after it
  // reads the new state.
  panel->BtnRS_Click();
  EXPECT_EQ(Commands(), std::vector<std::string>{"1:\x08"});
  EXPECT_EQ(OnlinePanel::State(win->BtnRS), 0);  // the refresh shows it running
  sim.ClearLog();
  // The drive now reports running, so the same button sends a different request. The choice
  // follows the drive's reported state, not anything remembered in the panel.
  panel->BtnRS_Click();
  EXPECT_EQ(Commands(), std::vector<std::string>{"1:\x09"});
  // A status read that failed leaves the way unknown: nothing is sent, and
  // the box says so.
  sim.AddFault(FaultRule::Kind(FaultKind::Silence, 1, "Q"));
  // Only the status read "Q" is silenced. Its unanswered tries are filtered out by Commands(), so
  // the empty list below shows that no command went out.
  sim.ClearLog();
  prompter.ExpectMessage("Run or stop was not sent to node 1: it did not answer.", Answer::Ok);
  panel->BtnRS_Click();
  // Commands() ignores the repeated "1:Q" tries. An empty result therefore means the refusal
  // happened before any command request was built.
  EXPECT_EQ(Commands(), std::vector<std::string>{});
}

// Pause and resume follow the same pattern as run and stop. While paused, Btn1 is shown and sends
// its own command. A failed status read again sends nothing and opens a box.
TEST_F(RunTest, PauseResumeAndNoAnswer) {
  StartWithThreeDrives();
  Click("SS1");
  // Clicking the widget rather than calling the handler also tests the button's connection. The
  // drive must be running before a pause is possible.
  win->BtnRS->click();  // running
  sim.ClearLog();
  panel->BtnPause_Click();
  EXPECT_EQ(Commands(), std::vector<std::string>{"1:\x03"});
  // Once paused, the refreshed state is 0 and Btn1 becomes visible. The second pause click
  // resumes, and Btn1 is hidden again.
  EXPECT_EQ(OnlinePanel::State(win->BtnPause), 0);
  EXPECT_FALSE(win->Btn1->isHidden());
  sim.ClearLog();
  win->Btn1->click();
  EXPECT_EQ(Commands(), std::vector<std::string>{"1:\x0A"});
  sim.ClearLog();
  win->BtnPause->click();
  EXPECT_EQ(Commands(), std::vector<std::string>{"1:\x04"});
  EXPECT_TRUE(win->Btn1->isHidden());
  // Only the "Q" read is silenced, so the box names the pause or resume that could not be decided.
  sim.AddFault(FaultRule::Kind(FaultKind::Silence, 1, "Q"));
  sim.ClearLog();
  prompter.ExpectMessage("Pause or resume was not sent to node 1: it did not answer.", Answer::Ok);
  panel->BtnPause_Click();
  EXPECT_EQ(Commands(), std::vector<std::string>{});
}

// Only the first request is checked, because the refresh that follows adds status reads.
// StatusText() is built from that refresh, which is why it shows the new enable state.
TEST_F(RunTest, EnableResetAndTheirStatusText) {
  StartWithThreeDrives();
  Click("SS1");
  sim.ClearLog();
  win->SWE_ON->click();
  ASSERT_FALSE(Sent().empty());
  EXPECT_EQ(Sent().front(), "1::!SWE=1");
  EXPECT_NE(panel->StatusText().find("is Enabled"), std::string::npos);
  sim.ClearLog();
  win->SWE_OFF->click();
  ASSERT_FALSE(Sent().empty());
  EXPECT_EQ(Sent().front(), "1::!SWE=0");
  EXPECT_NE(panel->StatusText().find("is Disabled"), std::string::npos);
  // Raising fault 3 on the drive gives the reset something to clear. Afterwards the fault field of
  // the status text reads "None".
  sim.Drive(1).RaiseFault(3);
  sim.ClearLog();
  win->StatStrip->DriveReset->click();
  ASSERT_FALSE(Sent().empty());
  EXPECT_EQ(Sent().front(), "1:\x17");
  EXPECT_NE(panel->StatusText().find("     None"), std::string::npos);
}

// The E-stop goes to every drive found on the line, one request each, in ascending node order.
TEST_F(RunTest, EStopEveryFoundDriveInOrder) {
  // Node 31 is added before the start, so the search finds it along with nodes 1, 4 and 7.
  AddDrive(31, talvero::sim::Family::PHI, "KV120i/d", "Last");  // the highest node there is
  StartWithThreeDrives();
  Click("!SY");
  panel->BrakeAll_Click();
  // The log holds exactly the four stops. The status read of the selected drive has not happened
  // yet.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"1:\x1B", "4:\x1B", "7:\x1B", "31:\x1B"}));
  EXPECT_EQ(sim.Drive(7).EStops(), 1);
  EXPECT_EQ(sim.Drive(31).EStops(), 1);

  // A silent node 4 does not hold back the others; it gets its other tries
  // after, and its failed stop counts once, however many tries it took.
  sim.AddFault(FaultRule::Silent(4));
  Click("SS1");
  // With 8 retries node 4 is not yet known silent, so it keeps its place in node order. That pass
  // marks it silent. With 1 retry on the second pass it is moved to the end, which is what
  // knownSilent encodes.
  for (int retries : {8, 1}) {
    SCOPED_TRACE(retries);
    win->Link.Retries = int16_t(retries);
    // These counters carry over from the previous pass. Taking a snapshot here lets each pass
    // check only its own increase of one.
    const int16_t errors = win->Link.ErrorCount, nodeErrors = win->Link.NodeErrorCount[4];
    const uint64_t failed = win->Link.FailedOperations;
    sim.ClearLog();
    win->BrakeAll->click();
    // Every drive's first try inside the click, one known silent last; the
    // selected drive's state is read afterwards, from the event loop.
    const bool knownSilent = retries == 1;
    const std::vector<std::string> first =
        knownSilent ? std::vector<std::string>{"1:\x1B", "7:\x1B", "31:\x1B", "4:\x1B"}
                    : std::vector<std::string>{"1:\x1B", "4:\x1B", "7:\x1B", "31:\x1B"};
    EXPECT_EQ(Sent(), first);
    // The status read of the selected drive is queued for the event loop. This call lets it run.
    QCoreApplication::processEvents();
    const std::vector<std::string> after = Sent();
    EXPECT_NE(std::find(after.begin(), after.end(), "1:Q"), after.end()) << "the state read at once after";
    // FinishStops runs node 4's remaining tries. The stops are then taken from the whole log,
    // leaving out the status reads.
    FinishStops();
    std::vector<std::string> stops;
    for (const std::string& r : Sent())
      if (r.back() == '\x1B') stops.push_back(r);
    std::vector<std::string> expected = first;
    // For example, with 8 retries the four first tries are followed by 7 more "4:\x1B", giving 11
    // stops. With 1 retry nothing is added.
    for (int t = 1; t < retries; ++t) expected.push_back("4:\x1B");
    EXPECT_EQ(stops, expected);
    EXPECT_EQ(win->StopSays->text().toStdString(), "E-stop: 3 drives stopped; node 4 did not answer");
    // However many tries node 4 took, its failed stop adds exactly one to each counter.
    EXPECT_EQ(win->Link.ErrorCount, errors + 1);
    EXPECT_EQ(win->Link.NodeErrorCount[4], nodeErrors + 1);
    EXPECT_EQ(win->Link.FailedOperations, failed + 1);
  }
}

// When the selection is not a single drive, every drive button and user-variable action is refused
// locally, and the log stays empty.
TEST_F(RunTest, NothingIsSentForASelectionThatIsNoDrive) {
  StartWithThreeDrives();
  Click("SS1");
  win->CurNode = -2;  // an application axis
  win->AppSelected = true;
  sim.ClearLog();
  // Each button is clicked in turn. None of them may send anything while an application axis is
  // selected.
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
           win->BtnRS, win->BtnPause, win->Btn1, win->SWE_ON, win->SWE_OFF, win->StatStrip->DriveReset})
    b->click();
  panel->AddUV_Click();
  panel->UV_Change_Click();
  EXPECT_EQ(Sent(), std::vector<std::string>{});
  // AppSelected is still true, so a real node number inside an application is still not treated as
  // a drive selection.
  win->CurNode = 4;  // a node that belongs to an application
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{win->BtnRS, win->BtnPause, win->SWE_ON})
    b->click();
  win->AppSelected = false;
  win->AxisSelected = false;  // the root
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{win->Btn1, win->SWE_OFF})
    b->click();
  EXPECT_EQ(Sent(), std::vector<std::string>{});
  // The three drives get one stop each, whatever is selected.
  panel->BrakeAll_Click();  // the E-stop acts whatever is selected
  EXPECT_EQ(Sent().size(), 3u);
}

// Names() reads the text of the variable list as shown. ShowVariables() selects a tree node and
// switches to the tab at index 3, which these tests use as the user-variable view.
class UVTest : public OnlineTest {
 protected:
  std::vector<std::string> Names() const {
    std::vector<std::string> r;
    QListWidget* l = win->StatStrip->UV_Select;
    for (int i = 0; i < l->count(); ++i) r.push_back(l->item(i)->text().toStdString());
    return r;
  }
  void ShowVariables(const char* key) {
    Click(key);
    win->StatStrip->setCurrentIndex(3);
  }
};

// The list shows defined slots in slot order. Selecting a row enables Delete and Change and reads
// that variable's value. Assignments are checked before sending.
TEST_F(UVTest, ListedInSlotOrderAndTheButtonsFollowTheSelection) {
  StartWithThreeDrives();
  talvero::sim::SimDrive& d = sim.Drive(1);
  auto name = [](int i) { return i == 5 ? "SPEED"s : "V" + std::to_string(i); };
  // All 48 slots are filled, and every slot except 0, 5 and 47 is then deleted through the drive's
  // own handler. The list can only read [V0, SPEED, V47] if it follows slot order.
  for (int i = 0; i < 48; ++i) ASSERT_TRUE(d.DefineUserVariable(name(i)));
  for (int i = 0; i < 48; ++i)
    if (i != 0 && i != 5 && i != 47) d.Handle("v" + name(i));
  d.SetValue("SPEED", "2.5");
  ShowVariables("SS1");
  StatStrip& s = *win->StatStrip;
  EXPECT_EQ(Names(), (std::vector<std::string>{"V0", "SPEED", "V47"}));
  // With no row selected, Delete and Change stay disabled.
  EXPECT_FALSE(s.DeleteUV->isEnabled());
  EXPECT_FALSE(s.UV_Change->isEnabled());
  sim.ClearLog();
  // Selecting SPEED sends one "+SPEED" read, whose reply fills the present-value box.
  s.UV_Select->setCurrentRow(1);
  EXPECT_TRUE(s.AddUV->isEnabled());
  EXPECT_TRUE(s.DeleteUV->isEnabled());
  EXPECT_TRUE(s.UV_Change->isEnabled());
  EXPECT_EQ(s.UV_PV->text().toStdString(), "2.5");
  EXPECT_EQ(Sent(), std::vector<std::string>{"1:+SPEED"});

  // Assigning: the drive evaluates; the value is shown again.
  s.UV_NV->setText("100");
  sim.ClearLog();
  s.UV_Change->click();
  // The assignment is followed by a read of the same name. The shown value is what the drive
  // returns, not what was typed.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"1::!SPEED=100", "1:+SPEED"}));
  EXPECT_EQ(s.UV_PV->text().toStdString(), "100");
  // The text contains spaces, so it is refused before anything is sent, and the box uses the
  // critical icon.
  s.UV_NV->setText("1 + 2");
  prompter.ExpectMessage("A valid expression (without any spaces) is required.", Answer::Ok);
  sim.ClearLog();
  panel->UV_Change_Click();
  EXPECT_EQ(Sent(), std::vector<std::string>{});
  EXPECT_EQ(prompter.Boxes().back().icon, talvero::Icon::Critical);
  // ":!SPEED=" and the expression in one request frame.
  s.UV_NV->setText(QString(248, '1'));
  // Worked number: ":!SPEED=" is 8 characters, and 8 + 247 = 255 fills one frame. So 247
  // characters is the most allowed, and 248 is refused.
  prompter.ExpectMessage("The expression is too long for the drive: it takes at most 247 characters.", Answer::Ok);
  sim.ClearLog();
  panel->UV_Change_Click();
  EXPECT_EQ(Sent(), std::vector<std::string>{});

  // The rebuild after a deletion disables the two again; Cancel sends nothing.
  const talvero::MessageBox deleteBox{"KV110c Feed  Axis (Node 1)\n\nDelete SPEED ? ", "Delete User Variable...",
                                      talvero::Buttons::OkCancel};
  // The same box is expected twice. The first click answers Cancel and sends nothing; the second
  // answers Ok and deletes.
  prompter.ExpectBox(deleteBox, Answer::Cancel).ExpectBox(deleteBox, Answer::Ok);
  sim.ClearLog();
  panel->DeleteUV_Click();
  EXPECT_EQ(Sent(), std::vector<std::string>{});
  panel->DeleteUV_Click();
  ASSERT_FALSE(Sent().empty());
  EXPECT_EQ(Sent().front(), "1:vSPEED");
  // The rebuilt list drops SPEED and clears the selection, so both buttons are disabled again.
  EXPECT_EQ(Names(), (std::vector<std::string>{"V0", "V47"}));
  EXPECT_FALSE(s.DeleteUV->isEnabled());
  EXPECT_FALSE(s.UV_Change->isEnabled());
}

TEST_F(UVTest, DefiningANewName) {
  StartWithThreeDrives();
  sim.Drive(4).DefineUserVariable("SPEED");
  ShowVariables("SS4");
  const char* title = "User Variable Define...";
  // Each click takes one input and ends at the first refusal; there is no re-prompt. "a1" is
  // accepted as A1, so names are upper-cased. The next three fail locally. "speed" matches SPEED.
  // nullopt cancels. B2 meets a silent drive.
  prompter.ExpectInput("Name of New User Variable?", "a1")
      .ExpectInput("Name of New User Variable?", "1A")
      .ExpectMessage("First character of a variable must be alphabetic.", Answer::Ok, title)
      .ExpectInput("Name of New User Variable?", "A-1")
      .ExpectMessage("Only alphanumeric characters allowed in a name.", Answer::Ok, title)
      .ExpectInput("Name of New User Variable?", " A")
      .ExpectMessage("First character of a variable must be alphabetic.", Answer::Ok, title)
      .ExpectInput("Name of New User Variable?", "speed")
      .ExpectMessage("Cannot define SPEED as it already exists.", Answer::Ok, title)
      .ExpectInput("Name of New User Variable?", std::nullopt)
      .ExpectInput("Name of New User Variable?", "B2")
      .ExpectMessage("The variable B2 was not sent to node 4: it did not answer.", Answer::Ok);
  sim.ClearLog();
  panel->AddUV_Click();
  // A successful define sends its request, then reads the list ("V") back. The list then shows the
  // new name after SPEED.
  EXPECT_EQ(Sent()[0], "4:I\x04" "A1");
  EXPECT_EQ(Sent()[1], "4:VA1");
  EXPECT_EQ(Names(), (std::vector<std::string>{"SPEED", "A1"}));
  sim.ClearLog();
  panel->AddUV_Click();
  panel->AddUV_Click();
  // These three clicks meet the three locally refused names, so nothing is sent.
  panel->AddUV_Click();
  EXPECT_EQ(Sent(), std::vector<std::string>{});
  panel->AddUV_Click();
  // The duplicate is caught only after the first request to the drive. No definition follows it.
  EXPECT_EQ(Sent(), std::vector<std::string>{"4:I\x04SPEED"});
  sim.ClearLog();
  panel->AddUV_Click();  // Cancel
  EXPECT_EQ(Sent(), std::vector<std::string>{});
  sim.AddFault(FaultRule::Silent(4));
  panel->AddUV_Click();
  // Every try carries B2. With SPEED in slot 0 and A1 in slot 1, B2 would have taken slot 2, which
  // stays empty.
  for (const std::string& s : Sent()) EXPECT_EQ(s, "4:I\x04" "B2");
  EXPECT_EQ(sim.Drive(4).UserVariableSlot(2), "");
}

// The drive acknowledges a definition it refuses: its list is what tells.
TEST_F(UVTest, ANameTheDriveDidNotKeepIsTold) {
  StartWithThreeDrives();
  talvero::sim::SimDrive& d = sim.Drive(1);
  // The drive keeps names of up to 16 characters and still acknowledges longer ones. Only the list
  // read afterwards shows whether the name was kept.
  d.SetUserVariableNameLimit(16);
  ShowVariables("SS1");
  const std::string kept16 = "ABCDEFGHIJKLMNOP", long17 = kept16 + "Q";
  const struct Case {
    const char* what;
    std::string name;
    bool fullTable;
    bool kept;
  } cases[] = {
      {"16 characters", kept16, false, true},
      {"17 characters", long17, false, false},
      {"no free slot", "LAST", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Filling the drive's 48 slots leaves no free slot for LAST.
    if (c.fullTable)
      for (int i = 0; i < 48; ++i) d.DefineUserVariable("F" + std::to_string(i));
    prompter.ExpectInput("Name of New User Variable?", c.name);
    if (!c.kept)
      prompter.ExpectMessage("The drive did not keep the variable " + c.name + ".", Answer::Ok,
                             "User Variable Define...");
    sim.ClearLog();
    panel->AddUV_Click();
    // Both the define and the list read go out even when the drive does not keep the name. The
    // refusal is found from the list read, not from the acknowledgement.
    ASSERT_GE(Sent().size(), 2u);
    EXPECT_EQ(Sent()[0], "1:I\x04" + c.name);
    EXPECT_EQ(Sent()[1], "1:V" + c.name);
    const std::vector<std::string> names = Names();
    EXPECT_EQ(std::find(names.begin(), names.end(), c.name) != names.end(), c.kept);
    EXPECT_TRUE(prompter.AllShown());
  }
}

// Only a list read whole after a Define tells that the drive did not keep
// the name: a read the user's move ended says nothing, and a drive that fell
// silent is told as not answering.
TEST_F(UVTest, ADefineTellsOnlyWhatItsReadsFinished) {
  StartWithThreeDrives();
  // Each case ends the define in a different way: a user move while a read is pending, or a drive
  // that falls silent partway through.
  const struct Case {
    const char* what;
    std::string name;
    std::function<void()> fault;  // on drive 1, once the tab is shown
    std::string moveAfter;        // the move comes once this request went out; "" none
    std::function<void()> move;
    std::vector<std::string> sent;  // to drive 1, once the move came or the define ended
    bool kept;                      // the drive has the name
    std::string list;               // the tab's list after; "" not checked
    std::string told = "";          // the box of a define that did not go out
  } cases[] = {
      {"the list's read ended by a click on another drive", "B1", [] {}, "1:VB1", [this] { Click("#4"); },
       {"1:I\x04" "B1", "1:VB1"}, true, ""},
      {"the list's read ended by another tab", "B2", [] {}, "1:VB2",
       [this] { win->StatStrip->setCurrentIndex(0); }, {"1:I\x04" "B2", "1:VB2"}, true, ""},
      {"the define's own read ended by a click on another drive", "B3",
       [this] { sim.AddFault(FaultRule::Missing(1, "I\x04" "B3", 1)); }, "1:I\x04" "B3", [this] { Click("#4"); },
       {"1:I\x04" "B3"}, false, "", "The variable B3 was not sent to node 1."},
      {"the drive fell silent during the list's read", "B4", [this] { sim.AddFault(FaultRule::SilentFrom(1, 2)); },
       "", nullptr, {"1:I\x04" "B4", "1:VB4"}, true, "Node 1 does not answer."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Faults from the previous case are cleared, and node 1 is marked as answering, so each case
    // starts with a responsive drive.
    sim.ClearFaults();
    win->Answers.Answered(1);
    ShowVariables("SS1");
    c.fault();
    sim.ClearLog();
    prompter.ExpectInput("Name of New User Variable?", c.name);
    if (!c.told.empty()) prompter.ExpectMessage(c.told, Answer::Ok);
    bool moved = false;
    std::vector<std::string> sent;
    // The fixture calls pump while window events may run. This hook performs the case's move once,
    // as soon as the moveAfter request is in the log, and records the log at that moment.
    pump = [&] {
      const std::vector<std::string> now = Sent();
      if (moved || c.moveAfter.empty() || std::find(now.begin(), now.end(), c.moveAfter) == now.end()) return;
      moved = true;
      sent = now;
      c.move();
    };
    panel->AddUV_Click();
    pump = nullptr;
    // Without a move, the whole log is compared instead.
    if (!c.move) sent = Sent();
    const auto toDrive1 = [](std::vector<std::string> v) {
      std::erase_if(v, [](const std::string& r) { return r.rfind("1:", 0) != 0; });
      return v;
    };
    EXPECT_EQ(moved, bool(c.move));
    if (c.move) {
      EXPECT_EQ(sent, c.sent) << "the move came when asked for";
      const std::vector<std::string> after = toDrive1(Sent());
      // After the move, drive 1 is sent no more list requests ("}" or "V").
      EXPECT_EQ(std::count_if(after.begin() + long(sent.size()), after.end(),
                              [](const std::string& r) { return r.rfind("1:}", 0) == 0 || r.rfind("1:V", 0) == 0; }),
                0) << "the define's reads sent nothing after the move";
    } else {
      std::vector<std::string> expected = c.sent;
      // The silent case sends the define and the list request, then one "}\0" try per retry.
      for (int t = 0; t < win->Link.Retries; ++t) expected.push_back("1:}"s + '\0');
      EXPECT_EQ(toDrive1(sent), expected);
    }
    sim.ClearFaults();
    bool kept = false;
    // The drive's own slots are searched, independent of what the tab shows.
    for (int slot = 0; slot < talvero::sim::kUserVariableSlots; ++slot)
      kept = kept || sim.Drive(1).UserVariableSlot(slot) == c.name;
    EXPECT_EQ(kept, c.kept);
    if (!c.list.empty()) {
      EXPECT_EQ(Names(), std::vector<std::string>{c.list});
    }
    EXPECT_TRUE(prompter.AllShown());
    EXPECT_EQ(prompter.Failures(), std::vector<std::string>{}) << "no box: nothing was found missing";
  }
}

// A name longer than 251 characters is refused at define time. A shorter name limits the value to
// whatever is left of the 255-character frame.
TEST_F(UVTest, ANameLeavesRoomForItsValue) {
  StartWithThreeDrives();
  sim.Drive(1).SetUserVariableNameLimit(255);  // a drive that keeps any name it is sent
  ShowVariables("SS1");
  StatStrip& s = *win->StatStrip;
  const uint64_t failed = win->Link.FailedOperations;
  // ":!", the name, "=" and the value fill at most one request frame of 255.
  for (size_t length = 250; length <= 254; ++length) {
    // Each length uses its own letter (A for 250, B for 251, and so on), so the names never
    // collide.
    const std::string name(length, char('A' + length - 250));
    const size_t room = length <= 251 ? 252 - length : 0;
    SCOPED_TRACE(length);
    prompter.ExpectInput("Name of New User Variable?", name);
    if (room == 0)
      prompter.ExpectMessage("The name is too long for the drive: it takes at most 251 characters.", Answer::Ok,
                             "User Variable Define...");
    sim.ClearLog();
    panel->AddUV_Click();
    if (room == 0) {
      EXPECT_EQ(Sent(), std::vector<std::string>{});
      // Defining the name directly on the drive puts it in the list after RefreshUV. This lets a
      // zero-room name test the value path.
      ASSERT_TRUE(sim.Drive(1).DefineUserVariable(name));  // defined from elsewhere
      panel->RefreshUV();
    } else {
      ASSERT_GE(Sent().size(), 2u);
      EXPECT_EQ(Sent()[0], "1:I\x04" + name);
      EXPECT_EQ(Sent()[1], "1:V" + name);
    }
    const std::vector<std::string> names = Names();
    const auto at = std::find(names.begin(), names.end(), name);
    ASSERT_NE(at, names.end());
    s.UV_Select->setCurrentRow(int(at - names.begin()));
    EXPECT_EQ(s.UV_PV->text().toStdString(), "0");

    // The values tried are "1", exactly room characters, and one character more. When room is 0
    // the middle string is empty and is skipped.
    for (const std::string& value : {std::string("1"), std::string(room, '7'), std::string(room + 1, '7')}) {
      if (value.empty()) continue;
      SCOPED_TRACE(value.size());
      s.UV_NV->setText(QString::fromStdString(value));
      const bool fits = value.size() <= room;
      // The shown value is taken before the click, so a refusal can be checked to leave it
      // unchanged.
      const std::string shown = s.UV_PV->text().toStdString();
      if (!fits)
        prompter.ExpectMessage(
            room == 0 ? "This variable's name leaves no room for a value in a request to the drive: its value "
                        "cannot be set."
                      : "The expression is too long for the drive: it takes at most " + std::to_string(room) +
                            (room == 1 ? " character." : " characters."),
            Answer::Ok);
      sim.ClearLog();
      panel->UV_Change_Click();
      if (fits) {
        EXPECT_EQ(Sent(), (std::vector<std::string>{"1::!" + name + "=" + value, "1:+" + name}));
        EXPECT_EQ(s.UV_PV->text().toStdString(), value);
      } else {
        EXPECT_EQ(Sent(), std::vector<std::string>{});
        EXPECT_EQ(s.UV_PV->text().toStdString(), shown);
      }
    }
  }
  // A length refusal happens before any request is sent, so the failed-operation count stays the
  // same.
  EXPECT_EQ(win->Link.FailedOperations, failed) << "a refusal is no failed request";
}
