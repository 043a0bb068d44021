// Applications written by the earlier program, opened through the real File
// menu and the reopen list at start: one question, then the converted
// application; the original kept untouched; bad files one box each.
#include <QAction>
#include <QDir>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "mainwin/tests/tree_window_fixture.h"
#include "platform/jet/tests/test_files.h"
#include "store/tests/legacy_fixture.h"

namespace {

using talvero::Answer;
using namespace talvero::store;
using namespace talvero::store::testing;
using talvero::jet::testing::Bytes;
using talvero::jet::testing::Put;


// Builds the exact text the prompter must show before converting a legacy file. The kept copy's
// name is the file's name with ".jet" appended, so "legacy.APP" yields "legacy.APP.jet". Messages
// are compared whole, so a change to the program's wording must be matched here.
std::string Question(const std::string& file) {
  return file + " was written by an earlier version. Talvero converts it to its own format and keeps the original as " +
         file + ".jet. Convert it?";
}

// Writes v little-endian over four bytes starting at index at: byte k gets bits 8k to 8k+7, so
// 0x01020304 at 0 becomes 04 03 02 01. The string must already hold at least at+4 bytes, because
// operator[] checks no bounds.
void Put32(std::string& b, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + size_t(k)] = char((v >> (8 * k)) & 0xFF);
}

// The catalogue's only data page zeroed, as a damaged disk leaves it.
std::string CatalogueZeroed(std::string b) {
  // .at(0) throws if the catalogue lists no page, so the test fails there instead of writing at an
  // undefined offset.
  const uint32_t pg = jw::CataloguePages(b).at(0);
  // One whole page of kJet3Page bytes is cleared, starting at pg * kJet3Page; the file keeps its
  // size.
  std::fill_n(b.begin() + std::ptrdiff_t(pg * jw::kJet3Page), jw::kJet3Page, '\0');
  return b;
}

// The catalogue's row of Programs flagged deleted, as libmdb passes over it
// without a word.
std::string ProgramsRowDeleted(std::string b) {
  // The offset is counted from the start of the catalogue's first data page.
  const size_t offset = jw::CataloguePages(b).at(0) * jw::kJet3Page + 10 + 2 * 2;  // after the catalogue's and Axis' rows
  // The OR keeps the byte's other bits, so only the flag changes and the rest of the row's entry
  // stays as written.
  b[offset + 1] = char(b[offset + 1] | 0x40);
  return b;
}

// Fixture over TreeWindowTest: it builds one legacy application model with two axes and two
// programs and keeps its serialized bytes in legacy. Each test writes those bytes into the
// temporary directory and drives the real window's menu actions.
class LegacyOpenTest : public TreeWindowTest {
 protected:
  void SetUp() override {
    TreeWindowTest::SetUp();
    // canonicalPath resolves any symbolic link in the temporary directory's path. Every path that
    // is expected in a message or checked on disk is built from this base.
    base = QDir(dir.path()).canonicalPath().toStdString();
    // The axes take their parameters from the catalogue at libraryPath. Names with non-ASCII
    // letters check that names survive the conversion, and the second program, which has no lines,
    // checks that an empty program converts.
    const auto params = CatalogueParameters(libraryPath);
    model.axes = {FullAxis("Fräse 2", "PHI", params), FullAxis("Maß", "PSI", params)};
    model.programs = {FullProgram("Zyklus 1"), {"Leer", {}}};
    legacy = LegacyFile(model);
  }
  // Hidden files are listed as well, sorted by name, so any leftover dot file or temporary file
  // from a conversion shows up in the comparisons.
  QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
  // Checks slot's application against the model: axis and program names, one type, one step and
  // one parameter. It then checks the tree branch "AP<slot>" (programs first, then two axes) and
  // that the kept .jet copy still equals the original legacy bytes.
  void ExpectOpened(MainWin& w, int slot) {
    ASSERT_TRUE(w.AppOpen[size_t(slot)]);
    const Applic& app = *w.Apps[size_t(slot)];
    EXPECT_EQ(app.GetAxisName(1), "Fräse 2");
    EXPECT_EQ(app.WhatType(2), "PSI");
    EXPECT_EQ(app.GetPgmName(1), "Zyklus 1");
    EXPECT_EQ(w.Apps[size_t(slot)]->GetPgmStep(1, 255), "MA 27875");
    EXPECT_EQ(w.Apps[size_t(slot)]->GetParam(2, ":E0"), "IN1=1:GOTO 0");
    const auto branch = w.Sys->Children("AP" + std::to_string(slot));
    ASSERT_EQ(branch.size(), 3u) << "the programs, then the two axes";
    EXPECT_NE(w.Sys->Text(branch[1]).find("Fräse 2"), std::string::npos) << w.Sys->Text(branch[1]);
    // The kept copy must equal the bytes written before the conversion; this is what shows that
    // the original is kept untouched.
    EXPECT_EQ(Bytes(base + "/legacy.APP.jet"), legacy);
  }

