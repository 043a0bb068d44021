// The program, parameter and event views of the main list, against
// simulated drives and an application file.
#include <QGuiApplication>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <cctype>
#include <cmath>

#include "editing/ed_set.h"
#include "editing/ed_t.h"
#include "editing/tests/editing_fixture.h"
#include "mainwin/model/tree_key.h"
#include "sim/fault_plan.h"
#include "store/applic.h"

namespace {

using editing::EdSet;
using editing::EdT;
using editing_test::EditingTest;
using editing_test::ModalScript;
using talvero::Answer;
using talvero::sim::Buffer;
using talvero::sim::Family;
using talvero::sim::FaultRule;

// Makes the fixture's Click, DblClick, Ed and win public, so the SilentCase lambdas below, which
// only get a ViewsTest&, can call them.
class ViewsTest : public EditingTest {
 public:
  using EditingTest::Click;
  using EditingTest::DblClick;
  using EditingTest::Ed;
  using SimWindowTest::win;
};

// The list keeps widths and heights in whole pixels.
int Px(int twips) {
  // Without a primary screen the conversion falls back to 96 dpi; the logical dpi is rounded so a
  // fractional dpi cannot shift the result.
  const QScreen* s = QGuiApplication::primaryScreen();
  const double dpi = s ? std::round(s->logicalDotsPerInchX()) : 96.0;
  // Returns twips, not pixels: it truncates to whole pixels, then converts back. At 96 dpi, 240
  // twips is 16 px and comes back as 240, while 249 twips is 16.6 px, truncated to 16, and comes
  // back as 240. The 1e-6 keeps an exact pixel count from dropping one pixel through floating
  // error.
  return int(std::lround(int(twips * dpi / 1440.0 + 1e-6) * 1440.0 / dpi));
}

TEST_F(ViewsTest, ActiveProgramFollowsSkipRepliesToLines254And255) {
  auto& d = AddDrive(1, Family::RHO, "KV110c", "Feed");
  d.Programs().SetLine(Buffer::Active, 0, "V 20");
  d.Programs().SetLine(Buffer::Active, 254, "MA 100");
  d.Programs().SetLine(Buffer::Active, 255, "END");
  d.SetValue("UU", "4");
  d.SetValue("TR", "2.5");
  // Only after the fixture's start succeeds does the drive added above answer the clicks below.
  ASSERT_TRUE(StartOnLine());
  Click("PP1");

  EXPECT_TRUE(win->ProgramViewShown);
  ASSERT_EQ(List().ListCount(), 256);
  EXPECT_EQ(List().ItemText(0), "\t     Speed 20 mm/sec");
  EXPECT_EQ(List().ItemText(1), "\t ");
  EXPECT_EQ(List().ItemText(254), "\t     Move to 100 mm");
  EXPECT_EQ(List().ItemText(255), "\t     End");
  EXPECT_EQ(win->UnitsName, "mm");
  EXPECT_FLOAT_EQ(win->Transmission, 2.5f);
  // rfind with position 0 only matches at the start, so this checks that the description begins
  // with "Node 1 (".
  EXPECT_EQ(win->PgmDescription.rfind("Node 1 (", 0), 0u) << win->PgmDescription;
  // Line 1's skip reply jumps to 254: lines 2..253 are never asked for.
  int lineReads = 0;
  for (const std::string& r : sim.Requests(1)) lineReads += r[0] == 'L';
  EXPECT_EQ(lineReads, 4);  // 0, 1, 254, 255
  EXPECT_EQ(List().TabWidth(0), Px(240));
  // The row height is reported snapped to whole pixels, while DefHeight below still returns the
  // unsnapped 249.
  EXPECT_EQ(List().ListHeight(255), Px(249));
  EXPECT_EQ(List().DefHeight(), 249);  // kept as set
  // A pointer of 0 and a progress bar at 0 show that the read put both back when it ended.
  EXPECT_EQ(win->MousePointer(), 0);
  EXPECT_EQ(win->Prog->value(), 0);
}

TEST_F(ViewsTest, LibraryProgramIsLoadedIntoTheEditBufferFirst) {
  auto& d = AddDrive(2, Family::TAU, "KV110i/d", "Lift");
  d.Programs().SetLine(Buffer::Library, 3, "MA 5");
  // The units code "1" is what the view later names "degree".
  d.Programs().Get(Buffer::Library).units = "1";
  d.Programs().Save(Buffer::Library, "HOME");
  d.Programs().Clear(Buffer::Library);
  ASSERT_TRUE(StartOnLine());
  Click("LE2,0");

  ASSERT_EQ(win->CurPgmName, "HOME");
  const auto requests = sim.Requests(2);
  ASSERT_FALSE(requests.empty());
  // The load request must come before any line read, or the lines read would be whatever the edit
  // buffer held.
  EXPECT_EQ(requests[0].substr(0, 2), "Pl");
  EXPECT_EQ(List().ItemText(3), "\t     Move to 5 degree");
  EXPECT_EQ(win->UnitsName, "degree");
}

TEST_F(ViewsTest, ADriveSilentPartWayShowsNoPartialProgram) {
  auto& d = AddDrive(1, Family::RHO, "KV110c", "Feed");
  for (int line = 0; line < 10; ++line) d.Programs().SetLine(Buffer::Active, line, "V 1");
  ASSERT_TRUE(StartOnLine());
  // Lines 0..4 come back, then the drive stops answering line reads.
  for (int line = 5; line < 10; ++line)
    sim.AddFault(FaultRule::Kind(talvero::sim::FaultKind::Silence, 1, "L" + std::string(1, char(line))));
  Click("PP1");

  EXPECT_FALSE(win->ProgramViewShown);
  EXPECT_EQ(Rows(), std::vector<std::string>{"\tNode 1 does not answer"});
  EXPECT_EQ(Ed().ShownProgram().Get_Op(0), -1);
  EXPECT_EQ(win->MousePointer(), 0);
  // Line 5 had all its tries; line 6 was never asked for.
  const auto requests = sim.Requests(1);
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "L" + std::string(1, char(5))), win->Link.Retries + 5);
  EXPECT_EQ(requests.back(), "L" + std::string(1, char(5)));
}

