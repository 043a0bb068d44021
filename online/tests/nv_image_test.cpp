// Saving a drive's memory into an image file and writing one back, on the
// real window over the in-memory line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QProgressBar>
#include <QToolButton>
#include <cstdio>
#include <functional>
#include <optional>

#include "mainwin/long_operation.h"
#include "online/model/nv_transfer.h"
#include "online/tests/memory_window_fixture.h"
#include "platform/files/tests/file_kinds.h"

namespace {

using talvero::Answer;
using talvero::sim::Family;
using talvero::sim::FaultKind;
using talvero::sim::FaultRule;

// Two drives on different families. Node 4 is never the target, so any request to it shows that an
// operation leaked past its drive.
class NvImageTest : public MemoryWindowTest {
 protected:
  void SetUp() override {
    MemoryWindowTest::SetUp();
    AddDrive(1, Family::RHO, "KV110c", "Feed");
    AddDrive(4, Family::TAU, "KV110i/d", "Lift");
    StartWithDrives();
  }
  // The block count the bar shows, 0 while it shows none.
  int BlocksShown() const {
    // While the bar shows no text it counts as 0, which the each hooks use to tell steps outside a
    // transfer.
    if (!win->Prog->isTextVisible()) return 0;
    // The count is the second space-separated word of the bar's format, as an integer. A format
    // with no such word gives 0.
    return win->Prog->format().section(' ', 1, 1).toInt();
  }
  // The button is found by object name. It is nullptr when no operation shows one, which
  // ExpectWindowAsBefore relies on.
  QToolButton* StopButton() const { return win->findChild<QToolButton*>("NvStop"); }
  void Save() { win->MenuCommandHook("AA_MEM2FILE"); }
  void Restore() { win->MenuCommandHook("AA_FILE2MEM"); }
  // The three restore questions about drive 1 are queued, each answered Yes. Each title is matched
  // exactly as written here.
  void ExpectQuestions() {
    prompter.ExpectMessage(AboutDrive1(online::NvRestoreQuestion(0)).text, Answer::Yes, "NV Upload Warning")
        .ExpectMessage(AboutDrive1(online::NvRestoreQuestion(1)).text, Answer::Yes, "NV UPload Warning")
        .ExpectMessage(AboutDrive1(online::NvRestoreQuestion(2)).text, Answer::Yes, "NV Upload Warning");
  }
  // This is the state that every finished, stopped or refused operation must leave behind: the bar
  // at 0 with no text, no Stop button, the default pointer and no running operation.
  void ExpectWindowAsBefore() {
    EXPECT_EQ(win->Prog->value(), 0);
    EXPECT_FALSE(win->Prog->isTextVisible());
    EXPECT_EQ(StopButton(), nullptr);
    EXPECT_EQ(win->MousePointer(), 0);
    EXPECT_EQ(win->RunningOperation(), nullptr);
  }
  // The window's lock file sits in the same folder, so it is dropped from the listing.
  QStringList FilesInDir() const {
    QStringList files = QDir(dir.path()).entryList(QDir::Files);
    files.removeAll("talvero.lock");
    return files;
  }
};

// The old file is 200000 bytes, longer than the 131072-byte image. The save passes only if it
// truncates the file rather than overwriting the start.
TEST_F(NvImageTest, SaveCopiesTheMemoryExactlyOverALongerFileWhileTheTimerPolls) {
  const std::string path = Path("drive.SNA");
  WriteFile(path, std::string(200000, 'x'));
  prompter.ExpectSaveFile(path);
  // The hook records one pair per block count: the first pending-events step at which the bar
  // shows a new count.
  std::vector<std::pair<int, int>> seen;  // (blocks shown, bar value) at each block's step
  each = [&]() {
    if (BlocksShown() > 0 && (seen.empty() || seen.back().first != BlocksShown()))
      seen.push_back({BlocksShown(), win->Prog->value()});
  };
  Save();

  EXPECT_EQ(ReadFile(path), Memory(1)) << "exactly 131072 bytes, nothing of the old tail";
  ASSERT_EQ(prompter.Dialogs().size(), 1u);
  const talvero::FileDialog& d = prompter.Dialogs()[0];
  EXPECT_EQ(d.title, "Save NV memory to...");
  EXPECT_EQ(d.defaultExt, "SNA");
  EXPECT_EQ(d.fileName, "*.SNA");
  EXPECT_TRUE(d.confirmOverwrite);

  // Reads go to node 1 at addresses 128 apart. The first is at 0, the second at 128, and the
  // 1024th at 1023 × 128 = 130944, so 1024 × 128 = 131072 bytes in all.
  const std::vector<std::string> reads = Sent(1, "\x12");
  ASSERT_EQ(reads.size(), 1024u);
  EXPECT_EQ(reads.front(), "\x12" "0");
  EXPECT_EQ(reads[1], "\x12" "128");
  EXPECT_EQ(reads.back(), "\x12" "130944");
  // An empty prefix matches every request, so drive 4 received nothing at all, not even status
  // polls.
  EXPECT_TRUE(Sent(4, "").empty());

  // The bar after block n: its address over 512, 255 first after the block at 130560.
  ASSERT_EQ(seen.size(), 1023u);
  // The value is (n − 1) × 128 / 512, capped at 255. For n = 1020 that is 1019 × 128 / 512 =
  // 254.75, truncated to 254. For n = 1021 it is 1020 × 128 / 512 = 255.
  for (const auto& [n, value] : seen) EXPECT_EQ(value, std::min(255, (n - 1) * 128 / 512)) << n;
  EXPECT_EQ(seen[1019], (std::pair<int, int>{1020, 254}));
  EXPECT_EQ(seen[1020], (std::pair<int, int>{1021, 255}));

  // The tick ran between blocks and its polls went to the line among them.
  const std::string codes = Codes();
  // Only the stretch from the first read to the last is examined, so polls sent before or after
  // the save do not count.
  const size_t first = codes.find('\x12'), last = codes.rfind('\x12');
  const std::string between = codes.substr(first, last - first);
  // The tick hook's two status requests show up as first bytes Q and q. At least ten of each fell
  // between reads.
  EXPECT_GE(std::count(between.begin(), between.end(), 'Q'), 10);
  EXPECT_GE(std::count(between.begin(), between.end(), 'q'), 10);
  ExpectWindowAsBefore();
  EXPECT_EQ(FilesInDir(), QStringList{"drive.SNA"});
}

// A failing read at any point must leave the chosen path exactly as it was, whether or not a file
// already existed there.
TEST_F(NvImageTest, AFailedReadLeavesTheTargetAsItWas) {
  struct Case {
    const char* name;
    std::optional<std::string> before;  // the target's content, nullopt = no file
    int goodReads;                      // blocks the drive answers before it falls silent
  } cases[] = {
      {"new file, first read fails", std::nullopt, 0},
      {"old file, first read fails", std::string(5000, 'o'), 0},
      {"old image, read 700 fails", Random(online::kNvImageSize, 3), 700},
  };
  // Each case starts from a removed or freshly written target and a clean fault list and log, so
  // faults do not carry over between cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path("failed.SNA");
    QFile::remove(QString::fromStdString(path));
    if (c.before) WriteFile(path, *c.before);
    sim.ClearFaults();
    sim.ClearLog();
    // With goodReads 0 the fault matches every read. With 700 it names the read at 700 × 128 =
    // 89600, so blocks 0 to 699 are answered first.
    if (c.goodReads == 0) sim.AddFault(FaultRule::Missing(1, "\x12", -1));
    else sim.AddFault(FaultRule::Missing(1, "\x12" + std::to_string(c.goodReads * 128), -1));
    prompter.ExpectSaveFile(path).ExpectBox({"Read failed: Node 1 does not answer. Nothing was saved."}, Answer::Ok);
    Save();
    // The file exists afterwards only if it existed before.
    EXPECT_EQ(QFile::exists(QString::fromStdString(path)), c.before.has_value());
    if (c.before) {
      EXPECT_EQ(ReadFile(path), *c.before);
    }
    // The folder holds the target alone, or nothing at all, so no partial or temporary file
    // remains.
    EXPECT_EQ(FilesInDir().size(), c.before ? 1 : 0) << "no partial file left behind";
    ExpectWindowAsBefore();
  }
}

