// The firmware upload on the real window over the in-memory line: what the
// flash loader gets, the boxes, and the panel put back at every end.
#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <optional>

#include "mainwin/pop.h"
#include "online/firmware_upload.h"
#include "online/model/firmware_flash.h"
#include "online/tests/memory_window_fixture.h"
#include "platform/files/tests/file_kinds.h"

namespace {

using talvero::Answer;
using talvero::sim::Family;
using talvero::sim::FaultRule;

// Fixture with four drives of different families on nodes 1, 2, 3 and 5; node 1 is selected unless
// a test clicks another. It records the progress window's line at each step so that tests can
// check what the user saw and act part-way through an upload.
class FirmwareTest : public MemoryWindowTest {
 protected:
  void SetUp() override {
    MemoryWindowTest::SetUp();
    AddDrive(1, Family::RHO, "KV110c", "Feed");
    AddDrive(2, Family::TAU, "KV110i/d", "Lift");
    AddDrive(3, Family::PHI, "KZ220", "Press");
    AddDrive(5, Family::PSI, "KS130i/d", "Arm");
    StartWithDrives();
    // At each step the progress line is stored before onEach runs, so a test's onEach sees the
    // current line as texts.back(). Nothing is stored while the progress window is hidden.
    each = [this]() {
      if (win->Pop()->isVisible()) texts.push_back(win->Pop()->PS2->text().toStdString());
      if (onEach) onEach();
    };
  }
  // Writes a random image of the given size and keeps it in image, overwriting the last one, so
  // that Flash can be compared with what was written. The name carries the size.
  std::string File(size_t size, unsigned seed = 1) {
    const std::string path = Path("fw" + std::to_string(size) + ".BIN");
    image = Random(size, seed);
    WriteFile(path, image);
    return path;
  }
  // drive: the warning names the drive it is about.
  void ExpectWarningAndFile(const std::string& path, const std::string& drive = "KV110c Feed (Node 1)") {
    // The prompter is scripted in order: the warning answered Yes, then the open-file dialog
    // returning path.
    prompter.ExpectMessage(drive + "\n\n" + online::FirmwareWarning().text, Answer::Yes, "Firmware Update Warnings")
        .ExpectOpenFile(path);
  }
  void ExpectSuccessBoxes() {
    // The two boxes of a programmed upload, both answered Ok, in this order.
    prompter.ExpectMessage("Programmed OK.\nClick to Reset and Reload Software...", Answer::Ok, "Firmware Upload...")
        .ExpectMessage(online::FirmwareResetWarning().text, Answer::Ok, "WARNING");
  }
  void Upload() { win->SpUpload->trigger(); }
  std::string Flash(int node) {
    const std::vector<uint8_t>& f = sim.Drive(node).FlashImage();
    // Copies the drive's flash bytes into a string so it compares directly with image.
    return std::string(f.begin(), f.end());
  }
  // The flash packets and the restart, one letter each after F or R: "SDDE" + "F".
  std::string Sequence(int node) {
    std::string s;
    // Requests shorter than two characters are skipped. An "F" request gives its second letter and
    // any "R" request gives 'R'. For example, "FS…", "FD…", "FE…", "RF" gives "SDER".
    for (const std::string& d : sim.Requests(node))
      if (d.size() >= 2 && (d[0] == 'F' || d[0] == 'R')) s.push_back(d[0] == 'R' ? 'R' : d[1]);
    return s;
  }
  void ExpectPanelBack() {
    // Every end of an upload, whether programmed, refused, stopped or given up, must leave this
    // state: the timer running, the watch shown, the pointer reset, the progress window gone, the
    // window and its Stop button enabled, and no operation running.
    EXPECT_TRUE(win->TStat->isActive());
    EXPECT_FALSE(win->Watch->isHidden());
    EXPECT_EQ(win->MousePointer(), 0);
    EXPECT_FALSE(win->Pop()->isVisible());
    EXPECT_TRUE(win->isEnabled());
    EXPECT_TRUE(win->Pop()->Stop->isEnabled());
    EXPECT_EQ(win->RunningOperation(), nullptr);
  }

  // The last byte count the progress window showed.
  std::string LastCount() const {
    // Searches from the back so the latest count wins. It returns "" when no count was ever shown,
    // as when nothing was sent.
    for (auto it = texts.rbegin(); it != texts.rend(); ++it)
      if (it->find(" bytes of ") != std::string::npos) return *it;
    return "";
  }

