// Changing parameter values, events and program settings through their
// dialogs, on simulated drives and an application file.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "editing/ed_set.h"
#include "editing/ed_t.h"
#include "editing/new_value.h"
#include "editing/tests/editing_fixture.h"
#include "mainwin/model/tree_key.h"
#include "platform/ui/qt/window_factory.h"
#include "sim/fault_plan.h"
#include "store/applic.h"

namespace {

using editing::EdSet;
using editing::EdT;
using editing::NewValue;
using editing_test::EditingTest;
using editing_test::ModalScript;
using talvero::Answer;
using talvero::sim::Family;
using talvero::sim::FaultRule;

// Row indices in the SU1 list that the tests double-click.
constexpr int kCM = 0, kSWE = 1, kKVF = 2, kSUREV = 3;  // rows of the SU view

class EditorsTest : public EditingTest {
 protected:
  // Adds node 1 with CM 2, SWE 1 and KVF 12.5, with KVF limited to 0 through 100. Tests build on
  // these values.
  talvero::sim::SimDrive& Drive() {
    auto& d = AddDrive(1, Family::RHO, "KV110c", "Feed");
    d.SetValue("CM", "2");
    d.SetValue("SWE", "1");
    d.SetValue("KVF", "12.5");
    d.Vars().SetLimits("KVF", 0, 100);
    return d;
  }
  // The value commands node 1 was sent.
  std::vector<std::string> Writes() {
    // Keeps only requests that start with ":!" and drops the colon. For example, ":!SWE=0" becomes
    // "!SWE=0".
    std::vector<std::string> w;
    for (const std::string& r : sim.Requests(1))
      if (r.rfind(":!", 0) == 0) w.push_back(r.substr(1));
    return w;
  }
  // Types the text into the numeric dialog and presses Change.
  static std::function<void(NewValue&)> Type(const std::string& text) {
    return [text](NewValue& d) {
      d.NewVal->setText(QString::fromStdString(text));
      d.ChangeOK->click();
    };
  }
};

TEST_F(EditorsTest, EnumerationListsTheCodeAndSendsTheChosenIndex) {
  Drive();
  ASSERT_TRUE(StartOnLine());
  Click("SU1");
  ModalScript script;
  // Scripted dialogs are used in order: this one answers the SWE double-click, and the next
  // answers CM.
  script.On<NewValue>([](NewValue& d) {
    EXPECT_EQ(d.What->text(), "New Value for Software Enable");
    EXPECT_TRUE(d.NewVal->isHidden());
    ASSERT_EQ(d.VList->count(), 2);
    EXPECT_EQ(d.VList->itemText(0), "Inactive");
    EXPECT_EQ(d.VList->currentText(), "Active");
    EXPECT_EQ(d.units->text(), "");
    // Choosing index 0 sends SWE=0. The CM dialog below is cancelled, so it sends nothing.
    d.VList->setCurrentIndex(0);
    d.ChangeOK->click();
  });
  script.On<NewValue>([](NewValue& d) {
    ASSERT_EQ(d.VList->count(), 7);  // code 3, Velocity to Open Loop
    EXPECT_EQ(d.VList->itemText(6), "Open Loop");
    EXPECT_EQ(d.VList->currentText(), "Position");
    d.ChangeCancel->click();
  });
  DblClick(kSWE);
  DblClick(kCM);
  EXPECT_EQ(Writes(), std::vector<std::string>{"!SWE=0"});
  // The row is redrawn with the new text at once, with no reread of the view.
  EXPECT_EQ(List().ItemText(kSWE), "\tSoftware Enable (SWE)\tInactive ");
  EXPECT_TRUE(List().Selected(kCM));  // only the row edited last is selected
  EXPECT_FALSE(List().Selected(kSWE));
}

TEST_F(EditorsTest, AValueNamingNoEntryWaitsForAChoice) {
  // 7 names no list entry, so the dialog opens with no choice, and Change stays disabled until one
  // is made.
  Drive().SetValue("SWE", "7");
  ASSERT_TRUE(StartOnLine());
  Click("SU1");
  ModalScript script;
  script.On<NewValue>([](NewValue& d) {
    EXPECT_EQ(d.VList->currentIndex(), -1);
    EXPECT_FALSE(d.ChangeOK->isEnabled());
    d.VList->setCurrentIndex(1);
    EXPECT_TRUE(d.ChangeOK->isEnabled());
    d.ChangeOK->click();
  });
  DblClick(kSWE);
  EXPECT_EQ(Writes(), std::vector<std::string>{"!SWE=1"});
}

TEST_F(EditorsTest, NumericValuesAreCheckedByTheDriveAgainstItsLimits) {
  Drive().SetValue("KP", "10");
  ASSERT_TRUE(StartOnLine());
  Click("SU1");
  ModalScript script;
  // First double-click: 100 is at the upper limit and is sent.
  script.On<NewValue>([](NewValue& d) {
    EXPECT_EQ(d.NewVal->text(), "12.500");
    EXPECT_EQ(d.NewVal->selectedText(), "12.500");  // all of it, ready to overtype
    EXPECT_EQ(d.units->text(), "(percent)");
    Type("100")(d);
  });
  // Second double-click: 101 brings up the range box. Ok reopens the dialog with the typed text,
  // and the expression then goes to the drive.
  script.On<NewValue>(Type("101"));          // out of range: the box, then OK
  script.On<NewValue>([](NewValue& d) {      // the dialog again, with the typed text
    EXPECT_EQ(d.NewVal->text(), "101");
    // With KP set to 10, the drive evaluates KP*5 to 50, which the row later shows.
    Type("KP*5")(d);                         // the drive makes it 50
  });
  // Third double-click: -3 is out of range, and Cancel on the box ends the edit with nothing sent.
  script.On<NewValue>(Type("-3"));           // out of range again: Cancel ends the edit
  DblClick(kKVF);
  // The box shows the limits set in Drive, with three decimals.
  prompter.ExpectMessage("Error: parameter is out of range\n\nMinimum = 0.000\nMaximum = 100.000", Answer::Ok,
                         "KVF: Out of range....");
  DblClick(kKVF);
  prompter.ExpectMessage("Error: parameter is out of range\n\nMinimum = 0.000\nMaximum = 100.000",
                         Answer::Cancel, "KVF: Out of range....");
  DblClick(kKVF);
  EXPECT_EQ(Writes(), (std::vector<std::string>{"!KVF=100", "!KVF=KP*5"}));
  EXPECT_EQ(List().ItemText(kKVF), "\tFeed Forward (KVF)\t50.000 percent");
  // The edited row gets its default height back, the same as an untouched row.
  EXPECT_EQ(List().ListHeight(kKVF), List().ListHeight(kCM));
  EXPECT_TRUE(List().Selected(kKVF));
}

TEST_F(EditorsTest, RefusalsBeforeAnythingIsSent) {
  Drive();
  ASSERT_TRUE(StartOnLine());
  Click("SU1");
  ModalScript script;
  // Text with a space is refused before anything is sent, and the dialog stays open.
  script.On<NewValue>(Type("1 2"));  // refused, the dialog stays open
  script.On<NewValue>([](NewValue& d) {
    EXPECT_TRUE(d.isVisible());
    d.close();  // the close box counts as Cancel
  });
  prompter.ExpectMessage("A valid expression (without any spaces) is required.", Answer::Ok);
  DblClick(kKVF);
  // A closed dialog leaves Result at 0, the same as Cancel.
  EXPECT_EQ(Ed().NewValueDialog().Result, 0);

  sim.ClearLog();
  DblClick(kSUREV);  // italic: nothing happens
  EXPECT_TRUE(sim.Requests(1).empty());
  // Opened counts dialogs over the whole script, so 1 means the italic row opened none.
  EXPECT_EQ(script.Opened(), 1);  // the italic row opened no dialog

  talvero::WindowFactory& wf = talvero::TheWindowFactory();
  // A plain widget registered as "Tune" is enough for its presence to block parameter edits.
  wf.Register("Tune", [](QWidget* parent) { return new QWidget(parent); });
  wf.ShowModeless("Tune");
  prompter.ExpectMessage("Cannot change parameters with the Tuning Wizard open.", Answer::Ok);
  DblClick(kKVF);
  wf.Destroy("Tune");
  EXPECT_TRUE(sim.Requests(1).empty());
  // The Tuning Wizard refusal is shown as a critical box.
  EXPECT_EQ(prompter.Boxes().back().icon, talvero::Icon::Critical);
}

TEST_F(EditorsTest, AWriteTheDriveRefusesIsReported) {
  // The drive keeps KVF read-only, so the write is refused and the message quotes the old value.
  Drive().Vars().SetReadOnly("KVF", true);
  ASSERT_TRUE(StartOnLine());
  Click("SU1");
  ModalScript script;
  script.On<NewValue>(Type("20"));
  prompter.ExpectMessage("The drive did not take the new value; KVF is still 12.500.", Answer::Ok);
  DblClick(kKVF);
  EXPECT_EQ(List().ItemText(kKVF), "\tFeed Forward (KVF)\t12.500 percent");
}

TEST_F(EditorsTest, ASilentDriveChangesNothing) {
  Drive();
  ASSERT_TRUE(StartOnLine());
  Click("SU1");
  // The dialog still opens because the value was read, but the write gets no answer and never
  // appears among the writes.
  sim.AddFault(FaultRule::Kind(talvero::sim::FaultKind::Silence, 1, "m"));
  ModalScript script;
  script.On<NewValue>(Type("20"));
  prompter.ExpectMessage("KVF = 20 was not sent to node 1: it did not answer.", Answer::Ok);
  DblClick(kKVF);
  EXPECT_TRUE(Writes().empty());

  // Back on the view: the value shown cannot be read.
  sim.ClearFaults();
  // Marks node 1 as answering again so the node and view can be clicked and read.
  win->Answers.Answered(1);
  Click("#1");
  Click("SU1");
  // With the node wholly silent, the present value cannot be read, so the refusal comes before any
  // dialog.
  sim.AddFault(FaultRule::Silent(1));
  prompter.ExpectMessage("Node 1 did not answer; SWE was not changed.", Answer::Ok);
  DblClick(kSWE);  // no dialog: the present value could not be read
  EXPECT_EQ(script.Opened(), 1);
}

// A value that went but is not read back is not called unchanged; one that
// never went is.
TEST_F(EditorsTest, AnUnansweredWriteOrReadBackIsToldAsWhatItIs) {
  FaultRule readBack = FaultRule::Kind(talvero::sim::FaultKind::Silence, 1, "=KVF");
  // The first "=KVF" request is answered and later ones are silenced, so only the read-back after
  // the write fails.
  readBack.after = 1;  // the present value comes back
  const struct {
    const char* what;
    FaultRule fault;
    // told is the message expected; last is the final request node 1 received, showing where the
    // exchange stopped.
    std::string told, last;
  } cases[] = {
      {"the write", FaultRule::Kind(talvero::sim::FaultKind::Silence, 1, ":!KVF"),
       "KVF = 20 may not have reached node 1: it did not answer.", ":!KVF=20"},
      {"the reading back", readBack, "Node 1 did not answer; the new value of KVF could not be read back.", "=KVF"},
  };
  Drive();
  ASSERT_TRUE(StartOnLine());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sim.ClearFaults();
    // Each case starts from a cleared fault list, an answering node, a fresh view and an empty
    // log, so requests from one case do not reach the next.
    win->Answers.Answered(1);
    Click("#1");
    Click("SU1");
    sim.ClearLog();
    sim.AddFault(c.fault);
    ModalScript script;
    script.On<NewValue>(Type("20"));
    prompter.ExpectMessage(c.told, Answer::Ok);
    DblClick(kKVF);
    EXPECT_EQ(script.Opened(), 1);
    ASSERT_FALSE(Writes().empty());
    // In both cases the write was sent, and only the message and the last request tell the cases
    // apart.
    EXPECT_EQ(Writes().front(), "!KVF=20");
    ASSERT_FALSE(sim.Requests(1).empty());
    EXPECT_EQ(sim.Requests(1).back(), c.last);
  }
}

