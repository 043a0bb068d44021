// Every read of several requests that a click or a tab of the online panel or
// the drive menu starts, on a drive that does not answer: what is sent, what
// is shown, and what is counted.
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "mainwin/stat_strip.h"
#include "online/adi.h"
#include "online/cf_form.h"
#include "online/drive_menu.h"
#include "online/tests/admin_fixture.h"
#include "online/tests/online_fixture.h"
#include "sim/fault_plan.h"

using namespace std::string_literals;
using talvero::Answer;
using talvero::sim::FaultRule;

namespace {

enum Tab { kGeneral = 0, kFaults = 1, kIO = 2, kVariables = 3 };

class SilentReadsTest : public OnlineTest {
 protected:
  void Install(MainWin& w) override {
    OnlineTest::Install(w);
    online::InstallDriveMenu(w);
    online::InstallTerminal(w);
  }
  void SetUp() override {
    OnlineTest::SetUp();
    AddDrive(1, talvero::sim::Family::RHO, "KV110c", "Feed").DefineUserVariable("SPEED");
    ASSERT_TRUE(StartOnLine());
    win->TStat->stop();
    win->Item("AA_SetConfig")->setEnabled(true);  // service mode
  }
  // The status node on a tab, read while the drive answers.
  void OnTab(int tab) {
    Click("#1");
    Click("SS1");
    if (win->StatStrip->currentIndex() != tab) win->StatStrip->setCurrentIndex(tab);
  }
  void OnVariable() {
    OnTab(kVariables);
    win->StatStrip->UV_Select->setCurrentRow(0);
  }
  std::string Items(QListWidget* list) const {
    std::string s;
    for (int i = 0; i < list->count(); ++i) s += (i ? "|" : "") + list->item(i)->text().toStdString();
    return s;
  }
  std::string Variables() const { return Items(win->StatStrip->UV_Select); }
  std::string LastBox() const { return prompter.Boxes().empty() ? "" : prompter.Boxes().back().text; }
  struct Counts {
    long long errors, node, failed;
    bool operator==(const Counts&) const = default;
  };
  Counts Now() const {
    return {win->Link.ErrorCount, win->Link.NodeErrorCount[1], (long long)win->Link.FailedOperations};
  }
};

TEST_F(SilentReadsTest, ASilentDriveCostsOneFailedRequestAndTheViewSaysSo) {
  const std::string notAnswering = "Node 1 does not answer.";
  const std::string configNotRead =
      "The drive did not answer while its configuration was read. Set Configuration is off; close the dialog and "
      "open it again.";
  struct Case {
    const char* name;
    std::function<void()> arrange;  // the drive still answers; the boxes the click will show
    std::function<void()> act;
    std::string first;  // the request that fails
    int tries;          // its tries when the drive is not yet known silent
    std::function<std::string()> shown;
    std::string says;
    int reads = 1;  // reads of their own, each of which fails
    // Each read still gives a drive known silent one try (the toggle's release).
    bool triesSilent = false;
    // The writes told as not sent or not reached, each in a box of its own.
    std::vector<std::string> writes = {};
    // The failed request only prepared them: they were not sent even the first time.
    bool prepared = false;
  };
  const auto variables = [&] { return Variables(); };
  const auto box = [&] { return LastBox(); };
  const auto inputs = [&] { return win->StatStrip->InputsFrame->title().toStdString(); };
  // A drive known silent is told before the user is asked anything.
  bool known = false;
  const auto told = [&](const std::string& title = "Talvero") { prompter.ExpectMessage(notAnswering, Answer::Ok, title); };
  const Case cases[] = {
      {"Variables tab", [&] { OnTab(kGeneral); }, [&] { win->StatStrip->setCurrentIndex(kVariables); },
       "}\x00"s, 8, variables, notAnswering},
      {"a variable picked", [&] { OnTab(kVariables); },
       [&] { win->StatStrip->UV_Select->setCurrentRow(0); }, "+SPEED", 8, variables, notAnswering},
      {"a variable set",
       [&] {
         OnVariable();
         win->StatStrip->UV_NV->setText("5");
       },
       [&] { win->StatStrip->UV_Change->click(); }, ":!SPEED=5", 8, variables, notAnswering, 1, false, {"SPEED = 5"}},
      {"a variable defined",
       [&] {
         OnTab(kVariables);
         if (known) return told("User Variable Define...");
         prompter.ExpectInput("Name of New User Variable?", "b2")
             .ExpectMessage("The variable B2 was not sent to node 1: it did not answer.", Answer::Ok);
       },
       [&] { panel->AddUV_Click(); }, "I\x04" "B2", 5, variables, notAnswering},
      {"a variable deleted",
       [&] {
         OnVariable();
         if (!known) prompter.ExpectMessage("KV110c Feed (Node 1)\n\nDelete SPEED ? ", Answer::Ok, "Delete User Variable...");
       },
       [&] { panel->DeleteUV_Click(); }, "vSPEED", 8, variables, notAnswering, 1, false, {"The deletion of SPEED"}},
      {"General tab", [&] { OnTab(kVariables); }, [&] { win->StatStrip->setCurrentIndex(kGeneral); }, "Q", 8,
       [&] { return win->StatStrip->GS_stat->text().toStdString(); }, notAnswering},
      {"Faults tab", [&] { OnTab(kGeneral); }, [&] { win->StatStrip->setCurrentIndex(kFaults); }, "\x11\x00"s, 8,
       [&] { return Items(win->StatStrip->FaultList); }, notAnswering},
      {"IO tab", [&] { OnTab(kGeneral); }, [&] { win->StatStrip->setCurrentIndex(kIO); }, "=IN", 8, inputs,
       "Inputs: Node 1 does not answer"},
      {"an input forced",
       [&] {
         OnTab(kIO);
         panel->IOKind = "IN";
         panel->IOPoint = 2;
       },
       [&] { panel->IO_ForceON_Click(); }, "=IN0", 8, inputs, "Inputs: Node 1 does not answer", 1, false,
       {"Forcing J1-3 on"}, true},
      {"the input toggle",
       [&] {
         OnTab(kIO);
         panel->ToggleDefined = true;
         panel->ToggleIn = 0;
       },
       [&] { panel->Toggle_Click(); }, "=IN0", 8, inputs, "Inputs: Node 1 does not answer", 3, true,
       {"Forcing J1-1 on", "Forcing J1-1 off", "Releasing J1-1"}, true},
      {"drive menu opened", [&] { Click("#1"); },
       [&] {
         win->Sys_MouseDown(2, 0, 0, 0);
         win->AAMenu->hide();
       },
       "I\x03", 5,
       [&] {
         return win->Item("AA_Free")->text().toStdString() + "|" +
                (win->Item("AA_Serial")->isVisible() ? win->Item("AA_Serial")->text().toStdString() : "no S/N line");
       },
       "Node 1 does not answer|no S/N line"},
      {"firmware information",
       [&] {
         Click("#1");
         told();
       },
       [&] { win->Item("AA_Firm")->trigger(); }, "I\x01", 5, box, notAnswering},
      {"drive clock set",
       [&] {
         Click("#1");
         if (known) told();
       },
       [&] { win->Item("AA_SDT")->trigger(); }, "\x0F\x26\x04\x12\x09\x14\x05", 8, box, "",
       1, false, {"The clock setting"}},
      {"calibration",
       [&] {
         Click("#1");
         if (known) told();
       },
       [&] { win->Item("AA_Cal")->trigger(); }, "\x1C", 8, box, "", 1, false,
       {"The calibration"}},
      {"all variables deleted",
       [&] {
         Click("#1");
         if (!known)
           prompter.ExpectMessage("KV110c Feed (Node 1)\n\n"
                                  "ALL user variables will be lost...there is NO UNDO!   Continue ?", Answer::Ok);
         if (known) told();
       },
       [&] { win->Item("AA_KillUV")->trigger(); }, "v*", 8, box, "", 1, false,
       {"The deletion of all user variables"}},
      {"drive name, and no search after it",
       [&] {
         Click("#1");
         if (!known) prompter.ExpectInput("Drive name for node 1?", "MILL");
         if (known) told();
       },
       [&] { win->Item("AA_DriveName")->trigger(); }, "\x1DMILL", 8, box, "", 1, false, {"The drive name MILL"}},
      {"configuration dialog",
       [&] {
         Click("#1");
         prompter.ExpectMessage(configNotRead, Answer::Ok);
         WhenShown("CF_Form", [](QWidget& w) {
           auto& f = static_cast<online::CF_Form&>(w);
           EXPECT_FALSE(f.CF_OK->isEnabled());
           EXPECT_EQ(f.SerialNumber->text(), "");
           for (QLineEdit* b : f.CF_Box) EXPECT_EQ(b->text(), "") << "nothing shown as if read";
           for (QCheckBox* c : f.CF_Check) EXPECT_FALSE(c->isChecked());
           f.CF_Cancel->click();
         });
       },
       [&] { win->Item("AA_SetConfig")->trigger(); }, "I\x05", 8, box, configNotRead},
  };
  for (const bool knownSilent : {false, true}) {
    known = knownSilent;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (known ? ", drive known silent" : ", drive silent for the first time"));
      win->Answers.Answered(1);
      c.arrange();
      // A drive known silent is told before it is asked for a name or a yes.
      const bool toldBefore = known && (c.name == std::string("all variables deleted") ||
                                        c.name == std::string("drive clock set") ||
                                        c.name == std::string("calibration") ||
                                        c.name == std::string("drive name, and no search after it") ||
                                        c.name == std::string("a variable deleted"));
      std::string lastWrite;
      for (const std::string& w : c.writes) {
        if (toldBefore) break;
        lastWrite = w + (known || c.prepared ? " was not sent to" : " may not have reached") +
                    " node 1: it did not answer.";
        prompter.ExpectMessage(lastWrite, Answer::Ok);
      }
      sim.ClearLog();
      sim.AddFault(FaultRule::Silent(1));
      if (known) win->Answers.Failed(1);
      const Counts before = Now();
      // Window events run between any two tries: the log's length at each pump.
      std::vector<size_t> pumped;
      pump = [&] { pumped.push_back(sim.Log().size()); };
      c.act();
      pump = nullptr;
      sim.ClearFaults();
      // One full cycle at most, then nothing, or one try for each later read
      // that must still go out; a drive known silent is sent nothing.
      const int later = c.triesSilent ? c.reads - 1 : 0;
      const int sent = known ? (c.triesSilent ? c.reads : 0) : c.tries + later;
      const int counted = known && !c.triesSilent ? 0 : c.reads;
      EXPECT_EQ(Sent(), std::vector<std::string>(size_t(sent), "1:" + c.first)) << "then nothing more";
      EXPECT_EQ(Now(), (Counts{before.errors + counted, before.node + counted, before.failed + counted}));
      EXPECT_EQ(c.shown(), !c.says.empty() ? c.says : toldBefore ? notAnswering : lastWrite);
      EXPECT_TRUE(win->Answers.Silent(1));
      for (size_t k = 1; k < Sent().size(); ++k)
        EXPECT_NE(std::find(pumped.begin(), pumped.end(), k), pumped.end()) << "no window events after request " << k;
      EXPECT_TRUE(prompter.AllShown());
    }
  }
}

