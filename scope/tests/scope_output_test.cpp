// What the scope keeps of a capture: the two metafiles and the printed page,
// each checked by our own reader and by tools that share no code with ours.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QImage>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "platform/files/tests/file_kinds.h"
#include "platform/ui/qt/print_target.h"
#include "scope/tests/scope_fixture.h"
#include "scope/tests/wmf_reader.h"

namespace {

using scope::testing::ReadBytes;
using scope::testing::ReadWmf;

// A tool's standard output; nullopt when the tool is not installed.
std::optional<QString> Tool(const QString& name, const QStringList& args, int* rc = nullptr) {
  // Returns the tool's standard output whatever its exit code, so a caller that cares about
  // success must pass rc; the wait is capped at 30 seconds.
  const QString path = QStandardPaths::findExecutable(name);
  if (path.isEmpty()) return std::nullopt;
  QProcess p;
  p.start(path, args);
  p.waitForFinished(30000);
  // rc gets the exit code only when the caller asked for it; a null rc is allowed.
  if (rc) *rc = p.exitCode();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Each test starts with both charts already holding one capture: upper item 5, lower item 7,
// written into the fixture's temporary folder unless a test points MetafileFolder elsewhere.
class ScopeOutputTest : public ScopeTest {
 protected:
  void SetUp() override {
    ScopeTest::SetUp();
    // Set before the capture so every export in this fixture lands in the temporary folder the
    // test can list and clean.
    s->MetafileFolder = dir.path().toStdString();
    s->UPD_Click(5);
    s->LPD_Click(7);
    Capture();
  }
  std::string Path(const std::string& name) { return dir.path().toStdString() + "/" + name; }
};

// Unless told otherwise the metafiles go into the working folder, where the
// user's files go, never into the program's own folder.
TEST_F(ScopeOutputTest, MetafilesGoIntoTheWorkingFolder) {
  // An empty folder setting makes the export fall back to the current directory, which is what
  // this test checks.
  s->MetafileFolder.clear();
  QTemporaryDir work;
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(work.path()));
  s->Print2File_Click();  // at 14:05 on 9 December 2026
  // The old directory is restored before any expectation runs, so a failing check cannot leave
  // later tests in the temporary folder.
  QDir::setCurrent(before);
  for (const QString side : {"U", "L"}) {
    const QString name = "/2612091405" + side + " KV110c Feed (Node 1).WMF";
    EXPECT_TRUE(QFileInfo::exists(work.path() + name)) << name.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QCoreApplication::applicationDirPath() + name)) << "in the program's folder";
  }
}

