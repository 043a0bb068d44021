// Applications written by the earlier program: read through the Jet reader,
// converted, and opened again by the application class as any file of ours.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>

#include <csignal>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/files/replacing_file.h"
#include "platform/files/tests/file_kinds.h"
#include "platform/jet/jet_file.h"
#include "platform/ui/scripted_prompter.h"
#include "store/applic.h"
#include "store/tests/fixture_library.h"
#include "platform/jet/tests/test_files.h"
#include "store/tests/legacy_fixture.h"

namespace {

using namespace talvero::store;
using namespace talvero::store::testing;
using talvero::jet::testing::Bytes;
using talvero::jet::testing::Put;
using talvero::jet::testing::Shell;

// Tests how applications from the earlier program, stored as Jet 3 databases, are read, converted
// and reopened by Applic. Each fixture is built in memory by the jw writer from a
// LegacyApplication model, sometimes with its tables or raw page bytes changed on purpose, and
// written into a temporary folder. The test then reads it with ReadLegacyApplication, converts it
// with ConvertLegacyApplication next to a kept copy of the original, and compares the rows Applic
// shows with the model, along with the exact sentences in skipped, damaged or error. Later groups
// replace the rename and fsync calls, limit file size, make the reader crash or hang, and act as
// the user nobody, to show that a refused or failed conversion leaves the folder as it was.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

class LegacyApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The catalogue of parameter names comes from the library database; the fixtures' full axes
    // hold one row per name, and more than 50 names are required so that these tables fill more
    // than a little of a page.
    params = CatalogueParameters(TALVERO_LIBRARY_DB);
    ASSERT_GT(params.size(), 50u);
    // Conversions and opens may show boxes through the prompter; each test scripts them here, and
    // the prompter is removed again in TearDown.
    talvero::SetPrompter(&prompter);
  }
  void TearDown() override {
    talvero::SetPrompter(nullptr);
    // Any box the test scripted but the code never showed fails the test here, after the prompter
    // is unset.
    EXPECT_TRUE(prompter.AllShown()) << "boxes expected but not shown";
  }
  // Writes the file, converts it and opens the result; the original's bytes
  // must survive under the kept name.
  LegacyApplication Convert(const std::string& bytes, const std::string& name = "legacy.APP") {
    // All files go into the test's temporary folder, so the kept ".jet" copies of one test can't
    // meet those of another.
    const std::string path = dir / name;
    Put(path, bytes);
    auto original = LegacyOriginal::Open(path);
    EXPECT_TRUE(original) << original.error;
    // On a failed read an empty model is returned, so the caller's later comparisons fail on their
    // own EXPECTs instead of crashing.
    if (!original) return {};
    auto app = ReadLegacyApplication(*original);
    EXPECT_TRUE(app) << app.error;
    if (!app) return {};
    // The kept name must be path plus ".jet" here; a second Convert with the same name would find
    // the earlier ".jet" and get another name, which is why the case loops below give each file
    // its own name.
    const std::string kept = KeptOriginalName(path);
    EXPECT_EQ(kept, path + ".jet");
    const Conversion c = ConvertLegacyApplication(*app, *original, kept);
    EXPECT_TRUE(c.ok()) << c.error;
    EXPECT_EQ(Bytes(kept), bytes) << "the original is kept byte for byte";
    // After the conversion the path must no longer hold a Jet database, since the converted file
    // has replaced it.
    EXPECT_EQ(talvero::jet::RecogniseFile(path), talvero::jet::Kind::NotJet);
    auto opened = applic.AOpen(path);
    EXPECT_TRUE(opened) << opened.error;
    // Returns what was read, with its skipped, damaged and rowsRead, not what Applic now holds;
    // ExpectHolds and Dump(applic) check that separately.
    return *app;
  }
  // The opened application holds exactly the model's rows, in their order.
  void ExpectHolds(const LegacyApplication& model) {
    // Axis slots run from 1 to 16; a slot past the model's axes must give an empty name, so one
    // axis too many converted also fails.
    for (int16_t slot = 1; slot <= 16; ++slot) {
      const size_t i = size_t(slot - 1);
      if (i >= model.axes.size()) {
        EXPECT_EQ(applic.GetAxisName(slot), "") << slot;
        continue;
      }
      const LegacyAxis& a = model.axes[i];
      EXPECT_EQ(applic.GetAxisName(slot), a.name);
      EXPECT_EQ(applic.WhatType(slot), a.family);
      // Each axis's parameters live in a table named "AXIS:" plus the axis name; the rows must
      // come back as (Name, Value) pairs in the model's order.
      auto rs = applic.Database()->OpenRecordset("AXIS:" + a.name);
      ASSERT_TRUE(rs) << rs.error;
      std::vector<std::pair<std::string, std::string>> rows;
      for (; !(*rs)->Eof(); (*rs)->MoveNext()) rows.emplace_back((*rs)->Text("Name"), (*rs)->Text("Value"));
      EXPECT_EQ(rows, a.params) << a.name;
    }
    // Program slots run from 1 to 64, and as for axes any slot past the model must be empty.
    for (int16_t slot = 1; slot <= 64; ++slot) {
      const size_t i = size_t(slot - 1);
      if (i >= model.programs.size()) {
        EXPECT_EQ(applic.GetPgmName(slot), "") << slot;
        continue;
      }
      const LegacyProgram& p = model.programs[i];
      EXPECT_EQ(applic.GetPgmName(slot), p.name);
      // Only the model's lines are compared; a line that should be missing, such as a deleted row,
      // has to be checked by the caller with GetPgmStep.
      for (const auto& [line, text] : p.lines) EXPECT_EQ(applic.GetPgmStep(slot, line), text) << p.name << " " << line;
    }
  }

  // Each Convert opens its result in the same applic, so after a case Dump(applic) shows only the
  // last file converted.
  store_test::TempDir dir;
  talvero::ScriptedPrompter prompter;
  Applic applic;
  // Filled in SetUp and passed to FullAxis, so each full axis has params.size() plus 10 rows.
  std::vector<std::string> params;
};

TEST_F(LegacyApplicationTest, EveryFamilyAndAWholeProgramConvertRowForRow) {
  LegacyApplication model;
  // One axis per family, named "X" plus the family, so all four families go through the conversion
  // at once.
  for (const char* f : {"RHO", "TAU", "PHI", "PSI"}) model.axes.push_back(FullAxis(std::string("X") + f, f, params));
  // A program with no lines at all is kept as a program, with its name and an empty table.
  model.programs = {FullProgram("FULL"), {"EMPTY", {}}};
  const LegacyApplication read = Convert(LegacyFile(model));
  EXPECT_TRUE(read.skipped.empty());
  // The count covers every row read: 4 rows of Axis, 2 of Programs, 4 axis tables of params.size()
  // + 10 rows each, and 259 rows of FULL; EMPTY adds none. With 60 names, for example, that is 4 +
  // 2 + 280 + 259 = 545.
  EXPECT_EQ(read.rowsRead, 4 + 2 + 4 * (params.size() + 10) + 259);
  ExpectHolds(model);
  EXPECT_EQ(applic.LongName(2), "KV110i/d ");
  EXPECT_EQ(applic.GetParam(1, ":E3"), "IN4=1:GOTO 30");
  EXPECT_EQ(applic.GetPD(1), "Füllen und Schließen");
  EXPECT_FLOAT_EQ(applic.GetTrans(1), 2.5f);
  EXPECT_EQ(applic.GetUnits(1), "mm");
  EXPECT_EQ(applic.GetMaxLineNumber(1), 255);
  EXPECT_EQ(applic.GetUnits(2), "system-rev");
  // The converted file is one of ours: changes go into it.
  ASSERT_TRUE(applic.UpdatePgmStep(2, 0, "MA 1"));
  EXPECT_EQ(applic.GetPgmStep(2, 0), "MA 1");
}