TEST_F(ViewsTest, ALibraryProgramTheDriveWillNotLoadIsNotShown) {
  auto& d = AddDrive(2, Family::TAU, "KV110i/d", "Lift");
  d.Programs().SetLine(Buffer::Library, 0, "V 1");
  d.Programs().Save(Buffer::Library, "HOME");
  // What an earlier read left in the edit buffer must not pass for HOME.
  d.Programs().SetLine(Buffer::Library, 0, "MA 99");
  ASSERT_TRUE(StartOnLine());
  // Only the load request is silenced; line reads would still be answered, which is why the check
  // below must find none.
  sim.AddFault(FaultRule::Kind(talvero::sim::FaultKind::Silence, 2, "Pl"));
  Click("LE2,0");
  EXPECT_FALSE(win->ProgramViewShown);
  EXPECT_EQ(Rows(), std::vector<std::string>{"\tNode 2 does not answer"});
  // Every request to node 2 must be a load, so no line read followed the failed load.
  for (const std::string& r : sim.Requests(2)) EXPECT_EQ(r.substr(0, 2), "Pl") << "read after the load failed";
}

TEST_F(ViewsTest, ApplicationProgramReadsOnlyItsStoredLines) {
  ASSERT_TRUE(Start());
  OpenApp([&](Applic& app) {
    ASSERT_TRUE(app.AddPgm("PICK"));
    ASSERT_TRUE(app.UpdatePgmStep(1, 0, "V 5"));
    ASSERT_TRUE(app.UpdatePgmStep(1, 2, "MA 7"));
    ASSERT_TRUE(app.UpdateSettings(1, "Pick a part", "4", "inch"));
  });
  // The key is built through TreeKey and formatted, so it matches the key the tree itself gives
  // the application's first program.
  Click(TreeKey::Make("PR", {-1, 1}).Format());

  ASSERT_TRUE(win->ProgramViewShown);
  // All 256 rows appear though only steps 0 and 2 were stored; step 1 shows as the blank row.
  EXPECT_EQ(List().ListCount(), 256);
  EXPECT_EQ(List().ItemText(0), "\t     Speed 5 inch/sec");
  EXPECT_EQ(List().ItemText(1), "\t ");
  EXPECT_EQ(List().ItemText(2), "\t     Move to 7 inch");
  EXPECT_EQ(win->PgmDescription, "Pick a part");
  EXPECT_FLOAT_EQ(win->Transmission, 4.0f);
  EXPECT_EQ(win->UnitsName, "inch");
}