TEST_F(ScopeOutputTest, ExportWritesBothChartsAsPlaceableMetafiles) {
  s->Print2File_Click();  // at 14:05 on 9 December 2026
  const std::string upper = Path("2612091405U KV110c Feed (Node 1).WMF");
  const std::string lower = Path("2612091405L KV110c Feed (Node 1).WMF");
  for (const std::string& file : {upper, lower}) {
    const std::vector<uint8_t> bytes = ReadBytes(file);
    ASSERT_FALSE(bytes.empty()) << file;
    const auto f = ReadWmf(bytes);
    EXPECT_EQ(f.error, "");
    // Only the key field is compared; its meaning comes from the metafile format, not from this
    // test.
    EXPECT_EQ(f.key, 0x9AC6CDD7u);
    EXPECT_TRUE(f.checksumOk);
    EXPECT_EQ(f.box[0], 0);
    EXPECT_EQ(f.box[1], 0);
    // The bounding box is the chart's size converted to 1440 units per inch; for example, 800
    // pixels at 96 dpi gives 800 * 1440 / 96 = 12000.
    EXPECT_EQ(f.box[2], s->graph->width() * 1440 / s->graph->logicalDpiX());
    EXPECT_EQ(f.box[3], s->graph->height() * 1440 / s->graph->logicalDpiY());
    EXPECT_EQ(f.inch, 1440);
    // The window is the picture: its height first, then its width.
    EXPECT_EQ(scope::testing::FirstRecord(f, 0x020B), (std::vector<uint16_t>{0, 0}));
    // The extent record is compared as unsigned 16-bit words, so a box wider than 32767 units
    // still compares equal.
    EXPECT_EQ(scope::testing::FirstRecord(f, 0x020C),
              (std::vector<uint16_t>{uint16_t(f.box[3]), uint16_t(f.box[2])}));
    EXPECT_EQ(f.type, 1);
    EXPECT_EQ(f.headerWords, 9);
    EXPECT_EQ(f.version, 0x0300);
    // The header's size must count exactly the words the reader walked, so a file that is cut
    // short or padded fails here.
    EXPECT_EQ(f.sizeWords, f.bodyWords) << "size in words = the file's words";
    EXPECT_EQ(f.maxRecord, f.largestSeen);
    EXPECT_GT(f.objects, 0);
    int traces = 0;
    // The grid and axes are polylines too; only the trace has 250 points and is drawn in the data
    // colour, so exactly one may match.
    for (const auto& line : scope::testing::Polylines(f)) traces += line.points == 250 && line.colour == 0x00FFFF;
    EXPECT_EQ(traces, 1) << "one 250-point polyline in the data colour";
  }
  const auto titles = scope::testing::Texts(ReadWmf(ReadBytes(upper)));
  EXPECT_NE(std::find(titles.begin(), titles.end(), "Feedback Velocity (system-rev/sec)"), titles.end());

  // Another program plays them.
  const QString svg = dir.path() + "/upper.svg";
  int rc = -1;
  // Everything above has already run when the converter is missing, so the skip only drops the
  // cross-check by another program.
  if (!Tool("wmf2svg", {"-o", svg, QString::fromStdString(upper)}, &rc)) GTEST_SKIP() << "wmf2svg is not installed";
  EXPECT_EQ(rc, 0);
  QFile out(svg);
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(out.readAll());
  // The stored colour 0x00FFFF has red and green set in the low bytes, which the converter writes
  // as yellow.
  EXPECT_TRUE(text.contains("stroke:yellow")) << "the trace";
  EXPECT_TRUE(text.contains("Feedback Velocity (system-rev/sec)"));
  // More than ten polylines shows the grid and frame were played as well, not only the trace.
  EXPECT_GT(text.count("<polyline"), 10);
}

TEST_F(ScopeOutputTest, AChartOfAnyWidthIsWrittenWholeAtItsSizeInInches) {
  // Both widths are larger than a usual screen; at 96 dpi, 4000 pixels becomes 60000 units, which
  // only fits in 16 bits when read as unsigned.
  for (int width : {2560, 4000}) {
    s->resize(width, 1400);
    ASSERT_EQ(s->graph->width(), width);
    // Each width writes into its own folder, so the second export keeps the plain name instead of
    // taking a ~2 suffix.
    s->MetafileFolder = Path(std::to_string(width));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(s->MetafileFolder)));
    s->Print2File_Click();
    const auto f = ReadWmf(ReadBytes(s->MetafileFolder + "/2612091405U KV110c Feed (Node 1).WMF"));
    ASSERT_EQ(f.error, "") << width;
    const int w = f.box[2], h = f.box[3];
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    // Units per inch and extent give the chart's own size in inches.
    const int dpiX = s->graph->logicalDpiX(), dpiY = s->graph->logicalDpiY();
    // Allows one unit of rounding: the box is w / inch inches and must match the pixel width
    // divided by the screen dpi.
    EXPECT_NEAR(double(w) / f.inch, double(width) / dpiX, 1.0 / f.inch) << width;
    EXPECT_NEAR(double(h) / f.inch, double(s->graph->height()) / dpiY, 1.0 / f.inch) << width;
    EXPECT_EQ(scope::testing::FirstRecord(f, 0x020C), (std::vector<uint16_t>{uint16_t(h), uint16_t(w)}));
    // The labels keep their 8 points in those units.
    const auto font = scope::testing::FirstRecord(f, 0x02FB);
    ASSERT_FALSE(font.empty());
    // A negative font height asks for character height in these units; 8 points at 1440 units per
    // inch is -lround(8 * 1440 / 72) = -160.
    EXPECT_EQ(int16_t(font[0]), -int(std::lround(8.0 * f.inch / 72))) << width;
    // A rectangle's right and bottom edges lie one past what it fills.
    for (const auto& [x, y] : scope::testing::DrawnPoints(f)) {
      // The limits are w + 1 and h + 1 because a rectangle's right and bottom edges may lie one
      // past the box.
      EXPECT_TRUE(x >= 0 && x <= w + 1 && y >= 0 && y <= h + 1) << width << ": " << x << "," << y << " outside";
      // Stops at the first point outside the box so one bad chart does not print thousands of
      // failures.
      if (HasFailure()) break;
    }
    // The trace runs on to the plot area's right edge, near the chart's.
    const auto lines = scope::testing::Polylines(f);
    const auto trace = std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l.points == 250; });
    ASSERT_NE(trace, lines.end());
    // For w = 12000 the trace must end past 11400 units, so it cannot be drawn in only part of the
    // plot width.
    EXPECT_GT(trace->right, w * 95 / 100) << width;
  }
}