  std::string image;
  std::vector<std::string> texts;  // the progress window's line at each step
  std::function<void()> onEach;
};

// 131072 bytes make 1024 blocks of 128: one start, 1024 data packets, one end, then the restart.
TEST_F(FirmwareTest, AWholeImageIsProgrammedWithTheLineToItselfAndCannotBeStoppedOnceErasing) {
  const std::string path = File(131072);
  ExpectWarningAndFile(path);
  ExpectSuccessBoxes();
  bool stopSeenDisabled = false, timerSeenOff = false;
  onEach = [&]() {
    // 65536 is block 512 of 1024, halfway, well after erasing has begun.
    if (!texts.empty() && texts.back() == "65536 bytes of 131072") {
      stopSeenDisabled = !win->Pop()->Stop->isEnabled();
      timerSeenOff = !win->TStat->isActive() && win->Watch->isHidden() && win->MousePointer() == 11;
      // Ctrl+C (character 3) is sent to the progress window. The upload must still finish, which
      // the full flash check below shows.
      QKeyEvent ctrlC(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QString(QChar(3)));
      QCoreApplication::sendEvent(win->Pop(), &ctrlC);
    }
  };
  Upload();
  EXPECT_EQ(Flash(1), image);
  EXPECT_EQ(Sequence(1), "S" + std::string(1024, 'D') + "E" + "R");
  EXPECT_EQ(Sent(1, "R"), std::vector<std::string>{"RF"});
  EXPECT_TRUE(stopSeenDisabled);
  EXPECT_TRUE(timerSeenOff);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "128 bytes of 131072"), texts.end());
  EXPECT_EQ(LastCount(), "131072 bytes of 131072");
  // Nothing polled the drive from the start packet to the restart.
  const std::string codes = Codes();
  // The first 'F' is the start packet and the first 'R' the restart. The ASSERT keeps rf - fs from
  // running on npos.
  const size_t fs = codes.find('F'), rf = codes.find('R');
  ASSERT_NE(rf, std::string::npos);
  EXPECT_EQ(codes.substr(fs, rf - fs).find_first_of("Qq"), std::string::npos);
  // The search after the restart, the root selected.
  EXPECT_EQ(win->Sys->SelectedKey(), "!SY");
  // Among the clock's recorded sleeps there must be one of 2000.
  EXPECT_NE(std::find(clock.Sleeps().begin(), clock.Sleeps().end(), 2000), clock.Sleeps().end());
  ExpectPanelBack();
}