TEST_F(SilentReadsTest, AReadThatFailsPartWayShowsNothingItReadAndFillsWhenTheDriveAnswers) {
  for (const char* name : {"V1", "V2", "V3"}) sim.Drive(1).DefineUserVariable(name);
  OnTab(kGeneral);
  sim.ClearLog();
  sim.AddFault(FaultRule::SilentFrom(1, 2));  // two names read, then silence
  win->StatStrip->setCurrentIndex(kVariables);
  std::vector<std::string> expected = {"1:}\x00"s, "1:}\x01"};
  for (int t = 0; t < 8; ++t) expected.push_back("1:}\x02");
  EXPECT_EQ(Sent(), expected);
  EXPECT_EQ(Variables(), "Node 1 does not answer.");
  EXPECT_FALSE(win->StatStrip->UV_Select->item(0)->flags() & Qt::ItemIsSelectable);
  EXPECT_FALSE(win->StatStrip->DeleteUV->isEnabled());

  // A tick while it stays silent sends it a probe without waiting and leaves
  // the tab as it is.
  sim.ClearLog();
  panel->TStat_Timer();
  EXPECT_EQ(Sent(), std::vector<std::string>{"1:Q"});
  EXPECT_EQ(Variables(), "Node 1 does not answer.");
  // It answers the next probe, due once the unanswered one has had its time
  // on the line and the probes' pace allows; the tick after it fills the tab
  // by itself.
  sim.ClearFaults();
  clock.Advance(OnlinePanel::kProbeEveryMs);
  panel->TStat_Timer();
  EXPECT_EQ(Variables(), "Node 1 does not answer.");
  panel->TStat_Timer();
  EXPECT_EQ(Variables(), "SPEED|V1|V2|V3");
  // On another view the answer fills nothing.
  sim.AddFault(FaultRule::Silent(1));
  win->StatStrip->setCurrentIndex(kGeneral);
  win->StatStrip->setCurrentIndex(kVariables);
  Click("#1");
  sim.ClearFaults();
  sim.ClearLog();
  clock.Advance(OnlinePanel::kProbeEveryMs);
  panel->TStat_Timer();
  panel->TStat_Timer();
  EXPECT_FALSE(win->Answers.Silent(1));
  for (const std::string& r : Sent()) EXPECT_NE(r[2], '}');
}