TEST_F(ScopeOutputTest, ASecondExportInTheMinuteKeepsTheFirstAndNamesAreSafe) {
  s->Print2File_Click();
  // Both exports fall in the same minute, so the second one takes the ~2 suffix for both charts
  // and the first files stay as they were.
  s->Print2File_Click();
  EXPECT_TRUE(QFile::exists(QString::fromStdString(Path("2612091405U KV110c Feed (Node 1).WMF"))));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(Path("2612091405U KV110c Feed (Node 1)~2.WMF"))));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(Path("2612091405L KV110c Feed (Node 1)~2.WMF"))));
  // A drive text with a slash stays inside the folder.
  win->NodeTables.at(1).driveText = "A/../B\\C";
  s->Print2File_Click();
  EXPECT_TRUE(QFile::exists(QString::fromStdString(Path("2612091405U A_.._B_C.WMF"))));
}

TEST_F(ScopeOutputTest, AnUnwritableFolderIsReportedWithThePath) {
  s->MetafileFolder = dir.path().toStdString() + "/missing";
  prompter.ExpectMessageContaining("Unable to write " + s->MetafileFolder + "/2612091405U", talvero::Answer::Ok);
  // The single expected message also shows the export stops after the upper file fails.
  s->Print2File_Click();  // one box: the lower file is not tried
  EXPECT_EQ(prompter.Boxes().back().title, "KOVscope");
}

TEST_F(ScopeOutputTest, AFullDiskLeavesNoPartOfAMetafile) {
  prompter.ExpectMessage("Unable to write " + Path("2612091405U KV110c Feed (Node 1).WMF") + ": the disk is full",
                         talvero::Answer::Ok, "KOVscope");
  {
    // The size limit applies only inside this block and is lifted when full goes out of scope,
    // before the folder is listed.
    const talvero::testing::FileSizeLimit full(1000);
    s->Print2File_Click();
  }
  EXPECT_TRUE(prompter.AllShown());
  // Hidden files are listed too, so a leftover temporary file would also fail the test, not only a
  // partial .WMF.
  EXPECT_TRUE(QDir(dir.path()).entryList({"*.WMF", ".*"}, QDir::Files | QDir::Hidden).isEmpty());
}

// PDF jobs at a fixed resolution.
class DpiPdfTarget : public talvero::PdfPrintTarget {
 public:
  DpiPdfTarget(QString folder, int dpi) : PdfPrintTarget(std::move(folder)), dpi_(dpi) {}
  // Setting the resolution after the base class has prepared the job fixes page pixels, so the
  // positions checked after the render are exact numbers.
  QPrinter* BeginJob(const QString& title) override {
    QPrinter* p = PdfPrintTarget::BeginJob(title);
    p->setResolution(dpi_);
    return p;
  }