// A value as long as its field is no longer than it: it converts.
TEST_F(LegacyApplicationTest, ValuesThatFillTheirFieldsConvert) {
  LegacyApplication model;
  // Each string is exactly as long as the field the fixture gives it, so a limit checked with <
  // where <= is meant would drop these values.
  const std::string axis(32, 'A'), family(32, 'F'), param(8, 'P'), value(32, 'V'), program(32, 'Q'), line(64, 'L');
  model.axes = {{axis, family, {{param, value}}}};
  // Line -4 is one of the negative line numbers that hold a program's settings; its text is as
  // long as its field allows.
  model.programs = {{program, {{0, line}, {-4, std::string(64, 'D')}}}};
  const LegacyApplication read = Convert(LegacyFile(model));
  EXPECT_EQ(read.skipped, std::vector<std::string>{});
  // Dump compares the whole read model, fields included, not only the rows ExpectHolds checks.
  EXPECT_EQ(Dump(read), Dump(model));
  ExpectHolds(model);
}

TEST_F(LegacyApplicationTest, TheWritersFixtureReadsBackThroughTheMdbtools) {
  // The mdbtools are an independent Jet reader; without them this cross-check of the fixture
  // writer is skipped, not failed.
  if (std::system("command -v mdb-export >/dev/null 2>&1") != 0) GTEST_SKIP() << "mdbtools not installed";
  LegacyApplication model;
  model.axes = {FullAxis("Fräse 2", "PHI", params)};
  model.programs = {FullProgram("FULL")};
  const std::string path = dir / "check.APP";
  Put(path, LegacyFile(model));
  EXPECT_EQ(Shell("mdb-ver '" + path + "'"), "JET3\n");
  // Table order in the catalogue: the two list tables first, then the axis tables, then the
  // program tables.
  EXPECT_EQ(Shell("mdb-tables -1 '" + path + "'"), "Axis\nPrograms\nAXIS:Fräse 2\nPGM:FULL\n");
  // The Axis list row is slot number, axis name and family, in that column order.
  EXPECT_EQ(Shell("mdb-export -H '" + path + "' Axis"), "1,\"Fräse 2\",\"PHI\"\n");
  const std::string pgm = Shell("mdb-export -H '" + path + "' 'PGM:FULL'");
  // 259 lines in the export, one per row of FULL's table, with no header because of -H.
  EXPECT_EQ(std::count(pgm.begin(), pgm.end(), '\n'), 259);
  EXPECT_NE(pgm.find("0,\"MA -4000\"\n"), std::string::npos);
  EXPECT_NE(pgm.find("-4,\"Füllen und Schließen\"\n"), std::string::npos);
  const std::string axis = Shell("mdb-export -H '" + path + "' 'AXIS:Fräse 2'");
  // Each full axis has one row per catalogue parameter plus 10 more.
  EXPECT_EQ(size_t(std::count(axis.begin(), axis.end(), '\n')), params.size() + 10);
  EXPECT_NE(axis.find(",\":E8\",\"0\"\n"), std::string::npos);
}

TEST_F(LegacyApplicationTest, SlotsBeyondSixteenAxesAndSixtyFourProgramsAreSaid) {
  LegacyApplication model;
  // 17 axes and 66 programs, one past the 16 axis slots and two past the 64 program slots, each
  // with a value that tells it apart.
  for (int i = 1; i <= 17; ++i) model.axes.push_back({"A" + std::to_string(i), "RHO", {{"KP", std::to_string(i)}}});
  for (int i = 1; i <= 66; ++i) model.programs.push_back({"P" + std::to_string(i), {{0, "MA " + std::to_string(i)}}});
  const LegacyApplication read = Convert(LegacyFile(model));
  // The axes and programs past the slots are named first, then their tables, which are left out as
  // a result and counted by rows.
  EXPECT_EQ(read.skipped,
            (std::vector<std::string>{
                "Beyond the 16 axes an application holds, these are not converted: A17.",
                "Beyond the 64 programs an application holds, these are not converted: P65, P66.",
                "The table AXIS:A17 (1 row) is not converted: its axis is left out, as said above.",
                "The tables PGM:P65 (1 row), PGM:P66 (1 row) are not converted: their programs are left out, as said "
                "above."}));
  // Only the first 16 axes and 64 programs are expected in Applic, in the file's order.
  model.axes.resize(16);
  model.programs.resize(64);
  ExpectHolds(model);
}

TEST_F(LegacyApplicationTest, OddNamesTwinsMissingTablesDeletedRowsAndLongTables) {
  LegacyApplication model;
  // "FRäSE 2" differs from "Fräse 2" only in case, and "Maß " from "Maß" only in a trailing blank;
  // in each pair the second is dropped.
  model.axes = {FullAxis("Fräse 2", "RHO", params), FullAxis("Maß", "PSI", params), FullAxis("FRäSE 2", "TAU", params),
                FullAxis("Maß ", "PHI", params)};
  model.programs = {FullProgram("Zyklus é"), {"Gone", {{0, "MA 1"}}}, FullProgram("Long one")};
  // The tables are taken as a list here, not written at once, so they can be removed and changed
  // before WriteJet3.
  std::vector<jw::Table> tables = LegacyTables(model);
  // No table for the program "Gone".
  tables.erase(std::find_if(tables.begin(), tables.end(), [](const jw::Table& t) { return t.name == "PGM:Gone"; }));
  // "Long one" on many data pages, with its line 7 deleted.
  auto& longOne = *std::find_if(tables.begin(), tables.end(), [](const jw::Table& t) { return t.name == "PGM:Long one"; });
  // Ten rows per data page spreads the 259 rows of "Long one" over many pages, so the reader must
  // follow the table across pages.
  longOne.rowsPerPage = 10;
  // Row 7 is written but flagged deleted; the reader must pass over it.
  longOne.deleted = {7};
  const LegacyApplication read = Convert(jw::WriteJet3(tables));
  const std::string rows = std::to_string(params.size() + 10) + " rows";
  // The program Gone is listed in Programs but has no table; it is reported and left out, while
  // its place among programs closes up.
  EXPECT_EQ(read.skipped, (std::vector<std::string>{
                              "It holds the axes Fräse 2 and FRäSE 2, whose names differ only in case; the second is "
                              "not converted.",
                              "It holds the axes Maß and Maß , whose names differ only in blanks at their ends; the "
                              "second is not converted.",
                              "The program Gone is not converted: its table PGM:Gone is missing.",
                              "The tables AXIS:FRäSE 2 (" + rows + "), AXIS:Maß  (" + rows +
                                  ") are not converted: their axes are left out, as said above."}));
  LegacyApplication expected = model;
  // Only the first two axes remain: the case twin and the blank twin, the third and fourth, are
  // dropped.
  expected.axes.resize(2);
  // Gone is removed from the expected model, so "Long one" moves from slot 3 to slot 2.
  expected.programs.erase(expected.programs.begin() + 1);
  expected.programs[1].lines.erase(expected.programs[1].lines.begin() + 7);
  ExpectHolds(expected);
  EXPECT_EQ(applic.GetPgmStep(2, 7), "");
  EXPECT_EQ(applic.GetPgmStep(2, 8), "MA -3000");
}