// Worked cases with 128-byte blocks. 1000 = 7 × 128 + 104, so the remainder question comes up; Yes
// sends 896 bytes and No sends nothing. 129 leaves one byte, so the singular wording is used. 256
// divides evenly and asks nothing. 100 and 0 are under one block and are refused.
TEST_F(FirmwareTest, TheFileDecidesTheBlocksSent) {
  struct Case {
    size_t size;
    std::optional<Answer> remainder;  // the answer to the remainder question
    int blocks;                       // -1 = nothing sent
    const char* lastText;
    // The default wording fits the 1000-byte cases: 1000 − 896 = 104.
    const char* rest = "The last 104 bytes of the file do not fill";
  } cases[] = {
      {1000, Answer::Yes, 7, "896 bytes of 896"},
      {1000, Answer::No, -1, ""},
      {129, Answer::Yes, 1, "128 bytes of 128", "The last byte of the file does not fill"},
      {256, std::nullopt, 2, "256 bytes of 256"},
      {100, std::nullopt, -1, ""},
      {0, std::nullopt, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    sim.ClearLog();
    // Seeding with the size gives each case its own image.
    const std::string path = File(c.size, unsigned(c.size));
    ExpectWarningAndFile(path);
    if (c.remainder)
      prompter.ExpectMessage(std::string(c.rest) + " a block of 128 and will not be sent. Continue?", *c.remainder);
    // Any file under one block gets the refusal box. No remainder question is asked because none
    // of these cases sets one.
    if (c.size < 128)
      prompter.ExpectMessage(path + " holds " + std::to_string(c.size) +
                                 " bytes, less than one block of 128: it is no firmware. Nothing was sent to the drive.",
                             Answer::Ok);
    if (c.blocks >= 0) ExpectSuccessBoxes();
    // Node 1 is selected afresh each round, after the panel is restored.
    Click("#1");
    Upload();
    if (c.blocks < 0) {
      EXPECT_EQ(Sequence(1), "");
    } else {
      EXPECT_EQ(Sequence(1), "S" + std::string(size_t(c.blocks), 'D') + "ER");
      // Only the whole blocks reach the flash, the first blocks × 128 bytes of the image.
      EXPECT_EQ(Flash(1), image.substr(0, size_t(c.blocks) * 128));
      EXPECT_EQ(LastCount(), c.lastText);
    }
    ExpectPanelBack();
  }
}

TEST_F(FirmwareTest, AFileThatIsNoFirmwareIsRefusedAtOnceAndNothingSent) {
  const std::string at = Path("odd.BIN");
  std::vector<FileNotToSend> cases = FilesNotToSend(at);
  // (1 << 20) + 128 = 1048704 bytes, one block over the 1048576 limit. An empty reason marks it as
  // a size refusal rather than a read failure.
  cases.push_back({"1 MiB and one block", [&] { WriteFile(at, std::string((1 << 20) + 128, 'f')); return at; }, ""});
  for (const FileNotToSend& c : cases) {
    SCOPED_TRACE(c.name);
    sim.ClearLog();
    const std::string path = c.make();
    // The sparse case reports 2^31 bytes. Every size refusal other than that case is the
    // one-block-over file.
    const std::string size = c.name == std::string("2 GiB sparse") ? "2147483648" : "1048704";
    ExpectWarningAndFile(path);
    // An empty reason selects the size message. Otherwise the box quotes the read failure. Both
    // end with the same sentence.
    prompter.ExpectMessage(
        (c.reason.empty() ? path + " holds " + size + " bytes; a drive's flash takes at most 1048576."
                          : "Couldn't read " + path + ": " + c.reason + ".") +
            " Nothing was sent to the drive.",
        Answer::Ok);
    // The refusal must come within 1.0 second of the stopwatch, even for the largest file.
    const talvero::testing::Stopwatch watch;
    Upload();
    EXPECT_LT(watch.Seconds(), 1.0);
    EXPECT_TRUE(prompter.AllShown());
    EXPECT_EQ(Sequence(1), "");
    ExpectPanelBack();
    // The file is removed so the next case's make starts from nothing at that path.
    Remove(at);
  }
}

// The erase wait is 4000 for the RHO and TAU nodes and 20000 for the PHI and PSI nodes, each with
// the drive's own name in the warning.
TEST_F(FirmwareTest, TheEraseWaitFollowsTheFamily) {
  const std::string path = File(128);
  const struct {
    int node, erase;
    const char* drive;
  } cases[] = {{1, 4000, "KV110c Feed (Node 1)"},
               {2, 4000, "KV110i/d Lift (Node 2)"},
               {3, 20000, "KZ220 Press (Node 3)"},
               {5, 20000, "KS130i/d Arm (Node 5)"}};
  for (auto [node, erase, drive] : cases) {
    SCOPED_TRACE(node);
    Click("#" + std::to_string(node));
    // Sleeps are cleared so only this round's upload is looked at.
    clock.ClearSleeps();
    ExpectWarningAndFile(path, drive);
    ExpectSuccessBoxes();
    Upload();
    // The start packet's own pause, then the erase wait.
    const std::vector<int64_t>& s = clock.Sleeps();
    // The first sleep of 40 is the start packet's pause, and the very next sleep must be the
    // family's erase wait. The count check then requires exactly one sleep of either length.
    const auto start = std::find(s.begin(), s.end(), 40);
    ASSERT_NE(start, s.end());
    EXPECT_EQ(*(start + 1), erase);
    EXPECT_EQ(std::count(s.begin(), s.end(), 4000) + std::count(s.begin(), s.end(), 20000), 1);
    EXPECT_EQ(Flash(node), image);
  }
}

TEST_F(FirmwareTest, RefusedStartsAndBlocksAreRetriedAndBounded) {
  // The sixth 128-byte block (index 4, bytes 512–639) of the same seed-5 image that File(1024, 5)
  // writes, so the fault matches the real data packet.
  const std::string block5 = "FD" + Random(1024, 5).substr(4 * 128, 128);
  // A drive that began to erase is left without whole firmware; one that
  // acknowledged no start may be untouched.
  const std::string erased =
      "Failed to program after 30 attempts.\nThe drive's flash is left erased or partly programmed: the drive "
      "needs a new firmware upload before it can run.";
  const std::string unstarted =
      "Failed to program after 30 attempts.\nThe drive acknowledged no start: if it no longer answers as "
      "before, its flash was erased and the drive needs a new firmware upload.";
  // 1024 bytes make 8 blocks. A refused packet still counts as sent. After a refused block or a
  // silent end, the whole attempt repeats from the start packet, as in "S DDDDD E S DDDDDDDD E R".
  // A fault count of -1 drops the request every time: 30 unanswered starts, or 30 × "SDDDDDE", end
  // in the give-up box with no restart.
  struct Case {
    const char* name;
    std::vector<FaultRule> faults;
    std::string sequence;  // expected flash packets and restart
    std::string gaveUp;    // the box of a give-up; "" when programmed
  } cases[] = {
      {"two silent starts", {FaultRule::Missing(1, "FS", 2)}, "SSS" + std::string(8, 'D') + "ER", ""},
      {"block 5 refused once", {FaultRule::Missing(1, block5, 1)},
       "S" + std::string(5, 'D') + "E" + "S" + std::string(8, 'D') + "ER", ""},
      {"a silent end", {FaultRule::Missing(1, "FE", 1)}, "S" + std::string(8, 'D') + "E" + "S" + std::string(8, 'D') + "ER",
       ""},
      {"thirty silent starts", {FaultRule::Missing(1, "FS", -1)}, std::string(30, 'S'), unstarted},
      {"block 5 refused forever", {FaultRule::Missing(1, block5, -1)}, [] {
         std::string s;
         for (int i = 0; i < 30; ++i) s += "SDDDDDE";
         return s;
       }(), erased},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim.ClearFaults();
    sim.ClearLog();
    for (const FaultRule& f : c.faults) sim.AddFault(f);
    // The file is rewritten each round with the same seed, so block5 always matches.
    const std::string path = File(1024, 5);
    Click("#1");
    ExpectWarningAndFile(path);
    if (c.gaveUp.empty()) ExpectSuccessBoxes();
    else prompter.ExpectMessage(c.gaveUp, Answer::Ok, "Firmware Upload...");
    Upload();
    EXPECT_EQ(Sequence(1), c.sequence);
    // Flash is compared only when programmed; a give-up leaves no whole image to compare.
    if (c.gaveUp.empty()) {
      EXPECT_EQ(Flash(1), image);
    }
    ExpectPanelBack();
  }
}

// The start is never answered, so the upload keeps delaying between attempts. Stopping then must
// leave the drive untouched after three starts.
TEST_F(FirmwareTest, StoppingWhileTheDriveRefusesToStartChangesNothing) {
  sim.AddFault(FaultRule::Missing(1, "FS", -1));
  const std::string path = File(1024);
  ExpectWarningAndFile(path);
  prompter.ExpectBox({"Firmware update stopped; the drive was not changed."}, Answer::Ok);
  int delays = 0;
  onEach = [&]() {
    // The counter is raised only at steps whose line reads "Delaying...". On the third such step
    // Stop is clicked.
    if (!texts.empty() && texts.back() == "Delaying..." && ++delays == 3) win->Pop()->Stop->click();
  };
  Upload();
  EXPECT_EQ(Sequence(1), "SSS");
  ExpectPanelBack();
}

TEST_F(FirmwareTest, NoCancelOrNoDriveLeaveThePanelUntouched) {
  // The timer is stopped first to show that a declined or cancelled upload does not restart it.
  win->TStat->stop();
  // The timer as the user left it stays so: off here.
  prompter.ExpectMessage(AboutDrive1(online::FirmwareWarning()).text, Answer::No, "Firmware Update Warnings");
  Upload();
  // Yes to the warning but the file dialog is cancelled: nothing is sent and the panel stays as it
  // was.
  prompter.ExpectMessage(AboutDrive1(online::FirmwareWarning()).text, Answer::Yes, "Firmware Update Warnings")
      .ExpectOpenFile(std::nullopt);
  Upload();
  EXPECT_FALSE(win->TStat->isActive());
  win->TStat->start();
  Click("!SY");
  // The root "!SY" is selected, so no drive is.
  online::SpUpload_Click(*win);  // nothing asked: no drive is selected
  EXPECT_TRUE(sim.Log().empty() || Sequence(1).empty());
  EXPECT_TRUE(win->TStat->isActive());
  EXPECT_FALSE(win->Watch->isHidden());
  EXPECT_EQ(win->MousePointer(), 0);
  EXPECT_EQ(win->RunningOperation(), nullptr);
}

}  // namespace