 private:
  int dpi_;
};

TEST_F(ScopeOutputTest, PrintsOnePageWithHeaderAndTheReadOutInTheTitles) {
  const auto& plot = s->graph->Model().Plot();
  // Moving over the middle of the upper plot fills panels 1 to 3, which the printed titles must
  // then carry in brackets.
  s->Chart_MouseMove(s->graph, Qt::NoButton, QPoint(plot.left + plot.width / 2, plot.top + 5));
  const QString p1 = Panel(1), p2 = Panel(2), p3 = Panel(3);
  ASSERT_FALSE(p1.isEmpty());
  DpiPdfTarget target(dir.path(), 600);
  talvero::SetPrintTarget(&target);
  s->Print2Printer_Click();
  // The target is cleared right after the print so later tests go back to the default printer
  // path.
  talvero::SetPrintTarget(nullptr);
  EXPECT_EQ(s->graph->Title(), "Feedback Velocity (system-rev/sec)") << "titles restored";
  EXPECT_EQ(s->graph2->Title(), "Current Reference (amps)");
  ASSERT_EQ(target.Jobs(), 1);
  const QString pdf = target.JobPath(1);
  const auto info = Tool("pdfinfo", {pdf});
  if (!info) GTEST_SKIP() << "poppler-utils are not installed";
  // The pattern needs the newline so a page count such as 10 does not match.
  EXPECT_TRUE(info->contains(QRegularExpression("Pages:\\s+1\\n"))) << info->toStdString();
  const QString text = Tool("pdftotext", {"-raw", pdf, "-"}).value_or("");
  const QString header = "KV110c Feed (Node 1)       " + talvero::PrintedDateTime(clock.Now());
  // Both sides are simplified because the text extraction does not keep the run of spaces between
  // the drive text and the time.
  EXPECT_TRUE(text.simplified().contains(header.simplified())) << text.toStdString();
  EXPECT_TRUE(text.contains("[" + p1 + "," + p2 + "]")) << text.toStdString();
  EXPECT_TRUE(text.contains("[" + p1 + "," + p3 + "]"));

  // Letter at 600 dpi: charts at (255, 330) and (255, 3300), 4590 x 2970.
  // At 60 dpi the black chart backgrounds span a tenth of that.
  ASSERT_TRUE(Tool("pdftoppm", {"-r", "60", "-png", "-singlefile", pdf, dir.path() + "/page"}));
  QImage page(dir.path() + "/page.png");
  // A letter page at 60 dpi is 8.5 * 60 by 11 * 60 = 510 by 660 pixels, so any other size means
  // the page format changed.
  ASSERT_EQ(page.size(), QSize(510, 660));
  auto dark = [&](int x, int y) { return qGray(page.pixel(x, y)) < 40; };
  int left = -1, right = -1, top = -1, bottom = -1;
  // Scanning starts at row 20 to skip the dark header text, so only the black chart backgrounds
  // set the bounds.
  for (int y = 20; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (dark(x, y)) {
        if (left < 0 || x < left) left = x;
        right = std::max(right, x);
        if (top < 0) top = y;
        bottom = y;
      }
  // At 60 dpi the 600-dpi positions shrink tenfold: left 255 becomes 25.5, and the width 4590
  // becomes 459.
  EXPECT_NEAR(left, 25.5, 1);
  EXPECT_NEAR(right + 1, 25.5 + 459, 1);
  EXPECT_NEAR(top, 33, 1);
  // Two charts 297 rows tall are stacked from row 33, so the last dark row is 33 + 594 - 1.
  EXPECT_NEAR(bottom + 1, 33 + 2 * 297, 1);
  // Pixels two rows above and below the joint at row 330 are both dark, so no gap lies between the
  // charts.
  EXPECT_TRUE(dark(250, 33 + 297 - 2) && dark(250, 33 + 297 + 2)) << "the lower chart right under the upper";
}

TEST_F(ScopeOutputTest, WithoutAReadOutTheTitlesPrintPlain) {
  talvero::PdfPrintTarget target(dir.path());
  talvero::SetPrintTarget(&target);
  s->Print2Printer_Click();
  talvero::SetPrintTarget(nullptr);
  const auto text = Tool("pdftotext", {"-raw", target.JobPath(1), "-"});
  if (!text) GTEST_SKIP() << "poppler-utils are not installed";
  EXPECT_TRUE(text->contains("Feedback Velocity (system-rev/sec)"));
  // No mouse move came before the print, so no read-out exists and no bracket should appear in the
  // titles.
  EXPECT_FALSE(text->contains("["));
}

class NoPrinter : public talvero::PrintTarget {
 public:
  // A null printer stands for a job that cannot start at all.
  QPrinter* BeginJob(const QString&) override { return nullptr; }
};

class BrokenPrinter : public talvero::PrintTarget {
 public:
  // Points a PDF job into a path the test chooses; the test gives it a folder that does not exist.
  explicit BrokenPrinter(QString path) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
  }
  QPrinter* BeginJob(const QString&) override { return &printer; }
  QPrinter printer;
};