TEST_F(LegacyApplicationTest, FilesThatAreNoApplicationSayWhy) {
  LegacyApplication one;
  one.axes = {FullAxis("X", "RHO", params)};
  const std::string good = LegacyFile(one);
  // Each case is a file that must be refused, with the words its error has to contain.
  const struct {
    const char* what;
    std::string bytes;
    std::string reason;
  } cases[] = {
      {"none of its tables", jw::WriteJet3({{"Kunden", {{"Name", jw::Type::Text, 32}}, {{"Meier"}}}}),
       "it is a database but no application (it has no table Axis)"},
      {"cut", good.substr(0, good.size() / 2 + 7), "it is cut short"},
      {"password", jw::WriteJet3(LegacyTables(one), {"x", 0}), "it is protected by a database password"},
      {"ace", jw::AceFile(), "it is a database of the later ACE format (.accdb), which Talvero does not read"},
  };
  for (const auto& c : cases) {
    Put(dir / "bad.APP", c.bytes);
    // Here the read goes by path, without opening a LegacyOriginal first.
    auto app = ReadLegacyApplication(dir / "bad.APP");
    EXPECT_FALSE(app) << c.what;
    EXPECT_NE(app.error.find(c.reason), std::string::npos) << c.what << ": " << app.error;
  }
  const std::string nwind = TALVERO_NWIND;
  // A sample database from outside the test is used only where the build gives one; it is a real
  // Jet file with tables but no Axis.
  if (Exists(nwind)) {
    EXPECT_EQ(ReadLegacyApplication(nwind).error, "it is a database but no application (it has no table Axis)");
  }
}

// A catalogue that lost a list table's row, with a warning of libmdb or
// without one, is damage wherever the application's other tables are still
// listed: the file is refused as it is, with what was found in it.
TEST_F(LegacyApplicationTest, ACatalogueThatLostAListIsDamageNotNoApplication) {
  LegacyApplication model;
  model.axes = {{"Fräse 2", "PHI", {{"KP", "1"}}}, {"Maß", "PSI", {{"KP", "2"}}}};
  model.programs = {{"Zyklus 1", {{0, "MA 1"}}}};
  const auto renamed = [&](const std::vector<std::pair<std::string, std::string>>& names) {
    std::vector<jw::Table> tables = LegacyTables(model);
    // Named gives the table of that name in the list; renaming the list table makes the catalogue
    // hold a damaged name in place of Programs.
    for (const auto& [from, to] : names) Named(tables, from).name = to;
    return jw::WriteJet3(tables);
  };
  // The catalogue rows of these tables (their places among LegacyTables)
  // flagged deleted; libmdb passes over such a row without a word.
  const auto deleted = [&](std::initializer_list<size_t> tables) {
    std::string b = LegacyFile(model);
    for (size_t t : tables) {
      // The catalogue's row-offset entries are two bytes each, starting 10 bytes into its first
      // page; row 0 is the catalogue itself, so table t of LegacyTables has entry t + 1. For t = 1
      // (Programs) the entry sits at 10 + 4 = 14.
      const size_t offset = jw::CataloguePages(b).at(0) * jw::kJet3Page + 10 + 2 * (t + 1);  // row 0: the catalogue
      // The flag goes into the high byte of the two-byte entry, leaving the offset bits unchanged.
      b[offset + 1] = char(b[offset + 1] | 0x40);
    }
    return b;
  };
  std::string zeroed = LegacyFile(model);
  // The whole first catalogue page is zeroed, so no table name can be read from it at all.
  std::fill_n(zeroed.begin() + std::ptrdiff_t(jw::CataloguePages(zeroed).at(0) * jw::kJet3Page), jw::kJet3Page, '\0');
  // Each reason is built from these parts: the missing list table, the tables still found, and the
  // closing note that nothing changed.
  const std::string lacks = "it is damaged: its list of tables lacks the table Programs, but it lists the table Axis, ";
  const std::string tables = "2 axis tables (AXIS:Fräse 2, AXIS:Maß) and 1 program table (PGM:Zyklus 1)";
  const std::string others = "2 axis tables (AXIS:Fräse 2, AXIS:Maß), 1 program table (PGM:Zyklus 1) and 1 other table (";
  const std::string kept = "; nothing is converted and the file is left as it was";
  const struct {
    const char* what;
    std::string bytes, reason;
  } cases[] = {
      {"the Programs row deleted", deleted({1}), lacks + tables + kept},
      {"the Programs name damaged", renamed({{"Programs", "%rograms"}}), lacks + others + "%rograms)" + kept},
      {"the Programs name cut", renamed({{"Programs", "Program"}}), lacks + others + "Program)" + kept},
      {"a line end in the damaged name", renamed({{"Programs", "Pro\rgrams"}}), lacks + others + "Pro\\x0Dgrams)" + kept},
      {"both list rows deleted", deleted({0, 1}),
       "it is damaged: its list of tables lacks the tables Axis and Programs, but it lists " + tables + kept},
      {"only the axis list", jw::WriteJet3({LegacyTables(model)[0]}),
       "it is damaged: its list of tables lacks the table Programs, but it lists the table Axis" + kept},
      {"the catalogue's page zeroed", zeroed,
       "it is damaged: its list of tables is damaged and lacks the tables Axis and Programs" + kept},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir / "damaged.APP";
    Put(path, c.bytes);
    EXPECT_EQ(ReadLegacyApplication(path).error, c.reason);
    // A refused file must keep its bytes: the damage is reported, not repaired or converted.
    EXPECT_EQ(Bytes(path), c.bytes);
  }
}

// A row whose key reads empty (a parameter's or a list row's name, a
// program line's number) is not converted as a row without a key: it is
// said with what it held, and so is a parameter whose name holds a control
// character.
TEST_F(LegacyApplicationTest, RowsWithoutAKeyAreSaidWithWhatTheyHeld) {
  using namespace std::string_literals;
  LegacyApplication model;
  model.axes = {{"Fräse 2", "PHI", {{"KP", "1"}, {"IC", "825"}, {"KD", "3"}, {"KV", "4"}, {"KB", "7"}, {"KX\x02", "9"}}},
                {"B", "RHO", {{"KP", "2"}}}};
  model.programs = {{"P", {{0, "MA 0"}, {1, "MA 1"}, {2, "MA 2"}}}};
  std::vector<jw::Table> tables = LegacyTables(model);
  // Rows of an axis table are (slot, name, value) cells; index 1 is the name.
  auto& params = Named(tables, "AXIS:Fräse 2").rows;
  params[1][1] = std::nullopt;  // IC's name lost
  // Two blanks and a single NUL both count as an empty name, just as a missing cell does.
  params[3][1] = "  ";
  params[4][1] = "\0"s;
  // A row of AXIS:B with neither name nor value is reported as having no value.
  Named(tables, "AXIS:B").rows[0] = {"1", std::nullopt, std::nullopt};
  Named(tables, "PGM:P").rows[1][0] = std::nullopt;
  // An extra Axis list row with slot 3, no name and family TAU, which names no table.
  Named(tables, "Axis").rows.push_back({"3", std::nullopt, "TAU"});
  const LegacyApplication read = Convert(jw::WriteJet3(tables));
  // The sentences name a control character first, then the rows without a name counted per axis
  // with their values, then the list row, then the program line.
  EXPECT_EQ(read.skipped,
            (std::vector<std::string>{
                "The parameter KX\\x02 of the axis Fräse 2 is not converted: its name holds a control character "
                "(value 9).",
                "3 parameters of the axis Fräse 2 without a name are not converted (value 825, value 4, value 7).",
                "A parameter of the axis B without a name is not converted (no value).",
                "A row of the table Axis without a name is not converted (family TAU).",
                "A line of the program P without a line number is not converted (text MA 1)."}));
  // Rows without a key are not damage: damaged stays empty and the other rows convert.
  EXPECT_EQ(read.damaged, "");
  LegacyApplication expected = model;
  expected.axes[0].params = {{"KP", "1"}, {"KD", "3"}};
  // B loses its only parameter but stays as an axis with no rows.
  expected.axes[1].params = {};
  expected.programs[0].lines = {{0, "MA 0"}, {2, "MA 2"}};
  ExpectHolds(expected);
}