  std::string base;
  LegacyApplication model;
  std::string legacy;
};

// The first open asks and converts. legacy.APP is left in the program's own format and
// legacy.APP.jet holds the original. A second open of the same path asks nothing.
TEST_F(LegacyOpenTest, FileOpenAsksOnceConvertsAndKeepsTheOriginal) {
  MainWin& w = Start({});
  const std::string path = base + "/legacy.APP";
  Put(path, legacy);
  prompter.ExpectOpenFile(path);
  prompter.ExpectMessage(Question("legacy.APP"), Answer::Yes);
  w.File_OpenApp->trigger();
  ExpectOpened(w, 1);
  EXPECT_EQ(w.SelKey, "AP1");
  // Exactly three names must remain, so the conversion may leave no temporary file behind.
  EXPECT_EQ(Files(), (QStringList{"legacy.APP", "legacy.APP.jet", "talvero.lock"}));

  // Opened again after closing: it is one of ours now, so nothing is asked.
  w.File_CloseApp->trigger();
  ASSERT_FALSE(w.AppOpen[1]);
  // Only the file dialog is expected this time and no message: the converted file must open
  // without the question.
  prompter.ExpectOpenFile(path);
  w.File_OpenApp->trigger();
  ExpectOpened(w, 1);
}

TEST_F(LegacyOpenTest, NoConvertsNothingAndOpensNothing) {
  MainWin& w = Start({});
  const std::string path = base + "/legacy.APP";
  Put(path, legacy);
  // Taken after the file is written, so an unchanged listing means No created no kept copy or any
  // other file.
  const QStringList before = Files();
  prompter.ExpectOpenFile(path);
  prompter.ExpectMessage(Question("legacy.APP"), Answer::No);
  w.File_OpenApp->trigger();
  EXPECT_FALSE(w.AppOpen[1]);
  EXPECT_FALSE(w.Sys->Exists("AP1"));
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(Bytes(path), legacy);
}

TEST_F(LegacyOpenTest, TheReopenListAtStartConvertsAfterTheSameQuestion) {
  Put(base + "/legacy.APP", legacy);
  // The reopen list names the path without its extension and ends the entry with ';'. The file on
  // disk is legacy.APP, so the extension is added when Form_Load opens it. The question comes
  // before any menu action.
  settings.values = {{"Help/GS", "1"}, {"OpenApps/List", base + "/legacy;"}};
  prompter.ExpectMessage(Question("legacy.APP"), Answer::Yes);
  MainWin& w = Make();
  ASSERT_TRUE(w.Form_Load(""));
  ExpectOpened(w, 1);
}

TEST_F(LegacyOpenTest, LeftOutRowsAreSaidInTheQuestion) {
  MainWin& w = Start({});
  LegacyApplication twins = model;
  // A third axis whose name differs from "Fräse 2" only in case. The question names both axes, and
  // its table is reported as left out; GetAxisName(3) being empty shows that only two axes were
  // converted.
  twins.axes.push_back({"FRäSE 2", "RHO", {}});
  const std::string path = base + "/legacy.APP";
  Put(path, LegacyFile(twins));
  prompter.ExpectOpenFile(path);
  prompter.ExpectMessage(Question("legacy.APP") +
                             "\n\nLeft out of the conversion:\nIt holds the axes Fräse 2 and FRäSE 2, whose names "
                             "differ only in case; the second is not converted."
                             "\nThe table AXIS:FRäSE 2 (0 rows) is not converted: its axis is left out, as said above.",
                         Answer::Yes);
  w.File_OpenApp->trigger();
  ASSERT_TRUE(w.AppOpen[1]);
  EXPECT_EQ(w.Apps[1]->GetAxisName(3), "");
}

