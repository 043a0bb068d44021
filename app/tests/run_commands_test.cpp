// Run/stop and pause/resume on the real window: each goes the way the drive
// is when clicked, says by that way what may not have reached it, and a
// drive's tries that an ended command used up are not given back.
#include <gtest/gtest.h>

#include <QToolButton>

#include "app/tests/read_window_fixture.h"
#include "online/online_panel.h"

namespace {

using talvero::Answer;
using talvero::sim::Family;
using talvero::sim::FaultKind;
using talvero::sim::FaultRule;

const std::string kRun = "\x08", kStop = "\x09", kPause = "\x03", kResume = "\x04";

class RunCommandsTest : public ReadWindowTest {
 protected:
  void SetUp() override {
    ReadWindowTest::SetUp();
    AddDrive(1, Family::RHO, "KV110c", "Feed");
    AddDrive(2, Family::TAU, "KV110i", "Lift");
  }
  // The drive's program does `codes` by itself: the window sees none of it.
  void DriveDoes(const std::string& codes) {
    for (char c : codes) sim.Drive(1).Handle(std::string(1, c));
  }
  // A fresh window on drive 1 once its program has done `codes` from stopped.
  void ShownAfter(const std::string& codes) {
    DriveDoes(kStop + codes);
    Fresh();
  }
  QToolButton* Button(bool pause) const { return pause ? win->BtnPause : win->BtnRS; }
  std::vector<std::string> RunControls() const { return Commands(1, kRun + kStop + kPause + kResume); }
  // A request's every try: the line's Retries and `more`.
  std::vector<std::string> Retries(const std::string& request, int more = 0) const {
    return std::vector<std::string>(size_t(win->Link.Retries + more), request);
  }
};

// The program started, stopped, paused or resumed behind the window's back,
// no tick since: the click goes the way the drive is now, whatever the
// button's face still shows, and the faces follow the drive.
TEST_F(RunCommandsTest, RunStopAndPauseGoTheWayTheDriveIsNotTheWayItWasShown) {
  const struct Case {
    const char* name;
    std::string shown;   // what the program did before the window looked
    std::string behind;  // what it did since
    bool pause;          // Pause clicked, else Run/Stop
    std::string sent;
    bool running, paused;
  } cases[] = {
      {"started behind a Run face", "", kRun, false, kStop, false, false},
      {"stopped behind a Stop face", kRun, kStop, false, kRun, true, false},
      {"paused behind a Pause face", kRun, kPause, true, kResume, true, false},
      {"resumed behind a Resume face", kRun + kPause, kResume, true, kPause, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShownAfter(c.shown);
    DriveDoes(c.behind);
    ASSERT_FALSE(Button(c.pause)->isHidden());
    ClickButton(Button(c.pause));
    Settle();
    EXPECT_EQ(RunControls(), std::vector<std::string>{c.sent});
    EXPECT_EQ(sim.Drive(1).Running(), c.running);
    EXPECT_EQ(sim.Drive(1).Paused(), c.paused);
    EXPECT_EQ(OnlinePanel::State(win->BtnRS), c.running ? 0 : 1);
    EXPECT_EQ(OnlinePanel::State(win->BtnPause), c.paused ? 0 : 1);
  }
}

// The drive tells its state but does not answer the command itself: the box
// names the command that went out, as the drive's state chose it.
TEST_F(RunCommandsTest, ACommandWhoseTriesAreSpentIsToldByTheWayItWent) {
  const struct Case {
    std::string shown;
    bool pause;
    std::string sent;
    int moreTries;  // beyond the line's Retries
    std::string told;
  } cases[] = {
      {"", false, kRun, 0, "Run may not have reached node 1: it did not answer."},
      {kRun, false, kStop, 5, "Stop may not have reached node 1: it did not answer."},
      {kRun, true, kPause, 0, "Pause may not have reached node 1: it did not answer."},
      {kRun + kPause, true, kResume, 0, "Resume may not have reached node 1: it did not answer."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    ShownAfter(c.shown);
    sim.AddFault(FaultRule::Kind(FaultKind::Silence, 1, c.sent));
    prompter.ExpectMessage(c.told, Answer::Ok);
    ClickButton(Button(c.pause));
    Settle();
    EXPECT_TRUE(prompter.AllShown());
    EXPECT_EQ(RunControls(), Retries(c.sent, c.moreTries));
  }
}

// Commands on a drive fallen silent, each ended by the next click after some
// unanswered tries: each makes only the tries the drive has left, so the
// last is told silent after one command's tries in all.
TEST_F(RunCommandsTest, CommandsEndedByMovesLeaveTheNextOnlyTheDrivesTriesLeft) {
  struct Step {
    bool pause;  // Pause clicked, else Run/Stop
    int tries;   // its tries before the next click ends it; the last runs out
  };
  const std::vector<Step> cases[] = {
      {{false, 1}, {false, 0}},
      {{false, 3}, {true, 0}},
      {{false, 2}, {true, 3}, {false, 0}},
  };
  for (const std::vector<Step>& steps : cases) {
    SCOPED_TRACE(std::to_string(steps.size()) + " clicks, the first ended after " +
                 std::to_string(steps.front().tries));
    Fresh();
    sim.AddFault(FaultRule::Silent(1));
    auto what = [](const Step& s) { return std::string(s.pause ? "Pause or resume" : "Run or stop"); };
    for (size_t k = 0; k + 1 < steps.size(); ++k)
      prompter.ExpectMessage(what(steps[k]) + " was not sent to node 1.", Answer::Ok);
    prompter.ExpectMessage(what(steps.back()) + " was not sent to node 1: it did not answer.", Answer::Ok);
    size_t next = 1, endAt = size_t(steps.front().tries);
    pump = [&] {
      if (next == steps.size() || sim.Requests(1).size() < endAt) return;
      endAt += size_t(steps[next].tries);
      ClickButton(Button(steps[next++].pause));
    };
    ClickButton(Button(steps.front().pause));
    Settle();
    pump = nullptr;
    EXPECT_TRUE(prompter.AllShown());
    EXPECT_EQ(sim.Requests(1), Retries("Q"));
    EXPECT_TRUE(win->Answers.Silent(1));
  }
}

}  // namespace
