// One read of several requests to one drive (mainwin/drive_read.h) on the
// real window's link, against simulated drives at nodes 1 and 4.
#include "mainwin/drive_read.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include "mainwin/tests/sim_window_fixture.h"
#include "sim/fault_plan.h"

namespace {

using talvero::sim::FaultRule;

class DriveReadTest : public SimWindowTest {
 protected:
  void SetUp() override {
    SimWindowTest::SetUp();
    AddDrive(1, talvero::sim::Family::RHO, "KV110c", "Feed");
    AddDrive(4, talvero::sim::Family::TAU, "KV110i", "Lift");
    ASSERT_TRUE(StartOnLine());
    win->TStat->stop();
  }
  // Three values of drive 1 in one read; how many of them were answered.
  int ReadThree(mainwin::DriveRead& read) {
    int answered = 0;
    for (const char* name : {"VEL", "POS", "KP"})
      if (read.Ask([&]() { win->Link.ValueOf(1, name); })) ++answered;
    return answered;
  }
  // The try count the status bar shows, each new one once.
  void Count(std::vector<std::string>& counted) const {
    const std::string now = win->Mon1[1]->text().toStdString();
    if (!now.empty() && (counted.empty() || counted.back() != now)) counted.push_back(now);
  }
  // Runs f once, at the first time window events run.
  void AtFirstPump(std::function<void()> f) {
    pump = [this, f, done = false]() mutable {
      if (done) return;
      done = true;
      f();
    };
  }
};

TEST_F(DriveReadTest, AFailedRequestEndsTheReadAndAKnownSilentDriveIsSentNothing) {
  sim.AddFault(FaultRule::Silent(1));
  std::vector<std::string> counted;
  for (const bool known : {false, true}) {
    SCOPED_TRACE(known ? "known silent" : "silent for the first time");
    sim.ClearLog();
    const uint64_t failed = win->Link.FailedOperations;
    const int16_t nodeErrors = win->Link.NodeErrorCount[1];
    const int pumps = clock.EventPumps();
    if (!known) pump = [&]() { Count(counted); };
    else pump = nullptr;
    mainwin::DriveRead read(*win, 1);
    EXPECT_EQ(ReadThree(read), 0);
    // Told at once: no request, no wait, nothing counted against the drive.
    EXPECT_EQ(sim.Requests(1), std::vector<std::string>(known ? 0 : 8, "=VEL"));
    // Events run during each try's wait and its drain (every 20 ms: once
    // each at this time-out), at the end of the wait and before each
    // further try.
    EXPECT_EQ(clock.EventPumps() - pumps, known ? 0 : 31);
    EXPECT_EQ(win->Link.FailedOperations, failed + (known ? 0 : 1));
    EXPECT_EQ(win->Link.NodeErrorCount[1], nodeErrors + (known ? 0 : 1));
    EXPECT_TRUE(read.Failed());
    EXPECT_FALSE(read.Ended());
    EXPECT_TRUE(win->Answers.Silent(1));
    EXPECT_EQ(read.NotAnswering(), "Node 1 does not answer");
  }
  // The first silence is told as it happens, each try counted.
  ASSERT_EQ(counted.size(), 7u);
  EXPECT_EQ(counted.front(), "Node 1 does not answer: try 2 of 8...");
  EXPECT_EQ(counted.back(), "Node 1 does not answer: try 8 of 8...");
  EXPECT_EQ(win->Mon1[1]->text().toStdString(), "Node 1 does not answer");
}

// What the user does between two tries ends the read: nothing more is sent,
// the read fills nothing and says nothing, and it tells nothing of the drive.
TEST_F(DriveReadTest, TheUsersNextMoveEndsTheRead) {
  struct Move {
    const char* name;
    std::function<void(QWidget& owner)> make;
  };
  const std::vector<Move> moves = {
      {"a click in the tree or on a tab", [this](QWidget&) { win->UserMoved(); }},
      {"the window of the read closed", [](QWidget& owner) { owner.hide(); }},
      {"the window of the read gone", [](QWidget& owner) { delete &owner; }},
      {"Exit or a signal", [this](QWidget&) { win->RequestEnd(); }},
  };
  sim.AddFault(FaultRule::Silent(1));
  for (const Move& m : moves) {
    SCOPED_TRACE(m.name);
    win->Answers.Forget();
    sim.ClearLog();
    const uint64_t failed = win->Link.FailedOperations;
    auto* owner = new QWidget;
    owner->show();
    AtFirstPump([&m, owner]() { m.make(*owner); });
    {
      mainwin::DriveRead read(*win, 1, owner);
      EXPECT_EQ(ReadThree(read), 0);
      EXPECT_TRUE(read.Ended());
      EXPECT_TRUE(read.Failed());
      EXPECT_EQ(sim.Requests(1), std::vector<std::string>{"=VEL"});
      // Cut short by the user: not a sign of a silent drive.
      EXPECT_FALSE(win->Answers.Silent(1));
      EXPECT_EQ(win->Link.FailedOperations, failed + 1);
    }
    if (std::string(m.name) != "the window of the read gone") delete owner;
  }
}

// A wizard's page read holds its window while a try is pending; the window
// takes input again when the read ends, and closing it ends the read.
TEST_F(DriveReadTest, AHeldWindowWaitsForTheTryAndItsCloseEndsTheRead) {
  sim.AddFault(FaultRule::Silent(1));
  enum How { kLeftOpen, kHidden, kEsc, kCancel, kOtherButton };
  const std::pair<How, const char*> hows[] = {{kLeftOpen, "left open"},
                                              {kHidden, "closed during the read"},
                                              {kEsc, "Esc during the read"},
                                              {kCancel, "its Cancel clicked during the read"},
                                              {kOtherButton, "another of its buttons clicked"}};
  for (const auto& [how, name] : hows) {
    SCOPED_TRACE(name);
    const bool close = how == kHidden || how == kEsc || how == kCancel;
    win->Answers.Forget();
    sim.ClearLog();
    QWidget owner;
    auto* cancel = new QPushButton("Cancel", &owner);
    mainwin::InputHold::EndsRead(cancel);
    auto* other = new QPushButton("Next", &owner);
    new QVBoxLayout(&owner);
    owner.layout()->addWidget(cancel);
    owner.layout()->addWidget(other);
    owner.show();
    bool heldDuringTry = false;
    AtFirstPump([&, how = how]() {
      heldDuringTry = !owner.isEnabled();
      if (how == kHidden) owner.hide();
      if (how == kEsc) QTest::keyClick(&owner, Qt::Key_Escape);
      if (how == kCancel) QTest::mouseClick(cancel, Qt::LeftButton);
      if (how == kOtherButton) QTest::mouseClick(other, Qt::LeftButton);
    });
    {
      mainwin::DriveRead::Options options;
      options.owner = &owner;
      options.holdOwner = true;
      mainwin::DriveRead read(*win, 1, std::move(options));
      EXPECT_EQ(ReadThree(read), 0);
      EXPECT_EQ(read.Ended(), close);
      EXPECT_EQ(sim.Requests(1).size(), close ? 1u : size_t(win->Link.Retries));
    }
    EXPECT_TRUE(heldDuringTry);
    EXPECT_TRUE(owner.isEnabled());
  }
}

TEST_F(DriveReadTest, ARequestFailedBetweenTheTriesIsNotThisReads) {
  // Drive 1 loses its first reply; meanwhile a request to silent drive 4 fails.
  sim.AddFault(FaultRule::Missing(1, "=VEL", 1));
  sim.AddFault(FaultRule::Silent(4));
  // The E-stop is what may send between a read's tries, with a hook of its own.
  AtFirstPump([this]() {
    const auto saved = win->Link.BeforeRetry;
    win->Link.BeforeRetry = nullptr;
    win->Link.ValueOf(4, "VEL");
    win->Link.BeforeRetry = saved;
  });
  mainwin::DriveRead read(*win, 1);
  EXPECT_EQ(ReadThree(read), 3);
  EXPECT_FALSE(read.Failed());
  EXPECT_EQ(sim.Requests(1), (std::vector<std::string>{"=VEL", "=VEL", "=POS", "=KP"}));
  EXPECT_FALSE(win->Answers.Silent(1));
}

TEST_F(DriveReadTest, TheDriveFoundSilentBetweenTheTriesEndsTheRequest) {
  // As the status tick does when its own request finds the drive silent.
  sim.AddFault(FaultRule::Silent(1));
  AtFirstPump([this]() { win->Answers.Failed(1); });
  const uint64_t failed = win->Link.FailedOperations;
  mainwin::DriveRead read(*win, 1);
  EXPECT_EQ(ReadThree(read), 0);
  EXPECT_EQ(sim.Requests(1), std::vector<std::string>{"=VEL"});
  EXPECT_EQ(win->Link.FailedOperations, failed + 1);
}

// The user's input between two tries is not handled there: a move ends the
// read and runs once the read is over, in its order; the read's own window,
// a box shown during the read and the E-stop take input at once.
TEST_F(DriveReadTest, InputDuringTheTriesWaitsForTheReadUnlessItIsTheReadsOwn) {
  sim.AddFault(FaultRule::Silent(1));
  QWidget owner;
  auto* ownButton = new QPushButton("Cancel", &owner);
  owner.show();
  QWidget elsewhere;
  auto* button = new QPushButton("Other", &elsewhere);
  auto* edit = new QLineEdit(&elsewhere);
  new QVBoxLayout(&elsewhere);
  elsewhere.layout()->addWidget(button);
  elsewhere.layout()->addWidget(edit);
  elsewhere.show();
  QWidget box;  // shown during the read, as a message box would be
  auto* boxButton = new QPushButton("OK", &box);
  struct Case {
    const char* name;
    std::function<void()> input;
    std::function<bool()> handled;
    bool ends;    // the read ends at its next try
    bool inside;  // handled inside the read, not after
  };
  int clicks = 0, ownClicks = 0, boxClicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
  QObject::connect(ownButton, &QPushButton::clicked, [&] { ++ownClicks; });
  QObject::connect(boxButton, &QPushButton::clicked, [&] { ++boxClicks; });
  struct Releases : QObject {
    int n = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::MouseButtonRelease) ++n;
      return false;
    }
  } releases;
  button->installEventFilter(&releases);
  int stops = 0;
  QObject::connect(win->BrakeAll, &QToolButton::clicked, [&] { ++stops; });
  const Case cases[] = {
      {"a click elsewhere", [&] { QTest::mouseClick(button, Qt::LeftButton); }, [&] { return clicks == 1; }, true,
       false},
      {"keys elsewhere", [&] { QTest::keyClicks(edit, "ab"); }, [&] { return edit->text() == "ab"; }, true, false},
      {"a release alone", [&] { QTest::mouseRelease(button, Qt::LeftButton); }, [&] { return releases.n == 1; },
       false, false},
      {"a click in the read's own window", [&] { QTest::mouseClick(ownButton, Qt::LeftButton); },
       [&] { return ownClicks == 1; }, false, true},
      {"a box the read shows",
       [&] {
         box.show();
         QTest::mouseClick(boxButton, Qt::LeftButton);
       },
       [&] { return boxClicks == 1; }, false, true},
      {"the E-stop", [&] { QTest::mouseClick(win->BrakeAll, Qt::LeftButton); }, [&] { return stops == 1; }, false,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    win->Answers.Forget();
    sim.ClearLog();
    clicks = ownClicks = boxClicks = stops = releases.n = 0;
    edit->clear();
    box.hide();
    bool insideRead = false;
    AtFirstPump([&] {
      c.input();
      insideRead = c.handled();
    });
    {
      mainwin::DriveRead read(*win, 1, &owner);
      EXPECT_EQ(ReadThree(read), 0);
      EXPECT_EQ(read.Ended(), c.ends);
      EXPECT_EQ(sim.Requests(1).size(), c.ends ? 1u : size_t(win->Link.Retries));
      EXPECT_EQ(insideRead, c.inside);
    }
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(c.handled()) << "handled once the read is over";
  }
}

