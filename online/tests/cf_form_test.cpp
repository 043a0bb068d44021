// "Set Axis Configuration..." through the configuration dialog, and its
// special functions, against simulated drives.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>

#include "online/cf_form.h"
#include "online/model/capture_text.h"
#include "online/tests/admin_fixture.h"
#include "platform/files/replacing_file.h"
#include "platform/files/tests/file_kinds.h"

namespace {

using online::CF_Form;
using talvero::Answer;
using talvero::sim::FaultRule;

std::vector<std::string> ReadRequests() {
  // Eleven requests in the order the dialog reads on opening: the identity request first, then
  // CONFIG(0) to CONFIG(9).
  std::vector<std::string> r{"I\x05"};
  for (int i = 0; i < 10; ++i) r.push_back("=CONFIG(" + std::to_string(i) + ")");
  return r;
}

// A word-write request is the lead byte, then the word index k as a single raw byte, then the
// text. With empty text it is the prefix that later tests match with rfind.
std::string SetConfig(int k, const std::string& text) { return std::string("\x10") + char(k) + text; }

class CfFormTest : public AdminWindowTest {
 protected:
  void SetUp() override {
    AdminWindowTest::SetUp();
    // Bit 11 of CONFIG(0) and bit 4 of CONFIG(6) have no box.
    const std::pair<int, const char*> words[] = {{0, "2081"}, {1, "0"}, {2, "300"}, {3, "300"},
                                                 {4, "5"},    {5, "6"}, {6, "18"},  {7, "3"},
                                                 {8, "5"},    {9, "-5"}};
    // Seeds drive 1 with known words. CONFIG(0)=2081 has bit 0 and bit 11 (2048) set, and
    // CONFIG(4)=5 differs from CONFIG(5)=6.
    for (const auto& [i, v] : words) sim.Drive(1).SetValue("CONFIG(" + std::to_string(i) + ")", v);
    sim.Drive(1).SetSerial("S1");
    // Selects drive 1, then clears the log so that Sent(1) holds only what the dialog itself
    // sends.
    Click("#1");
    sim.ClearLog();
  }
  // Opens the dialog on drive 1 and runs f in it.
  void Configure(std::function<void(CF_Form&)> f) {
    // Registers the callback before Choose opens the dialog. With the order swapped, the dialog
    // would appear before anyone waits for it.
    WhenShown("CF_Form", [f](QWidget& w) { f(static_cast<CF_Form&>(w)); });
    Choose("AA_SetConfig");
  }
  // Dereferences the optional unchecked, so the word must already exist on the simulated drive.
  std::string Word(int i) { return *sim.Drive(1).Value("CONFIG(" + std::to_string(i) + ")"); }
};

// The expected traffic is the 11 reads made on opening, then the serial request, then one
// SetConfig per word from 0 to 9, with nothing sent between them.
TEST_F(CfFormTest, SetConfigurationWritesTheSerialThenTheTenWordsInOrder) {
  Configure([&](CF_Form& f) {
    std::vector<int> ticked;
    for (int i = 0; i < 16; ++i)
      if (f.CF_Check[size_t(i)]->isChecked()) ticked.push_back(i);
    EXPECT_EQ(ticked, (std::vector<int>{0, 3, 9, 10}));
    EXPECT_EQ(f.CF_Box[0]->text(), "0");
    EXPECT_EQ(f.CF_Box[1]->text(), "300");
    // One box stands for both CONFIG(4) and CONFIG(5). It stays empty when they differ, and its
    // value is written to both.
    EXPECT_EQ(f.CF_Box[2]->text(), "") << "CONFIG(4) and CONFIG(5) differ";
    EXPECT_EQ(f.CF_Box[3]->text(), "5");
    EXPECT_EQ(f.SerialNumber->text(), "S1");
    EXPECT_TRUE(f.CF_OK->isEnabled());
    EXPECT_EQ(Sent(1), ReadRequests()) << "read when it opens, once";
    f.CF_Check[0]->setChecked(false);
    f.CF_Box[2]->setText("12.5");
    f.SerialNumber->setText("SN-77");
    f.CF_OK->click();
  });
  std::vector<std::string> expected = ReadRequests();
  expected.push_back("\x1FSN-77");
  // Unticking box 0 turns 2081 into 2080 while the boxless bit 11 survives. "12.5" in the shared
  // box becomes "12" in words 4 and 5.
  const char* words[] = {"2080", "0", "300", "300", "12", "12", "18", "3", "5", "-5"};
  for (int k = 0; k < 10; ++k) expected.push_back(SetConfig(k, words[k]));
  EXPECT_EQ(Sent(1), expected);
  EXPECT_EQ(Word(0), "2080") << "bit 11 kept, bit 0 cleared";
  EXPECT_EQ(Word(4), "12");
  EXPECT_EQ(Word(9), "-5");
  EXPECT_EQ(sim.Drive(1).Serial(), "SN-77");
  // A successful OK closes the dialog.
  EXPECT_FALSE(talvero::TheWindowFactory().IsVisible("CF_Form"));
}

// Cancel and a plain close each still open the dialog, so the reads appear twice (22 requests),
// with no serial and no word writes.
TEST_F(CfFormTest, ExitConfigureAndClosingSendNothing) {
  Configure([](CF_Form& f) { f.CF_Cancel->click(); });
  Configure([](CF_Form& f) { f.close(); });
  std::vector<std::string> twice = ReadRequests();
  for (const std::string& r : ReadRequests()) twice.push_back(r);
  EXPECT_EQ(Sent(1), twice);
  EXPECT_EQ(sim.Drive(1).Serial(), "S1");
}

TEST_F(CfFormTest, EmptySerialNumberIsNotSentAndAnUnstorableOneIsRefused) {
  Configure([&](CF_Form& f) {
    // A text the drive cannot store must be refused with the box before anything is sent.
    f.SerialNumber->setText("S\xE2\x9C\x93");
    prompter.ExpectMessage(
        "The serial number holds a character that a drive cannot store. Nothing was sent.", Answer::Ok);
    f.CF_OK->click();
    EXPECT_TRUE(f.isVisible()) << "the dialog stays for a correction";
    f.SerialNumber->setText("");
    f.CF_OK->click();
  });
  const std::vector<std::string> sent = Sent(1);
  // 21 is the 11 reads plus the 10 words. The serial request is missing, so sent[11] must be the
  // first word write.
  ASSERT_EQ(sent.size(), 21u);
  EXPECT_EQ(sent[11], SetConfig(0, "2081"));
  EXPECT_EQ(sim.Drive(1).Serial(), "S1");
}

TEST_F(CfFormTest, AFailedReadTurnsSetConfigurationOff) {
  // Reading stops at the first unanswered request; a real 0 (CONFIG(1)) is no failure.
  const struct {
    const char* lost;
    size_t requests;
  } cases[] = {{"I\x05", 1}, {"=CONFIG(4)", 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lost);
    // Marks drive 1 as answering again, so the previous case's failure does not colour this
    // opening.
    win->Answers.Answered(1);  // as the tick finds it between two openings
    sim.ClearLog();
    sim.AddFault(FaultRule::Missing(1, c.lost, -1));
    bool overTheDialog = false;
    prompter
        .ExpectMessage(
            "The drive did not answer while its configuration was read. Set Configuration is off; close the dialog "
            "and open it again.",
            Answer::Ok)
        .WhileShown([&]() { overTheDialog = talvero::TheWindowFactory().Existing("CF_Form")->isVisible(); });
    Configure([&](CF_Form& f) {
      // Lets the queued failure box be shown before the checks run.
      QCoreApplication::processEvents();
      EXPECT_TRUE(overTheDialog) << "the box comes after the dialog it speaks of";
      EXPECT_FALSE(f.CF_OK->isEnabled());
      f.CF_OK->click();
      EXPECT_TRUE(f.isVisible());
      f.CF_Cancel->click();
    });
    sim.ClearFaults();
    std::vector<std::string> sent;
    for (const std::string& r : Sent(1))
      if (sent.empty() || sent.back() != r) sent.push_back(r);  // the retries
    EXPECT_EQ(sent.size(), c.requests);
    // No request with the word-write lead byte went out: a failed read writes nothing.
    for (const std::string& r : Sent(1)) EXPECT_NE(r[0], '\x10');
  }
  // The next opening reads afresh and can set the configuration again.
  win->Answers.Answered(1);
  sim.ClearLog();
  Configure([](CF_Form& f) {
    EXPECT_TRUE(f.CF_OK->isEnabled());
    f.CF_OK->click();
  });
  // After a clean read, OK sends 11 reads, 1 serial and 10 words, 22 in all.
  EXPECT_EQ(Sent(1).size(), 11u + 1u + 10u);
}

TEST_F(CfFormTest, TheWordsStopAtTheFirstTheDriveDoesNotAnswer) {
  const struct {
    int silent;  // the first word the drive does not answer
    const char* told;
  } cases[] = {
      {3, "configuration words 3 to 9 were not set"},
      {8, "configuration words 8 and 9 were not set"},
      {9, "configuration word 9 was not set"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.silent);
    sim.ClearFaults();
    win->Answers.Answered(1);  // as the tick hears it between two runs
    sim.AddFault(FaultRule::Missing(1, SetConfig(c.silent, ""), -1));
    // Word 7 is made silent too when it comes after the first silent word. Its expected count of 0
    // shows that sending stops at the first silent word.
    if (c.silent < 7) sim.AddFault(FaultRule::Missing(1, SetConfig(7, ""), -1));
    sim.ClearLog();
    prompter.ExpectMessage(
        "Node 1 does not answer: " + std::string(c.told) + ". Check the configuration and set it again.", Answer::Ok);
    Configure([](CF_Form& f) { f.CF_OK->click(); });
    // The silent word had all its tries; the later ones were not sent.
    const std::vector<std::string> requests = Sent(1);
    for (int k = 0; k < 10; ++k) {
      const size_t sent = size_t(std::count_if(requests.begin(), requests.end(), [&](const std::string& r) {
        // rfind with position 0 is a starts-with test on the SetConfig prefix of word k.
        return r.rfind(SetConfig(k, ""), 0) == 0;
      }));
      // Words before the silent one go once, the silent one gets eight tries, and later words are
      // never sent. For silent=3 the counts are 1,1,1,8,0,0,0,0,0,0.
      EXPECT_EQ(sent, k < c.silent ? 1u : k == c.silent ? 8u : 0u) << "word " << k;
    }
  }
}

TEST_F(CfFormTest, SpecialFunctionsAskWhereThereIsNoUndo) {
  Configure([&](CF_Form& f) {
    sim.ClearLog();
    // With no special function chosen, DoSpec sends nothing.
    f.DoSpec->click();  // nothing chosen
    EXPECT_TRUE(sim.Log().empty());
    f.Spec->setCurrentIndex(0);
    // Index 0 sends "ZA" without asking. Index 1 asks once: Cancel sends nothing, Ok sends "ZB".
    f.DoSpec->click();
    EXPECT_EQ(Sent(1), std::vector<std::string>{"ZA"});
    f.Spec->setCurrentIndex(1);
    const std::string clear =
        "The fault history of this drive will be cleared...there is NO UNDO!   Continue ?";
    prompter.ExpectMessage(clear, Answer::Cancel);
    f.DoSpec->click();
    prompter.ExpectMessage(clear, Answer::Ok);
    f.DoSpec->click();
    EXPECT_EQ(Sent(1), (std::vector<std::string>{"ZA", "ZB"}));
    EXPECT_TRUE(f.isVisible());
    f.Spec->setCurrentIndex(3);
    prompter.ExpectMessage("Are you really sure you want to initialize node 1 ?", Answer::Ok);
    prompter.ExpectMessage(
        "ALL programs, parameters and events of node 1 will be lost...there is NO UNDO!   Continue ?",
        Answer::Cancel);
    // Index 3 asks twice. Cancel on the second question sends nothing and keeps the dialog open.
    f.DoSpec->click();
    EXPECT_TRUE(f.isVisible());
    f.CF_Cancel->click();
  });
  // The simulated drive ran only specials A and B.
  EXPECT_EQ(sim.Drive(1).Specials(), (std::vector<std::string>{"A", "B"}));

  // D: confirmed, it closes the dialog with nothing to send and searches again.
  sim.ClearLog();
  clock.ClearSleeps();
  prompter.ExpectMessage("Are you really sure you want to initialize node 1 ?", Answer::Ok);
  prompter.ExpectMessage(
      "ALL programs, parameters and events of node 1 will be lost...there is NO UNDO!   Continue ?", Answer::Ok);
  Configure([&](CF_Form& f) {
    EXPECT_EQ(f.Spec->currentIndex(), 3) << "the choice is kept between openings";
    f.DoSpec->click();
  });
  const std::vector<std::string> sent = Sent(1);
  ASSERT_GT(sent.size(), 12u);
  EXPECT_EQ(sent[11], "ZD");
  // After "ZD" the dialog closes and a search begins, led by its first request.
  EXPECT_EQ(sent[12], "\x01") << "the search follows";
  for (const std::string& r : sent) EXPECT_NE(r[0], '\x10');
  // The fake clock must have recorded a sleep of 500 during this path.
  EXPECT_NE(std::find(clock.Sleeps().begin(), clock.Sleeps().end(), 500), clock.Sleeps().end());
  EXPECT_EQ(Word(0), "2081") << "initialising keeps the factory configuration";
}

class CaptureTest : public CfFormTest {
 protected:
  void SetUp() override {
    CfFormTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    before = QDir::currentPath();
    // Makes the temporary directory the working directory so that CAPTURE.TXT lands there.
    // TearDown restores the saved path.
    QDir::setCurrent(dir.path());
    // The status timer, as the panel fills it: each tick polls the drive.
    win->TStatTickHook = [this]() { win->Link.Status(1); };
    // Fires one tick whenever the status timer runs. A poll during the capture would therefore
    // show up as a "Q" request in the log.
    pump = [this]() {
      if (win->TStat->isActive()) win->TStat_Timer();
    };
  }
  void TearDown() override {
    QDir::setCurrent(before);
    CfFormTest::TearDown();
  }
  // Chooses "C - Capture Data" and performs it.
  void Capture(std::function<void(CF_Form&)> after = {}) {
    Configure([&](CF_Form& f) {
      sim.ClearLog();
      f.Spec->setCurrentIndex(2);
      f.DoSpec->click();
      if (after) after(f);
      f.CF_Cancel->click();
    });
  }
  std::string File() {
    std::ifstream in(dir.filePath("CAPTURE.TXT").toStdString(), std::ios::binary);
    // "(none)" marks a missing or unreadable capture file.
    if (!in) return "(none)";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  QTemporaryDir dir;
  QString before;
};

TEST_F(CaptureTest, CaptureIsWrittenWithNoStatusPollBetween) {
  // Every byte is 0xFF, so each record reads as eight -1 values.
  std::string bytes(online::kCaptureBytes, '\xFF');
  const std::string mixed("\x0C\x00\xFD\xFF\x00\x00\xFF\x7F\x00\x80\x01\x00\xFF\xFF\x00\x01", 16);
  // Overwrites the last of the 200 16-byte records (offset 3184) with mixed values.
  bytes.replace(16 * 199, 16, mixed);
  sim.Drive(1).SetSpecialCapture(bytes);
  Capture([&](CF_Form& f) {
    EXPECT_TRUE(f.DoSpec->isEnabled());
    // By the time control returns to the dialog, the status timer is running again and the pointer
    // is reset.
    EXPECT_TRUE(win->TStat->isActive());
    EXPECT_EQ(win->MousePointer(), 0);
  });
  std::string expected;
  for (int i = 0; i < 199; ++i) expected += "-1 ,-1 ,-1 ,-1 ,-1 ,-1 ,-1 ,-1  \r\n";
  // Each record gives one line of eight signed little-endian 16-bit numbers. Bytes 0C 00 give 12,
  // FD FF give -3, 00 80 give -32768 and 00 01 give 256; negatives are written without a leading
  // space.
  expected += " 12 ,-3 , 0 , 32767 ,-32768 , 1 ,-1 , 256  \r\n";
  EXPECT_EQ(File(), expected);

  // The one capture request; the timer was off from before it until its
  // replies were read, and polls again afterwards.
  const std::vector<std::string> sent = Sent(1);
  const auto zc = std::find(sent.begin(), sent.end(), "ZC");
  ASSERT_NE(zc, sent.end());
  // "ZC" is the first logged request after the clear, so no status poll came before it.
  EXPECT_EQ(zc - sent.begin(), 0) << "no poll just before the capture";
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "ZC"), 1);
  EXPECT_NE(std::find(zc, sent.end(), "Q"), sent.end()) << "the timer runs again";
  // The fake clock must have recorded a sleep of 5000 on the capture path.
  EXPECT_NE(std::find(clock.Sleeps().begin(), clock.Sleeps().end(), 5000), clock.Sleeps().end());
}