// A parameter whose name reads empty is named in the question with its axis
// and value, and Yes converts the axis without it.
TEST_F(LegacyOpenTest, AParameterWithoutANameIsNamedInTheQuestion) {
  MainWin& w = Start({});
  std::vector<jw::Table> tables = LegacyTables(model);
  // Column 1 holds the parameter's name and column 2 its value, as the expected text "value 825"
  // shows; the name is made null.
  auto& row = Named(tables, "AXIS:Fräse 2").rows[26];
  row[1] = std::nullopt;
  row[2] = "825";
  const std::string path = base + "/legacy.APP";
  Put(path, jw::WriteJet3(tables));
  prompter.ExpectOpenFile(path);
  prompter.ExpectMessage(Question("legacy.APP") +
                             "\n\nLeft out of the conversion:\nA parameter of the axis Fräse 2 without a name is not "
                             "converted (value 825).",
                         Answer::Yes);
  w.File_OpenApp->trigger();
  ASSERT_TRUE(w.AppOpen[1]);
  LegacyApplication converted = model;
  // The expected model is the original with that one parameter erased, so Dump checks that
  // everything else converted unchanged.
  converted.axes[0].params.erase(converted.axes[0].params.begin() + 26);
  EXPECT_EQ(Dump(*w.Apps[1]), Dump(converted));
}

// A line end in the file's name and a NUL in an axis name are written out:
// neither breaks the question nor cuts the name.
TEST_F(LegacyOpenTest, NamesInTheQuestionAreShownWhole) {
  using namespace std::string_literals;
  MainWin& w = Start({});
  LegacyApplication odd = model;
  // The s suffix keeps the embedded NUL, where a plain char pointer would stop at "Fr". The
  // message writes the NUL as \x00 and the newline in the file's name as \x0A.
  odd.axes.push_back({"Fr\0se 2"s, "RHO", {{"KP", "1"}}});
  const std::string path = base + "/Maschine\n2.APP";
  Put(path, LegacyFile(odd));
  prompter.ExpectOpenFile(path);
  prompter.ExpectMessage("Maschine\\x0A2.APP was written by an earlier version. Talvero converts it to its own format "
                         "and keeps the original as Maschine\\x0A2.APP.jet. Convert it?\n\nLeft out of the conversion:\n"
                         "The axis Fr\\x00se 2 is not converted: its name holds a control character, which no name of "
                         "ours can hold.\nThe table AXIS:Fr\\x00se 2 (1 row) is not converted: its axis is left out, as "
                         "said above.",
                         Answer::Yes);
  w.File_OpenApp->trigger();
  ASSERT_TRUE(w.AppOpen[1]);
  // Dump equals the unmodified model: only the odd axis and its table were dropped.
  EXPECT_EQ(Dump(*w.Apps[1]), Dump(model));
}

