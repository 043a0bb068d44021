// The report window: its line width and size, the document our reader makes
// of the RTF, saving, copying, and pages printed to PDF.
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPageSize>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <functional>
#include <optional>

#include "platform/files/tests/file_kinds.h"
#include "reports/tests/report_fixture.h"
#include "reports/tests/tool_run.h"

namespace {

using talvero::sim::Family;

// Builds a short two-paragraph report, a centred bold 14-point title over a 10-point body with an
// RTF escape; pr_ is reused, and Zap empties it first.
class ViewerTest : public ReportTest {
 protected:
  // The window with a short report in it, as a section leaves it.
  reports::PR& Filled(bool display) {
    reports::PR& pr = pr_;
    pr.DisplayMode = display;
    pr.Zap();
    pr.ChangeFont(1, 14);
    pr.Center();
    pr.Bold();
    pr.Add("Talvero");
    pr.Para();
    pr.Normal();
    pr.NoCenter();
    pr.ChangeFont(2, 10);
    pr.Add("Total Inertia (INER):  0.5 kg-m\\'b2");
    pr.Para();
    // In print mode this sends the report as a printer job, so each Filled(false) adds one job.
    pr.GoPrint();
    if (display) pr.TextOut();  // as ShowIt does before it shows
    return pr;
  }
  reports::PR pr_;
};

TEST_F(ViewerTest, LineWidthOnScreenAndOnThePrintersPage) {
  reports::PR& pr = pr_;
  pr.DisplayMode = true;
  // 9360 twips is an 8.5-inch Letter page (12240) less two 1440-twip margins. On screen the same
  // width is returned whatever the margins.
  EXPECT_EQ(pr.WYSIWYG_RTF(1440, 1440), 9360);
  EXPECT_EQ(pr.WYSIWYG_RTF(0, 0), 9360) << "margins do not matter on screen";
  pr.DisplayMode = false;
  EXPECT_EQ(pr.WYSIWYG_RTF(1440, 1440), 9360) << "Letter";
  EXPECT_EQ(pr.WYSIWYG_RTF(1440, 0), 0);
  printer->Template().setPageSize(QPageSize(QPageSize::A4));
  // A4 is 11906 twips wide; less 2880 for the margins leaves 9026.
  EXPECT_EQ(pr.WYSIWYG_RTF(1440, 1440), 9026) << "A4";
  EXPECT_EQ(printer->Jobs(), 0) << "no job is opened to measure the page";

  Filled(false);
  EXPECT_EQ(pr.LineWidth(), 9026);
  // The text box wraps at the line width converted to pixels, and the window is 200 twips wider
  // than that line (9226 against 9026, 9560 against 9360).
  EXPECT_EQ(pr.PRTB->lineWrapColumnOrWidth(), pr.Pixels(9026));
  EXPECT_EQ(pr.width() - pr.ChromeWidth(), pr.Pixels(9226));
  Filled(true);
  EXPECT_EQ(pr.LineWidth(), 9360);
  EXPECT_EQ(pr.width() - pr.ChromeWidth(), pr.Pixels(9560));
}

TEST_F(ViewerTest, TheDocumentCarriesTheReportsFormats) {
  reports::PR& pr = Filled(true);
  QTextDocument* doc = pr.PRTB->document();
  // The \'b2 escape turns into U+00B2 in the document, and the two paragraphs become two blocks
  // joined by a newline.
  EXPECT_EQ(doc->toPlainText(), QString::fromUtf8("Talvero\nTotal Inertia (INER):  0.5 kg-m\xC2\xB2"));
  const QTextBlock title = doc->begin();
  EXPECT_EQ(title.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  const QTextCharFormat titleFormat = title.begin().fragment().charFormat();
  EXPECT_EQ(titleFormat.fontWeight(), QFont::Bold);
  EXPECT_EQ(titleFormat.fontPointSize(), 14);
  const QTextBlock body = title.next();
  const QTextCharFormat bodyFormat = body.begin().fragment().charFormat();
  EXPECT_EQ(bodyFormat.fontFamilies().toStringList(), QStringList{"Courier New"});
  EXPECT_EQ(bodyFormat.fontPointSize(), 10);
  EXPECT_NE(bodyFormat.fontWeight(), QFont::Bold);
  // QFontInfo reports the font that was actually matched, so this checks a fixed-pitch face was
  // found and not just asked for.
  EXPECT_TRUE(QFontInfo(bodyFormat.font()).fixedPitch()) << QFontInfo(bodyFormat.font()).family().toStdString();
}

TEST_F(ViewerTest, SaveWritesTheRtfByteForByte) {
  reports::PR& pr = Filled(true);
  const std::string path = (dir.path() + "/report.rtf").toStdString();
  prompter.ExpectSaveFile(path);
  pr.File_Save->trigger();
  ASSERT_EQ(prompter.Dialogs().size(), 1u);
  EXPECT_EQ(prompter.Dialogs()[0].title, "Save Contents To...");
  EXPECT_EQ(prompter.Dialogs()[0].defaultExt, "RTF");
  EXPECT_EQ(prompter.Dialogs()[0].fileName, "*.RTF");
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The saved file must equal the RTF text exactly.
  EXPECT_EQ(file.readAll().toStdString(), pr.Text());
  // Another program reads it too.
  const std::optional<QString> text = RunTool("unrtf", {"--text", QString::fromStdString(path)});
  // Without unrtf the test is skipped from here on.
  if (!text) GTEST_SKIP() << "unrtf not installed";
  EXPECT_TRUE(text->contains("Talvero\nTotal Inertia (INER):")) << text->toStdString();
  EXPECT_TRUE(text->contains("0.5 kg-m")) << text->toStdString();

  // A cancelled dialog must show no message at all.
  prompter.ExpectSaveFile(std::nullopt);  // cancelled: nothing, silently
  pr.File_Save_Click();
  const std::string bad = (dir.path() + "/no such folder/r.rtf").toStdString();
  prompter.ExpectSaveFile(bad);
  // A save into a folder that does not exist must report the path it could not write.
  prompter.ExpectMessageContaining("Can't save the report to " + bad, talvero::Answer::Ok);
  pr.File_Save_Click();
}

TEST_F(ViewerTest, SaveOverAFileInTheWayLeavesItWhole) {
  namespace kinds = talvero::testing;
  reports::PR& pr = Filled(true);
  const QString at = dir.path() + "/r.rtf";
  const std::string path = at.toStdString();
  const std::string old(1000, 'o');
  const auto write = [](const QString& p, const std::string& bytes) {
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), qint64(bytes.size()));
  };
  const auto read = [](const QString& p) {
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(none)");
  };
  struct Case {
    const char* name;
    std::function<void()> make;
    // An empty reason means the save is expected to succeed.
    std::string reason;  // "" = saved
    std::function<void()> after;
  } cases[] = {
      {"fifo", [&] { ASSERT_TRUE(kinds::MakeFifo(path)); }, "it is a pipe (fifo), not a file",
       [&] { EXPECT_TRUE(QFileInfo(at).exists()); }},
      {"folder", [&] { ASSERT_TRUE(QDir().mkdir(at)); }, "it is a folder", [&] { EXPECT_TRUE(QFileInfo(at).isDir()); }},
      {"full disk", [&] { write(at, old); }, "the disk is full",
       [&] { EXPECT_TRUE(read(at) == old) << "the old report kept whole"; }},
      {"symbolic link", [&] {
         write(dir.path() + "/kept.rtf", old);
         // The link's target is relative, so it resolves to kept.rtf in the same folder.
         ASSERT_TRUE(QFile::link("kept.rtf", at));
       }, "",
       [&] {
         EXPECT_TRUE(QFileInfo(at).isSymLink()) << "the link is kept";
         // Saving through the link writes the new report into its target.
         EXPECT_EQ(read(dir.path() + "/kept.rtf"), pr.Text());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    // System is included so that the fifo is listed as well.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    prompter.ExpectSaveFile(path);
    if (!c.reason.empty())
      prompter.ExpectMessage("Can't save the report to " + path + "\n" + c.reason, talvero::Answer::Ok);
    const kinds::Stopwatch watch;
    {
      std::optional<kinds::FileSizeLimit> full;
      // The 100-byte limit is under the report's size; it ends with the block, before the checks.
      if (c.name == std::string("full disk")) full.emplace(100);  // less than the report
      pr.File_Save_Click();
    }
    // Opening a pipe for writing can wait for a reader; the one-second bound checks that the save
    // does not wait.
    EXPECT_LT(watch.Seconds(), 1.0);
    EXPECT_TRUE(prompter.AllShown());
    c.after();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), before)
        << "no temporary left";
    // Removes whatever the case made, whether a folder, file, pipe or link, before the next case.
    QDir(at).removeRecursively();
    QFile::remove(at);
    QFile::remove(dir.path() + "/kept.rtf");
  }
}