// Names from the file are told as they are spelled: case kept, a control
// character or a NUL written out, never cutting the name or the sentence.
TEST_F(LegacyApplicationTest, NamesAreToldAsSpelledWithControlCharactersWrittenOut) {
  using namespace std::string_literals;
  LegacyApplication model;
  // A name may hold a NUL, so "Fr\0se 2" needs the s literal; without it the string would end at
  // the NUL.
  model.axes = {{"Achse", "RHO", {{"KP", "1"}}}, {"ACHSE", "TAU", {{"KP", "2"}}}, {"Fr\0se 2"s, "PHI", {{"KP", "3"}}},
                {"Ma\rß", "PSI", {{"KP", "4"}}}};
  model.programs = {{"Zyklus\x02", {{0, "MA 1"}}}, {"Zyklus 3", {{0, "MA 1"}, {1, "MA 2"}}}};
  std::vector<jw::Table> tables = LegacyTables(model);
  // The text is both too long for its field and starts with a control character; the sentence
  // gives its length and then a cut, written-out start of the text.
  Named(tables, "PGM:Zyklus 3").rows[1][1] = "\x02" + std::string(70, 'x');
  // The fixture's column is widened to 80 so the writer can store the 71 characters at all.
  Named(tables, "PGM:Zyklus 3").columns[1].size = 80;
  const LegacyApplication read = Convert(jw::WriteJet3(tables));
  EXPECT_EQ(read.skipped,
            (std::vector<std::string>{
                "It holds the axes Achse and ACHSE, whose names differ only in case; the second is not converted.",
                "The axis Fr\\x00se 2 is not converted: its name holds a control character, which no name of ours "
                "can hold.",
                "The axis Ma\\x0Dß is not converted: its name holds a control character, which no name of ours can "
                "hold.",
                "The program Zyklus\\x02 is not converted: its name holds a control character, which no name of ours "
                "can hold.",
                "Line 1 of the program Zyklus 3 is not converted: its text is too long (71 characters, at most 64): "
                "\\x02xxxxxxxxxxx….",
                "The tables AXIS:ACHSE (1 row), AXIS:Fr\\x00se 2 (1 row), AXIS:Ma\\x0Dß (1 row) are not converted: "
                "their axes are left out, as said above.",
                "The table PGM:Zyklus\\x02 (1 row) is not converted: its program is left out, as said above."}));
  // Only "Achse" remains of the axes; the other three are dropped for case or control characters.
  model.axes.resize(1);
  model.programs = {{"Zyklus 3", {{0, "MA 1"}}}};
  ExpectHolds(model);
}

// A control character in a value or a line's text, the five bytes that
// Windows-1252 leaves undefined among them, is said as names with one are:
// written out, with its axis or program, and the row left out. In a name the
// undefined bytes count as control characters too.
TEST_F(LegacyApplicationTest, ControlCharactersInValuesAndTextsAreSaid) {
  using namespace std::string_literals;
  LegacyApplication base;
  base.axes = {{"A", "RHO", {{"KP", "1"}}}};
  base.programs = {{"P", {{0, "MA 1"}}}};
  using Change = std::function<void(LegacyApplication&)>;
  // Each case is written as a change to the base model, so a case differs from base by one row or
  // one name.
  const auto param = [](std::string name, std::string value) -> Change {
    return [=](LegacyApplication& m) { m.axes[0].params.emplace_back(name, value); };
  };
  const auto line = [](int32_t number, std::string text) -> Change {
    return [=](LegacyApplication& m) { m.programs[0].lines.emplace_back(number, text); };
  };
  const std::string axisLeft = "The table AXIS:A (1 row) is not converted: its axis is left out, as said above.";
  const struct {
    const char* what;
    Change put;
    std::vector<std::string> said;
    // Where a case drops a whole axis or program, kept removes it from base too; otherwise base
    // converts as it is.
    Change kept = {};  // from base, what converts
  } cases[] = {
      {"a value with a line end", param("KI", "1\r2"),
       {"The parameter KI of the axis A is not converted: its value holds a control character: 1\\x0D2."}},
      {"a value with a NUL inside", param("KI", "2\0"s "5"),
       {"The parameter KI of the axis A is not converted: its value holds a control character: 2\\x005."}},
      {"a value of the undefined byte 0x81", param("KI", "\u0081"),
       {"The parameter KI of the axis A is not converted: its value holds a control character: \\x81."}},
      {"a parameter name with the undefined byte 0x9D", param("KX\u009D", "3"),
       {"The parameter KX\\x9D of the axis A is not converted: its name holds a control character (value 3)."}},
      {"a parameter name of the undefined byte 0x90 alone", param("\u0090", "4"),
       {"A parameter of the axis A without a name is not converted (value 4)."}},
      {"a family with a control character", [](LegacyApplication& m) { m.axes[0].family = "RH\x01"; },
       {"The axis A is not converted: its family holds a control character: RH\\x01.", axisLeft},
       [](LegacyApplication& m) { m.axes.clear(); }},
      {"an axis name with the undefined byte 0x8D", [](LegacyApplication& m) { m.axes[0].name = "A\u008D"; },
       {"The axis A\\x8D is not converted: its name holds a control character, which no name of ours can hold.",
        "The table AXIS:A\\x8D (1 row) is not converted: its axis is left out, as said above."},
       [](LegacyApplication& m) { m.axes.clear(); }},
      {"a step text with a line end", line(1, "MA\r2"),
       {"Line 1 of the program P is not converted: its text holds a control character: MA\\x0D2."}},
      {"a description with the undefined byte 0x8F", line(-4, "Teil\u008F"),
       {"Line -4 of the program P is not converted: its text holds a control character: Teil\\x8F."}},
      {"a program name with the undefined byte 0x90", [](LegacyApplication& m) { m.programs[0].name = "P\u0090"; },
       {"The program P\\x90 is not converted: its name holds a control character, which no name of ours can hold.",
        "The table PGM:P\\x90 (1 row) is not converted: its program is left out, as said above."},
       [](LegacyApplication& m) { m.programs.clear(); }},
  };
  // Each case gets its own file name, so the ".jet" kept by an earlier case doesn't change the
  // kept name Convert expects.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LegacyApplication model = base;
    c.put(model);
    const LegacyApplication read = Convert(LegacyFile(model), "control" + std::to_string(++n) + ".APP");
    EXPECT_EQ(read.skipped, c.said);
    LegacyApplication kept = base;
    if (c.kept) c.kept(kept);
    // Dump(applic) shows what the last conversion put into Applic, compared with base after the
    // case's kept change.
    EXPECT_EQ(Dump(applic), Dump(kept));
  }
}