TEST_F(EditorsTest, AnApplicationAxisStoresNumbersOnly) {
  ASSERT_TRUE(Start());
  OpenApp([&](Applic& app) {
    ASSERT_TRUE(app.AddAxis("X", "RHO", win->ParametersRS));
  });
  Click(TreeKey::Make("SU", {-1, 1}).Format());
  ModalScript script;
  // The expression is refused with a message, the dialog reopens, and 7.5 is stored. The third
  // dialog answers the SWE double-click.
  script.On<NewValue>(Type("KP*2"));
  script.On<NewValue>(Type("7.5"));
  script.On<NewValue>([](NewValue& d) {
    d.VList->setCurrentIndex(1);
    d.ChangeOK->click();
  });
  prompter.ExpectMessage("An application axis stores numbers only: enter a number.", Answer::Ok);
  DblClick(kKVF);
  DblClick(kSWE);
  // Application values are read from the internal store, not from a drive.
  EXPECT_EQ(win->Internal_read("KVF"), "7.5");
  EXPECT_EQ(win->Internal_read("SWE"), "1");
  EXPECT_EQ(List().ItemText(kKVF), "\tFeed Forward (KVF)\t7.500 percent");
}

// ---- EdT

TEST_F(EditorsTest, EventEditorOnADriveWritesTheEventAndItsSwitch) {
  auto& d = Drive();
  d.SetEventText(2, "IF IN1 DO OUT=1");
  ASSERT_TRUE(StartOnLine());
  Click("TH1");
  ModalScript script;
  script.On<EdT>([](EdT& t) {
    EXPECT_EQ(t.windowTitle(), "Edit an Event...");
    EXPECT_EQ(t.Step->currentItem()->text(), "On a condition, run a command");
    EXPECT_EQ(t.Des1->text(), "Condition");
    EXPECT_EQ(t.Text1->text(), "IN1");
    EXPECT_EQ(t.Text2->text(), "OUT=1");
    EXPECT_TRUE(t.ThED->isEnabled());
    // Switching to another event type clears the operands, and switching back to the event's own
    // type restores them.
    t.Step->setCurrentRow(4);  // every period: its operands start empty
    EXPECT_EQ(t.Des1->text(), "Period (sec)");
    EXPECT_EQ(t.Text1->text(), "");
    t.Step->setCurrentRow(1);  // back to the event's own type: its operands return
    EXPECT_EQ(t.Text1->text(), "IN1");
    t.Step->setCurrentRow(4);
    t.Text1->setText("0.5");
    t.Text2->setText("OUT=2");
    // Checking ThED enables the event, which sets bit 2 of the mask: 1 << 2 is 4.
    t.ThED->setChecked(true);
    t.OK->click();
  });
  DblClick(2);
  EXPECT_EQ(d.EventText(2), "EVERY 0.5 DO OUT=2");
  EXPECT_EQ(d.EventMask(), 1u << 2);
  EXPECT_EQ(List().ItemText(2), "\t02: Every 0.5 sec do OUT=2");
  // An enabled event's row shows the "on" picture.
  EXPECT_EQ(List().ListPicture(2), win->StepImages.Picture("on"));
}