// Neither asks a file nor a question of a drive the window knows silent,
// and neither waits for it.
TEST_F(NvImageTest, ADriveKnownSilentIsToldAtOnceAndSentNothing) {
  const std::string old = Memory(1);
  const struct Case {
    const char* name;
    std::function<void()> run;
  } cases[] = {{"save", [this] { Save(); }}, {"restore", [this] { Restore(); }}};
  // Each case marks node 1 silent both in the simulator and in the window's Answers, then clears
  // the log so that anything sent afterwards is counted.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim.AddFault(FaultRule::Silent(1));
    win->Answers.Failed(1);
    sim.ClearLog();
    prompter.ExpectBox({"Node 1 does not answer."}, Answer::Ok);
    const size_t dialogs = prompter.Dialogs().size();
    const int64_t start = clock.NowMs();
    c.run();
    // The test clock did not move, so no time-out was waited out before the box.
    EXPECT_EQ(clock.NowMs() - start, 0) << "told at once";
    EXPECT_TRUE(prompter.AllShown());
    // The dialog count is unchanged, so neither command asked for a file.
    EXPECT_EQ(prompter.Dialogs().size(), dialogs) << "no file asked for";
    EXPECT_EQ(sim.Log().size(), 0u) << "nothing sent";
    EXPECT_EQ(Memory(1), old);
    ExpectWindowAsBefore();
  }
}