// A table whose name is empty or blank is named by that, not by nothing.
TEST_F(LegacyApplicationTest, ATableWithAnEmptyNameSaysSo) {
  LegacyApplication model;
  model.axes = {{"A", "RHO", {{"KP", "1"}}}};
  // With lists false, the first two tables (Axis and Programs) are dropped, so only the axis table
  // and the extra tables are listed.
  const auto with = [&](const std::vector<std::string>& names, bool lists) {
    std::vector<jw::Table> tables = LegacyTables(model);
    if (!lists) tables.erase(tables.begin(), tables.begin() + 2);
    // Each extra table has one text column and one row "x", so each is counted as 1 row.
    for (const std::string& name : names) tables.push_back({name, {{"Text", jw::Type::Text, 64}}, {{"x"}}});
    return jw::WriteJet3(tables);
  };
  const std::string path = dir / "empty-names.APP";
  // An empty name among the tables, with no list tables at all, is damage; the empty name is told
  // as "one whose name is empty".
  Put(path, with({""}, false));
  EXPECT_EQ(ReadLegacyApplication(path).error,
            "it is damaged: its list of tables lacks the tables Axis and Programs, but it lists 1 axis table (AXIS:A) "
            "and 1 other table (one whose name is empty); nothing is converted and the file is left as it was");
  // With the list tables present, tables named empty and two blanks are only left out, told by
  // what their names are.
  const LegacyApplication read = Convert(with({"", "  "}, true), "empty-named.APP");
  EXPECT_EQ(read.skipped, std::vector<std::string>{"The tables whose name is empty (1 row), whose name is 2 blanks "
                                                   "(1 row) are not converted: they belong to no axis or program."});
}

// A catalogue libmdb reads short loses the tables it lists last: the file is
// told as damaged, and the programs whose tables it lost are named.
TEST_F(LegacyApplicationTest, ACatalogueReadShortIsToldAsDamage) {
  LegacyApplication model;
  model.axes = {{"X", "RHO", {{"KP", "1"}}}};
  // Long program names make the catalogue too big for one page, so it spills onto a second one.
  const auto name = [](size_t i) { return "Bearbeitungszyklus Nummer " + std::to_string(i); };
  for (size_t i = 1; i <= 60; ++i) model.programs.push_back({name(i), {{0, "MA " + std::to_string(i)}}});
  std::string bytes = LegacyFile(model);
  const std::vector<uint32_t> catalogue = jw::CataloguePages(bytes);
  ASSERT_EQ(catalogue.size(), 2u) << "the fixture's catalogue fills more than one page";
  // Zeroing the second catalogue page loses the tables listed on it, the last programs' tables.
  std::fill_n(bytes.begin() + std::ptrdiff_t(catalogue[1] * jw::kJet3Page), jw::kJet3Page, '\0');
  const LegacyApplication read = Convert(bytes);
  EXPECT_EQ(read.damaged,
            "The file is damaged: its list of tables is damaged, so tables missing from it can't be converted or named.");
  // How many programs survive depends on where the page breaks, so only bounds are asserted; the
  // rest must be missing at the end.
  const size_t kept = read.programs.size();
  ASSERT_GT(kept, 0u);
  ASSERT_LT(kept, 60u);
  std::vector<std::string> missing;
  // Programs past the ones read are each named as missing their table, in order.
  for (size_t i = kept + 1; i <= 60; ++i)
    missing.push_back("The program " + name(i) + " is not converted: its table PGM:" + name(i) + " is missing.");
  EXPECT_EQ(read.skipped, missing);
  model.programs.resize(kept);
  ExpectHolds(model);
}

// A damaged table may give more rows than it holds: rows cracked out of a
// page whose row count was raised, or a definition that counts too few. No
// row past what the table holds is converted, each is named, and the count
// sets the rows read against the rows the table holds.
TEST_F(LegacyApplicationTest, RowsPastWhatATableHoldsAreNamedNotConverted) {
  LegacyApplication model;
  model.axes = {{"A", "RHO", {{"KP", "1"}, {"KI", "2"}, {"KD", "3"}}}};
  model.programs = {FullProgram("P")};
  using Damage = std::function<void(std::string&, const std::vector<jw::Table>&)>;
  const auto raised = [](int by) -> Damage {
    return [by](std::string& b, const std::vector<jw::Table>& t) {
      // The first data page of PGM:P keeps a row count one byte wide, 8 bytes into the page;
      // raising it makes libmdb read rows the page does not hold.
      char& rows = b[jw::Place(b, t, "PGM:P").dataPages.at(0) * jw::kJet3Page + 8];
      rows = char(static_cast<unsigned char>(rows) + by);
    };
  };
  const auto counting = [](const char* table, uint32_t n) -> Damage {
    return [=](std::string& b, const std::vector<jw::Table>& t) {
      // A table's definition page keeps its row count in four bytes, little-endian, starting 12
      // bytes in; this writes n there.
      const size_t at = jw::Place(b, t, table).definition * jw::kJet3Page + 12;
      for (int k = 0; k < 4; ++k) b[at + size_t(k)] = char((n >> (8 * k)) & 0xFF);
    };
  };
  // Every case is damage: read.damaged starts with this and names the table and its counts.
  const std::string one = "Damaged table, of which only the rows read whole are converted: ";
  const struct {
    const char* what;
    Damage damage;
    std::string damaged;
    // What is left out; nullopt where the rows libmdb cracks out of the page
    // are no one's to foresee: each sentence then names the program.
    std::optional<std::vector<std::string>> said;
    std::function<void(LegacyApplication&)> whole;
  } cases[] = {
      // No warning of libmdb: the rows read past the count are all that tells.
      {"a full page's row count raised a little", raised(10),
       one + "PGM:P (259 of 259 rows converted; 262 rows read, 3 more than it holds).", std::nullopt,
       [](LegacyApplication&) {}},
      {"a full page's row count raised further", raised(60),
       one + "PGM:P (259 of 259 rows converted; 271 rows read, 12 more than it holds).", std::nullopt,
       [](LegacyApplication&) {}},
      {"a program's definition counting too few", counting("PGM:P", 250),
       one + "PGM:P (250 of 250 rows converted; 259 rows read, 9 more than it holds).",
       std::vector<std::string>{"The damaged table PGM:P holds 250 rows; 9 rows read from it are not converted, as "
                                "they can't be its own: line 250, line 251, line 252, line 253, line 254, line 255, "
                                "line -4, line -3, … (beyond the 250 rows it holds)."},
       [](LegacyApplication& m) { m.programs[0].lines.resize(250); }},
      {"an axis's definition counting too few", counting("AXIS:A", 2),
       one + "AXIS:A (2 of 2 rows converted; 3 rows read, 1 more than it holds).",
       std::vector<std::string>{"The damaged table AXIS:A holds 2 rows; 1 row read from it is not converted, as it "
                                "can't be one of its own: KD (beyond the 2 rows it holds)."},
       [](LegacyApplication& m) { m.axes[0].params.resize(2); }},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<jw::Table> tables = LegacyTables(model);
    std::string bytes = jw::WriteJet3(tables);
    c.damage(bytes, tables);
    const LegacyApplication read = Convert(bytes, "over" + std::to_string(++n) + ".APP");
    EXPECT_EQ(read.damaged, c.damaged);
    // Where the rows from the page can't be foreseen, each sentence must still name the program P
    // or its table PGM:P.
    if (c.said) {
      EXPECT_EQ(read.skipped, *c.said);
    } else {
      EXPECT_FALSE(read.skipped.empty());
      for (const std::string& line : read.skipped)
        EXPECT_TRUE(line.find("program P ") != std::string::npos || line.find("table PGM:P ") != std::string::npos)
            << line;
    }
    // In every case the rows Applic holds are the first ones up to the count, whatever else was
    // read.
    LegacyApplication whole = model;
    c.whole(whole);
    EXPECT_EQ(Dump(applic), Dump(whole));
  }
}