TEST_F(EditorsTest, EventEditorChecksItsOperands) {
  ASSERT_TRUE(Start());
  EdT& t = Ed().EventEditor();
  struct Case {
    int op;
    const char *p1, *p2;
    const char* refusal;  // "" = accepted
  };
  const Case cases[] = {
      {1, "IN1", "OUT=1", ""},
      {1, "  ", "OUT=1", "A valid expression is required for Condition"},
      {1, "IN1", "", "A valid expression is required for Command"},
      {1, "IN1 AND", "OUT=1", "A valid expression (without any spaces) is required for Condition"},
      {1, "IN1", "any text at all", ""},  // a command is free text
      {2, "IN1", "no such label!", ""},   // so is a label
      {3, "1+", "X", "A valid expression (without any spaces) is required for Position"},
      {4, "0.5", "X", ""},
      {5, "", "", ""},  // no operands
  };
  for (const Case& c : cases) {
    ModalScript script;
    script.On<EdT>([&](EdT& d) {
      // A refused entry leaves the dialog visible, so Cancel closes it. Cancelled is true exactly
      // when a refusal is expected.
      d.Step->setCurrentRow(c.op);
      d.Text1->setText(c.p1);
      d.Text2->setText(c.p2);
      d.OK->click();
      if (d.isVisible()) d.Cancel->click();
    });
    if (*c.refusal) prompter.ExpectMessage(c.refusal, Answer::Ok);
    // -1 clears the start type left by the previous case.
    t.EventOp = -1;
    t.DoEdit();
    EXPECT_EQ(t.Cancelled, *c.refusal != 0) << c.p1 << " " << c.p2;
    // ChosenOp holds the chosen type even when the dialog was cancelled.
    EXPECT_EQ(t.ChosenOp, c.op);
  }
}