// Each bad file must give one "Can't open application" box answered Ok, open nothing, add no file
// and leave its own bytes unchanged.
TEST_F(LegacyOpenTest, BadFilesGiveOneBoxEachAndLeaveNothingBehind) {
  MainWin& w = Start({});
  LegacyApplication one;
  one.axes = {{"X", "RHO", {{"KP", "1"}}}};
  const std::string good = LegacyFile(one);
  // cut.APP loses its last 1000 bytes, so its size is no longer a multiple of 2048 and the reason
  // quotes that size. damaged.APP keeps its first 2048 bytes and fills the rest with one repeated
  // byte. Each reason is appended to the path after ": ".
  const struct {
    std::string file, bytes, reason;
  } cases[] = {
      {"cut.APP", good.substr(0, good.size() - 1000), "it is cut short (" + std::to_string(good.size() - 1000) +
                                                           " bytes, not a whole number of 2048-byte pages)"},
      {"damaged.APP", good.substr(0, 2048) + std::string(good.size() - 2048, '\xA5'),
       "it is damaged: the list of its tables can't be read, so nothing in it can be converted; the file is left as it "
       "was"},
      {"locked.APP", jw::WriteJet3(LegacyTables(one), {"geheim", 0}), "it is protected by a database password"},
      {"secret.APP", jw::WriteJet3(LegacyTables(one), {"", 0x5EC2E7}), "it is encrypted"},
      {"later.accdb", jw::AceFile(), "it is a database of the later ACE format (.accdb), which Talvero does not read"},
      {"sample.APP", Bytes(TALVERO_NWIND), "it is a database but no application (it has no table Axis)"},
      {"empty.APP", "", "it is empty"},
      {"deleted.APP", ProgramsRowDeleted(good),
       "it is damaged: its list of tables lacks the table Programs, but it lists the table Axis and 1 axis table "
       "(AXIS:X); nothing is converted and the file is left as it was"},
      {"catalogue.APP", CatalogueZeroed(good),
       "it is damaged: its list of tables is damaged and lacks the tables Axis and Programs; nothing is "
       "converted and the file is left as it was"},
  };
  for (const auto& c : cases) {
    // Bytes comes back empty when the sample database is absent. Without this skip the case would
    // expect "no application" but get the empty-file reason.
    if (c.file == "sample.APP" && c.bytes.empty()) continue;  // no sample database on this machine
    const std::string path = base + "/" + c.file;
    Put(path, c.bytes);
    // The bad files of earlier cases stay in the directory. Taking the listing after Put means
    // only files added by the open attempt count.
    const QStringList before = Files();
    prompter.ExpectOpenFile(path);
    prompter.ExpectMessage("Can't open application " + path + ": " + c.reason, Answer::Ok);
    w.File_OpenApp->trigger();
    EXPECT_FALSE(w.AppOpen[1]) << c.file;
    EXPECT_EQ(Files(), before) << c.file;
    // The file is read back whole, so a failed open that had written into it would show here.
    EXPECT_EQ(Bytes(path), c.bytes) << c.file;
  }
}