TEST_F(SilentReadsTest, TheStatusTextStopsAtTheFirstUnansweredRequest) {
  sim.Drive(1).RaiseFault(3);
  OnTab(kVariables);
  sim.ClearLog();
  sim.AddFault(FaultRule::SilentFrom(1, 1));  // the status word, then silence
  const uint64_t failed = win->Link.FailedOperations;
  win->StatStrip->setCurrentIndex(kGeneral);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"1:Q", "1:=FLT", "1:=FLT", "1:=FLT", "1:=FLT", "1:=FLT", "1:=FLT",
                                              "1:=FLT", "1:=FLT"}));
  EXPECT_EQ(win->StatStrip->GS_stat->text().toStdString(), "Node 1 does not answer.");
  EXPECT_EQ(win->Link.FailedOperations, failed + 1);
}

TEST_F(SilentReadsTest, ATickThatFallsDueDuringAClickReadSkipsAndEventsRunBetweenTries) {
  // The tick comes with the events a read lets run: before its first request,
  // or between its first two tries. Within one pump of events the other
  // events may come before the tick or after it: both orders are tried.
  for (const size_t tickAt : {size_t(0), size_t(1)}) {
    for (const bool othersFirst : {false, true}) {
      SCOPED_TRACE(std::to_string(tickAt) + (othersFirst ? ", other events first" : ", the tick first"));
      win->Answers.Answered(1);
      OnTab(kGeneral);
      sim.ClearLog();
      sim.AddFault(FaultRule::Silent(1));
      bool ticked = false;
      std::vector<size_t> pumped;  // the log's length whenever other events ran
      pump = [&] {
        if (othersFirst) pumped.push_back(sim.Log().size());
        if (!ticked && sim.Log().size() == tickAt) {
          ticked = true;
          panel->TStat_Timer();
        }
        if (!othersFirst) pumped.push_back(sim.Log().size());
      };
      win->StatStrip->setCurrentIndex(kVariables);
      pump = nullptr;
      sim.ClearFaults();
      const std::vector<std::string> sent = Sent();
      // Nothing runs inside a read: the tick sends nothing, the read its tries.
      EXPECT_EQ(std::count(sent.begin(), sent.end(), "1:Q"), 0);
      EXPECT_EQ(std::count(sent.begin(), sent.end(), "1:}\x00"s), 8);
      ASSERT_EQ(sent.size(), 8u);
      for (size_t k = 1; k < sent.size(); ++k)
        EXPECT_NE(std::find(pumped.begin(), pumped.end(), k), pumped.end()) << "no events after request " << k;
      EXPECT_EQ(Variables(), "Node 1 does not answer.");
    }
  }
}

}  // namespace