TEST_F(CaptureTest, ShortCaptureWritesNoFileAndRestoresEverything) {
  FaultRule cut = FaultRule::Missing(1, "ZC", 1);
  cut.reply = 50;  // replies 51 to 200 never come
  sim.AddFault(cut);
  // 50 replies of 16 bytes each make 800 bytes, against 3200 for all 200 replies.
  prompter.ExpectMessage("Failed to capture data; got 800 bytes of 3200", Answer::Ok,
                         "Talvero: Special Capture...");
  Capture([&](CF_Form& f) {
    EXPECT_TRUE(f.DoSpec->isEnabled());
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(win->TStat->isActive());
    EXPECT_EQ(win->MousePointer(), 0);
    EXPECT_EQ(win->RunningOperation(), nullptr);
  });
  // A short capture writes no partial file.
  EXPECT_EQ(File(), "(none)");
}

TEST_F(CaptureTest, ALineThatHangsUpEndsTheCaptureWithItsBoxThenTheLineIsGone) {
  sim.Drive(1).SetSpecialCapture(std::string(online::kCaptureBytes, '\x11'));
  uint64_t startIn = 0;
  bool hungUp = false;
  int64_t hungUpAt = 0;
  port->beforeIo = [&]() {
    const std::vector<std::string> sent = Sent(1);
    if (hungUp || std::find(sent.begin(), sent.end(), "ZC") == sent.end()) return;
    if (startIn == 0) startIn = port->bytesIn;
    // Hangs up once 1000 bytes have arrived after "ZC" first appeared, which is partway through
    // the 3200.
    if (port->bytesIn - startIn >= 1000) {  // part of the way through the replies
      hungUp = true;
      hungUpAt = clock.NowMs();
      port->HangUp();
    }
  };
  prompter.ExpectMessageContaining("Failed to capture data; got ", Answer::Ok)
      .ExpectMessage("COM1 (/dev/ttySIM0) is gone: the device was removed or switched off. Off-line mode selected.",
                     Answer::Ok, "Error!");
  Capture([&](CF_Form& f) {
    EXPECT_TRUE(hungUp);
    // Once the line is down, the capture must end within 1000 ms on the fake clock.
    EXPECT_LE(clock.NowMs() - hungUpAt, 1000) << "no waiting on a dead line";
    EXPECT_FALSE(port->isOpen);
    EXPECT_TRUE(f.DoSpec->isEnabled());
    EXPECT_EQ(win->MousePointer(), 0);
    EXPECT_EQ(win->RunningOperation(), nullptr);
  });
  port->beforeIo = nullptr;
  EXPECT_EQ(File(), "(none)");
  // The gone box waits for the capture's own; it comes from the event loop.
  QElapsedTimer wait;
  wait.start();
  while (!prompter.AllShown() && wait.elapsed() < 3000) QCoreApplication::processEvents();
  EXPECT_TRUE(prompter.AllShown());
  EXPECT_TRUE(win->COM_OL->isChecked());
  // Drive 1 is gone from the tree after the line is lost.
  EXPECT_FALSE(win->Sys->Exists("#1"));
}

