/*
 * Runs the database layer against real files in a per-test temporary folder. It covers opening and
 * creating with worded refusals, table and field definitions, name checks, renames, recordset
 * walks and seeks, size enforcement, transactions, read-only and full files, closed databases and
 * snapshots. Most tests start from the fixture's file, which holds one table AXIS:X1 with a
 * counter ID, an 8-character Name and a 32-character Value. Cases that depend on permissions check
 * geteuid, because root ignores them, and either skip or act as another user.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/dao/database.h"
#include "platform/dao/recordset.h"
#include "platform/files/tests/file_kinds.h"

namespace talvero::dao {
namespace {

namespace fs = std::filesystem;

class DaoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name joins the process id and the test name, so concurrent runs and different
    // tests never share files. Removing it first clears anything left by an earlier run.
    dir_ = fs::temp_directory_path() / ("dao_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    // Owner permissions are restored first, because some tests strip them from a file or folder,
    // and remove_all could not clear a folder without write access. The error code keeps teardown
    // from throwing.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  // A file with one table of the kinds the application files use.
  std::unique_ptr<Database> NewDb(const std::string& name = "a.app") {
    auto db = Database::Create(PathOf(name));
    // EXPECT rather than ASSERT, because gtest's ASSERT can't be used in a function that returns a
    // value.
    EXPECT_TRUE(db.ok()) << db.error;
    Status s = (*db)->CreateTable({"AXIS:X1", {FieldDef::Counter("ID"), FieldDef::Text("Name", 8),
                                              FieldDef::Text("Value", 32)}});
    EXPECT_TRUE(s) << s.error;
    return std::move(*db);
  }

  // Walks from the first row until Eof and collects Name. It leaves the recordset at Eof, and
  // later checks rely on that position.
  static std::vector<std::string> Names(Recordset& rs) {
    std::vector<std::string> out;
    if (!rs.MoveFirst()) ADD_FAILURE() << "MoveFirst";
    while (!rs.Eof()) {
      out.push_back(rs.Text("Name"));
      if (!rs.MoveNext()) ADD_FAILURE() << "MoveNext";
    }
    return out;
  }

  // A failing ASSERT here returns only from this helper, so the calling test goes on and reports
  // its own later failures.
  static void Add(Recordset& rs, const Value& name, const Value& value) {
    ASSERT_TRUE(rs.AddNew());
    ASSERT_TRUE(rs.Set("Name", name));
    ASSERT_TRUE(rs.Set("Value", value));
    Status s = rs.Update();
    ASSERT_TRUE(s) << s.error;
  }

  fs::path dir_;
};

TEST_F(DaoTest, OpenRefusesWhatIsNoDatabaseWithAReason) {
  std::string garbage = PathOf("garbage.app");
  // The text is longer than a database header, so the refusal must come from the content, not from
  // the file being too short.
  std::ofstream(garbage) << "This is a text file, long enough to hold a header of a database file, but it is not.";
  fs::create_directory(PathOf("folder.app"));
  struct Case {
    std::string path;
    std::string reasonPart;
  } cases[] = {
      {PathOf("missing.app"), "there is no such file or folder"},
      {garbage, "it is no database file"},
      {PathOf("folder.app"), "not a file"},
  };
  // Each refusal must name both the reason and the path.
  for (const Case& c : cases) {
    auto db = Database::Open(c.path);
    EXPECT_FALSE(db.ok()) << c.path;
    EXPECT_NE(db.error.find(c.reasonPart), std::string::npos) << db.error;
    EXPECT_NE(db.error.find(c.path), std::string::npos) << db.error;
  }
  EXPECT_FALSE(fs::exists(PathOf("missing.app")));  // opening never creates

  if (::geteuid() != 0) {  // root reads everything
    // reset closes the new file before its permissions are taken away.
    NewDb("locked.app").reset();
    fs::permissions(PathOf("locked.app"), fs::perms::none);
    auto db = Database::Open(PathOf("locked.app"));
    EXPECT_FALSE(db.ok());
    EXPECT_NE(db.error.find("can't read"), std::string::npos) << db.error;
  }
}

TEST_F(DaoTest, ADamagedFileIsRefusedWholeAtOpen) {
  {
    std::unique_ptr<Database> db = NewDb();
    auto rs = db->OpenRecordset("AXIS:X1");
    ASSERT_TRUE(rs.ok());
    // 200 rows of 30-character values take up several pages of the file.
    for (int i = 0; i < 200; ++i) Add(**rs, Value("P" + std::to_string(i)), Value(std::string(30, 'v')));
  }
  // The table's rows fill several pages; break the kind byte of the last one.
  const std::string path = PathOf("a.app");
  const auto size = fs::file_size(path);
  ASSERT_GE(size, 3 * 4096u);
  {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    // Seeks to the start of the last 4096-byte page. For a file of 16384 bytes that is offset
    // 12288.
    f.seekp(std::streamoff(size - 4096));
    f.put(char(0x7F));
  }
  // The file must be refused at Open as a whole, not only when the damaged page is read later.
  auto db = Database::Open(path);
  ASSERT_FALSE(db.ok());
  EXPECT_NE(db.error.find("the file is damaged"), std::string::npos) << db.error;
  EXPECT_NE(db.error.find(path), std::string::npos) << db.error;
}

TEST_F(DaoTest, CreateRefusesAnExistingFileAndTheNewFileReopens) {
  // reset closes the file so that it exists on disk before Create is tried again.
  NewDb().reset();
  auto again = Database::Create(PathOf("a.app"));
  EXPECT_FALSE(again.ok());
  EXPECT_NE(again.error.find("exists"), std::string::npos);

  auto db = Database::Open(PathOf("a.app"));
  ASSERT_TRUE(db.ok()) << db.error;
  EXPECT_FALSE((*db)->ReadOnly());
  EXPECT_EQ((*db)->TableNames(), std::vector<std::string>{"AXIS:X1"});

  // An empty new file (no table yet) is a database too.
  auto empty = Database::Create(PathOf("empty.app"));
  ASSERT_TRUE(empty.ok());
  (*empty)->Close();
  auto reopened = Database::Open(PathOf("empty.app"));
  ASSERT_TRUE(reopened.ok()) << reopened.error;
  EXPECT_TRUE((*reopened)->TableNames().empty());
}

// A file that can't be made says why, not what SQLite's read-only second
// try met ("there is no such file or folder"), and leaves nothing behind.
TEST_F(DaoTest, CreateSaysWhyTheFileCantBeMade) {
  // A plain file whose path is used below as if it were a folder.
  std::ofstream(PathOf("plain")) << "x";
  const std::string closed = PathOf("closed"), mount = PathOf("mount");
  fs::create_directory(closed);
  fs::create_directory(mount);
  const auto create = [](const std::string& path) {
    auto db = Database::Create(path);
    return db.ok() ? std::string("created") : db.error;
  };
  const struct {
    const char* what;
    std::string path;
    // run returns nullopt when the case can't be set up in this process. Such cases are collected
    // and reported as skipped, not failed.
    std::function<std::optional<std::string>(const std::string&)> run;
    std::string error;
  } cases[] = {
      {"in a folder the user may not write", closed + "/new.app",
       [&](const std::string& path) -> std::optional<std::string> {
         // Root writes into any folder; nobody, as whom root can act, can't.
         if (::geteuid() == 0) return testing::AsUser(testing::kNobody, [&] { return create(path); });
         // Leaves read and execute but takes away write, so listing the folder works while
         // creating a file in it does not.
         fs::permissions(closed, fs::perms::owner_read | fs::perms::owner_exec);
         return create(path);
       },
       "the folder " + closed + " does not allow new files"},
      {"on a read-only file system", mount + "/new.app",
       [&](const std::string& path) { return testing::OnReadOnlyFileSystem(mount, [&] { return create(path); }); },
       "the file system is read-only"},
      {"below a file", PathOf("plain") + "/new.app", [&](const std::string& path) { return create(path); },
       "a part of its path is not a folder"},
  };
  std::string untested;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<std::string> got = c.run(c.path);
    if (!got) {
      untested += std::string(untested.empty() ? "" : ", ") + c.what;
      continue;
    }
    // The message has the fixed form "can't create <path>: <reason>", and no file may be left at
    // the path.
    EXPECT_EQ(*got, "can't create " + c.path + ": " + c.error);
    EXPECT_FALSE(fs::exists(c.path));
  }
  // The skip comes after the loop, so the cases that could be set up have already been checked.
  if (!untested.empty()) GTEST_SKIP() << "no mount namespace for this process, so not tested: " << untested;
}

TEST_F(DaoTest, TableDefinitionsKeepTypesSizesAndQuotedNames) {
  auto db = NewDb();
  // Quotes inside a table name must survive the round trip through the stored definition.
  ASSERT_TRUE(db->CreateTable({"PGM:A \"B\"", {FieldDef::Long("Line"), FieldDef::Text("Text", 64)}}));
  // A text size of 0 is stored and read back as 0.
  ASSERT_TRUE(db->CreateTable({"Motors", {FieldDef::Text("Type", 0), FieldDef::Double("inertia")}}));
  db->Close();

  auto re = Database::Open(PathOf("a.app"));
  ASSERT_TRUE(re.ok());
  Database& d = **re;
  // TableNames lists the tables in the order they were created.
  EXPECT_EQ(d.TableNames(), (std::vector<std::string>{"AXIS:X1", "PGM:A \"B\"", "Motors"}));
  EXPECT_TRUE(d.HasTable("axis:x1"));  // case-blind

  auto axis = d.GetTableDef("AXIS:X1");
  ASSERT_TRUE(axis.ok());
  ASSERT_EQ(axis->fields.size(), 3u);
  // A counter reads back as a Long marked autoIncrement, while a plain Long in another table is
  // not marked.
  EXPECT_TRUE(axis->fields[0].autoIncrement);
  EXPECT_EQ(axis->fields[0].type, FieldType::Long);
  EXPECT_EQ(axis->fields[1].size, 8);
  EXPECT_EQ(axis->fields[2].size, 32);

  auto pgm = d.GetTableDef("PGM:A \"B\"");
  ASSERT_TRUE(pgm.ok());
  EXPECT_FALSE(pgm->fields[0].autoIncrement);
  EXPECT_EQ(pgm->fields[0].type, FieldType::Long);
  EXPECT_EQ(pgm->fields[1].size, 64);
  auto motors = d.GetTableDef("Motors");
  EXPECT_EQ(motors->fields[1].type, FieldType::Double);
  EXPECT_EQ(motors->fields[0].size, 0);
}

TEST_F(DaoTest, NamesThatCantBeStoredAreRefusedBeforeAnythingIsWritten) {
  auto db = NewDb();
  // One name per rule: empty, leading blank, each forbidden character, tab, DEL, C1 control
  // characters, 65 characters and the reserved prefix. Each is tried through CheckName and through
  // the three calls that store names.
  for (const std::string& bad : {std::string(), std::string(" lead"), std::string("a.b"), std::string("a!b"),
                                 std::string("a[b"), std::string("a]b"), std::string("a`b"), std::string("a\tb"),
                                 std::string("a\x7F"), std::string("a\u0081b"), std::string("\u009D"),
                                 std::string(65, 'x'), std::string("sqlite_x")}) {
    EXPECT_FALSE(CheckName(bad)) << bad;
    EXPECT_FALSE(db->CreateTable({bad, {FieldDef::Long("Line")}})) << bad;
    EXPECT_FALSE(db->RenameTable("AXIS:X1", bad)) << bad;
    EXPECT_FALSE(db->AddField("AXIS:X1", FieldDef::Long(bad))) << bad;
  }
  // 64 characters is the longest name allowed, while 65 is refused above.
  EXPECT_TRUE(CheckName(std::string(64, 'x')));
  EXPECT_TRUE(CheckName("AXIS:Axis 1 (left)"));
  EXPECT_TRUE(CheckName("AXIS:Fräse Ä\u00A0\u0100"));  // beside the control characters, not among them
  // None of the refused calls left a table or field behind.
  EXPECT_EQ(db->TableNames(), std::vector<std::string>{"AXIS:X1"});
  EXPECT_EQ(db->GetTableDef("AXIS:X1")->fields.size(), 3u);
}

TEST_F(DaoTest, RenamesIncludingACaseChangeOnly) {
  auto db = NewDb();
  ASSERT_TRUE(db->CreateTable({"PGM:abc", {FieldDef::Long("Line"), FieldDef::Text("Text", 64)}}));
  {
    auto rs = db->OpenRecordset("PGM:abc");
    ASSERT_TRUE(rs.ok());
    ASSERT_TRUE((*rs)->AddNew());
    ASSERT_TRUE((*rs)->Set("Line", 3));
    ASSERT_TRUE((*rs)->Set("Text", "MOVE"));
    ASSERT_TRUE((*rs)->Update());
  }
  // A change of case only must succeed even though names compare case-blind, so the old name must
  // not count as a clash with itself.
  Status s = db->RenameTable("PGM:abc", "PGM:ABC");
  ASSERT_TRUE(s) << s.error;
  EXPECT_EQ(db->TableNames(), (std::vector<std::string>{"AXIS:X1", "PGM:ABC"}));
  ASSERT_TRUE(db->RenameTable("PGM:ABC", "PGM:Other"));
  EXPECT_FALSE(db->RenameTable("PGM:Other", "axis:x1"));  // taken
  // Renaming a table that does not exist fails.
  EXPECT_FALSE(db->RenameTable("PGM:none", "PGM:x"));
  auto rs = db->OpenRecordset("PGM:Other");
  ASSERT_TRUE(rs.ok());
  EXPECT_EQ((*rs)->Text("Text"), "MOVE");

  // Fields: add, rename (also by case), delete.
  ASSERT_TRUE(db->AddField("PGM:Other", FieldDef::Text("Note", 32)));
  // A field name that differs only by case counts as taken.
  EXPECT_FALSE(db->AddField("PGM:Other", FieldDef::Text("note", 32)));
  ASSERT_TRUE(db->RenameField("PGM:Other", "Note", "NOTE"));
  ASSERT_TRUE(db->RenameField("PGM:Other", "NOTE", "Remark"));
  // Renaming onto the name of another field fails.
  EXPECT_FALSE(db->RenameField("PGM:Other", "Remark", "Text"));
  auto def = db->GetTableDef("PGM:Other");
  ASSERT_EQ(def->fields.size(), 3u);
  // An added field goes last and keeps its size through renames.
  EXPECT_EQ(def->fields[2].name, "Remark");
  EXPECT_EQ(def->fields[2].size, 32);
  ASSERT_TRUE(db->DeleteField("PGM:Other", "Remark"));
  EXPECT_EQ(db->GetTableDef("PGM:Other")->fields.size(), 2u);
  ASSERT_TRUE(db->DeleteTable("PGM:Other"));
  // A second delete of the same table fails.
  EXPECT_FALSE(db->DeleteTable("PGM:Other"));
  EXPECT_EQ(db->TableNames(), std::vector<std::string>{"AXIS:X1"});
}

TEST_F(DaoTest, RowsComeInInsertionOrderAndMovesReportEofAndBof) {
  auto db = NewDb();
  auto rs = db->OpenRecordset("AXIS:X1");
  ASSERT_TRUE(rs.ok());
  Recordset& r = **rs;
  // An empty table is at Eof and Bof together. Moves, Edit and Delete all fail because there is no
  // row.
  EXPECT_TRUE(r.Eof());
  EXPECT_TRUE(r.Bof());
  EXPECT_EQ(r.RecordCount(), 0);
  EXPECT_FALSE(r.MoveNext());
  EXPECT_FALSE(r.Edit());
  EXPECT_FALSE(r.Delete());

  // Rows come back in insertion order, not sorted by Name.
  for (const char* n : {"ZZ", "AA", "MM", "BB"}) Add(r, n, "0");
  EXPECT_EQ(r.RecordCount(), 4);
  EXPECT_EQ(Names(r), (std::vector<std::string>{"ZZ", "AA", "MM", "BB"}));
  EXPECT_TRUE(r.Field("ID").IsNull());  // no current row past the end
  EXPECT_TRUE(r.Eof());
  // MovePrevious from Eof lands on the last row.
  ASSERT_TRUE(r.MovePrevious());
  EXPECT_EQ(r.Text("Name"), "BB");
  ASSERT_TRUE(r.MoveLast());
  EXPECT_EQ(r.Text("Name"), "BB");
  ASSERT_TRUE(r.MoveFirst());
  // MovePrevious from the first row goes to Bof, not Eof, and MoveNext from there returns to the
  // first row.
  ASSERT_TRUE(r.MovePrevious());
  EXPECT_TRUE(r.Bof());
  EXPECT_FALSE(r.Eof());
  ASSERT_TRUE(r.MoveNext());
  EXPECT_EQ(r.Text("Name"), "ZZ");

  // Edit keeps the place in the order; delete in the middle of a walk goes on.
  ASSERT_TRUE(r.Seek("Name", "AA"));
  ASSERT_FALSE(r.NoMatch());
  ASSERT_TRUE(r.Edit());
  ASSERT_TRUE(r.Set("Value", "7"));
  ASSERT_TRUE(r.Update());
  // After a delete there is no current row, and its fields read as null. MoveNext then goes on to
  // the row that followed the deleted one.
  ASSERT_TRUE(r.Delete());
  EXPECT_FALSE(r.HasCurrent());
  EXPECT_TRUE(r.Field("Name").IsNull());
  ASSERT_TRUE(r.MoveNext());
  EXPECT_EQ(r.Text("Name"), "MM");
  EXPECT_EQ(Names(r), (std::vector<std::string>{"ZZ", "MM", "BB"}));

  // A new row after a delete still goes last.
  Add(r, "AA", "1");
  EXPECT_EQ(Names(r), (std::vector<std::string>{"ZZ", "MM", "BB", "AA"}));
}

TEST_F(DaoTest, AMoveThatFailsEndsTheWalkInsteadOfStayingOnTheRow) {
  auto db = NewDb();
  auto rs = db->OpenRecordset("AXIS:X1");
  ASSERT_TRUE(rs.ok());
  Recordset& r = **rs;
  for (const char* n : {"A", "B", "C"}) Add(r, n, "0");
  ASSERT_TRUE(r.MoveFirst());
  // The table is dropped while the recordset is still open on it.
  ASSERT_TRUE(db->Execute("DROP TABLE \"AXIS:X1\""));  // every later read fails
  // A move that fails also leaves the row: MoveNext ends at Eof, MovePrevious at Bof and MoveFirst
  // at Eof.
  EXPECT_FALSE(r.MoveNext());
  EXPECT_TRUE(r.Eof());
  EXPECT_FALSE(r.MovePrevious());
  EXPECT_TRUE(r.Bof());
  EXPECT_FALSE(r.MoveFirst());
  EXPECT_TRUE(r.Eof());
}

TEST_F(DaoTest, SeekComparesExactlyAndNullDiffersFromEmpty) {
  auto db = NewDb();
  {
    auto rs = db->OpenRecordset("AXIS:X1");
    Add(**rs, "ppg", "lower");
    Add(**rs, "PPG", "upper");
    Add(**rs, "E", Value());
    Add(**rs, "F", "");
    Add(**rs, "PPG", "second");
  }
  // Reopening makes the seeks run against what was stored, not against rows kept in memory.
  db->Close();
  auto re = Database::Open(PathOf("a.app"));
  auto rs = (*re)->OpenRecordset("AXIS:X1");
  Recordset& r = **rs;
  struct Case {
    Value key;
    bool found;
    std::string value;
  } cases[] = {{"PPG", true, "upper"}, {"ppg", true, "lower"}, {"Ppg", false, ""}, {"PP", false, ""}};
  for (const Case& c : cases) {
    ASSERT_TRUE(r.Seek("Name", c.key));
    EXPECT_EQ(!r.NoMatch(), c.found) << c.key.Text();
    EXPECT_EQ(r.Text("Value"), c.value) << c.key.Text();
    EXPECT_EQ(r.Eof(), !c.found);
  }
  ASSERT_TRUE(r.Seek("Name", "E"));
  EXPECT_TRUE(r.Field("Value").IsNull());
  ASSERT_TRUE(r.Seek("Name", "F"));
  EXPECT_TRUE(r.Field("Value").IsText());
  EXPECT_EQ(r.Field("Value"), Value(""));
  // Seeking null finds E, whose Value is null, and not F, whose Value is empty text.
  ASSERT_TRUE(r.Seek("Value", Value()));
  EXPECT_EQ(r.Text("Name"), "E");
  // An unknown field makes the Seek call fail, rather than only setting NoMatch.
  EXPECT_FALSE(r.Seek("Nope", "x"));
}

TEST_F(DaoTest, FieldSizesAreEnforcedNotCut) {
  auto db = NewDb();
  ASSERT_TRUE(db->CreateTable({"PGM:P", {FieldDef::Long("Line"), FieldDef::Text("Text", 64)}}));
  struct Case {
    const char* table;
    const char* field;
    std::string value;
    bool ok;
  } cases[] = {
      {"AXIS:X1", "Name", "ABCDEFGH", true},
      {"AXIS:X1", "Name", "ABCDEFGHI", false},
      {"AXIS:X1", "Name", "\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA9", true},  // 8 characters
      {"AXIS:X1", "Value", std::string(32, 'v'), true},
      {"AXIS:X1", "Value", std::string(33, 'v'), false},
      {"PGM:P", "Text", std::string(64, 't'), true},
      {"PGM:P", "Text", std::string(65, 't'), false},
      {"PGM:P", "Line", "12", true},
      {"PGM:P", "Line", "12x", false},
      {"PGM:P", "Line", "", false},
  };
  // Each case gets a fresh recordset. A refused Set names the field in its error, yet Update still
  // adds the row, with that field left empty.
  for (const Case& c : cases) {
    auto rs = db->OpenRecordset(c.table);
    ASSERT_TRUE(rs.ok());
    int64_t before = (*rs)->RecordCount();
    ASSERT_TRUE((*rs)->AddNew());
    Status s = (*rs)->Set(c.field, c.value);
    EXPECT_EQ(s.ok(), c.ok) << c.field << " " << c.value;
    if (!c.ok) {
      EXPECT_NE(s.error.find(c.field), std::string::npos) << s.error;
    }
    ASSERT_TRUE((*rs)->Update());
    EXPECT_EQ((*rs)->RecordCount(), before + 1);
    EXPECT_EQ((*rs)->Text(c.field), c.ok ? c.value : "") << "a refused value is not stored, not even cut";
  }
  // A counter is the file's to number.
  auto rs = db->OpenRecordset("AXIS:X1");
  ASSERT_TRUE((*rs)->AddNew());
  // The counter can't be set by hand, and an unknown field is refused.
  EXPECT_FALSE((*rs)->Set("ID", 99));
  EXPECT_FALSE((*rs)->Set("Missing", "x"));
  (*rs)->CancelUpdate();
  EXPECT_FALSE((*rs)->Update());
}

TEST_F(DaoTest, TransactionsCommitRollBackAndNest) {
  auto db = NewDb();
  auto rs = db->OpenRecordset("AXIS:X1");
  Recordset& r = **rs;
  {
    // A Transaction destroyed without Commit rolls back, and that includes the CreateTable made
    // inside it.
    Transaction t(*db);
    Add(r, "A", "1");
    ASSERT_TRUE(db->CreateTable({"PGM:T", {FieldDef::Long("Line")}}));
  }  // not committed
  EXPECT_EQ(r.RecordCount(), 0);
  EXPECT_FALSE(db->HasTable("PGM:T"));
  EXPECT_EQ(db->TransactionDepth(), 0);
  {
    Transaction outer(*db);
    Add(r, "A", "1");
    {
      Transaction inner(*db);
      Add(r, "B", "2");
      // The inner rollback undoes only B. The outer transaction goes on and commits A and C, and a
      // second Commit of it fails.
      inner.Rollback();
    }
    Add(r, "C", "3");
    ASSERT_TRUE(outer.Commit());
    EXPECT_FALSE(outer.Commit());
  }
  db->Close();
  // Reopening shows what actually reached the file.
  auto re = Database::Open(PathOf("a.app"));
  auto rs2 = (*re)->OpenRecordset("AXIS:X1");
  EXPECT_EQ(Names(**rs2), (std::vector<std::string>{"A", "C"}));
}

TEST_F(DaoTest, AFailingWriteInsideATransactionLeavesTheFileAsItWas) {
  auto db = NewDb();
  auto rs = db->OpenRecordset("AXIS:X1");
  Add(**rs, "KEEP", "1");
  int writes = 0;
  // The hook is asked before each write and fails the third one. The loop stops at the first
  // failed Update, and t, which is never committed, rolls back every row written before it,
  // leaving only KEEP.
  db->SetFaultHook([&](std::string_view) { return ++writes == 3; });
  Status failed;
  {
    Transaction t(*db);
    for (const char* n : {"A", "B", "C", "D"}) {
      ASSERT_TRUE((*rs)->AddNew());
      ASSERT_TRUE((*rs)->Set("Name", n));
      failed = (*rs)->Update();
      if (!failed) break;
    }
  }
  EXPECT_FALSE(failed);
  EXPECT_EQ(writes, 3);
  // The hook is cleared so that the reads below are not failed too.
  db->SetFaultHook(nullptr);
  EXPECT_EQ(Names(**rs), std::vector<std::string>{"KEEP"});
}

TEST_F(DaoTest, AWriteProtectedFileOpensReadOnlyAndRefusesChanges) {
  auto db = NewDb();
  auto rs = db->OpenRecordset("AXIS:X1");
  Add(**rs, "PPG", "5");
  // The recordset and the database are released so the file is closed before its permissions
  // change.
  rs->reset();
  db.reset();
  fs::permissions(PathOf("a.app"), fs::perms::owner_read);
  // With true, read-only is asked for. With false, Open must fall back to read-only by itself
  // because the file can't be written.
  for (bool askReadOnly : {true, false}) {
    if (!askReadOnly && ::geteuid() == 0) continue;  // root writes anyway
    auto ro = Database::Open(PathOf("a.app"), askReadOnly);
    ASSERT_TRUE(ro.ok()) << ro.error;
    EXPECT_TRUE((*ro)->ReadOnly());
    auto r = (*ro)->OpenRecordset("AXIS:X1");
    ASSERT_TRUE(r.ok());
    // Reads still work, while Update is refused with a fixed message and the row count stays the
    // same.
    EXPECT_EQ((*r)->Text("Value"), "5");
    ASSERT_TRUE((*r)->AddNew());
    ASSERT_TRUE((*r)->Set("Name", "X"));
    Status s = (*r)->Update();
    EXPECT_FALSE(s);
    EXPECT_EQ(s.error, "the file is read-only");
    EXPECT_FALSE((*ro)->CreateTable({"PGM:X", {FieldDef::Long("Line")}}));
    EXPECT_EQ((*r)->RecordCount(), 1);
  }
}

// A file that can't grow ("database or disk is full" in SQLite's words) is
// told in ours; a fault of the statement itself keeps SQLite's text.
TEST_F(DaoTest, AFullFileIsToldInOurWords) {
  auto db = NewDb();
  ASSERT_TRUE(db->Execute("PRAGMA max_page_count = 1"));  // no page more than it has
  auto rs = db->OpenRecordset("AXIS:X1");
  ASSERT_TRUE(rs.ok());
  Status s;
  // Adds rows until Update fails, trying at most 1000.
  for (int i = 0; i < 1000 && s; ++i) {
    ASSERT_TRUE((*rs)->AddNew());
    ASSERT_TRUE((*rs)->Set("Value", std::string(32, 'v')));
    s = (*rs)->Update();
  }
  EXPECT_EQ(s.error, "the disk is full");
  // Errors other than a full file keep SQLite's own text.
  EXPECT_EQ(db->Execute("SELEKT 1").error, "near \"SELEKT\": syntax error");
}

TEST_F(DaoTest, ARecordsetOfAClosedDatabaseFailsQuietly) {
  auto db = NewDb();
  auto rs = db->OpenRecordset("AXIS:X1");
  // The recordset outlives Close. Its calls then fail, and RecordCount gives -1 in place of a
  // count.
  db->Close();
  EXPECT_FALSE((*rs)->MoveFirst());
  EXPECT_FALSE((*rs)->AddNew());
  EXPECT_EQ((*rs)->RecordCount(), -1);
  EXPECT_FALSE(db->OpenRecordset("AXIS:X1").ok());
  EXPECT_FALSE(db->Begin());
}

// A snapshot answers every move and seek as the file would, and refuses changes.
TEST_F(DaoTest, ASnapshotAnswersAsTheFileDoesAndRefusesChanges) {
  auto db = NewDb();
  // The SQL inserts bypass the field types, so the id column ends up holding numbers, a real,
  // text, null and a duplicate.
  ASSERT_TRUE(db->CreateTable({"T", {FieldDef::Long("id"), FieldDef::Text("Name", 8)}}));
  // Rows with a gap in their numbers and values of every kind in the number field.
  ASSERT_TRUE(db->Execute("INSERT INTO T (id, Name) VALUES (7, 'a'), (5, 'B'), (NULL, 'n'), (5, 'dup'), "
                          "(2.5, '12'), ('x', 'txt')"));
  // Deleting 'a' leaves a gap before the row added next.
  ASSERT_TRUE(db->Execute("DELETE FROM T WHERE Name='a'"));
  ASSERT_TRUE(db->Execute("INSERT INTO T (id, Name) VALUES (9, 'last')"));
  auto file = db->OpenRecordset("T");
  auto snap = db->OpenRecordset("T");
  ASSERT_TRUE((*snap)->TakeSnapshot());
  ASSERT_TRUE((*snap)->IsSnapshot());
  // Sums up each result: the Status, Eof, Bof, NoMatch, the bookmark (0 when there is no current
  // row, since it is multiplied by HasCurrent) and both fields. The snapshot must give the same
  // string as the live recordset after each op.
  auto state = [](Recordset& r, const Status& s) {
    return std::to_string(s.ok()) + (r.Eof() ? " eof" : "") + (r.Bof() ? " bof" : "") +
           (r.NoMatch() ? " nomatch" : "") + " " + std::to_string(r.Bookmark() * r.HasCurrent()) + " " +
           r.Text("id") + "/" + r.Text("Name");
  };
  using Op = std::function<Status(Recordset&)>;
  const std::vector<std::pair<const char*, Op>> ops = {
      {"first", [](Recordset& r) { return r.MoveFirst(); }},
      {"next", [](Recordset& r) { return r.MoveNext(); }},
      {"prev", [](Recordset& r) { return r.MovePrevious(); }},
      {"last", [](Recordset& r) { return r.MoveLast(); }},
      {"seek 5", [](Recordset& r) { return r.Seek("id", 5); }},
      {"seek '5'", [](Recordset& r) { return r.Seek("id", "5"); }},
      {"seek 2.5", [](Recordset& r) { return r.Seek("id", "2.5"); }},
      {"seek 12", [](Recordset& r) { return r.Seek("Name", 12); }},
      {"seek b", [](Recordset& r) { return r.Seek("Name", "b"); }},
      {"seek null", [](Recordset& r) { return r.Seek("id", Value()); }},
      {"seek none", [](Recordset& r) { return r.Seek("id", 1); }},
      {"seek 'x'", [](Recordset& r) { return r.Seek("id", "x"); }},
      {"seek bad", [](Recordset& r) { return r.Seek("nope", 1); }},
  };
  // Each move after every other, walking off both ends.
  const std::vector<int> script = {0, 1, 1, 1, 1, 1, 1, 2, 2, 3, 1, 2, 2, 2, 2, 2, 2, 1, 4, 1, 2, 5, 6,
                                   2, 7, 8, 10, 2, 10, 1, 9, 2, 1, 11, 3, 4, 1, 1, 1, 12, 2, 1, 1};
  for (int k : script) {
    Status a = ops[size_t(k)].second(**file);
    Status b = ops[size_t(k)].second(**snap);
    EXPECT_EQ(state(**snap, b), state(**file, a)) << ops[size_t(k)].first;
  }
  // Six rows are inserted, 'a' is deleted and 'last' is added, which leaves 6.
  EXPECT_EQ((*snap)->RecordCount(), 6);
  ASSERT_TRUE((*snap)->MoveFirst());
  EXPECT_FALSE((*snap)->Edit());
  EXPECT_FALSE((*snap)->AddNew());
  EXPECT_FALSE((*snap)->Delete());
  EXPECT_FALSE((*snap)->Update());
  // Requery reads the file again.
  ASSERT_TRUE(db->Execute("INSERT INTO T (id, Name) VALUES (10, 'new')"));
  // The snapshot does not see the row inserted after it was taken until Requery reads the file
  // again, which brings the count to 7.
  EXPECT_EQ((*snap)->RecordCount(), 6);
  ASSERT_TRUE((*snap)->Requery());
  EXPECT_EQ((*snap)->RecordCount(), 7);
  db->Close();
  // Once the database is closed, the snapshot fails too and reports -1.
  EXPECT_FALSE((*snap)->MoveNext());
  EXPECT_EQ((*snap)->RecordCount(), -1);
}

}  // namespace
}  // namespace talvero::dao