// Each step of the save is driven from the each hook. At block 10 a click on drive 4 must find the
// tree and menu disabled. At block 20 a close is refused with kCloseRefused. At block 30 Escape
// stops the save.
TEST_F(NvImageTest, ASaveKeepsItsDriveTheWindowOpenAndStopsQuietly) {
  const std::string path = Path("kept.SNA");
  WriteFile(path, "old");
  prompter.ExpectSaveFile(path).ExpectMessage(mainwin::LongOperation::kCloseRefused, Answer::Ok);
  bool clicked = false, closed = false;
  each = [&]() {
    if (BlocksShown() == 10 && !clicked) {
      clicked = true;
      Click("#4");
      EXPECT_FALSE(win->Sys->isEnabled());
      EXPECT_FALSE(win->menuBar()->isEnabled());
    }
    if (BlocksShown() == 20 && !closed) {
      closed = true;
      QCloseEvent close;
      QCoreApplication::sendEvent(win.get(), &close);
      EXPECT_FALSE(close.isAccepted());
    }
    if (BlocksShown() == 30) QTest::keyClick(win.get(), Qt::Key_Escape);  // the Stop button's key
  };
  // The window must be shown and active, or the Escape key click would not reach it.
  win->show();
  QApplication::setActiveWindow(win.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
  Save();
  // Stopping at block 30 means exactly 30 reads went out.
  EXPECT_EQ(Sent(1, "\x12").size(), 30u) << "stopped before block 31";
  EXPECT_TRUE(Sent(4, "\x12").empty()) << "every block to the drive taken at the start";
  EXPECT_EQ(win->CurNode, 1);
  EXPECT_EQ(win->Sys->SelectedKey(), "#1");
  // A stopped save leaves the old content "old" and adds no other file.
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(FilesInDir(), QStringList{"kept.SNA"});
  ExpectWindowAsBefore();
  EXPECT_TRUE(win->Sys->isEnabled());
}

// The folder does not exist, so the error names the path and the reason before any read is sent.
TEST_F(NvImageTest, ASaveThatCannotCreateItsFileSaysWhereAndWhy) {
  const std::string path = Path("no such folder/x.SNA");
  prompter.ExpectSaveFile(path).ExpectMessageContaining(path + ": there is no such file or folder", Answer::Ok);
  Save();
  EXPECT_TRUE(Sent(1, "\x12").empty());
  ExpectWindowAsBefore();
}

// Each case picks a target through make. An empty reason means the save must succeed. The files
// list is the folder's expected contents afterwards, and after runs extra checks on the path.
TEST_F(NvImageTest, ASaveTargetIsCheckedBeforeTheFirstBlockAndNeverDamaged) {
  namespace kinds = talvero::testing;
  const std::string old = Random(online::kNvImageSize, 5);
  // The name is 250 characters plus ".SNA", 254 in all.
  const std::string longName = Path(std::string(250, 'n') + ".SNA");
  const std::string at = Path("t.SNA");
  struct Case {
    const char* name;
    std::function<std::string()> make;  // the path chosen
    std::string reason;                 // "" = saved
    QStringList files;                  // the folder afterwards
    std::function<void(const std::string&)> after;
  } cases[] = {
      {"folder", [&] { EXPECT_TRUE(QDir().mkdir(QString::fromStdString(at))); return at; }, "it is a folder", {},
       [](auto p) { EXPECT_TRUE(QFileInfo(QString::fromStdString(p)).isDir()); }},
      {"fifo", [&] { EXPECT_TRUE(kinds::MakeFifo(at)); return at; }, "it is a pipe (fifo), not a file", {"t.SNA"},
       [](auto) {}},
      {"link to a device", [&] {
         EXPECT_TRUE(kinds::MakeDevice(Path("t.dev")));
         EXPECT_EQ(::symlink("t.dev", at.c_str()), 0);
         return at;
       }, "it is a device, not a file", {"t.SNA", "t.dev"}, [](auto) {}},
      {"254-character name", [&] { return longName; }, "", {QString::fromStdString(std::string(250, 'n') + ".SNA")},
       [&](auto p) { EXPECT_EQ(ReadFile(p), Memory(1)); }},
      {"link to an old image", [&] {
         WriteFile(Path("old.SNA"), old);
         EXPECT_EQ(::symlink("old.SNA", at.c_str()), 0);
         return at;
       }, "", {"old.SNA", "t.SNA"},
       [&](auto p) {
         EXPECT_TRUE(QFileInfo(QString::fromStdString(p)).isSymLink()) << "the link is kept";
         EXPECT_EQ(ReadFile(Path("old.SNA")), Memory(1));
       }},
      {"full disk", [&] { WriteFile(at, old); return at; }, "the disk is full", {"t.SNA"},
       [&](auto p) { EXPECT_EQ(ReadFile(p), old) << "the old image kept whole"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The device case needs a device node, which only root can make, so it is skipped otherwise.
    if (c.name == std::string("link to a device") && ::geteuid() != 0) {
      std::printf("%s: only root makes a device to write to\n", c.name);
      continue;
    }
    sim.ClearLog();
    const std::string path = c.make();
    // Only the full-disk case both refuses with a reason and reads blocks: it fails during
    // writing, not before.
    const bool full = c.name == std::string("full disk");
    prompter.ExpectSaveFile(path);
    if (!c.reason.empty())
      prompter.ExpectMessage("Couldn't save the memory image to " + path + ": " + c.reason + ".", Answer::Ok);
    const kinds::Stopwatch watch;
    {
      // The size limit lives only inside this scope, so it is lifted before the checks and cleanup
      // that follow.
      std::optional<kinds::FileSizeLimit> limit;
      // The limit is 50000 bytes. 390 blocks make 390 × 128 = 49920 bytes; the 391st would reach
      // 50048. So 391 reads go out and the write of the last one fails.
      if (full) limit.emplace(50000);  // room for 390 blocks and part of one
      Save();
    }
    if (c.reason.empty() || full) {
      EXPECT_EQ(Sent(1, "\x12").size(), full ? 391u : 1024u);
    } else {
      // The refused targets are checked before block 0, so the refusal takes under a second and
      // sends no read.
      EXPECT_LT(watch.Seconds(), 1.0);
      EXPECT_TRUE(Sent(1, "\x12").empty()) << "refused before block 0";
    }
    EXPECT_TRUE(prompter.AllShown());
    c.after(path);
    // System is included so that fifos, devices and links show up in the listing too.
    QStringList files = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    files.removeAll("talvero.lock");
    QStringList expected = c.files;
    // The folder case's expected list is empty in the table, but the folder t.SNA itself must
    // remain.
    if (c.name == std::string("folder")) expected = {"t.SNA"};
    files.sort();
    expected.sort();
    EXPECT_EQ(files, expected) << "no temporary left";
    ExpectWindowAsBefore();
    // Every entry, folder or file, is removed so that the next case starts with an empty folder.
    for (const QString& f : files) {
      QDir(dir.filePath(f)).removeRecursively();
      QFile::remove(dir.filePath(f));
    }
  }
}

// For each unfit file, after three Yes answers the stop is sent, the file is refused at once and
// nothing else is sent.
TEST_F(NvImageTest, ARestoreFileThatIsNoImageIsRefusedAtOnceAndTheDriveStaysStopped) {
  const std::string old = Memory(1);
  const std::string at = Path("odd.SNA");
  for (const FileNotToSend& c : FilesNotToSend(at)) {
    SCOPED_TRACE(c.name);
    sim.ClearLog();
    const std::string path = c.make();
    ExpectQuestions();
    prompter.ExpectOpenFile(path);
    // The sparse case has an empty reason and is refused by size: 1 << 31 = 2147483648 bytes
    // against 131072.
    prompter.ExpectMessage((c.reason.empty() ? "odd.SNA is not a memory image: it holds 2147483648 bytes, an image holds 131072."
                                             : "Couldn't read " + path + ": " + c.reason + ".") +
                               " Nothing was written; the drive stays stopped.",
                           Answer::Ok);
    const talvero::testing::Stopwatch watch;
    Restore();
    EXPECT_LT(watch.Seconds(), 1.0);
    EXPECT_TRUE(prompter.AllShown());
    std::vector<std::string> sent;
    // Status polls Q and q are ignored, so only the operation's own requests are compared.
    for (const std::string& d : sim.Requests(1))
      if (d != "Q" && d != "q") sent.push_back(d);
    EXPECT_EQ(sent, std::vector<std::string>{"\x1B"}) << "the stop alone";
    EXPECT_EQ(Memory(1), old);
    ExpectWindowAsBefore();
    // Remove deletes both a folder and a file at the path, so each kind of case is cleared.
    Remove(at);
  }
}

// No at any question sends nothing. Once all three are Yes the stop goes out before the file is
// chosen, so Cancel and wrong sizes leave only the stop.
TEST_F(NvImageTest, RestoreRefusalsSendNothingOrOnlyTheStop) {
  const std::string old = Memory(1);
  struct Case {
    const char* name;
    int yes;                            // questions answered Yes before a No (3 = all)
    bool estopSilent;
    std::optional<size_t> fileSize;     // the chosen file's length; nullopt = Cancel
    std::string message;                // "" = none
    std::vector<std::string> requests;  // to node 1
  } cases[] = {
      {"No at question 1", 0, false, 0, "", {}},
      {"No at question 2", 1, false, 0, "", {}},
      {"No at question 3", 2, false, 0, "", {}},
      {"silent E-stop", 3, true, 0, "Couldn't E-stop the axis.", {}},
      {"Cancel", 3, false, std::nullopt, "", {"\x1B"}},
      {"empty file", 3, false, 0,
       "bad.SNA is not a memory image: it holds 0 bytes, an image holds 131072. Nothing was written; "
       "the drive stays stopped.",
       {"\x1B"}},
      {"one byte short", 3, false, 131071,
       "bad.SNA is not a memory image: it holds 131071 bytes, an image holds 131072. Nothing was "
       "written; the drive stays stopped.",
       {"\x1B"}},
      {"one byte long", 3, false, 131073,
       "bad.SNA is not a memory image: it holds 131073 bytes, an image holds 131072. Nothing was "
       "written; the drive stays stopped.",
       {"\x1B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim.ClearFaults();
    sim.ClearLog();
    if (c.estopSilent) sim.AddFault(FaultRule::Missing(1, "\x1B", -1));
    // Questions are asked up to and including number yes. With yes = 1, question 0 is answered Yes
    // and question 1 No, and question 2 is never asked. With yes = 3, all three are Yes.
    for (int k = 0; k < 3 && k <= c.yes; ++k) {
      const talvero::MessageBox q = AboutDrive1(online::NvRestoreQuestion(k));
      prompter.ExpectBox(q, k < c.yes ? Answer::Yes : Answer::No);
    }
    const std::string path = Path("bad.SNA");
    // The file dialog appears only after all three Yes answers and a stop the drive answered. A
    // silent stop ends the restore before the dialog.
    if (c.yes == 3 && !c.estopSilent) {
      if (c.fileSize) WriteFile(path, std::string(*c.fileSize, 'z'));
      prompter.ExpectOpenFile(c.fileSize ? std::optional<std::string>(path) : std::nullopt);
    }
    if (!c.message.empty()) prompter.ExpectBox({c.message}, Answer::Ok);
    const size_t dialogs = prompter.Dialogs().size();
    Restore();
    std::vector<std::string> sent;
    for (const std::string& d : sim.Requests(1))
      if (d != "Q" && d != "q") sent.push_back(d);
    // A stop the drive never answers is sent Link.Retries times and nothing follows it.
    if (c.estopSilent) EXPECT_EQ(sent, std::vector<std::string>(size_t(win->Link.Retries), "\x1B"));
    else EXPECT_EQ(sent, c.requests);
    // The dialog count grows by one only in the cases that reached the file dialog.
    EXPECT_EQ(prompter.Dialogs().size(), dialogs + (c.yes == 3 && !c.estopSilent ? 1 : 0));
    EXPECT_TRUE(prompter.AllShown());
    EXPECT_EQ(Memory(1), old);
    ExpectWindowAsBefore();
  }
  // The last dialog recorded is the open dialog from the "one byte long" case.
  const talvero::FileDialog& d = prompter.Dialogs().back();
  EXPECT_EQ(d.title, "Restore NV memory from...");
  EXPECT_EQ(d.defaultExt, "SNA");
  EXPECT_EQ(d.filter, "*.SNA|*.SNA");
  EXPECT_TRUE(d.mustExist);
}

// A restore writes 1024 data blocks, then restarts the drive after a one-second sleep and rebuilds
// the tree.
TEST_F(NvImageTest, ARestoreWritesTheImageRestartsTheDriveAndRebuildsTheTree) {
  const std::string image = Random(online::kNvImageSize, 7);
  const std::string path = Path("good.SNA");
  WriteFile(path, image);
  ExpectQuestions();
  prompter.ExpectOpenFile(path);
  Restore();
  EXPECT_EQ(Memory(1), image);
  const std::vector<std::string> sent = sim.Requests(1);
  const std::vector<std::string> data = Sent(1, "\x14");
  ASSERT_EQ(data.size(), 1024u);
  // The 1024th data block carries the image's last 128 bytes, from offset 130944.
  EXPECT_EQ(data[1023], "\x14" + image.substr(130944));
  EXPECT_EQ(Sent(1, "\x13").back(), "\x13" "130944");
  ASSERT_EQ(Sent(1, "RE").size(), 1u);
  // The restart follows the last block, then a second's wait, then the search.
  const auto last = std::find(sent.begin(), sent.end(), data[1023]);
  const auto restart = std::find(sent.begin(), sent.end(), "RE");
  EXPECT_LT(last, restart);
  const std::vector<int64_t>& sleeps = clock.Sleeps();
  EXPECT_NE(std::find(sleeps.begin(), sleeps.end(), 1000), sleeps.end());
  // After the rebuild !SY is selected, no axis is selected, and both drives are found again.
  EXPECT_EQ(win->Sys->SelectedKey(), "!SY");
  EXPECT_FALSE(win->AxisSelected);
  EXPECT_TRUE(win->Sys->Exists("#1") && win->Sys->Exists("#4")) << "the drives found again";
  ExpectWindowAsBefore();
}

// Block 101 covers bytes 12800 to 12927 (100 × 128 = 12800). If its address is lost the drive
// holds 12800 bytes of the image. If the drive wrote the data and only the acknowledgement was
// damaged, it holds 12800 + 128 = 12928.
TEST_F(NvImageTest, ABlockTheDriveRefusesEndsTheRestoreWithoutARestart) {
  const std::string image = Random(online::kNvImageSize, 9);
  const std::string path = Path("half.SNA");
  WriteFile(path, image);
  // Block 101 (address 12800) fails: its address is lost, so the drive never
  // gets it, or its data's acknowledgement is damaged after the drive wrote it.
  // The box says what the drive may hold in both cases.
  const struct {
    FaultRule fault;
    size_t held;  // bytes of the image the drive then holds
  } cases[] = {
      {FaultRule::Missing(1, "\x13" "12800", -1), 12800},
      {FaultRule::Kind(FaultKind::BadChecksum, 1, "\x14" + image.substr(12800, 128)), 12928},
  };
  for (const auto& c : cases) {
    const std::string old = Memory(1);
    sim.ClearFaults();
    sim.ClearLog();
    sim.AddFault(c.fault);
    ExpectQuestions();
    prompter.ExpectOpenFile(path).ExpectBox(
        {"Write failed at block 101 of 1024: blocks 1 to 100 were written and block 101 may have been. The "
         "drive holds a partly written image and stays stopped; restore a whole image before running it."},
        Answer::Ok);
    Restore();
    // Up to held the drive has the image; beyond that it keeps what it had before this case.
    EXPECT_EQ(Memory(1).substr(0, c.held), image.substr(0, c.held)) << c.held;
    EXPECT_EQ(Memory(1).substr(c.held), old.substr(c.held)) << c.held;
    // No request starting with R was sent, so the drive was not restarted.
    EXPECT_TRUE(Sent(1, "R").empty());
    EXPECT_EQ(win->CurNode, 1) << "no refresh: the drive stays selected";
    ExpectWindowAsBefore();
  }
  // The argument counts from 0: index 0 reports block 1 with no written blocks, and index 1
  // reports block 2 with block 1 written.
  EXPECT_EQ(online::NvWriteFailed(0).rfind("Write failed at block 1 of 1024: block 1 may have been written. The", 0), 0u);
  EXPECT_EQ(online::NvWriteFailed(1).rfind(
                "Write failed at block 2 of 1024: block 1 was written and block 2 may have been. The", 0),
            0u);
}

// The first Stop, at block 20, is answered No and the restore goes on. The second, at block 40, is
// answered Yes and the restore stops. NvRestoreStopped(40) then reports where it stopped.
TEST_F(NvImageTest, StoppingARestoreAsksAndLeavesTheDriveStopped) {
  const std::string image = Random(online::kNvImageSize, 11);
  const std::string path = Path("stop.SNA");
  WriteFile(path, image);
  ExpectQuestions();
  prompter.ExpectOpenFile(path)
      .ExpectMessage(AboutDrive1({online::kNvStopQuestion}).text, Answer::No)
      .ExpectMessage(AboutDrive1({online::kNvStopQuestion}).text, Answer::Yes)
      .ExpectMessage(online::NvRestoreStopped(40), Answer::Ok);
  bool at20 = false, at40 = false;
  each = [&]() {
    // The reference picks the flag for the current count, so each click happens once even though
    // the count stays the same over many steps.
    bool& once = BlocksShown() == 20 ? at20 : at40;
    if ((BlocksShown() == 20 || BlocksShown() == 40) && !once) {
      once = true;
      StopButton()->click();
    }
  };
  Restore();
  EXPECT_EQ(Sent(1, "\x14").size(), 40u);
  // The first 40 × 128 = 5120 bytes match the image, and the drive was not restarted.
  EXPECT_EQ(Memory(1).substr(0, 40 * 128), image.substr(0, 40 * 128));
  EXPECT_TRUE(Sent(1, "R").empty());
  ExpectWindowAsBefore();
}

}  // namespace