TEST_F(ViewsTest, ParameterViewRowsValuesAndItalics) {
  auto& d = AddDrive(1, Family::RHO, "KV110c", "Feed");
  d.SetValue("CM", "2");
  d.SetValue("SWE", "1");
  d.SetValue("KVF", "12.5");
  d.SetValue("SUREV", "3");
  ASSERT_TRUE(StartOnLine());
  Click("SU1");

  EXPECT_TRUE(win->ParameterViewShown);
  // CM 2 and SWE 1 are shown as text, KVF with three decimals and SUREV with two.
  EXPECT_EQ(Rows(), (std::vector<std::string>{
                        "\tCommand Mode (CM)\tPosition ",
                        "\tSoftware Enable (SWE)\tActive ",
                        "\tFeed Forward (KVF)\t12.500 percent",
                        "\tSetup Revision (SUREV)\t3.00 ",  // Null units: the row ends with the blank
                    }));
  // Item data runs from 1 for the first row to 4 for the fourth.
  EXPECT_EQ(List().ItemData(0), 1);
  EXPECT_EQ(List().ItemData(3), 4);
  EXPECT_FALSE(List().ListFontItalic(0));
  EXPECT_TRUE(List().ListFontItalic(3));  // read-only, outside service mode
  EXPECT_EQ(List().TabWidth(0), Px(24));
  EXPECT_EQ(List().TabWidth(1), Px(2433));
  EXPECT_EQ(List().ListHeight(0), Px(249));

  Click("SM1");
  // The SM1 view has its own single row and a wider name column.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"\tPeak Current (IPEAK)\t7.50 amps"}));
  EXPECT_EQ(List().TabWidth(1), Px(2846));
  Click("PA1");
  EXPECT_TRUE(win->ParameterViewShown);
  // The PA1 view still counts as a parameter view even with no rows.
  EXPECT_EQ(List().ListCount(), 0);
}

TEST_F(ViewsTest, ServiceModeShowsReadOnlyRowsUpright) {
  AddDrive(1, Family::RHO, "KV110c", "Feed");
  ASSERT_TRUE(StartOnLine());
  // With this item enabled, the read-only fourth row is drawn upright instead of italic.
  win->Item("AA_SetConfig")->setEnabled(true);  // as the service keyword leaves it
  Click("SU1");
  ASSERT_EQ(List().ListCount(), 4);
  EXPECT_FALSE(List().ListFontItalic(3));
}

TEST_F(ViewsTest, TheRealLibraryShowsSixModesOnARhoDrive) {
  // The library path comes from the TALVERO_BIN environment variable, so the test needs it set.
  libraryPath = std::string(std::getenv("TALVERO_BIN")) + "/KOVdata.KOV";
  AddDrive(1, Family::RHO, "KV110c", "Feed");
  ASSERT_TRUE(StartOnLine());
  Click("SU1");
  EXPECT_EQ(List().ListCount(), 6);
}

TEST_F(ViewsTest, ADriveSilentPartWayShowsNoParameterAndIsAskedNothingMore) {
  AddDrive(1, Family::RHO, "KV110c", "Feed");
  ASSERT_TRUE(StartOnLine());
  // KVF is the third row's request, so CM and SWE are read and SUREV comes after the silence.
  sim.AddFault(FaultRule::Kind(talvero::sim::FaultKind::Silence, 1, "=KVF"));
  Click("SU1");
  EXPECT_EQ(Rows(), std::vector<std::string>{"\tNode 1 does not answer"});
  EXPECT_FALSE(win->ParameterViewShown);
  const auto requests = sim.Requests(1);
  // The fourth row's SUREV is never requested once KVF went unanswered.
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "=SUREV"), 0);
  EXPECT_EQ(requests.back(), "=KVF");
  EXPECT_EQ(win->MousePointer(), 0);
}

TEST_F(ViewsTest, ApplicationAxisParametersComeFromTheFile) {
  ASSERT_TRUE(Start());
  OpenApp([&](Applic& app) {
    // The axis is added with the window's parameter set, and KVF is then overridden in the file.
    ASSERT_TRUE(app.AddAxis("X", "RHO", win->ParametersRS));
    ASSERT_TRUE(app.PutParam(1, "KVF", "2.25"));
  });
  Click(TreeKey::Make("SU", {-1, 1}).Format());
  ASSERT_EQ(List().ListCount(), 4);
  EXPECT_EQ(List().ItemText(2), "\tFeed Forward (KVF)\t2.250 percent");
}