// A target that can't take the capture is refused before the drive is asked,
// so the drive's one capture is never read into nothing; a write that still
// fails offers another name.
TEST_F(CaptureTest, AFileInTheWayIsNamedWithTheReasonAndLeftWhole) {
  sim.Drive(1).SetSpecialCapture(std::string(online::kCaptureBytes, '\xFF'));
  const std::string path = dir.filePath("CAPTURE.TXT").toStdString();
  const std::string other = dir.filePath("elsewhere.txt").toStdString();
  const std::string old(1000, 'o');
  const std::string refused = ". Nothing was read from the drive.";
  const std::string offer = ". Save it under another name?";
  struct Case {
    const char* name;
    std::function<void()> make;
    std::string box;  // "" = written
    bool asked;       // the drive was asked for its capture
    std::function<void()> after;
  } cases[] = {
      {"folder", [&] { ASSERT_TRUE(QDir(dir.path()).mkdir("CAPTURE.TXT")); }, "it is a folder" + refused, false,
       [&] { EXPECT_TRUE(QFileInfo(dir.filePath("CAPTURE.TXT")).isDir()); }},
      {"fifo", [&] { ASSERT_TRUE(talvero::testing::MakeFifo(path)); }, "it is a pipe (fifo), not a file" + refused,
       false, [&] { EXPECT_TRUE(QFileInfo(dir.filePath("CAPTURE.TXT")).exists()); }},
      {"full disk", [&] { std::ofstream(path) << old; }, "the disk is full" + offer, true,
       [&] { EXPECT_EQ(File(), old); }},
      {"symbolic link", [&] {
         std::ofstream(other) << old;
         ASSERT_TRUE(QFile::link("elsewhere.txt", dir.filePath("CAPTURE.TXT")));
       }, "", true,
       [&] {
         EXPECT_TRUE(QFileInfo(dir.filePath("CAPTURE.TXT")).isSymLink()) << "the link is kept";
         // 200 lines of 34 bytes ("-1 ," seven times, "-1", two spaces, CRLF) make 6800, found
         // through the link.
         EXPECT_EQ(File().size(), 6800u) << "what it points at holds the capture";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    if (!c.box.empty())
      prompter.ExpectMessage("The capture could not be written to " + path + ": " + c.box, Answer::No,
                             "Talvero: Special Capture...");
    // Listing with System also catches fifos. Comparing before and after shows that no temporary
    // file was left.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    const talvero::testing::Stopwatch watch;
    {
      std::optional<talvero::testing::FileSizeLimit> full;
      // A limit of 4096 is below the 6800-byte text, so the write cannot finish. The optional
      // keeps the limit only around Capture().
      if (c.name == std::string("full disk")) full.emplace(4096);
      Capture();
    }
    EXPECT_LT(watch.Seconds(), 2.0);
    EXPECT_TRUE(prompter.AllShown());
    const std::vector<std::string> sent = Sent(1);
    // The folder and fifo cases are refused before "ZC" is sent; the full-disk and link cases send
    // it once.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "ZC"), c.asked ? 1 : 0);
    c.after();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), before)
        << "no temporary left";
    // Removes whichever form this case created, folder or file or link, so the next case starts
    // empty.
    QDir(dir.filePath("CAPTURE.TXT")).removeRecursively();
    QFile::remove(dir.filePath("CAPTURE.TXT"));
    QFile::remove(QString::fromStdString(other));
  }
}