TEST_F(ViewerTest, CopyPutsTheWholeDocumentOnTheClipboard) {
  reports::PR& pr = Filled(true);
  QTextCursor part(pr.PRTB->document());
  // A partial selection from 3 to 9 is set first; Copy still takes the whole document.
  part.setPosition(3);
  part.setPosition(9, QTextCursor::KeepAnchor);
  pr.PRTB->setTextCursor(part);
  pr.File_Copy->trigger();
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  EXPECT_EQ(mime->data("text/rtf").toStdString(), pr.Text());
  EXPECT_TRUE(mime->text().startsWith("Talvero\nTotal Inertia"));
  EXPECT_FALSE(pr.PRTB->textCursor().hasSelection());
  // After copying, the selection is cleared and the cursor goes back to the start.
  EXPECT_EQ(pr.PRTB->textCursor().position(), 0);
}

TEST_F(ViewerTest, PrintModePrintsEachSectionAsItsOwnJob) {
  Filled(false);
  Filled(false);
  ASSERT_EQ(printer->Jobs(), 2);
  // A negative page count means the PDF tool could not be run.
  if (PdfPages(printer->JobPath(1)) < 0) GTEST_SKIP() << "poppler-utils not installed";
  EXPECT_EQ(PdfPages(printer->JobPath(1)), 1);
  const QString text = *RunTool("pdftotext", {"-layout", printer->JobPath(2), "-"});
  EXPECT_TRUE(text.contains("Talvero"));
  EXPECT_TRUE(text.contains(QString::fromUtf8("0.5 kg-m\xC2\xB2")));
  // One-inch margins: the text starts an inch in (72 points).
  const std::optional<QString> box = RunTool("pdftotext", {"-bbox", printer->JobPath(2), "-"});
  const int word = box->indexOf(">Total<");
  ASSERT_GE(word, 0);
  const int at = box->lastIndexOf("xMin=\"", word);
  // Skips the six characters of xMin=" and reads up to the closing quote; 72 points is one inch.
  const double xMin = box->mid(at + 6, 12).section('"', 0, 0).toDouble();
  EXPECT_NEAR(xMin, 72, 1.5) << "the body starts at the left margin";
}

}  // namespace