TEST_F(ViewsTest, FontSizeSetsColumnsAndRows) {
  AddDrive(1, Family::RHO, "KV110c", "Feed");
  ASSERT_TRUE(StartOnLine());
  Click("SU1");
  List().SetFontSize(10);
  // ComputeLBData returns true in the parameter view, having recomputed the columns and the
  // unsnapped row height for font size 10.
  EXPECT_TRUE(Ed().ComputeLBData());
  EXPECT_EQ(List().TabWidth(1), Px(2950));
  EXPECT_EQ(List().DefHeight(), 302);
  Click("SF1");
  EXPECT_EQ(List().TabWidth(1), Px(3450));
  Click("TH1");  // the events view keeps its own columns
  List().SetTabWidth(1, 1000);
  // In the events view ComputeLBData returns false and leaves the width of 1000 set just above.
  EXPECT_FALSE(Ed().ComputeLBData());
  EXPECT_EQ(List().TabWidth(1), Px(1000));
}

TEST_F(ViewsTest, EventsViewOnADriveAndAnApplicationAxis) {
  auto& d = AddDrive(1, Family::RHO, "KV110c", "Feed");
  d.SetEventText(0, "IF IN1 DO OUT=1");
  d.SetEventText(3, "AT 100 DO OUT=0");
  // Mask bit 0 is set, so event 0 gets the "on" picture and event 3 gets "off".
  d.SetEventMask(0x1);
  ASSERT_TRUE(StartOnLine());
  win->UnitsName = "mm";  // of the program shown last
  Click("TH1");
  // Ten rows, numbered 00 to 09, with each unset event shown as "<empty>".
  ASSERT_EQ(List().ListCount(), 10);
  EXPECT_EQ(List().ItemText(0), "\t00: If IN1 then do OUT=1");
  EXPECT_EQ(List().ItemText(1), "\t01: <empty>");
  EXPECT_EQ(List().ItemText(3), "\t03: At 100 mm do OUT=0");
  EXPECT_EQ(List().ListPicture(0), win->StepImages.Picture("on"));
  EXPECT_EQ(List().ListPicture(3), win->StepImages.Picture("off"));

  OpenApp([&](Applic& app) {
    ASSERT_TRUE(app.AddAxis("X", "RHO", win->ParametersRS));
    // Event 2 is stored in the file as a parameter under the name EventParamName gives.
    ASSERT_TRUE(app.PutParam(1, ThreadsMod::EventParamName(2), "EVERY 0.5 DO OUT=2"));
  });
  Click(TreeKey::Make("EV", {-1, 1}).Format());
  ASSERT_EQ(List().ListCount(), 10);
  EXPECT_EQ(List().ItemText(2), "\t02: Every 0.5 sec do OUT=2");
  EXPECT_EQ(List().ListPicture(2), win->StepImages.Picture("off"));
}

// ---- a drive that does not answer

TEST_F(ViewsTest, WhileADriveIsRetriedTheTreeStaysLiveAndAClickEndsTheRead) {
  AddDrive(1, Family::RHO, "KV110c", "Feed");
  ASSERT_TRUE(StartOnLine());
  // Silent(1) leaves every request to node 1 unanswered, so the first read goes through all its
  // tries.
  sim.AddFault(FaultRule::Silent(1));
  bool clicked = false, treeLive = false;
  std::vector<std::string> before;
  // The pump runs while the read waits. Once a first request is out, it records whether the tree
  // and menu are enabled and clicks SM1 once; clicked keeps it from clicking again.
  pump = [&] {
    if (clicked || sim.Requests(1).empty()) return;
    clicked = true;
    treeLive = win->Sys->isEnabled() && win->menuBar()->isEnabled();
    before = sim.Requests(1);
    Click("SM1");  // between two tries of the first read
  };
  Click("SU1");
  // The lambda captures locals by reference, so it is cleared before they go out of scope.
  pump = nullptr;
  EXPECT_TRUE(clicked) << "no window event ran between the tries";
  EXPECT_TRUE(treeLive);
  // The click stands; the first read sent nothing after the try on the line.
  EXPECT_EQ(win->LastNode, "SM1");
  EXPECT_EQ(before, std::vector<std::string>{"=CM"});
  const std::vector<std::string> sent = sim.Requests(1);
  ASSERT_GE(sent.size(), 2u);
  // The SU1 read's "=CM" went out once, so the read ended after that try; the other requests come
  // from the SM1 read.
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "=CM"), 1);
  // The view shown is the one clicked, filled by its own read.
  EXPECT_EQ(Rows(), std::vector<std::string>{"\tNode 1 does not answer"});
  EXPECT_TRUE(win->Answers.Silent(1));
}