// Damaged files as a damaged disk leaves them: the question names each table
// libmdb read short, with the rows read of the rows counted, and what is left
// out; Yes converts exactly the rows that were read whole.
TEST_F(LegacyOpenTest, DamagedTablesAreSaidAndOnlyWholeRowsConvert) {
  MainWin& w = Start({});
  LegacyApplication small;
  // A1 has 5 parameters, A2 has 3, P has 6 lines and Q has 2; every row count in the expected
  // messages follows from these.
  small.axes = {{"A1", "RHO", {{"KP", "1"}, {"KI", "2"}, {"KD", "3"}, {"KV", "4"}, {"KA", "5"}}},
                {"A2", "TAU", {{"KP", "6"}, {"KI", "7"}, {"KD", "8"}}}};
  small.programs = {{"P", {{0, "MA 0"}, {1, "MA 1"}, {2, "MA 2"}, {3, "MA 3"}, {4, "MA 4"}, {5, "MA 5"}}},
                    {"Q", {{0, "MR 1"}, {1, "MR 2"}}}};
  using Tables = std::vector<jw::Table>;
  // Prefix used when a single table is damaged. "both at once" uses the plural form and lists the
  // tables separated by commas.
  const std::string one = "Damaged table, of which only the rows read whole are converted: ";
  // shape edits the tables before writing and damage edits the bytes after. damaged is the
  // damaged-tables paragraph, leftOut the lines under "Left out of the conversion:", and whole
  // cuts the model down to what must convert.
  const struct Case {
    const char* what;
    std::function<void(Tables&)> shape;  // the tables before they are written
    std::function<void(std::string&, const Tables&)> damage;
    std::string damaged;
    std::vector<std::string> leftOut;
    std::function<void(LegacyApplication&)> whole;  // the model, cut to what was read whole
  } cases[] = {
      {"a page map entry pointing at another table's page", {},
       [](std::string& b, const Tables& t) {
         // P spans two data pages because rowsPerPage is 3 for its six lines.
         const jw::Placement p = jw::Place(b, t, "PGM:P");
         ASSERT_EQ(p.dataPages.size(), 2u);
         // Checks that Q's page is P's first page plus 2, so the map byte written below points
         // where the case intends. If pages were placed differently, this check fails first.
         EXPECT_EQ(jw::Place(b, t, "PGM:Q").dataPages, std::vector<uint32_t>{p.dataPages[0] + 2});
         b[p.usageMap + 5] = 0x05;  // P's first page, then Q's in place of P's second
       },
       one + "PGM:P (3 of 6 rows converted).", {}, [](LegacyApplication& m) { m.programs[0].lines.resize(3); }},
      {"the axis list's map pointing at the program list's page", {},
       [](std::string& b, const Tables& t) {
         // Axis's usage map is given Programs' first data page at offset 1. Axis then reads 0 of 2
         // rows, both axis tables lose their rows, and the model keeps no axes.
         Put32(b, jw::Place(b, t, "Axis").usageMap + 1, jw::Place(b, t, "Programs").dataPages[0]);
       },
       "",
       {"The table Axis is left out: it is damaged (0 of 2 rows read).",
        "The tables AXIS:A1 (5 rows), AXIS:A2 (3 rows) are not converted: their rows in Axis are lost."},
       [](LegacyApplication& m) { m.axes.clear(); }},
      // The tables a lost or unreadable list row names are whole: named, not recovered.
      {"a list row lost", {},
       [](std::string& b, const Tables& t) { b[jw::Place(b, t, "Programs").dataPages[0] * jw::kJet3Page + 8] = 1; },
       one + "Programs (1 of 2 rows converted).",
       {"The table PGM:Q (2 rows) is not converted: its row in Programs is lost."},
       [](LegacyApplication& m) { m.programs.pop_back(); }},
      {"a list row's name blanked", [](Tables& t) { Named(t, "Axis").rows[1][1] = ""; }, {}, "",
       {"A row of the table Axis without a name is not converted (family TAU).",
        "The table AXIS:A2 (3 rows) is not converted: no row of Axis names it."},
       [](LegacyApplication& m) { m.axes.pop_back(); }},
      {"a list row's name changed", [](Tables& t) { Named(t, "Programs").rows[0][1] = "R"; }, {}, "",
       {"The program R is not converted: its table PGM:R is missing.",
        "The table PGM:P (6 rows) is not converted: no row of Programs names it."},
       [](LegacyApplication& m) { m.programs.erase(m.programs.begin()); }},
      {"a table no row could name", [](Tables& t) { t.push_back({"Notizen", {{"Text", jw::Type::Text, 64}}, {{"x"}}}); },
       {}, "", {"The table Notizen (1 row) is not converted: it belongs to no axis or program."},
       [](LegacyApplication&) {}},
      {"a data page's row count cut",  {},
       [](std::string& b, const Tables& t) { b[jw::Place(b, t, "AXIS:A1").dataPages[0] * jw::kJet3Page + 8] = 3; },
       one + "AXIS:A1 (3 of 5 rows converted).", {}, [](LegacyApplication& m) { m.axes[0].params.resize(3); }},
      {"a definition counting more rows than its pages hold", {},
       [](std::string& b, const Tables& t) { Put32(b, jw::Place(b, t, "Programs").definition * jw::kJet3Page + 12, 4); },
       one + "Programs (2 of 4 rows converted).", {}, [](LegacyApplication&) {}},
      {"both at once", {},
       [](std::string& b, const Tables& t) {
         // The two damages of the single cases above, together. Programs reads 2 of 4 because its
         // definition now counts 4 rows while its pages hold 2. Both tables appear in one
         // sentence, Programs first.
         b[jw::Place(b, t, "AXIS:A1").dataPages[0] * jw::kJet3Page + 8] = 3;
         Put32(b, jw::Place(b, t, "Programs").definition * jw::kJet3Page + 12, 4);
       },
       "Damaged tables, of which only the rows read whole are converted: Programs (2 of 4 rows converted), AXIS:A1 (3 of "
       "5 rows converted).",
       {}, [](LegacyApplication& m) { m.axes[0].params.resize(3); }},
      {"every line of a program lost", {},
       [](std::string& b, const Tables& t) { b[jw::Place(b, t, "PGM:Q").dataPages[0] * jw::kJet3Page + 8] = 0; },
       "", {"The program Q is not converted: its table PGM:Q is damaged (0 of 2 rows read)."},
       [](LegacyApplication& m) { m.programs.pop_back(); }},
      {"a 240-character program line",
       [](Tables& t) {
         Named(t, "PGM:P").columns[1].size = 255;
         Named(t, "PGM:P").rows[1][1] = std::string(240, 'M');
       },
       {}, "", {"Line 1 of the program P is not converted: its text is too long (240 characters, at most 64): MMMMMMMMMMMM…."},
       [](LegacyApplication& m) { m.programs[0].lines.erase(m.programs[0].lines.begin() + 1); }},
      // The count is of the rows converted: a nameless one read whole is not among them.
      {"a parameter without a name in a table read short", [](Tables& t) { Named(t, "AXIS:A1").rows[1][1] = std::nullopt; },
       [](std::string& b, const Tables& t) { b[jw::Place(b, t, "AXIS:A1").dataPages[0] * jw::kJet3Page + 8] = 3; },
       one + "AXIS:A1 (2 of 5 rows converted).",
       {"A parameter of the axis A1 without a name is not converted (value 2)."},
       [](LegacyApplication& m) { m.axes[0].params = {{"KP", "1"}, {"KD", "3"}}; }},
      {"a damaged parameter name",
       [](Tables& t) {
         // A 16-character column lets a 14-character name be written. The message shows it cut to
         // 12 characters plus an ellipsis, against the limit of 8.
         Named(t, "AXIS:A2").columns[1].size = 16;
         Named(t, "AXIS:A2").rows[1][1] = "KIÿÿÿÿÿÿÿÿÿÿÿÿ";
       },
       {}, "", {"The parameter KIÿÿÿÿÿÿÿÿÿÿ… of the axis A2 is not converted: its name is too long (14 characters, at most 8)."},
       [](LegacyApplication& m) { m.axes[1].params.erase(m.axes[1].params.begin() + 1); }},
  };
  const std::string path = base + "/legacy.APP";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tables tables = LegacyTables(small);
    // Set for every case, so P always takes two data pages, which the page map case needs.
    Named(tables, "PGM:P").rowsPerPage = 3;
    if (c.shape) c.shape(tables);
    std::string bytes = jw::WriteJet3(tables);
    // The damage gets the tables too, so it can locate pages with Place. The damaged bytes are
    // what the kept copy must equal.
    if (c.damage) c.damage(bytes, tables);
    Put(path, bytes);
    std::string question = Question("legacy.APP");
    // The question is built in the program's order: the damaged paragraph, then the left-out
    // heading with one line per item, each section after a blank line.
    if (!c.damaged.empty()) question += "\n\n" + c.damaged;
    if (!c.leftOut.empty()) question += "\n\nLeft out of the conversion:";
    for (const std::string& line : c.leftOut) question += "\n" + line;
    prompter.ExpectOpenFile(path);
    prompter.ExpectMessage(question, Answer::Yes);
    w.File_OpenApp->trigger();
    ASSERT_TRUE(w.AppOpen[1]);
    LegacyApplication whole = small;
    c.whole(whole);
    EXPECT_EQ(Dump(*w.Apps[1]), Dump(whole));
    // The kept copy equals the damaged bytes as written, so the conversion leaves the original
    // unrepaired.
    EXPECT_EQ(Bytes(path + ".jet"), bytes);
    // Closing and removing both files frees slot 1 and the name legacy.APP.jet, so the next case
    // keeps its original under the same name rather than a numbered one.
    w.File_CloseApp->trigger();
    ASSERT_FALSE(w.AppOpen[1]);
    std::remove(path.c_str());
    std::remove((path + ".jet").c_str());
  }
}

