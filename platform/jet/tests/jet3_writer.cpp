/*
 * Builds a whole Jet 3 file in memory as a test fixture, and finds where parts of it landed so
 * tests can damage them. WriteJet3 turns each Table into a Def behind a catalogue Def of its own.
 * It packs every Def's rows onto data pages with PackRow and AddRow, then stores two usage-map
 * rows per table on shared pages. Only then does it write each definition page, once its live
 * count and map addresses are known, followed by the global map and the header. Place and
 * CataloguePages find pages again by scanning each page's type byte and owning definition.
 */
#include "platform/jet/tests/jet3_writer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace talvero::jet::testing {

namespace {

// Every page is this size; DataPagesOf and Place find page n at byte n * kPage.
constexpr size_t kPage = 2048;
// Row offsets follow this header, two bytes each; Fits and AddRow count from here.
constexpr size_t kDataHeader = 10;  // type, 1, free space, table page, row count

using Bytes = std::string;

// Little-endian: v = 0x1234 puts 0x34 at at and 0x12 at at + 1; bits above 16 are dropped.
void Put16(Bytes& b, size_t at, uint32_t v) {
  b[at] = char(v & 0xFF);
  b[at + 1] = char((v >> 8) & 0xFF);
}
// The low half goes first, so all four bytes lie least significant first.
void Put32(Bytes& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}
// Appends two zero bytes and then overwrites them, so b grows by exactly 2.
void Add16(Bytes& b, uint32_t v) {
  b.append(2, '\0');
  Put16(b, b.size() - 2, v);
}
void Add32(Bytes& b, uint32_t v) {
  b.append(4, '\0');
  Put32(b, b.size() - 4, v);
}

// RC4: the key schedule permutes s by the key, repeating the key every keyLen bytes, then each
// data byte is XORed with the next keystream byte; running it again with the same key restores the
// data. keyLen must be non-zero.
void Rc4(const unsigned char* key, size_t keyLen, char* data, size_t len) {
  unsigned char s[256];
  for (int i = 0; i < 256; ++i) s[i] = static_cast<unsigned char>(i);
  for (int i = 0, j = 0; i < 256; ++i) {
    j = (j + s[i] + key[size_t(i) % keyLen]) & 0xFF;
    std::swap(s[i], s[j]);
  }
  for (size_t n = 0, i = 0, j = 0; n < len; ++n) {
    i = (i + 1) & 0xFF;
    j = (j + s[i]) & 0xFF;
    std::swap(s[i], s[j]);
    data[n] = char(static_cast<unsigned char>(data[n]) ^ s[(s[i] + s[j]) & 0xFF]);
  }
}

// Type codes written into each column entry of a definition page; Tables yield only kLong and
// kText, while kInt and kOle serve the catalogue.
enum ColType : uint8_t { kInt = 0x03, kLong = 0x04, kText = 0x0A, kOle = 0x0B };

// size is the byte width for fixed columns and the text limit PackRow checks; flags is copied as
// is into the column entry.
struct Col {
  std::string name;
  ColType type;
  int size;
  uint8_t flags;
  // Only the two integer types have a fixed width; text and OLE values go to the variable part of
  // a row.
  bool fixed() const { return type == kInt || type == kLong; }
};

// rows, deleted and rowsPerPage come from the test's Table; nextCounter is only written into the
// definition page.
struct Def {
  std::string name;
  bool system = false;
  std::vector<Col> cols = {};
  std::vector<std::vector<Cell>> rows = {};
  std::vector<size_t> deleted = {};
  size_t rowsPerPage = 0;
  uint32_t nextCounter = 0;
};

// One row as the format lays it out (rows of fewer than 256 bytes only).
Bytes PackRow(const Def& d, const std::vector<Cell>& cells) {
  // Layout built below: a column count byte, the fixed values in column order, the variable
  // values, an offsets trailer, then the null mask. A Null fixed cell still takes its bytes, as 0.
  if (cells.size() != d.cols.size()) throw std::invalid_argument("row of " + d.name + " has the wrong cell count");
  Bytes row(1, char(d.cols.size()));
  for (size_t i = 0; i < d.cols.size(); ++i) {
    const Col& c = d.cols[i];
    if (!c.fixed()) continue;
    // Two's complement is kept: -1 in a Long gives four 0xFF bytes.
    const long v = cells[i] ? std::stol(*cells[i]) : 0;
    for (int k = 0; k < (c.type == kLong ? 4 : 2); ++k) row += char((uint64_t(v) >> (8 * k)) & 0xFF);
  }
  // starts holds where each variable value begins, one entry per variable column, Null ones
  // included, so a Null has length zero.
  std::vector<size_t> starts;
  size_t vars = 0;
  for (size_t i = 0; i < d.cols.size(); ++i) {
    const Col& c = d.cols[i];
    if (c.fixed()) continue;
    ++vars;
    starts.push_back(row.size());
    if (cells[i]) {
      const std::string text = ToCp1252(*cells[i]);
      // The check runs after conversion, so the limit is in Windows-1252 bytes, one per character,
      // with each unmapped character counted as its '?'.
      if (int(text.size()) > c.size) throw std::invalid_argument("text longer than field " + c.name);
      row += text;
    }
  }
  // The trailer runs backwards: the end of data, the starts from last to first, then the variable
  // count. A count byte and two Longs put a 3-byte text at 9, giving 12, 9, 1. Each is a single
  // byte.
  if (vars) {
    const size_t eod = row.size();
    row += char(eod);
    for (size_t k = starts.size(); k > 0; --k) row += char(starts[k - 1]);
    row += char(vars);
  }
  // One bit per column, lowest first, set for a non-Null cell: four columns with only the third
  // Null give 0x0B.
  std::string mask((d.cols.size() + 7) / 8, '\0');
  for (size_t i = 0; i < d.cols.size(); ++i)
    if (cells[i]) mask[i / 8] = char(mask[i / 8] | (1 << (i % 8)));
  row += mask;
  // Checked last, because every offset above was stored in one byte.
  if (row.size() >= 256) throw std::invalid_argument("row of " + d.name + " too long for this writer");
  return row;
}

// Rows packed onto data pages of one table, from the page's end down.
struct PageFill {
  // page is a full kPage buffer; rows counts the offsets written; low falls as each row is copied
  // in below the last.
  Bytes page;
  size_t rows = 0;
  size_t low = kPage;  // where the last row starts
};

// Type byte 0x01 and the owning definition page at byte 4 are the fields DataPagesOf matches; the
// map pages pass 0 as owner.
PageFill NewDataPage(uint32_t tdef) {
  PageFill p{Bytes(kPage, '\0')};
  p.page[0] = 0x01;
  p.page[1] = 0x01;
  Put32(p.page, 4, tdef);
  return p;
}

// A new row needs its bytes plus one more two-byte offset without the offset table reaching low:
// with 3 rows and low 2000, a 40-byte row needs 10 + 8 + 40 = 58.
bool Fits(const PageFill& p, size_t len) { return kDataHeader + 2 * (p.rows + 1) + len <= p.low; }

// Callers check Fits first. A deleted row keeps its bytes and gets 0xC000 added to its offset; the
// free space at byte 2 is the gap between the offset table and the lowest row. The returned row
// index becomes the low byte of a map address in place.
uint16_t AddRow(PageFill& p, const Bytes& row, bool deleted) {
  p.low -= row.size();
  std::memcpy(&p.page[p.low], row.data(), row.size());
  Put16(p.page, kDataHeader + 2 * p.rows, uint32_t(p.low) | (deleted ? 0xC000u : 0u));
  ++p.rows;
  Put16(p.page, 8, uint32_t(p.rows));
  Put16(p.page, 2, uint32_t(p.low - kDataHeader - 2 * p.rows));
  return uint16_t(p.rows - 1);
}

// A type 0 usage map: its first page and one bit per page from there.
Bytes UsageMap(const std::vector<uint32_t>& pages) {
  // pages must be ascending. An empty list gives first page 0 and one zero byte of bits; pages {5,
  // 6, 7} give first page 5 and bits 0x07, 0x00, since one byte more than the span needs is added.
  Bytes m(1, '\0');
  const uint32_t first = pages.empty() ? 0 : pages.front();
  Add32(m, first);
  const uint32_t span = pages.empty() ? 0 : pages.back() - first + 1;
  Bytes bits((span + 7) / 8 + 1, '\0');
  for (uint32_t p : pages) bits[(p - first) / 8] = char(bits[(p - first) / 8] | (1 << ((p - first) % 8)));
  return m + bits;
}

// Place reads usedMap back at byte 35: 8 header bytes, then the length, row count and counter of 4
// bytes each, a type byte, three counts of 2 bytes and two index counts of 4.
Bytes TableDefPage(const Def& d, uint32_t liveRows, uint32_t usedMap, uint32_t freeMap) {
  Bytes b(8, '\0');
  b[0] = 0x02;
  b[1] = 0x01;
  b[2] = 'V';
  b[3] = 'C';
  Add32(b, 0);  // length, set below
  Add32(b, liveRows);
  Add32(b, d.nextCounter);
  b += char(d.system ? 0x53 : 0x4E);
  const size_t vars = size_t(std::count_if(d.cols.begin(), d.cols.end(), [](const Col& c) { return !c.fixed(); }));
  Add16(b, uint32_t(d.cols.size()));
  Add16(b, uint32_t(vars));
  Add16(b, uint32_t(d.cols.size()));
  Add32(b, 0);  // logical indexes
  Add32(b, 0);  // index entries
  Add32(b, usedMap);
  Add32(b, freeMap);
  // Fixed columns get consecutive offsets by width, variable ones consecutive numbers: a Long, an
  // Int and a Long lie at 0, 4 and 6.
  size_t fixedAt = 0, varAt = 0;
  for (size_t i = 0; i < d.cols.size(); ++i) {
    const Col& c = d.cols[i];
    const bool text = c.type == kText;
    b += char(c.type);
    Add16(b, uint32_t(i));
    Add16(b, c.fixed() ? 0 : uint32_t(varAt++));
    Add16(b, uint32_t(i));
    Add16(b, text ? 0x0409 : 0);
    Add16(b, text ? 0x04E4 : 0);
    Add16(b, 0);
    b += char(c.flags);
    Add16(b, c.fixed() ? uint32_t(fixedAt) : 0);
    Add16(b, uint32_t(c.size));
    if (c.fixed()) fixedAt += size_t(c.size);
  }
  for (const Col& c : d.cols) {
    const std::string name = ToCp1252(c.name);
    b += char(name.size());
    b += name;
  }
  // Ends the name list; the length then covers all bytes after the first 8, and the page is padded
  // with zeros.
  Add16(b, 0xFFFF);
  Put32(b, 8, uint32_t(b.size() - 8));
  if (b.size() > kPage) throw std::invalid_argument("definition of " + d.name + " longer than a page");
  b.resize(kPage, '\0');
  return b;
}

// The 126 bytes from 0x18 are RC4-scrambled with a fixed key, so the version byte at 0x14 stays
// readable while the key and the password (cut to 20 bytes) lie inside the scrambled range.
Bytes HeaderPage(const Options& o) {
  Bytes p(kPage, '\0');
  p[1] = 0x01;
  std::memcpy(&p[4], "Standard Jet DB", 15);
  p[0x14] = 0;  // Jet 3
  Put16(p, 0x3A, 0x0409);
  Put16(p, 0x3C, 0x04E4);
  Put32(p, 0x3E, o.key);
  const std::string pw = ToCp1252(o.password).substr(0, 20);
  std::memcpy(&p[0x42], pw.data(), pw.size());
  const unsigned char key[4] = {0xC7, 0xDA, 0x39, 0x6B};
  Rc4(key, 4, &p[0x18], 126);
  return p;
}

}  // namespace