// A line pulled out during a read: no try goes out after it, and none is
// counted as if it had.
TEST_F(DriveReadTest, APulledLineCountsNoTryThatDidNotGoOut) {
  sim.AddFault(FaultRule::Silent(1));
  win->CurNode = 1;
  std::vector<std::string> counted;
  AtFirstPump([this]() { port->HangUp(); });
  {
    mainwin::DriveRead read(*win, 1);
    pump = [&, first = pump]() mutable {
      if (first) first();
      Count(counted);
    };
    EXPECT_EQ(ReadThree(read), 0);
  }
  pump = nullptr;
  EXPECT_EQ(sim.Requests(1).size(), 1u);
  EXPECT_EQ(counted, std::vector<std::string>{}) << "no try was counted that did not go out";
  EXPECT_EQ(win->Mon1[1]->text().toStdString().find("try"), std::string::npos);
}

// The status bar counts a request's tries for the drive selected: counted
// anew for each request, and gone once the drive answers; the tick counts
// aloud for the selected drive only.
TEST_F(DriveReadTest, TheTriesAreCountedPerRequestAndTheCountGoesWhenAnswered) {
  struct Case {
    const char* name;
    int node;
    bool tick;
    std::vector<std::string> counted;
  };
  const std::string n1 = "Node 1 does not answer: try ";
  const Case cases[] = {
      {"a read of the drive selected", 1, false, {n1 + "2 of 8...", n1 + "3 of 8...", n1 + "2 of 8..."}},
      {"the tick, the drive selected", 1, true, {n1 + "2 of 8...", n1 + "3 of 8...", n1 + "2 of 8..."}},
      {"the tick, a watched drive not selected", 4, true, {}},
  };
  win->CurNode = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim.ClearFaults();
    sim.AddFault(FaultRule::Missing(c.node, "=VEL", 2));
    sim.AddFault(FaultRule::Missing(c.node, "=POS", 1));
    win->Mon1[1]->clear();
    std::vector<std::string> counted;
    pump = [&] { Count(counted); };
    mainwin::DriveRead::Options options;
    options.tick = c.tick;
    mainwin::DriveRead read(*win, c.node, std::move(options));
    for (const char* name : {"VEL", "POS"}) EXPECT_TRUE(read.Ask([&] { win->Link.ValueOf(c.node, name); }));
    pump = nullptr;
    EXPECT_EQ(counted, c.counted);
    EXPECT_EQ(win->Mon1[1]->text().toStdString(), "") << "nothing says the drive does not answer";
  }
}

}  // namespace