TEST_F(CaptureTest, AWriteThatFailsOffersAnotherNameUntilOneTakesIt) {
  sim.Drive(1).SetSpecialCapture(std::string(online::kCaptureBytes, '\xFF'));
  const std::string path = dir.filePath("CAPTURE.TXT").toStdString();
  const std::string saved = dir.filePath("kept.TXT").toStdString();
  const std::string closed = dir.filePath("gone/x.TXT").toStdString();
  talvero::ReplaceCalls& calls = talvero::TheReplaceCalls();
  // Keeps the real calls so they can be put back after the capture.
  const talvero::ReplaceCalls real = calls;
  // The first rename fails, as a disk pulled out would have it.
  static int renames;
  renames = 0;
  calls.rename = [](const char* from, const char* to) {
    // Only the first rename fails with EIO; every later one goes to ::rename.
    if (renames++ == 0) {
      errno = EIO;
      return -1;
    }
    return ::rename(from, to);
  };
  const std::string ask = ". Save it under another name?";
  // The expected flow: the write fails, Yes, then "gone/x.TXT" in a folder that does not exist
  // fails, Yes again, then "kept.TXT" succeeds.
  prompter.ExpectMessage("The capture could not be written to " + path + ": the disk reported a read or write error" + ask, Answer::Yes,
                         "Talvero: Special Capture...")
      .ExpectSaveFile(closed)
      .ExpectMessage("The capture could not be written to " + closed + ": there is no such file or folder" + ask,
                     Answer::Yes, "Talvero: Special Capture...")
      .ExpectSaveFile(saved);
  Capture();
  calls = real;
  EXPECT_TRUE(prompter.AllShown());
  // CAPTURE.TXT never received the text, because the rename into it failed.
  EXPECT_EQ(File(), "(none)");
  std::ifstream in(saved, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The saved file must equal CaptureText applied to the same bytes.
  EXPECT_EQ(text, online::CaptureText(std::string(online::kCaptureBytes, '\xFF')));
}

}  // namespace