// Decodes UTF-8 by the lead byte, taking the low six bits of each byte after it; a sequence cut at
// the end uses what is there. Code points below 0x80 and from 0xA0 to 0xFF map to the same byte;
// any other is looked up in kHigh, where index k gives byte 0x80 + k, and one not found becomes
// '?'.
std::string ToCp1252(const std::string& s) {
  // The five bytes Windows-1252 leaves undefined stand for the control
  // characters of their number, as a reader decodes them.
  static const uint16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  std::string out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    uint32_t cp = c;
    size_t n = 1;
    if (c >= 0xF0) { cp = c & 0x07; n = 4; }
    else if (c >= 0xE0) { cp = c & 0x0F; n = 3; }
    else if (c >= 0xC0) { cp = c & 0x1F; n = 2; }
    // 'é' as C3 A9: 0xC3 & 0x1F = 0x03, then (0x03 << 6) | 0x29 = 0xE9, written as the single byte
    // 0xE9.
    for (size_t k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += n;
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out += char(cp);
      continue;
    }
    const uint16_t* hit = std::find(kHigh, kHigh + 32, cp);
    out += cp && hit != kHigh + 32 ? char(0x80 + (hit - kHigh)) : '?';
  }
  return out;
}

// Page numbers are fixed before any page exists: 0 the header, 1 the global map, 2 the catalogue's
// definition, 2 + i the i-th table's, then data pages, then map pages.
std::string WriteJet3(const std::vector<Table>& tables, const Options& options) {
  std::vector<Def> defs;
  // The catalogue is itself Def 0, so its rows are packed and mapped like any table's.
  Def catalog{"MSysObjects", true,
              {{"Id", kLong, 4, 0x03}, {"ParentId", kLong, 4, 0x03}, {"Name", kText, 64, 0x02},
               {"Type", kInt, 2, 0x03}, {"Flags", kLong, 4, 0x03}, {"LvProp", kOle, 0, 0x02}}};
  defs.push_back(catalog);
  for (const Table& t : tables) {
    Def d{t.name};
    for (const Column& c : t.columns)
      d.cols.push_back(c.type == Type::Long ? Col{c.name, kLong, 4, uint8_t(c.counter ? 0x07 : 0x03)}
                                            : Col{c.name, kText, c.size, 0x02});
    d.rows = t.rows;
    d.deleted = t.deleted;
    d.rowsPerPage = t.rowsPerPage;
    // Assumes the counter numbered the written rows from 1 up, deleted ones included.
    d.nextCounter = uint32_t(t.rows.size() + 1);
    defs.push_back(std::move(d));
  }
  const uint32_t firstDef = 2;
  auto tdefPage = [&](size_t i) { return firstDef + uint32_t(i); };
  // The catalogue lists itself at page 2, then each table under its definition page as Id, so the
  // first test table gets Id 3, as Place assumes.
  defs[0].rows.push_back({"2", "0", "MSysObjects", "1", std::to_string(int32_t(0x80000002u)), std::nullopt});
  for (size_t i = 1; i < defs.size(); ++i)
    defs[0].rows.push_back({std::to_string(tdefPage(i)), "0", defs[i].name, "1", "0", std::nullopt});

  // The slots for the header, the global map and the definitions stay empty until the end. Data
  // pages are appended after them in table order, so each owned[i] is ascending, as UsageMap
  // needs.
  std::vector<Bytes> pages(firstDef + defs.size());
  std::vector<std::vector<uint32_t>> owned(defs.size());
  std::vector<uint32_t> live(defs.size(), 0);
  for (size_t i = 0; i < defs.size(); ++i) {
    const Def& d = defs[i];
    std::optional<PageFill> fill;
    // Appends the current page and records its number as one of table i's.
    auto flush = [&] {
      if (!fill) return;
      owned[i].push_back(uint32_t(pages.size()));
      pages.push_back(fill->page);
      fill.reset();
    };
    for (size_t r = 0; r < d.rows.size(); ++r) {
      const Bytes row = PackRow(d, d.rows[r]);
      // A page is closed when the row doesn't fit or rowsPerPage is reached: 300 rows at 40 a page
      // give 8 pages, the last with 20.
      if (fill && (!Fits(*fill, row.size()) || (d.rowsPerPage && fill->rows == d.rowsPerPage))) flush();
      if (!fill) fill = NewDataPage(tdefPage(i));
      // Deleted rows are stored but flagged, and only live rows count toward the definition's row
      // count.
      const bool gone = std::find(d.deleted.begin(), d.deleted.end(), r) != d.deleted.end();
      AddRow(*fill, row, gone);
      live[i] += gone ? 0 : 1;
    }
    flush();
  }

  // The usage maps: two rows a table on pages of their own.
  std::vector<std::pair<uint32_t, uint32_t>> maps(defs.size());
  // The map rows of all tables share pages owned by definition 0, appended after every data page.
  std::optional<PageFill> fill;
  auto place = [&](const Bytes& row) -> uint32_t {
    if (fill && !Fits(*fill, row.size())) {
      pages.push_back(fill->page);
      fill.reset();
    }
    if (!fill) fill = NewDataPage(0);
    const uint16_t n = AddRow(*fill, row, false);
    // An address is page number times 256 plus row index: row 2 of page 13 is 0x0D02. pages.size()
    // is the index the current page will get when it is pushed.
    return (uint32_t(pages.size()) << 8) | n;
  };
  for (size_t i = 0; i < defs.size(); ++i) {
    const Bytes m = UsageMap(owned[i]);
    // Each table gets the same map twice, as its used and its free map.
    maps[i] = {place(m), place(m)};
  }
  if (fill) pages.push_back(fill->page);

  // The definitions fill slots 2 onward only now, when row counts and map addresses exist.
  for (size_t i = 0; i < defs.size(); ++i) pages[tdefPage(i)] = TableDefPage(defs[i], live[i], maps[i].first, maps[i].second);
  // The global map marks every page of the file, page 0 included, as the sole row of page 1.
  std::vector<uint32_t> all(pages.size());
  for (uint32_t p = 0; p < all.size(); ++p) all[p] = p;
  PageFill global = NewDataPage(0);
  AddRow(global, UsageMap(all), false);
  pages[1] = global.page;
  pages[0] = HeaderPage(options);

  std::string out;
  for (uint32_t p = 0; p < pages.size(); ++p) {
    Bytes page = pages[p];
    // With a key, every page but the header is RC4-encrypted with the key XORed with its page
    // number, low byte first; key 0 leaves all pages plain.
    if (options.key && p != 0) {
      const uint32_t k = options.key ^ p;
      const unsigned char key[4] = {uint8_t(k), uint8_t(k >> 8), uint8_t(k >> 16), uint8_t(k >> 24)};
      Rc4(key, 4, page.data(), page.size());
    }
    out += page;
  }
  return out;
}