// The printer object of a system with no printer: neither a name nor a file.
class NamelessPrinter : public talvero::PrintTarget {
 public:
  // Blanking both the printer name and the output file gives a printer with nowhere to send the
  // job.
  NamelessPrinter() {
    printer.setPrinterName("");
    printer.setOutputFileName("");
  }
  QPrinter* BeginJob(const QString&) override { return &printer; }
  QPrinter printer;
};

// Print Setup's file, there already: kept unless the user says to replace
// it, and nothing more is said when they keep it.
TEST_F(ScopeOutputTest, AFileThereIsReplacedOnlyWhenTheUserSaysSo) {
  const QString file = dir.path() + "/print.pdf";
  const auto bytes = [&]() {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
  }
  // With no target set, the print goes through the setup printer, whose output file is the one
  // already on disk.
  talvero::SetPrintTarget(nullptr);
  QPrinter& setup = talvero::SetupPrinter();
  setup.setOutputFormat(QPrinter::PdfFormat);
  setup.setOutputFileName(file);
  prompter.ExpectMessage("print.pdf already exists. Replace it?", talvero::Answer::No, "Print");
  s->Print2Printer_Click();
  // Answering No must leave the three old bytes untouched and must bring up no further message.
  EXPECT_EQ(bytes(), "old");
  prompter.ExpectMessage("print.pdf already exists. Replace it?", talvero::Answer::Yes, "Print");
  s->Print2Printer_Click();
  EXPECT_TRUE(bytes().startsWith("%PDF-"));
  // The setup printer is shared state, so its file and format are put back for the tests that
  // follow.
  setup.setOutputFileName("");
  setup.setOutputFormat(QPrinter::NativeFormat);
}

TEST_F(ScopeOutputTest, APrintJobThatCannotStartIsReported) {
  NoPrinter none;
  NamelessPrinter nameless;
  // Both a null printer and a printer with neither name nor file must give the same no-printer
  // message.
  for (talvero::PrintTarget* t : std::initializer_list<talvero::PrintTarget*>{&none, &nameless}) {
    talvero::SetPrintTarget(t);
    prompter.ExpectMessage(talvero::kNoPrinterText, talvero::Answer::Ok, "KOVscope");
    s->Print2Printer_Click();
  }
  const QString nowhere = dir.path() + "/missing/job.pdf";
  BrokenPrinter broken(nowhere);
  talvero::SetPrintTarget(&broken);
  // The message names both the intended file and the missing folder.
  prompter.ExpectMessage("Unable to print into " + nowhere.toStdString() + ": the folder " + dir.path().toStdString() +
                             "/missing does not exist.",
                         talvero::Answer::Ok, "KOVscope");
  s->Print2Printer_Click();
  talvero::SetPrintTarget(nullptr);
  // The upper chart's title must be back to normal after a failed job too.
  EXPECT_EQ(s->graph->Title(), "Feedback Velocity (system-rev/sec)");
}

}  // namespace
