// The Jet reader on the real engine's sample file and on the test writer's
// files, with the writer's output checked by the mdbtools command-line tools.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/jet/jet_file.h"
#include "platform/jet/tests/jet3_writer.h"
#include "platform/jet/tests/test_files.h"

namespace {

using talvero::jet::File;
using talvero::jet::Kind;
namespace w = talvero::jet::testing;
using w::Shell;

// A fresh directory under /tmp for files the mdbtools must read from disk; the destructor removes
// it with everything in it.
struct TempDir {
  std::string path;
  TempDir() {
    char name[] = "/tmp/talvero-jet-XXXXXX";
    path = ::mkdtemp(name);
  }
  ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::string Put(const std::string& name, const std::string& bytes) const {
    const std::string p = path + "/" + name;
    // The stream is a temporary, so the file is flushed and closed before the path is returned and
    // a tool opens it.
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
};

// Asks the shell whether mdb-export is on the PATH; tests that run the tools skip without it.
bool HaveTools() { return std::system("command -v mdb-export >/dev/null 2>&1") == 0; }

// Splits at each newline; text after the last one is dropped, so output ending in a newline gives
// one entry per line and no empty last entry.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  for (size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) out.push_back(text.substr(at, nl - at));
  return out;
}

// 300 rows with IDs 1 to 300; row 3 is deleted, leaving 299, and row 7's Value is Null. The é in
// every Value and the ä in the name test the Windows-1252 round trip.
w::Table Sample() {
  w::Table t{"Fräse 2", {{"ID", w::Type::Long, 0, true}, {"Name", w::Type::Text, 8}, {"Value", w::Type::Text, 32}}};
  for (int i = 0; i < 300; ++i)
    t.rows.push_back({std::to_string(i + 1), "P" + std::to_string(i), i == 7 ? std::nullopt : w::Cell("Wert é " + std::to_string(-i))});
  t.deleted = {3};
  t.rowsPerPage = 40;  // eight data pages
  return t;
}

TEST(Jet3Writer, TheMdbtoolsReadBackEveryRowWritten) {
  if (!HaveTools()) GTEST_SKIP() << "mdbtools not installed (scripts/deps installs them)";
  TempDir dir;
  // A second table with one Long column and no rows must still be listed and export only its
  // header line.
  const std::string path = dir.Put("s.mdb", w::WriteJet3({Sample(), {"Leer", {{"Line", w::Type::Long}}, {}}}));
  EXPECT_EQ(Shell("mdb-ver '" + path + "'"), "JET3\n");
  EXPECT_EQ(Shell("mdb-tables -1 '" + path + "'"), "Fräse 2\nLeer\n");
  const auto rows = Lines(Shell("mdb-export '" + path + "' 'Fräse 2'"));
  // One header line plus the 299 live rows.
  ASSERT_EQ(rows.size(), 1u + 299u);
  EXPECT_EQ(rows[0], "ID,Name,Value");
  EXPECT_EQ(rows[1], "1,\"P0\",\"Wert é 0\"");
  EXPECT_EQ(rows[4], "5,\"P4\",\"Wert é -4\"") << "row 4 (P3) is deleted";
  EXPECT_EQ(rows[7], "8,\"P7\",") << "a Null";
  EXPECT_EQ(rows[299], "300,\"P299\",\"Wert é -299\"");
  EXPECT_EQ(Lines(Shell("mdb-export '" + path + "' Leer")), std::vector<std::string>{"Line"});
}

// Names are matched case-blind, and columns come back in the asked order, Value before Name.
TEST(JetFile, ReadsTheWritersRowsInTheirOrder) {
  auto f = File::FromBytes(w::WriteJet3({Sample()}));
  ASSERT_TRUE(f) << f.error;
  EXPECT_EQ((*f)->kind(), Kind::Jet3);
  EXPECT_EQ((*f)->TableNames(), std::vector<std::string>{"Fräse 2"});
  EXPECT_EQ((*f)->FindTable("FRäSE 2"), "Fräse 2");
  auto t = (*f)->Read("fräse 2", {"value", "Name"});
  ASSERT_TRUE(t) << t.error;
  ASSERT_EQ(t->rows.size(), 299u);
  EXPECT_EQ(t->rows[0], (std::vector<std::string>{"Wert é 0", "P0"}));
  // Index 3 holds P4 because P3 was deleted; the Null of P7 comes back as an empty text at index
  // 6.
  EXPECT_EQ(t->rows[3], (std::vector<std::string>{"Wert é -4", "P4"}));
  EXPECT_EQ(t->rows[6], (std::vector<std::string>{"", "P7"}));
  EXPECT_EQ((*f)->RowsRead(), 299u);
  // Error texts are compared whole, table and field names included.
  EXPECT_EQ((*f)->Read("Fräse 2", {"Nope"}).error, "the table Fräse 2 has no field Nope");
  EXPECT_EQ((*f)->Read("Other", {"Name"}).error, "the table Other is missing");
}

TEST(JetFile, ReadsTheRealEnginesSampleFile) {
  // TALVERO_NWIND names the sample file; the test skips where it can't be read.
  const std::string path = TALVERO_NWIND;
  if (::access(path.c_str(), R_OK) != 0) GTEST_SKIP() << path << " not found";
  EXPECT_EQ(talvero::jet::RecogniseFile(path), Kind::Jet3);
  auto f = File::Open(path);
  ASSERT_TRUE(f) << f.error;
  EXPECT_EQ((*f)->TableNames(),
            (std::vector<std::string>{"Order Details", "Orders", "Products", "Shippers", "Categories", "Customers",
                                      "Employees", "Suppliers", "Umsätze"}));
  auto ship = (*f)->Read("Shippers", {"ShipperID", "CompanyName", "Phone"});
  ASSERT_TRUE(ship) << ship.error;
  EXPECT_EQ(ship->rows, (std::vector<std::vector<std::string>>{{"1", "Speedy Express", "(503) 555-9831"},
                                                                {"2", "United Package", "(503) 555-3199"},
                                                                {"3", "Federal Shipping", "(503) 555-9931"}}));
  auto cust = (*f)->Read("Customers", {"CustomerID", "CompanyName", "Address", "City"});
  ASSERT_TRUE(cust) << cust.error;
  // mdb-count agrees; mdb-export prints more lines, as some addresses hold line ends.
  EXPECT_EQ(cust->rows.size(), 91u);
  std::vector<std::string> bergs;
  for (const auto& r : cust->rows)
    if (r[0] == "BERGS") bergs = r;
  EXPECT_EQ(bergs, (std::vector<std::string>{"BERGS", "Berglunds snabbköp", "Berguvsvägen  8", "Luleå"}));
  // Reading with no columns still yields one entry per row, so the counts can be checked.
  for (const auto& [table, rows] : std::vector<std::pair<std::string, size_t>>{
           {"Order Details", 2155}, {"Orders", 830}, {"Umsätze", 830}, {"Categories", 8}}) {
    auto t = (*f)->Read(table, {});
    ASSERT_TRUE(t) << table << ": " << t.error;
    EXPECT_EQ(t->rows.size(), rows) << table;
  }
  // The real engine's pages and counts agree with what libmdb reads: no table is told as damaged.
  for (const std::string& table : (*f)->TableNames()) {
    auto t = (*f)->Read(table, {});
    ASSERT_TRUE(t) << table << ": " << t.error;
    EXPECT_TRUE(t->Whole()) << table << ": " << t->rows.size() << " of " << t->counted << " rows; "
                            << (t->damage.empty() ? "" : t->damage[0]);
    EXPECT_EQ(t->rows.size(), t->counted) << table;
  }
}

// Jet 3 text is Windows-1252, whose 0x80 to 0x9F are letters and signs,
// not the control characters of ISO-8859-1.
TEST(JetFile, Jet3TextIsWindows1252) {
  const std::vector<std::string> texts = {"5 € netto", "„Zitat“ und ‚so‘", "“quoted” ‘single’", "a – b — c",
                                          "… † ‰ ™ Š œ Ÿ ž", "ä ß é"};
  w::Table t{"Texte", {{"Text", w::Type::Text, 32}}};
  for (const std::string& text : texts) t.rows.push_back({text});
  auto f = File::FromBytes(w::WriteJet3({t}));
  ASSERT_TRUE(f) << f.error;
  auto read = (*f)->Read("Texte", {"Text"});
  ASSERT_TRUE(read) << read.error;
  ASSERT_EQ(read->rows.size(), texts.size());
  // Each text must come back byte for byte as the UTF-8 that was written.
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(read->rows[i][0], texts[i]);
}

// libmdb hands text over cut at a NUL; a damaged name or value must not
// lose its end that way, and names that differ in case are two tables.
TEST(JetFile, TextsAndTableNamesAreReadWhole) {
  using namespace std::string_literals;
  // An embedded NUL, line ends, a control byte, a lone NUL, a trailing space and the empty text,
  // each in an 8-character field.
  const std::vector<std::string> texts = {"Fr\0se 2"s, "a\rb\nc", "\x02", "\0"s, "Maß ", ""};
  // The name holds a NUL too, so a name cut there would read as AXIS:Fr, which must not be found.
  w::Table cut{"AXIS:Fr\0se 2"s, {{"ID", w::Type::Long, 0, true}, {"Name", w::Type::Text, 8}}};
  for (const std::string& text : texts) cut.rows.push_back({std::to_string(cut.rows.size() + 1), text});
  const w::Table lower{"Achse", {{"Text", w::Type::Text, 8}}, {{"klein"}}};
  const w::Table upper{"ACHSE", {{"Text", w::Type::Text, 8}}, {{"GROSS"}}};
  auto f = File::FromBytes(w::WriteJet3({cut, lower, upper}));
  ASSERT_TRUE(f) << f.error;
  EXPECT_EQ((*f)->TableNames(), (std::vector<std::string>{"AXIS:Fr\0se 2"s, "Achse", "ACHSE"}));
  auto read = (*f)->Read("AXIS:Fr\0se 2"s, {"Name"});
  ASSERT_TRUE(read) << read.error;
  ASSERT_EQ(read->rows.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(read->rows[i][0], texts[i]) << i;
  EXPECT_EQ((*f)->Read("Achse", {"Text"})->rows[0][0], "klein");
  EXPECT_EQ((*f)->Read("ACHSE", {"Text"})->rows[0][0], "GROSS");
  // A case-blind lookup takes the first match in catalogue order, so achse gets the table written
  // first.
  EXPECT_EQ((*f)->Read("achse", {"Text"})->rows[0][0], "klein");
  EXPECT_EQ((*f)->Read("AXIS:Fr", {"Name"}).error, "the table AXIS:Fr is missing");
  EXPECT_EQ((*f)->Read("AXIS:\x02", {"Name"}).error, "the table AXIS:\\x02 is missing");
}

// What shows that libmdb read less than a table holds: its rows against the
// definition's count, a page map entry that is no data page of the table
// (libmdb skips it, and says so on standard error only).
TEST(JetFile, AShortReadIsToldWithItsSigns) {
  // Data pages follow table order: the catalogue's, A's two of five rows, then B's, so B's page is
  // A's first plus 2.
  w::Table a{"A", {{"N", w::Type::Long}}}, b{"B", {{"N", w::Type::Long}}};
  for (int i = 0; i < 10; ++i) a.rows.push_back({std::to_string(i)});
  for (int i = 0; i < 5; ++i) b.rows.push_back({std::to_string(100 + i)});
  a.rowsPerPage = 5;
  const std::vector<w::Table> tables{a, b};
  const std::string good = w::WriteJet3(tables);
  const w::Placement pa = w::Place(good, tables, "A");
  ASSERT_EQ(pa.dataPages.size(), 2u);
  const uint32_t pageOfB = w::Place(good, tables, "B").dataPages.at(0);
  ASSERT_EQ(pageOfB, pa.dataPages[0] + 2);
  std::string stray = good, cut = good, over = good;
  stray[pa.usageMap + 5] = 0x05;  // A's first page, then B's in place of A's second
  // Byte 8 of a data page is its row count; 2 in place of 5 leaves 7 rows read and no warning.
  cut[pa.dataPages[0] * w::kJet3Page + 8] = 2;
  // Byte 12 of a definition page is the low byte of its live row count, raised from 10 to 12.
  over[pa.definition * w::kJet3Page + 12] = 12;
  const struct {
    const char* what;
    std::string bytes;
    size_t rows;
    uint64_t counted;
    std::vector<std::string> signs;  // the start of each
  } cases[] = {
      {"whole", good, 10, 10, {}},
      {"a map entry on another table's page", stray, 5, 10,
       {"its page map names page " + std::to_string(pageOfB) + ", which is no data page of it",
        "warning: page " + std::to_string(pageOfB) + " from map doesn't match"}},
      {"a data page's row count cut", cut, 7, 10, {}},
      {"a definition counting more rows than the pages hold", over, 10, 12, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto f = File::FromBytes(c.bytes);
    ASSERT_TRUE(f) << f.error;
    auto t = (*f)->Read("A", {"N"});
    ASSERT_TRUE(t) << t.error;
    EXPECT_EQ(t->rows.size(), c.rows);
    EXPECT_EQ(t->counted, c.counted);
    // Whole holds only with no sign and as many rows as counted.
    EXPECT_EQ(t->Whole(), c.rows == c.counted && c.signs.empty());
    ASSERT_EQ(t->damage.size(), c.signs.size()) << (t->damage.empty() ? "" : t->damage[0]);
    // Each sign is checked only as the start of its damage text.
    for (size_t i = 0; i < c.signs.size(); ++i) EXPECT_EQ(t->damage[i].rfind(c.signs[i], 0), 0u) << t->damage[i];
  }
}

TEST(JetFile, RecognisesTheHeaderOnly) {
  // An empty table list still gives a full header page to compare against.
  const std::string jet3 = w::WriteJet3({});
  std::string jet4 = jet3;
  // Only the version byte changes, which Recognise alone must turn into Jet 4.
  jet4[0x14] = 1;
  std::string sqlite = "SQLite format 3";
  sqlite.resize(100, '\0');
  const struct {
    std::string bytes;
    Kind kind;
  } cases[] = {{jet3, Kind::Jet3}, {jet4, Kind::Jet4}, {w::AceFile(), Kind::Ace}, {sqlite, Kind::NotJet},
               {"", Kind::NotJet}, {jet3.substr(0, 0x14), Kind::NotJet}};
  for (const auto& c : cases) EXPECT_EQ(talvero::jet::Recognise(c.bytes), c.kind) << c.bytes.size();
}

TEST(JetFile, BadFilesSayWhy) {
  // Sample's data pages are 5 to 12, so its map rows lie on page 13, the first after them.
  const std::string good = w::WriteJet3({Sample()});
  // The table's usage map moved far past the end: its rows would be lost unsaid.
  std::string pastEnd = good;
  const std::string map("\x00\x05\x00\x00\x00\xff\x00", 7);  // pages 5 to 12
  // Both the used and the free copy of the map lie after page 13's start. Byte 3 is the third byte
  // of the first page number, which becomes 0x100005.
  for (size_t at = 0; (at = pastEnd.find(map, 13 * 2048)) != std::string::npos;) pastEnd[at + 3] = 0x10;
  // Its page map a row of no bytes: the row before ends where it starts.
  std::string noMap = good;
  const size_t mapPage = 13 * 2048;
  // On page 13, rows 0 and 1 are the catalogue's maps and row 2 the table's used map. Rows are
  // packed downward, so a row ends where the row before starts; copying row 1's offset leaves row
  // 2 zero bytes long.
  noMap[mapPage + 10 + 2 * 2] = noMap[mapPage + 10 + 2 * 1];
  noMap[mapPage + 10 + 2 * 2 + 1] = noMap[mapPage + 10 + 2 * 1 + 1];
  std::string noCatalogueMap = good;  // the same for the catalogue's map, row 0 of that page
  // Offset 0x0800 is the page's end, where row 0 ends, so that row holds nothing.
  noCatalogueMap[mapPage + 10] = 0;
  noCatalogueMap[mapPage + 11] = 0x08;
  const struct {
    const char* what;
    std::string bytes;
    std::string reason;
  } cases[] = {
      {"no catalogue map", noCatalogueMap,
       "it is damaged: the list of its tables can't be read, so nothing in it can be converted; the file is left as it "
       "was"},
      {"no page map", noMap, "the table Fräse 2 is damaged (none of its rows can be read)"},
      {"cut mid-page", good.substr(0, good.size() - 100), "it is cut short ("},
      {"cut at a page", good.substr(0, 6 * 2048), "it is damaged"},
      // Whole pages, but too few for the header, the page map and the catalogue.
      {"one page", good.substr(0, 2048),
       "it is cut short (1 page of 2048 bytes; a database of this kind has at least 3)"},
      {"two pages", good.substr(0, 4096),
       "it is cut short (2 pages of 2048 bytes; a database of this kind has at least 3)"},
      {"pages past the end", pastEnd, "the table Fräse 2 is damaged (none of its rows can be read)"},
      {"password", w::WriteJet3({Sample()}, {"geheim", 0}), "it is protected by a database password"},
      {"encrypted", w::WriteJet3({Sample()}, {"", 0x1234567}), "it is encrypted"},
      {"ace", w::AceFile(), "it is a database of the later ACE format (.accdb)"},
      {"no jet", std::string(4096, 'x'), "it is no Jet database"},
      {"catalogue gone", good.substr(0, 2048) + std::string(good.size() - 2048, '\0'), "it is damaged"},
  };
  for (const auto& c : cases) {
    // A file that opens must still give its reason when its table is read, so both steps feed one
    // text searched for the expected part.
    auto f = File::FromBytes(c.bytes);
    std::string reason = f ? "" : f.error;
    if (f) {
      auto t = (*f)->Read("Fräse 2", {"Name"});
      reason = t ? "read " + std::to_string(t->rows.size()) + " rows" : t.error;
    }
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
  }
}

}  // namespace