// Scans each whole page for type 0x01 with the wanted owner at byte 4; map pages own 0, so they
// never match a table. The result is ascending.
static std::vector<uint32_t> DataPagesOf(const std::string& file, uint32_t definition) {
  const auto* b = reinterpret_cast<const unsigned char*>(file.data());
  std::vector<uint32_t> pages;
  for (uint32_t pg = 0; pg < file.size() / kPage; ++pg) {
    const size_t at = pg * kPage;
    if (b[at] == 0x01 && uint32_t(b[at + 4] | (b[at + 5] << 8) | (b[at + 6] << 16) | (b[at + 7] << 24)) == definition)
      pages.push_back(pg);
  }
  return pages;
}

std::vector<uint32_t> CataloguePages(const std::string& file) { return DataPagesOf(file, 2); }

Placement Place(const std::string& file, const std::vector<Table>& tables, const std::string& name) {
  const auto at = std::find_if(tables.begin(), tables.end(), [&](const Table& t) { return t.name == name; });
  if (at == tables.end()) throw std::invalid_argument("no table " + name);
  Placement p;
  p.definition = 3 + uint32_t(at - tables.begin());  // after the header, the global map and the catalogue's
  const auto* b = reinterpret_cast<const unsigned char*>(file.data());
  const auto le16 = [&](size_t i) { return uint32_t(b[i] | (b[i + 1] << 8)); };
  const auto le32 = [&](size_t i) { return le16(i) | (le16(i + 2) << 16); };
  p.dataPages = DataPagesOf(file, p.definition);
  // The used-map address from byte 35 splits into page (the high bits) and row (the low byte). The
  // row's stored offset, with & 0x1FFF dropping AddRow's flag bits, becomes a file offset.
  const uint32_t map = le32(p.definition * kPage + 35);
  const size_t mapPage = (map >> 8) * kPage;
  p.usageMap = mapPage + (le16(mapPage + kDataHeader + 2 * (map & 0xFF)) & 0x1FFF);
  return p;
}

// Only the magic string and the version byte at 0x14 are set; the rest of the three 4096-byte
// pages is zeros.
std::string AceFile() {
  std::string p(3 * 4096, '\0');
  p[1] = 0x01;
  std::memcpy(&p[4], "Standard ACE DB", 15);
  p[0x14] = 0x02;
  return p;
}

}  // namespace talvero::jet::testing