// A damaged page can change a line's number and leave the count of its
// table as it was: a line no program holds, or one read before, is named
// with its program and not converted, whatever the count says. A row read
// twice is converted once.
TEST_F(LegacyApplicationTest, LineNumbersThatCantBeTheProgramsAreNamedWhateverTheCount) {
  LegacyApplication model;
  model.programs = {{"P", {{0, "MA 0"}, {1, "MA 1"}, {2, "MA 2"}, {3, "MA 3"}}}, {"Q", {{0, "MR 1"}}}};
  using Rows = std::vector<std::vector<jw::Cell>>;
  const std::string one = "Damaged table, of which only the rows read whole are converted: ";
  const std::string holds = "The damaged table PGM:P holds ";
  const struct {
    const char* what;
    std::function<void(Rows&)> change;
    // 0 leaves the definition's count as the writer set it, the true number of rows.
    uint32_t counted;  // what the table's definition counts; 0: its rows
    std::string damaged;
    std::vector<std::string> said;
    std::vector<std::pair<int32_t, std::string>> kept;
  } cases[] = {
      {"line 1 read back as 12583009", [](Rows& r) { r[1][0] = "12583009"; }, 0,
       one + "PGM:P (3 of 4 rows converted).",
       {holds + "4 rows; 1 row read from it is not converted, as it can't be one of its own: line 12583009 (no program "
                "has such a line)."},
       {{0, "MA 0"}, {2, "MA 2"}, {3, "MA 3"}}},
      {"line 3 read back as 1", [](Rows& r) { r[3][0] = "1"; }, 0, one + "PGM:P (3 of 4 rows converted).",
       {holds + "4 rows; 1 row read from it is not converted, as it can't be one of its own: line 1 with text MA 3 (its "
                "number was read before, with another text)."},
       {{0, "MA 0"}, {1, "MA 1"}, {2, "MA 2"}}},
      {"both, and a settings line no program has", [](Rows& r) {
         // Line -1 is reported as one no program has, just like 12583009.
         r[0][0] = "-1";
         r[1][0] = "12583009";
         r[3][0] = "2";
       },
       0, one + "PGM:P (1 of 4 rows converted).",
       {holds + "4 rows; 3 rows read from it are not converted, as they can't be its own: line -1, line 12583009 (no "
                "program has such a line); line 2 with text MA 3 (its number was read before, with another text)."},
       {{2, "MA 2"}}},
      {"line 1 read twice", [](Rows& r) { r[2] = r[1]; }, 0, one + "PGM:P (3 of 4 rows converted).",
       {holds + "4 rows; 1 row read from it is not converted, as it can't be one of its own: line 1 (read twice)."},
       {{0, "MA 0"}, {1, "MA 1"}, {3, "MA 3"}}},
      {"line 1 read twice from a table that counts more", [](Rows& r) { r[2] = r[1]; }, 6,
       one + "PGM:P (3 of 6 rows converted).",
       {holds + "6 rows; 1 row read from it is not converted, as it can't be one of its own: line 1 (read twice)."},
       {{0, "MA 0"}, {1, "MA 1"}, {3, "MA 3"}}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<jw::Table> tables = LegacyTables(model);
    c.change(Named(tables, "PGM:P").rows);
    std::string bytes = jw::WriteJet3(tables);
    if (c.counted) {
      // The same four-byte little-endian count, 12 bytes into the definition page, as in the test
      // above.
      const size_t at = jw::Place(bytes, tables, "PGM:P").definition * jw::kJet3Page + 12;
      for (int k = 0; k < 4; ++k) bytes[at + size_t(k)] = char((c.counted >> (8 * k)) & 0xFF);
    }
    const LegacyApplication read = Convert(bytes, "lines" + std::to_string(++n) + ".APP");
    EXPECT_EQ(read.damaged, c.damaged);
    EXPECT_EQ(read.skipped, c.said);
    LegacyApplication kept = model;
    kept.programs[0].lines = c.kept;
    EXPECT_EQ(Dump(applic), Dump(kept));
  }
}

// Two names of the list of tables that lead to one table: the rows are the
// first name's, and the second name's table is said to be damaged and is
// not converted, never filled with the first one's rows.
TEST_F(LegacyApplicationTest, TwoNamesLeadingToOneTableConvertItOnceAndSaySo) {
  LegacyApplication model;
  model.axes = {{"A", "RHO", {{"KP", "1"}, {"KI", "2"}}}, {"B", "TAU", {{"KP", "3"}}}};
  model.programs = {{"FULL", {{0, "MA 1"}, {1, "MA 2"}, {-4, "Teil 7"}}}, {"EMPTY", {}}};
  // The catalogue row of `from` names the definition page of `to`.
  const auto leading = [&](const std::string& from, const std::string& to) {
    std::vector<jw::Table> tables = LegacyTables(model);
    std::string b = jw::WriteJet3(tables);
    // The index of `from` in the list is its place among the catalogue rows, since the writer
    // lists the tables in this order.
    const size_t index = size_t(&Named(tables, from) - tables.data());
    const size_t page = jw::CataloguePages(b).at(0) * jw::kJet3Page, slot = page + 10 + 2 * (index + 1);
    // The two-byte entry gives the row's offset within the catalogue page; masking with 0x1FFF
    // keeps only the offset bits.
    const size_t row = page + ((static_cast<unsigned char>(b[slot]) | static_cast<unsigned char>(b[slot + 1]) << 8) & 0x1FFF);
    const uint32_t definition = jw::Place(b, tables, to).definition;
    // The definition page number of `to` is written little-endian from the row's second byte on,
    // so both catalogue rows lead to one table.
    for (int k = 0; k < 4; ++k) b[row + 1 + size_t(k)] = char((definition >> (8 * k)) & 0xFF);
    return b;
  };
  const auto without = [&](const char* axis, const char* program) {
    LegacyApplication m = model;
    // A null name removes nothing, since no axis or program in the model has an empty name.
    std::erase_if(m.axes, [&](const LegacyAxis& a) { return a.name == (axis ? axis : ""); });
    std::erase_if(m.programs, [&](const LegacyProgram& p) { return p.name == (program ? program : ""); });
    return m;
  };
  const std::string damaged = " is damaged (the list of tables leads it to the rows of ";
  const struct {
    const char* what;
    std::string bytes;
    std::string said;
    LegacyApplication kept;
  } cases[] = {
      {"an empty program's name leads to another program's table", leading("PGM:EMPTY", "PGM:FULL"),
       "The program EMPTY is not converted: the table PGM:EMPTY" + damaged + "PGM:FULL).", without(nullptr, "EMPTY")},
      {"two axes share one table", leading("AXIS:B", "AXIS:A"),
       "The axis B is not converted: the table AXIS:B" + damaged + "AXIS:A).", without("B", nullptr)},
      {"the first name leads to the second's table", leading("PGM:FULL", "PGM:EMPTY"),
       "The program EMPTY is not converted: the table PGM:EMPTY" + damaged + "PGM:FULL).",
       [&] {
         LegacyApplication m = without(nullptr, "EMPTY");
         // FULL stays as a program but with no lines, since the table its name led to is empty.
         m.programs[0].lines.clear();
         return m;
       }()},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const LegacyApplication read = Convert(c.bytes, "shared" + std::to_string(++n) + ".APP");
    EXPECT_EQ(read.skipped, std::vector<std::string>{c.said});
    EXPECT_EQ(Dump(applic), Dump(c.kept));
  }
}

TEST_F(LegacyApplicationTest, AFailedConversionChangesNothing) {
  LegacyApplication one;
  one.axes = {FullAxis("X", "RHO", params)};
  const std::string bytes = LegacyFile(one);
  const std::string path = dir / "keep.APP";
  Put(path, bytes);
  // An unrelated file already holds the first kept name, so the next name, ".2.jet", is chosen.
  Put(path + ".jet", "someone else's");
  const std::string kept = KeptOriginalName(path);
  EXPECT_EQ(kept, path + ".2.jet");
  auto original = LegacyOriginal::Open(path);
  ASSERT_TRUE(original);
  auto app = ReadLegacyApplication(*original);
  ASSERT_TRUE(app);
  // The kept name is taken after it was chosen, as if another process took it; the conversion must
  // see this and not overwrite it.
  Put(kept, "in the way");  // taken between the question and the conversion
  const Conversion c = ConvertLegacyApplication(*app, *original, kept);
  EXPECT_EQ(c.end, ConvertEnd::Failed);
  EXPECT_EQ(c.error, kept + " exists already");
  // Neither the original, the file now at the kept name, nor the unrelated ".jet" may change.
  EXPECT_EQ(Bytes(path), bytes);
  EXPECT_EQ(Bytes(kept), "in the way");
  EXPECT_EQ(Bytes(path + ".jet"), "someone else's");
}

// The final replace fails after the original was kept: the kept name goes
// again, or the error says why it could not. A file swapped in at the last
// moment is told as changed, not as a failure.
TEST_F(LegacyApplicationTest, AFailedReplaceRemovesTheKeptNameOrSaysWhyNot) {
  LegacyApplication one;
  one.axes = {{"X", "RHO", {{"KP", "1"}}}};
  const std::string bytes = LegacyFile(one);
  // Static so the replacement calls below, captureless lambdas, can reach the path without
  // capturing it.
  static std::string path;
  path = dir / "keep.APP";
  // Stands in for a rename that fails with EIO, the error "the disk reported a read or write
  // error" comes from.
  const auto eio = [](const char*, const char*) {
    errno = EIO;
    return -1;
  };
  // The real calls, kept to build the cases from and to put back after each conversion.
  const talvero::ReplaceCalls real = talvero::TheReplaceCalls();
  const struct {
    const char* what;
    talvero::ReplaceCalls calls;
    ConvertEnd end;
    std::string error;
    std::string left;  // at the path afterwards
  } cases[] = {
      {"rename fails", {real.fsync, eio}, ConvertEnd::Failed, "the disk reported a read or write error", bytes},
      {"and the kept name is taken by a folder",
       {real.fsync,
        [](const char*, const char* to) {
          // Before failing, the rename puts a folder with a file inside at the kept name, so
          // removing the kept name must fail.
          const std::string kept = std::string(to) + ".jet";
          ::unlink(kept.c_str());
          ::mkdir(kept.c_str(), 0700);
          Put(kept + "/inside", "x");
          errno = EIO;
          return -1;
        }},
       ConvertEnd::Failed,
       "the disk reported a read or write error; keep.APP.jet, made for the original, could not be removed: it is a "
       "folder",
       bytes},
      {"another file put at the path just before the replace",
       {[](int fd) {
          // Before the real fsync, another file is renamed onto the path, so the replace finds the
          // original changed.
          Put(path + ".other", "another file");
          std::rename((path + ".other").c_str(), path.c_str());
          return ::fsync(fd);
        },
        real.rename},
       ConvertEnd::Changed, "", "another file"},
  };
  // A reference to the calls the replace uses; assigning to it swaps them for every caller until
  // it is reset.
  talvero::ReplaceCalls& calls = talvero::TheReplaceCalls();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Put(path, bytes);
    auto original = LegacyOriginal::Open(path);
    ASSERT_TRUE(original);
    auto app = ReadLegacyApplication(*original);
    ASSERT_TRUE(app);
    calls = c.calls;
    const Conversion done = ConvertLegacyApplication(*app, *original, path + ".jet");
    // The real calls go back right after the conversion, so the checks and the next case use the
    // real ones.
    calls = real;
    EXPECT_EQ(done.end, c.end);
    EXPECT_EQ(done.error, c.error);
    EXPECT_EQ(Bytes(path), c.left);
    // The kept ".jet" may stay only when the error says it could not be removed; otherwise a
    // failed replace must take it away again.
    EXPECT_EQ(Exists(path + ".jet"), c.error.find("could not be removed") != std::string::npos);
    // remove_all clears the kept name even when it is a folder with a file in it, so the next case
    // starts clean.
    std::filesystem::remove_all(path + ".jet");
  }
}