// One entry point of the editing views, on drive 1 with everything healthy
// until the test silences it.
struct SilentCase {
  const char* name;
  std::function<void(ViewsTest&)> before;  // the drive healthy: what the user did first
  std::function<void(ViewsTest&)> act;     // the click that reads
  std::string request;                     // the first request, the only one sent
  const char* box;                         // the box shown, or nullptr: the view says it
  const char* write = nullptr;             // a write, told as not sent or not reached
  bool viewToo = false;                    // the view says it besides the write's box
  // For example, "value read before its editor" has a box, so this is false; "event editor" has a
  // write but sets viewToo, so this is true.
  bool ViewSaysIt() const { return (box == nullptr && write == nullptr) || viewToo; }
};
// Lets gtest print a case by its name in failure messages instead of as raw bytes.
void PrintTo(const SilentCase& c, std::ostream* os) { *os << c.name; }

class SilentDriveTest : public ViewsTest, public ::testing::WithParamInterface<SilentCase> {
 protected:
  // Runs the click; the longest time (fake clock) no window event ran.
  int64_t Act() {
    // Measures, on the fake clock, the longest gap between two pump calls, starting from when Act
    // began.
    int64_t last = clock.NowMs(), longest = 0;
    pump = [&] {
      longest = std::max(longest, clock.NowMs() - last);
      last = clock.NowMs();
    };
    win->SelKey = "";  // the same node again reads again
    GetParam().act(*this);
    pump = nullptr;
    // The gap from the last pump call to the end of the click counts too.
    return std::max(longest, clock.NowMs() - last);
  }
};