namespace {

namespace {

// A drive falling silent while the user moves on and comes back: the reads
// the moves ended count their tries, so it is told silent after one
// request's tries in all, not after a fresh eight each time.
TEST_F(DriveReadTest, MovesMadeWhileADriveFallsSilentDoNotStartItsTriesAnew) {
  sim.AddFault(FaultRule::Silent(1));
  win->CurNode = 1;
  std::vector<std::string> counted;
  for (int read = 0; read < 3; ++read) {
    SCOPED_TRACE("read " + std::to_string(read + 1));
    sim.ClearLog();
    const bool last = read == 2;
    int pumps = 0;
    pump = [&] {
      Count(counted);
      // Two tries, then a move: events run during each try's wait and its
      // drain, after the wait and before the next try.
      if (!last && ++pumps == 8) win->UserMoved();
    };
    mainwin::DriveRead r(*win, 1);
    EXPECT_FALSE(r.Ask([&] { win->Link.ValueOf(1, "VEL"); }));
    EXPECT_EQ(r.Ended(), !last);
    EXPECT_EQ(sim.Requests(1).size(), last ? size_t(win->Link.Retries) - 4 : 2u);
  }
  pump = nullptr;
  EXPECT_TRUE(win->Answers.Silent(1));
  // Each read counts the tries it makes, of those the drive has left.
  const std::string n = "Node 1 does not answer: try ";
  EXPECT_EQ(counted, (std::vector<std::string>{n + "2 of 8...", n + "3 of 8...", n + "2 of 6...", n + "3 of 6...",
                                               n + "2 of 4...", n + "3 of 4...", n + "4 of 4..."}));
  // Any answer, whatever asked, ends the silence.
  sim.ClearFaults();
  win->Link.ValueOf(1, "VEL");
  EXPECT_FALSE(win->Answers.Silent(1));
}

}  // namespace

// A window manager may hand on a press after the input that followed it:
// the held input is replayed in the order the user made it.
TEST(InputHoldTest, HeldInputIsReplayedInTheOrderItWasMade) {
  mainwin::InputHold hold;
  int moves = 0;
  hold.OnHeld = [&] { ++moves; };
  QWidget window;
  auto* first = new QPushButton("first", &window);
  auto* second = new QPushButton("second", &window);
  new QVBoxLayout(&window);
  window.layout()->addWidget(first);
  window.layout()->addWidget(second);
  window.show();
  std::vector<std::string> clicked;
  QObject::connect(first, &QPushButton::clicked, [&] { clicked.push_back("first"); });
  QObject::connect(second, &QPushButton::clicked, [&] { clicked.push_back("second"); });
  auto send = [](QWidget* w, QEvent::Type type, ulong time) {
    const QPointF at = QPointF(w->rect().center());
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    e.setTimestamp(time);
    qApp->notify(w, &e);
  };
  {
    mainwin::InputHold::Scope scope(hold);
    send(first, QEvent::MouseButtonRelease, 11);
    send(second, QEvent::MouseButtonPress, 20);
    send(second, QEvent::MouseButtonRelease, 21);
    send(first, QEvent::MouseButtonPress, 10);  // handed on late
    EXPECT_TRUE(clicked.empty()) << "nothing is handled under the hold";
    EXPECT_EQ(moves, 2) << "two presses, two moves";
  }
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(clicked, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