namespace {

// A report over several pages: each line is printed once, on one page only,
// and none is left out at a page break.
TEST_F(ViewerTest, EachLineIsPrintedOnceAcrossPageBreaks) {
  reports::PR& pr = pr_;
  // The same 180 lines are printed at three font sizes, so the page breaks fall at different lines
  // each time.
  for (const int size : {10, 12, 9}) {
    SCOPED_TRACE(size);
    const int before = printer->Jobs();
    pr.DisplayMode = false;
    pr.ClearText();
    pr.ChangeFont(2, size);
    constexpr int kLines = 180;
    for (int i = 1; i <= kLines; ++i) {
      // The trailing x keeps one row's count from matching another, as "Row1x" does not occur
      // inside "Row10x".
      pr.Add("Row" + std::to_string(i) + "x");
      pr.Para();
    }
    pr.GoPrint();
    ASSERT_EQ(printer->Jobs(), before + 1);
    const std::optional<QString> text = RunTool("pdftotext", {printer->JobPath(before + 1), "-"});
    if (!text) GTEST_SKIP() << "poppler-utils not installed";
    // At least three pages make sure the text crosses more than one page break.
    ASSERT_GE(PdfPages(printer->JobPath(before + 1)), 3);
    for (int i = 1; i <= kLines; ++i)
      EXPECT_EQ(text->count(QString("Row%1x").arg(i)), 1) << "Row" << i;
  }
}

}  // namespace