TEST_P(SilentDriveTest, OneUnansweredRequestEndsTheReadAndAKnownSilentDriveIsSentNothing) {
  const SilentCase& c = GetParam();
  auto& d = AddDrive(1, Family::RHO, "KV110c", "Feed");
  d.SetValue("KVF", "12.5");
  d.SetValue("TR", "2.5");
  d.Programs().SetLine(Buffer::Library, 0, "V 1");
  d.Programs().Save(Buffer::Library, "HOME");
  d.Programs().SetLine(Buffer::Active, 0, "V 20");
  ASSERT_TRUE(StartOnLine());
  if (c.before) c.before(*this);
  // Requests sent while starting up and during the before step are dropped, so only the act's
  // requests are compared.
  sim.ClearLog();
  sim.AddFault(FaultRule::Silent(1));
  ISP& link = win->Link;
  const int retries = link.Retries;
  // A try on a silent line: the first byte's wait and the flush's.
  const int64_t oneTry = 2 * link.FirstByteTimeout + 40;

  // Runs twice: first with the drive newly silent, expecting Retries copies of the request, then
  // with it known silent, expecting none.
  for (int tries : {retries, 0}) {  // silent for the first time, then known silent
    SCOPED_TRACE(std::string(c.name) + (tries == 0 ? ", known silent" : ", first time"));
    // Cases with a before step redo it while the drive answers, so the act starts from the same
    // view, then mark the drive failed.
    if (tries == 0 && c.before) {
      // Back on the view the click starts from, then silent as the status tick finds.
      sim.ClearFaults();
      win->Answers.Answered(1);  // as the tick finds it
      win->SelKey = "";
      c.before(*this);
      sim.AddFault(FaultRule::Silent(1));
      win->Answers.Failed(1);
      sim.ClearLog();
    }
    // Counters are snapshotted so the checks below compare only what this pass added.
    const int16_t errors = link.ErrorCount, nodeErrors = link.NodeErrorCount[1];
    const uint64_t failed = link.FailedOperations;
    if (c.box) prompter.ExpectMessage(c.box, Answer::Ok);
    // The write's wording depends on the pass: the first time "may not have reached", when known
    // silent "was not sent to".
    if (c.write)
      prompter.ExpectMessage(std::string(c.write) + (tries == 0 ? " was not sent to" : " may not have reached") +
                                 " node 1: it did not answer.",
                             Answer::Ok);
    const int64_t stall = Act();

    // For example, the parameter view expects Retries copies of "=CM" the first time and an empty
    // list when known silent.
    EXPECT_EQ(sim.Requests(1), std::vector<std::string>(size_t(tries), c.request));
    // Known silent: told at once, nothing sent, nothing counted.
    const int counted = tries > 0 ? 1 : 0;
    EXPECT_EQ(link.ErrorCount, errors + counted);
    EXPECT_EQ(link.NodeErrorCount[1], nodeErrors + counted);
    EXPECT_EQ(link.FailedOperations, failed + uint64_t(counted));
    // The fake-clock gap between window events may not exceed one try, whether or not anything was
    // sent.
    EXPECT_LE(stall, oneTry) << "window events wait for more than one try";
    EXPECT_TRUE(win->Answers.Silent(1));
    if (c.ViewSaysIt()) {
      EXPECT_EQ(Rows(), std::vector<std::string>{"\tNode 1 does not answer"});
      EXPECT_FALSE(win->ProgramViewShown || win->ParameterViewShown || win->EventViewShown);
    }
    EXPECT_EQ(win->MousePointer(), 0);
    // No operation may be left running once the failure is reported.
    EXPECT_EQ(win->RunningOperation(), nullptr);
    sim.ClearLog();
  }

  // Cases that only report through a box do not refill the view, so the recovery check is skipped.
  if (!c.ViewSaysIt()) return;
  // The drive answers again, as the status tick finds: the view fills by itself.
  sim.ClearFaults();
  win->Answers.Answered(1);
  // DriveAnswered alone must refill the view, with no further click.
  win->DriveAnswered(1);
  EXPECT_GT(List().ListCount(), 1);
  EXPECT_TRUE(win->ProgramViewShown || win->ParameterViewShown || win->EventViewShown);
  ASSERT_FALSE(Rows().empty());
  EXPECT_NE(Rows().front(), "\tNode 1 does not answer");
}

const SilentCase kSilentCases[] = {
    {"parameter view", nullptr, [](ViewsTest& t) { t.Click("SU1"); }, "=CM", nullptr},
    {"event view", nullptr, [](ViewsTest& t) { t.Click("TH1"); }, "\x15", nullptr},
    {"library program view", nullptr, [](ViewsTest& t) { t.Click("LE1,0"); }, "PlHOME", nullptr},
    {"active program view", nullptr, [](ViewsTest& t) { t.Click("PP1"); }, "=TR", nullptr},
    {"value read before its editor", [](ViewsTest& t) { t.Click("SU1"); }, [](ViewsTest& t) { t.DblClick(2); },
     "=KVF", "Node 1 did not answer; KVF was not changed."},
    {"event editor", [](ViewsTest& t) { t.Click("TH1"); },
     [](ViewsTest& t) {
       // When the double click opens the event editor modally, the script presses its OK, which
       // sends the write.
       ModalScript script;
       script.On<EdT>([](EdT& d) { d.OK->click(); });
       t.DblClick(0);
     },
     ":T0,", nullptr, "Event 0", true},
    {"all events switched on", [](ViewsTest& t) { t.Click("TH1"); },
     [](ViewsTest& t) { t.win->MenuCommandHook("TH_Enable"); }, ":UTE,0", nullptr, "Event 0 on", true},
    {"program settings", [](ViewsTest& t) { t.Click("PP1"); },
     [](ViewsTest& t) {
       // The dialog is activated before OK, so the write carries the settings already loaded.
       EdSet& s = t.Ed().SettingsDialog();
       s.Form_Activate();
       s.ok_Click();
     },
     ":!TR=2.5", nullptr, "The program settings"},
};

// Test names keep only letters and digits of each case name, as gtest requires; "event view"
// becomes "eventview".
INSTANTIATE_TEST_SUITE_P(EntryPoints, SilentDriveTest, ::testing::ValuesIn(kSilentCases),
                         [](const ::testing::TestParamInfo<SilentCase>& i) {
                           std::string n;
                           for (const char* p = i.param.name; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) n += *p;
                           return n;
                         });

}  // namespace