// The file is replaced while the question is shown: Yes converts nothing,
// keeps nothing, and writes nowhere, a link's new target least of all.
TEST_F(LegacyOpenTest, AFileSwappedWhileTheQuestionIsShownIsNeitherConvertedNorReplaced) {
  MainWin& w = Start({});
  const std::string path = base + "/legacy.APP", third = base + "/third.txt";
  LegacyApplication other;
  other.axes = {{"O", "RHO", {{"KP", "9"}}}};
  const std::string otherJet = LegacyFile(other);
  std::string ours;
  {
    // An application in the program's own format is created, read into ours and deleted; one case
    // swaps it in.
    Applic app;
    ASSERT_TRUE(app.Create(base + "/ours.APP"));
    ASSERT_TRUE(app.AddPgm("MINE"));
    app.AClose();
    ours = Bytes(base + "/ours.APP");
    std::remove((base + "/ours.APP").c_str());
  }
  // Writes to a sibling ".new" and renames it over path, so path then names a different file
  // rather than the same file with changed bytes.
  const auto swapIn = [&](const std::string& bytes) {
    Put(path + ".new", bytes);
    ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
  };
  const std::string changed = "legacy.APP changed while the question was shown; nothing was converted.";
  std::string sameSize = legacy;
  // XOR with a nonzero value changes the byte 100 from the end, so the size stays the same and
  // only the content differs.
  sameSize[sameSize.size() - 100] ^= 0x5A;
  const struct Case {
    const char* what;
    std::function<void()> swap;
    std::string told;
    std::function<void()> after;
  } cases[] = {
      {"another Jet file", [&] { swapIn(otherJet); }, changed, [&] { EXPECT_EQ(Bytes(path), otherJet); }},
      {"an application of ours", [&] { swapIn(ours); }, changed, [&] { EXPECT_EQ(Bytes(path), ours); }},
      {"a symbolic link to a third file",
       [&] {
         Put(third, "the third file");
         std::remove(path.c_str());
         // The link target is relative and is resolved against the link's own directory, so it
         // points at base/third.txt.
         std::filesystem::create_symlink("third.txt", path);
       },
       changed,
       [&] {
         EXPECT_TRUE(std::filesystem::is_symlink(path));
         EXPECT_EQ(Bytes(third), "the third file");
       }},
      {"written over in place", [&] { std::ofstream(path, std::ios::binary | std::ios::trunc) << otherJet; }, changed,
       [&] { EXPECT_EQ(Bytes(path), otherJet); }},
      // Same file, same size, same time: only the bytes differ.
      {"rewritten in place with its time put back",
       [&] {
         struct stat st {};
         ASSERT_EQ(::stat(path.c_str(), &st), 0);
         std::fstream(path, std::ios::binary | std::ios::in | std::ios::out).write(sameSize.data(), std::streamsize(sameSize.size()));
         // Access and modification times are taken before the write and put back. With flag 0
         // utimensat follows links, and the path is a regular file here.
         const timespec times[2] = {st.st_atim, st.st_mtim};
         ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
       },
       changed, [&] { EXPECT_EQ(Bytes(path), sameSize); }},
      {"removed", [&] { std::remove(path.c_str()); },
       "legacy.APP was removed while the question was shown; nothing was converted.",
       [&] { EXPECT_FALSE(std::filesystem::exists(path)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(path, legacy);
    prompter.ExpectOpenFile(path);
    // WhileShown runs the swap while the question is up, so Yes arrives after the change; the told
    // message must then follow, answered Ok.
    prompter.ExpectMessage(Question("legacy.APP"), Answer::Yes).WhileShown(c.swap);
    prompter.ExpectMessage(c.told, Answer::Ok);
    w.File_OpenApp->trigger();
    EXPECT_FALSE(w.AppOpen[1]);
    EXPECT_FALSE(w.Sys->Exists("AP1"));
    c.after();
    // No kept copy or temporary file may remain: only the file itself, third.txt in the link case,
    // and the lock file.
    for (const QString& f : Files())
      EXPECT_TRUE(f == "legacy.APP" || f == "third.txt" || f == "talvero.lock") << f.toStdString();
    // Both are removed so each case starts again from Put; removing a file that is missing only
    // returns an error, which is ignored here.
    std::remove(path.c_str());
    std::remove(third.c_str());
  }
}

// When every name for the kept copy is taken, the conversion is refused with one box and no
// question, and the file stays unchanged.
TEST_F(LegacyOpenTest, WithEveryKeptNameTakenNothingIsAsked) {
  MainWin& w = Start({});
  const std::string folder = base + "/full";
  // A subfolder keeps the 999 placeholder files apart from base, and remove_all clears them at the
  // end.
  std::filesystem::create_directory(folder);
  const std::string path = folder + "/legacy.APP";
  Put(path, legacy);
  Put(path + ".jet", "");
  // legacy.APP.jet and .2.jet through .999.jet together are every name the message lists, so the
  // program finds none free.
  for (int n = 2; n <= 999; ++n) Put(path + "." + std::to_string(n) + ".jet", "");
  prompter.ExpectOpenFile(path);
  prompter.ExpectMessage("Can't convert application " + path +
                             ": every name for keeping the original, legacy.APP.jet to legacy.APP.999.jet, is taken. "
                             "The file is left as it was.",
                         Answer::Ok);
  w.File_OpenApp->trigger();
  EXPECT_FALSE(w.AppOpen[1]);
  EXPECT_EQ(Bytes(path), legacy);
  std::filesystem::remove_all(folder);
}

}  // namespace