TEST_F(LegacyApplicationTest, AFullOrMissingTemporaryFolderIsNamed) {
  LegacyApplication model;
  // Four full axes make a database bigger than the 4096-byte limit set below, so building it must
  // fail.
  for (int i = 0; i < 4; ++i) model.axes.push_back(FullAxis("A" + std::to_string(i), "RHO", params));
  const std::string bytes = LegacyFile(model);
  const std::string path = dir / "big.APP";
  const std::string scratch = dir / "tmp";
  std::filesystem::create_directory(scratch);
  // TMPDIR is saved, so it can be put back, or unset again, after each case.
  const char* before = std::getenv("TMPDIR");
  const std::string saved = before ? before : "";
  const struct {
    std::string tmp;
    std::string error;
  } cases[] = {
      // SQLite's failure in our words, not its own.
      {scratch, "can't build it in the temporary folder " + scratch + ": the file would grow past the size the system allows"},
      {dir / "none", "can't build it in the temporary folder " + dir / "none" + ": there is no such file or folder"},
  };
  for (const auto& c : cases) {
    Put(path, bytes);
    auto original = LegacyOriginal::Open(path);
    ASSERT_TRUE(original);
    auto app = ReadLegacyApplication(*original);
    ASSERT_TRUE(app);
    ::setenv("TMPDIR", c.tmp.c_str(), 1);
    Conversion done;
    {
      // The database being built is the first file written: it can't grow past this.
      const talvero::testing::FileSizeLimit full(4096);
      done = ConvertLegacyApplication(*app, *original, path + ".jet");
    }
    // TMPDIR is restored before the EXPECTs, so a failed check doesn't leave it changed for later
    // tests.
    if (before) ::setenv("TMPDIR", saved.c_str(), 1);
    else ::unsetenv("TMPDIR");
    EXPECT_EQ(done.error, c.error);
    EXPECT_EQ(Bytes(path), bytes);
    // A failed build leaves no kept name next to the original.
    EXPECT_FALSE(Exists(path + ".jet"));
  }
  // No temporary file is left in the temporary folder after either failure.
  EXPECT_TRUE(std::filesystem::is_empty(scratch)) << "the temporary folder is left empty";
}

}  // namespace