namespace {

using talvero::sim::FaultRule;

// A drive known silent answers the tick's probe late, within the time-out
// or after it. Within it, the drive shows back as soon as the reply is
// whole; a request that wants the line meanwhile waits for that reply; once
// the probe has had its answer or its time-out, no one looks for it more.
TEST_F(SilentReadsTest, AProbeAnsweredLateShowsTheDriveBackAndTheLineWaitsForIt) {
  struct Case {
    const char* name;
    int delayMs;  // of the probe's reply; the time-out is 40 ms here
    bool requestMeanwhile;
  };
  const Case cases[] = {
      {"answered 10 ms late", 10, false},
      {"answered 35 ms late", 35, false},
      {"answered 35 ms late, a command meanwhile", 35, true},
      {"answered after the time-out", 60, false},
  };
  const int timeout = win->Link.FirstByteTimeout;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim.ClearFaults();
    OnTab(kGeneral);
    sim.AddFault(FaultRule::Silent(1));
    panel->TStat_Timer();  // its first silence
    clock.Advance(OnlinePanel::kProbeEveryMs);
    panel->TStat_Timer();  // known silent: a probe goes out
    ASSERT_TRUE(win->Answers.Silent(1));
    ASSERT_TRUE(panel->Collecting());
    sim.ClearFaults();
    sim.ClearLog();
    // The probe already went out unanswered: its late reply is played as
    // the next one's, posted again here.
    clock.Advance(timeout);
    QTest::qWait(50);
    ASSERT_FALSE(panel->Collecting()) << "an unanswered probe is looked for until its time-out only";
    sim.AddFault(FaultRule::Delayed(1, c.delayMs, "Q"));
    clock.Advance(OnlinePanel::kProbeEveryMs);
    panel->TStat_Timer();
    ASSERT_EQ(Sent(), std::vector<std::string>{"1:Q"});
    const int64_t sentAt = clock.NowMs();
    if (c.requestMeanwhile) {
      // A command wants the line while the reply is due: it goes out after.
      const uint64_t failed = win->Link.FailedOperations;
      win->Link.Status2(1);
      EXPECT_EQ(win->Link.FailedOperations, failed) << "it read its own reply";
      EXPECT_EQ(Sent(), (std::vector<std::string>{"1:Q", "1:q"}));
      EXPECT_GE(clock.NowMs() - sentAt, c.delayMs) << "nothing went out before the probe's reply";
      EXPECT_FALSE(win->Answers.Silent(1)) << "any answer ends the silence";
      QTest::qWait(50);
      EXPECT_EQ(win->StatStrip->GS_stat->text().toStdString().find("does not answer"), std::string::npos);
      continue;
    }
    clock.Advance(c.delayMs);
    QTest::qWait(50);  // the reply is looked for every 20 ms
    const bool back = c.delayMs < timeout;
    EXPECT_EQ(win->Answers.Silent(1), !back);
    EXPECT_EQ(win->StatStrip->GS_stat->text().toStdString().find("does not answer") == std::string::npos, back)
        << win->StatStrip->GS_stat->text().toStdString();
    EXPECT_FALSE(panel->Collecting()) << "the probe had its answer or its time-out";
    if (back) {
      const std::vector<std::string> sent = Sent();
      ASSERT_GE(sent.size(), 2u);
      EXPECT_EQ(sent[1], "1:q") << "the probe's reply is the status word shown; the second word follows";
    }
  }
}

}  // namespace