TEST_F(EditorsTest, EventEditorEmptyEventAndCancelAfterOk) {
  ASSERT_TRUE(Start());
  EdT& t = Ed().EventEditor();
  ModalScript script;
  script.On<EdT>([](EdT& d) {
    EXPECT_EQ(d.Step->currentItem()->text(), "<empty>");
    EXPECT_TRUE(d.Text1->isHidden());
    EXPECT_TRUE(d.Text2->isHidden());
    d.OK->click();
  });
  script.On<EdT>([](EdT& d) { d.Cancel->click(); });
  script.On<EdT>([](EdT& d) { d.close(); });  // the close box too
  ThreadsMod::EventEdit start;
  // Ok on an empty event is not a cancel and returns op -1.
  const auto first = t.DoEdit(start);
  EXPECT_FALSE(first.cancelled);
  EXPECT_EQ(first.op, -1);
  EXPECT_TRUE(t.DoEdit(start).cancelled);
  // Setting OKPressed beforehand does not make a closed dialog count as accepted.
  t.OKPressed = true;
  EXPECT_TRUE(t.DoEdit(start).cancelled);
  EXPECT_FALSE(t.ThED->isEnabled());  // an application axis has no switch
}

// ---- EdSet

TEST_F(EditorsTest, SettingsOfADriveProgramGoToTheDrive) {
  auto& d = Drive();
  d.SetValue("UU", "4");
  d.SetValue("TR", "2.5");
  ASSERT_TRUE(StartOnLine());
  Click("PP1");
  // The lookup is case-sensitive: "mm" gives 4 and "MM" gives 5.
  EXPECT_EQ(EdSet::FindUU("mm"), 4);
  EXPECT_EQ(EdSet::FindUU("MM"), 5);
  ModalScript script;
  script.On<EdSet>([](EdSet& s) {
    EXPECT_EQ(s.windowTitle(), "Edit Settings...");
    EXPECT_EQ(s.sel->currentText(), "mm");
    EXPECT_EQ(s.trans->text(), "2.5");
    EXPECT_FALSE(s.des->isEnabled());
    EXPECT_EQ(s.Label2->text(), "motor revolution(s) per mm");
    s.sel->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, so the test emits it to update the label as a
    // user's choice would.
    emit s.sel->activated(1);
    EXPECT_EQ(s.Label2->text(), "motor revolution(s) per degree");
    s.trans->setText("0");
    // A ratio of 0 is refused and the dialog stays open for the next entry.
    s.ok->click();  // refused; the dialog stays
    s.trans->setText("12.5");
    s.ok->click();
  });
  prompter.ExpectMessage("The transmission ratio must be a positive number.", Answer::Ok);
  EXPECT_TRUE(Ed().ShowSettings());
  EXPECT_EQ(d.Value("TR"), "12.5");
  // Index 1 is stored as UU 1, and a "$$SAVE$$" program exists on the drive after the settings are
  // written.
  EXPECT_EQ(d.Value("UU"), "1");
  ASSERT_NE(d.Programs().Find("$$SAVE$$"), nullptr);

  sim.AddFault(FaultRule::Silent(1));
  script.On<EdSet>([](EdSet& s) {
    s.ok->click();
    // With the node silent, Ok keeps the dialog open. Cancel then makes ShowSettings return false.
    EXPECT_TRUE(s.isVisible());
    s.cancel->click();
  });
  prompter.ExpectMessage("The program settings may not have reached node 1: it did not answer.", Answer::Ok);
  EXPECT_FALSE(Ed().ShowSettings());
}

TEST_F(EditorsTest, SettingsOfAnApplicationProgramGoToTheFile) {
  ASSERT_TRUE(Start());
  OpenApp([&](Applic& app) {
    ASSERT_TRUE(app.AddPgm("PICK"));
  });
  Click(TreeKey::Make("PR", {-1, 1}).Format());
  ModalScript script;
  script.On<EdSet>([](EdSet& s) {
    // The description can be edited only for an application program; for a drive program it is
    // disabled.
    EXPECT_TRUE(s.des->isEnabled());
    s.des->setText("Pick a part");
    s.trans->setText("4");
    s.sel->setCurrentIndex(2);
    s.ok->click();
  });
  EXPECT_TRUE(Ed().ShowSettings());
  Applic* app = Ed().SelectedApp();
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->GetPD(1), "Pick a part");
  EXPECT_FLOAT_EQ(app->GetTrans(1), 4.0f);
  // Index 2 is stored as the units name "inch".
  EXPECT_EQ(app->GetUnits(1), "inch");
}

}  // namespace