namespace {

TEST(LegacyRead, AReaderThatCrashesOrHangsIsToldAsDamaged) {
  store_test::TempDir dir;
  talvero::store::LegacyApplication one;
  one.axes = {{"X", "RHO", {{"KP", "1"}}}};
  Put(dir / "a.APP", talvero::store::testing::LegacyFile(one));
  const struct {
    // Each case sets a fault that runs in place of the read, and the reason it must be told with.
    void (*fault)();
    std::string reason;
  } cases[] = {
      // The default action, as libmdb's fault would have it where no sanitizer
      // catches the signal first.
      {[] {
         // The default action is restored first, so the raised SIGSEGV ends the reading process
         // with signal 11 as a crash would.
         std::signal(SIGSEGV, SIG_DFL);
         std::raise(SIGSEGV);
       },
       "it is damaged (reading it failed with signal 11)"},
      // A child that is not ended at the limit ends itself later, so that a
      // reader that waits for it shows as slow instead of hanging the suite.
      {[] {
         ::alarm(5);
         ::pause();
       },
       "it is damaged (reading it did not end within 0 s)"},
      {[] { ::_exit(0); }, "it is damaged (reading it failed)"},
  };
  for (const auto& c : cases) {
    // The fault stays set until reset after the loop, and 300 is the time limit passed with it.
    talvero::store::SetLegacyReadFault(c.fault, 300);
    const talvero::testing::Stopwatch watch;
    auto app = talvero::store::ReadLegacyApplication(dir / "a.APP");
    EXPECT_EQ(app.error, c.reason);
    // Each case must end well within 3 seconds, under the 5-second alarm, so a hanging reader is
    // not waited for.
    EXPECT_LT(watch.Seconds(), 3.0) << c.reason;
  }
  // With the fault cleared, the same file reads normally, showing the earlier errors came from the
  // faults and not the file.
  talvero::store::SetLegacyReadFault(nullptr, 0);
  auto app = talvero::store::ReadLegacyApplication(dir / "a.APP");
  ASSERT_TRUE(app) << app.error;
  EXPECT_EQ(app->axes[0].params, (std::vector<std::pair<std::string, std::string>>{{"KP", "1"}}));
}

}  // namespace

namespace {

using talvero::testing::kNobody;

// Runs f as the user nobody and returns the string it gives back.
std::string AsNobody(const std::function<std::string()>& f) { return talvero::testing::AsUser(kNobody, f); }

// Lists the names in a folder, sorted so two listings compare equal whatever order the system
// gives.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// As a user who may not replace the file, the conversion is refused before
// anything is written, in words; the user's own file in a sticky folder converts.
TEST(LegacyConvertAsAUser, AFileTheUserMayNotReplaceIsRefusedBeforeAnythingIsWritten) {
  // Switching to another user needs root; otherwise the whole test is skipped.
  if (::geteuid() != 0) GTEST_SKIP() << "only root can act as another user (nobody): run the tests as root";
  store_test::TempDir dir;
  talvero::store::LegacyApplication one;
  one.axes = {{"X", "RHO", {{"KP", "1"}}}};
  const std::string bytes = talvero::store::testing::LegacyFile(one);
  const std::string sticky = dir / "sticky", closed = dir / "closed", open = dir / "open";
  // Sticky and writable by all, writable by none, and writable by all, as the cases need.
  for (const auto& [folder, mode] : {std::pair{sticky, 01777}, {closed, 0555}, {open, 0777}}) {
    std::filesystem::create_directory(folder);
    ::chmod(folder.c_str(), mode_t(mode));
  }
  const struct {
    const char* what;
    std::string path;
    uid_t owner;
    mode_t mode;
    std::string refusal;  // "" = converted
  } cases[] = {
      {"another's file in a sticky folder", sticky + "/a.APP", 0, 0666,
       "the folder " + sticky + " lets only the file's owner replace it"},
      {"write-protected", open + "/b.APP", 0, 0444, "it is write-protected"},
      {"a folder that takes no new file", closed + "/c.APP", kNobody, 0666,
       "the folder " + closed + " does not allow new files"},
      {"write-protected in a folder that takes no new file", closed + "/e.APP", 0, 0444,
       "the folder " + closed + " does not allow new files"},
      {"the user's own file in a sticky folder", sticky + "/d.APP", kNobody, 0644, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Put(c.path, bytes);
    // Owner 0 is root, so the sticky and write-protected cases give a file nobody does not own.
    ASSERT_EQ(::chown(c.path.c_str(), c.owner, c.owner), 0);
    ::chmod(c.path.c_str(), c.mode);
    const std::string folder = c.path.substr(0, c.path.rfind('/'));
    // The folder's entries before the attempt, to check that a refused conversion adds nothing.
    const auto before = Entries(folder);
    const std::string got = AsNobody([&] {
      namespace st = talvero::store;
      auto original = st::LegacyOriginal::Open(c.path);
      if (!original) return "can't open: " + original.error;
      auto app = st::ReadLegacyApplication(*original);
      if (!app) return "can't read: " + app.error;
      const std::string kept = st::KeptOriginalName(c.path);
      // The refusal is asked for first, and the conversion is still tried, so the result shows
      // both give the same words.
      const std::string refusal = st::ConversionRefusal(*original, kept);
      const st::Conversion done = st::ConvertLegacyApplication(*app, *original, kept);
      return refusal + "|" + (done.ok() ? "converted" : done.error);
    });
    if (c.refusal.empty()) {
      EXPECT_EQ(got, "|converted");
      // The user's own file in a sticky folder converts: the original is kept byte for byte and
      // the path is no longer Jet.
      EXPECT_EQ(Bytes(c.path + ".jet"), bytes);
      EXPECT_EQ(talvero::jet::RecogniseFile(c.path), talvero::jet::Kind::NotJet);
    } else {
      // A refused case must give the refusal in both places, with the conversion failing before
      // writing anything.
      EXPECT_EQ(got, c.refusal + "|" + c.refusal);
      EXPECT_EQ(Bytes(c.path), bytes);
      EXPECT_EQ(Entries(folder), before) << "no kept name, no temporary";
    }
  }
}

// Our own application in a folder that takes no journal opens for viewing
// only, and says why once; its edits are refused in words, not by SQLite,
// and name the folder whatever the file's own permission.
TEST(LegacyConvertAsAUser, AnApplicationInAFolderWithoutNewFilesOpensForViewingOnly) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can act as another user (nobody): run the tests as root";
  store_test::TempDir dir;
  const std::string closed = dir / "closed";
  std::filesystem::create_directory(closed);
  for (const auto& [mode, name] : {std::pair{mode_t(0644), "writable"}, {mode_t(0444), "write-protected"}}) {
    SCOPED_TRACE(name);
    const std::string path = closed + "/" + name + ".APP";
    {
      // As root, in a folder still open for new files, the application is created with one
      // program, so nobody can open it.
      Applic app;
      ASSERT_TRUE(app.Create(path));
      ASSERT_TRUE(app.AddPgm("P"));
    }
    ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
    ::chmod(path.c_str(), mode);
    ::chmod(closed.c_str(), 0555);
    const std::string got = AsNobody([&] {
      Applic app;
      // Opening as nobody must succeed; only writing is refused.
      if (auto s = app.AOpen(path); !s) return "can't open: " + s.error;
      return std::string(app.ReadOnly() ? "read-only" : "read-write") + "|" + app.Database()->FolderRefusal() + "|" +
             app.UpdatePgmStep(1, 0, "MA 1").error;
    });
    const std::string folder = "the folder " + closed + " does not allow new files";
    // Both files, writable or not, give the folder's refusal, which the error names before the
    // path.
    EXPECT_EQ(got, "read-only|" + folder + "|" + folder + ", so the application can't be changed: " + path);
    ::chmod(closed.c_str(), 0755);
  }
}

}  // namespace
