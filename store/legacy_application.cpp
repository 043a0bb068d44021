#include "store/legacy_application.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <tuple>

#include "platform/dao/database.h"
#include "platform/dao/recordset.h"
#include "platform/files/file_reason.h"
#include "platform/files/replacing_file.h"
#include "platform/files/whole_file.h"
#include "platform/jet/jet_file.h"
#include "platform/dao/value.h"
#include "runtime/shown_text.h"
#include "runtime/text.h"
#include "store/application_tables.h"

namespace talvero::store {

using dao::Result;
using dao::Status;

namespace {

using rt::Shown;

bool SameName(std::string_view a, std::string_view b) { return rt::SameText(rt::Trim(a), rt::Trim(b)); }

// "1 row", "2 rows".
std::string Count(uint64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string Listed(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size() && i < 8; ++i) out += (i ? ", " : "") + names[i];
  if (names.size() > 8) out += ", …";
  return out;
}

// A table's name in a sentence: one that is empty or blank would show as nothing.
std::string TableName(const std::string& table, const char* before = "") {
  if (table.find_first_not_of(' ') != std::string::npos) return Shown(table);
  const std::string name = table.empty() ? "empty" : Count(table.size(), "blank", "blanks");
  return before + ("whose name is " + name);
}

// "a, b and c".
std::string Joined(const std::vector<std::string>& parts) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  return out;
}

// A text of the file named in a sentence: its first few characters, shown.
std::string Cut(std::string_view text) {
  constexpr size_t kShown = 12;
  if (dao::CharCount(text) <= kShown) return Shown(text);
  size_t bytes = 0;
  for (size_t chars = 0; bytes < text.size() && chars < kShown; ++chars) {
    ++bytes;
    while (bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) ++bytes;
  }
  return Shown(text.substr(0, bytes)) + "…";
}

// "value 825", or "no value" for an empty one.
std::string Described(const char* field, std::string_view text) {
  return text.empty() ? std::string("no ") + field : std::string(field) + " " + Cut(text);
}

// A key that reads empty: blanks and control characters (a NUL) only.
bool Nameless(std::string_view key) { return rt::OnlyBlanksAndControls(key); }

// One sentence for the rows of one table whose key reads empty: "A parameter
// of the axis X without a name is not converted (value 825)."
void SayNameless(std::vector<std::string>& skipped, const char* one, const char* many, const std::string& of,
                 const char* key, const std::vector<std::string>& described) {
  if (described.empty()) return;
  const bool single = described.size() == 1;
  std::string line = single ? std::string("A ") + one : std::to_string(described.size()) + " " + many;
  line += " of " + of + " without a " + key + (single ? " is" : " are") + " not converted";
  if (!described.front().empty()) line += " (" + Listed(described) + ")";
  skipped.push_back(line + ".");
}

int FieldSize(const dao::TableDef& def, const char* field) { return def.Find(field)->size; }

// "is too long (40 characters, at most 32)", or "" when text fits the field.
std::string TooLong(std::string_view text, int size) {
  const size_t n = dao::CharCount(text);
  if (n <= size_t(size)) return "";
  return "is too long (" + std::to_string(n) + " characters, at most " + std::to_string(size) + ")";
}

// "3 of 6 rows read", or for a read past the count "13 rows read, 1 more than it holds".
std::string RowsRead(const jet::Table& t) {
  if (t.rows.size() > t.counted)
    return Count(t.rows.size(), "row", "rows") + " read, " + std::to_string(t.rows.size() - t.counted) +
           " more than it holds";
  return std::to_string(t.rows.size()) + " of " + Count(t.counted, "row", "rows") + " read";
}

// A table libmdb read short: "is damaged (0 of 3 rows read)" when every row
// is lost, and the table is left out; else "" and the rows read go on.
std::string Lost(const jet::Table& t) {
  if (t.Whole() || !t.rows.empty() || t.counted == 0) return "";
  return "is damaged (" + RowsRead(t) + ")";
}

// A damaged table in the sentence that names them: the rows it gave to the
// conversion of the rows it counts, and the rows read beyond that count.
std::string DamagedEntry(const std::string& table, const jet::Table& t, uint64_t converted) {
  std::string entry =
      Shown(table) + " (" + std::to_string(converted) + " of " + Count(t.counted, "row", "rows") + " converted";
  if (t.rows.size() > t.counted) entry += "; " + RowsRead(t);
  return entry + ")";
}

// A table libmdb read with damage may give rows that are none of its own,
// cracked from a damaged page. There a row whose key no such table holds or
// that was read before, and every row past the rows the table counts, is
// left out and named. A program's lines are checked so in a table whose
// count is whole too: a damaged page can change a line's number and leave
// the count as it was.
class OwnRows {
 public:
  // key and value name a row's two fields in a sentence ("number", "text").
  OwnRows(const std::string& table, const jet::Table& t, const char* key, const char* value, bool always = false)
      : table_(table), key_(key), value_(value), damaged_(!t.Whole()), checked_(always || damaged_), holds_(t.counted) {}
  // Whether the row goes on; impossible says why no such table holds its key.
  bool Take(const std::string& key, const std::string& value, const char* impossible, const std::string& described) {
    if (!checked_) return true;
    std::string why = impossible ? impossible : "", shown = described;
    const auto before = std::find_if(keys_.begin(), keys_.end(), [&](const auto& k) { return k.first == key; });
    if (why.empty() && before != keys_.end() && before->second == value) why = "read twice";
    if (why.empty() && before != keys_.end()) {
      why = "its " + std::string(key_) + " was read before, with another " + value_;
      shown += " with " + Described(value_, value);
    }
    if (why.empty() && damaged_ && keys_.size() == holds_) why = "beyond the " + Count(holds_, "row", "rows") + " it holds";
    if (why.empty()) {
      keys_.emplace_back(key, value);
      return true;
    }
    auto group = std::find_if(doubtful_.begin(), doubtful_.end(), [&](const auto& g) { return g.first == why; });
    if (group == doubtful_.end()) group = doubtful_.insert(doubtful_.end(), {why, {}});
    group->second.push_back(shown);
    ++left_;
    return false;
  }
  // Whether a row was left out: the table is damaged, whatever its count says.
  bool LeftOut() const { return left_ != 0; }
  // One sentence for the rows left out, grouped by why.
  void Say(std::vector<std::string>& skipped) const {
    if (!left_) return;
    std::string groups;
    for (const auto& [why, rows] : doubtful_) groups += (groups.empty() ? "" : "; ") + Listed(rows) + " (" + why + ")";
    const bool one = left_ == 1;
    skipped.push_back("The damaged table " + Shown(table_) + " holds " + Count(holds_, "row", "rows") + "; " +
                      Count(left_, "row", "rows") + " read from it" + (one ? " is" : " are") + " not converted, as " +
                      (one ? "it can't be one of its own: " : "they can't be its own: ") + groups + ".");
  }

 private:
  std::string table_;
  const char* key_;
  const char* value_;
  bool damaged_, checked_;
  uint64_t holds_;
  std::vector<std::pair<std::string, std::string>> keys_;  // key, value
  std::vector<std::pair<std::string, std::vector<std::string>>> doubtful_;  // why, and the rows it holds for
  size_t left_ = 0;
};

// A program holds its steps 0 to 255 and its settings on lines -4 to -2.
bool ProgramLine(int32_t line) { return (line >= 0 && line <= 255) || (line >= -4 && line <= -2); }

// Why an axis or a program is not converted ("" when it is), and whether
// that sentence names its table already.
struct FillEnd {
  std::string why;
  bool namesTable = false;
};

// What a list table (Axis or Programs) made of the tables its rows name, in
// the file's spelling: converted, named in the sentence that left its row
// out, or left out with its row without being named.
struct ListOutcome {
  std::vector<std::string> converted, said, leftOut;
};

// "It holds two axes named X; ...", or, where the two are spelled otherwise,
// both names as spelled and how they differ.
std::string Twins(const char* kind, const std::string& first, const std::string& second) {
  const std::string end = "; the second is not converted.";
  if (first == second) return "It holds two " + std::string(kind) + " named " + Shown(first) + end;
  const bool inCase = rt::Trim(first) != rt::Trim(second), inBlanks = !rt::SameText(first, second);
  const char* how = inCase && inBlanks ? "in case and in blanks at their ends" : inCase ? "in case" : "in blanks at their ends";
  return "It holds the " + std::string(kind) + " " + Shown(first) + " and " + Shown(second) +
         ", whose names differ only " + how + end;
}

// Walks a list table: each row's name, once, with its own table, up to max
// entries. What is left out is said in `skipped`. second names the list's
// field after Name where a row without a name is told by it.
template <class Entry, class Fill>
ListOutcome ReadList(jet::File& f, const char* listName, const jet::Table& list, size_t max, const char* kind,
                     const char* one, const char* second, std::string (*tableOf)(std::string_view),
                     std::vector<Entry>& out, std::vector<std::string>& skipped, Fill fill) {
  ListOutcome done;
  std::vector<std::string> seen, beyond, nameless;
  const int nameSize = FieldSize(std::string_view(listName) == "Axis" ? AxisListDef() : ProgramListDef(), "Name");
  OwnRows own(listName, list, "name", second ? second : "row");
  for (const auto& row : list.rows) {
    const std::string& name = row[0];
    if (Nameless(name)) {
      nameless.push_back(second ? Described(second, row[1]) : "");
      continue;
    }
    const std::string table = tableOf(name);
    const std::string held = f.FindTable(table);
    const auto leaveOut = [&] {
      if (!held.empty()) done.leftOut.push_back(held);
    };
    const auto twin = std::find_if(seen.begin(), seen.end(), [&](const std::string& s) { return SameName(s, name); });
    if (twin != seen.end()) {
      skipped.push_back(Twins(kind, *twin, name));
      leaveOut();
      continue;
    }
    seen.push_back(name);
    if (!own.Take(name, second ? row[1] : "", nullptr, Shown(name))) {
      leaveOut();
      continue;
    }
    if (out.size() == max) {
      beyond.push_back(Shown(name));
      leaveOut();
      continue;
    }
    const std::string said = "The " + std::string(one) + " " + Shown(name) + " is not converted: ";
    if (std::string why = TooLong(name, nameSize); !why.empty()) {
      skipped.push_back("The " + std::string(one) + " " + Cut(name) + " is not converted: its name " + why + ".");
      leaveOut();
      continue;
    }
    if (Status s = dao::CheckName(table); !s) {
      skipped.push_back(said + (rt::HasControlCharacter(name)
                                    ? "its name holds a control character, which no name of ours can hold."
                                    : "its name can't be stored (" + s.error + ")."));
      leaveOut();
      continue;
    }
    if (held.empty()) {
      skipped.push_back(said + "its table " + Shown(table) + " is missing.");
      continue;
    }
    Entry e;
    // Fill names the table itself when it fails for the table's sake.
    if (FillEnd end = fill(row, table, e); !end.why.empty()) {
      skipped.push_back(said + end.why + ".");
      (end.namesTable ? done.said : done.leftOut).push_back(held);
      continue;
    }
    done.converted.push_back(held);
    out.push_back(std::move(e));
  }
  SayNameless(skipped, "row", "rows", "the table " + std::string(listName), "name", nameless);
  if (!beyond.empty())
    skipped.push_back("Beyond the " + std::to_string(max) + " " + kind +
                      " an application holds, these are not converted: " + Listed(beyond) + ".");
  own.Say(skipped);
  return done;
}

// A table's rows as a sentence gives them: "259 rows", "3 of 6 rows read".
std::string RowsOf(jet::File& f, const std::string& table) {
  auto t = f.Read(table, {});
  if (!t) return "its rows can't be read";
  if (!t->Whole()) return RowsRead(*t);
  return Count(t->rows.size(), "row", "rows");
}

// Every table of the file that no axis or program took, with its rows and
// why, so that the user knows what to look for in the kept original. Tables
// with the same reason share one sentence.
void NameTablesLeftOut(jet::File& f, const jet::Table& axisList, const ListOutcome& axes,
                       const jet::Table& pgmList, const ListOutcome& pgms, std::vector<std::string>& skipped) {
  struct Reason {
    std::string one, many;  // the sentence's end for one table and for several
    std::vector<std::string> tables;
  };
  std::vector<Reason> reasons;
  const auto add = [&](const std::string& one, const std::string& many, const std::string& table) {
    auto r = std::find_if(reasons.begin(), reasons.end(), [&](const Reason& x) { return x.one == one; });
    if (r == reasons.end()) r = reasons.insert(reasons.end(), Reason{one, many, {}});
    r->tables.push_back(TableName(table) + " (" + RowsOf(f, table) + ")");
  };
  const auto has = [](const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  };
  const std::string axisName = f.FindTable("Axis"), pgmName = f.FindTable("Programs");
  for (const std::string& table : f.TableNames()) {
    if (table == axisName || table == pgmName) continue;
    const bool axis = rt::SameText(table.substr(0, 5), "AXIS:"), pgm = rt::SameText(table.substr(0, 4), "PGM:");
    const ListOutcome& took = axis ? axes : pgms;
    if ((axis || pgm) && (has(took.converted, table) || has(took.said, table))) continue;
    const std::string list = axis ? "Axis" : "Programs", entry = axis ? "axis" : "program";
    const std::string entries = axis ? "axes" : "programs";
    if (!axis && !pgm) add("it belongs to no axis or program", "they belong to no axis or program", table);
    else if (has(took.leftOut, table))
      add("its " + entry + " is left out, as said above", "their " + entries + " are left out, as said above", table);
    else if (!(axis ? axisList : pgmList).Whole())
      add("its row in " + list + " is lost", "their rows in " + list + " are lost", table);
    else
      add("no row of " + list + " names it", "no row of " + list + " names them", table);
  }
  for (const Reason& r : reasons) {
    std::string names;
    for (const std::string& t : r.tables) names += (names.empty() ? "" : ", ") + t;
    skipped.push_back(r.tables.size() == 1 ? "The table " + names + " is not converted: " + r.one + "."
                                           : "The tables " + names + " are not converted: " + r.many + ".");
  }
}

// Why a file that lacks a list table is refused: damage where its catalogue
// says so or the application's other tables are there, with what is there;
// else no application at all.
std::string WithoutLists(const jet::File& f, const std::vector<std::string>& missing) {
  std::vector<std::string> lists, axes, pgms, others;
  for (const std::string& table : f.TableNames()) {
    if (rt::SameText(table, "Axis") || rt::SameText(table, "Programs")) lists.push_back("the table " + Shown(table));
    else if (rt::SameText(table.substr(0, 5), "AXIS:")) axes.push_back(Shown(table));
    else if (rt::SameText(table.substr(0, 4), "PGM:")) pgms.push_back(Shown(table));
    else others.push_back(TableName(table, "one "));
  }
  const bool damaged = !f.CatalogueDamage().empty();
  if (!damaged && lists.empty() && axes.empty() && pgms.empty())
    return "it is a database but no application (it has no table " + missing.front() + ")";
  std::vector<std::string> found = lists;
  for (const auto& [names, one, many] : {std::tuple{&axes, "axis table", "axis tables"},
                                         {&pgms, "program table", "program tables"},
                                         {&others, "other table", "other tables"}})
    if (!names->empty()) found.push_back(Count(names->size(), one, many) + " (" + Listed(*names) + ")");
  std::string why = "it is damaged: its list of tables ";
  if (damaged) why += "is damaged and ";
  why += (missing.size() == 1 ? "lacks the table " : "lacks the tables ") + Joined(missing);
  if (!found.empty()) why += ", but it lists " + Joined(found);
  return why + "; nothing is converted and the file is left as it was";
}

}  // namespace

namespace {

// The child's answer on the pipe: length-prefixed fields, read back with
// every length checked.
void Field(std::string& out, std::string_view s) {
  out += std::to_string(s.size());
  out += ':';
  out += s;
}

struct Fields {
  std::string_view in;
  bool ok = true;
  std::string Next() {
    const size_t colon = in.find(':');
    size_t n = 0;
    const auto [end, ec] = std::from_chars(in.data(), in.data() + (colon == std::string_view::npos ? 0 : colon), n);
    if (!ok || colon == std::string_view::npos || ec != std::errc() || end != in.data() + colon ||
        n > in.size() - colon - 1) {
      ok = false;
      return {};
    }
    std::string s(in.substr(colon + 1, n));
    in.remove_prefix(colon + 1 + n);
    return s;
  }
  uint64_t Number() {
    const std::string s = Next();
    uint64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    ok = ok && ec == std::errc() && end == s.data() + s.size() && !s.empty();
    return v;
  }
};

std::string Encode(const Result<LegacyApplication>& r) {
  std::string out;
  if (!r) {
    Field(out, "F");
    Field(out, r.error);
    return out;
  }
  Field(out, "A");
  Field(out, std::to_string(r->rowsRead));
  Field(out, std::to_string(r->axes.size()));
  for (const LegacyAxis& a : r->axes) {
    Field(out, a.name);
    Field(out, a.family);
    Field(out, std::to_string(a.params.size()));
    for (const auto& [n, v] : a.params) {
      Field(out, n);
      Field(out, v);
    }
  }
  Field(out, std::to_string(r->programs.size()));
  for (const LegacyProgram& p : r->programs) {
    Field(out, p.name);
    Field(out, std::to_string(p.lines.size()));
    for (const auto& [line, text] : p.lines) {
      Field(out, std::to_string(int64_t(line) + (int64_t(1) << 31)));
      Field(out, text);
    }
  }
  Field(out, std::to_string(r->skipped.size()));
  for (const std::string& line : r->skipped) Field(out, line);
  Field(out, r->damaged);
  return out;
}

std::optional<Result<LegacyApplication>> Decode(std::string_view bytes) {
  Fields f{bytes};
  const std::string kind = f.Next();
  if (kind == "F") {
    std::string why = f.Next();
    if (!f.ok || !f.in.empty()) return std::nullopt;
    return Result<LegacyApplication>::Fail(why);
  }
  if (kind != "A") return std::nullopt;
  LegacyApplication app;
  app.rowsRead = f.Number();
  const auto count = [&] { return f.ok ? f.Number() : 0; };
  for (uint64_t i = 0, n = count(); f.ok && i < n; ++i) {
    LegacyAxis a;
    a.name = f.Next();
    a.family = f.Next();
    for (uint64_t k = 0, m = count(); f.ok && k < m; ++k) {
      std::string name = f.Next();
      a.params.emplace_back(std::move(name), f.Next());
    }
    app.axes.push_back(std::move(a));
  }
  for (uint64_t i = 0, n = count(); f.ok && i < n; ++i) {
    LegacyProgram p;
    p.name = f.Next();
    for (uint64_t k = 0, m = count(); f.ok && k < m; ++k) {
      const int64_t line = int64_t(f.Number()) - (int64_t(1) << 31);
      p.lines.emplace_back(int32_t(line), f.Next());
    }
    app.programs.push_back(std::move(p));
  }
  for (uint64_t i = 0, n = count(); f.ok && i < n; ++i) app.skipped.push_back(f.Next());
  app.damaged = f.Next();
  if (!f.ok || !f.in.empty()) return std::nullopt;
  return Result<LegacyApplication>::Ok(std::move(app));
}

constexpr int kDefaultReadLimit = 10000;
constexpr uint64_t kMaxOriginalBytes = uint64_t(1) << 30;  // the format's own limit
constexpr int kMaxKeptNumber = 999;

std::string FileName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int readLimitMs = kDefaultReadLimit;
void (*readFault)() = nullptr;

}  // namespace

void SetLegacyReadFault(void (*fault)(), int limitMs) {
  readFault = fault;
  readLimitMs = limitMs > 0 ? limitMs : kDefaultReadLimit;
}

Result<LegacyOriginal> LegacyOriginal::Open(const std::string& path) {
  using R = Result<LegacyOriginal>;
  // The kind first, by name: a device is never opened, a fifo never waited on.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return R::Fail(FileErrorText(errno));
  if (std::string kind = NotAFileText(st.st_mode); !kind.empty()) return R::Fail(kind);
  LegacyOriginal o;
  o.path_ = path;
  o.fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (o.fd_ < 0) return R::Fail(FileErrorText(errno));
  FileRead read = ReadWholeFile(o.fd_, 1, kMaxOriginalBytes);
  if (read.end == FileRead::End::Unreadable) return R::Fail(read.reason);
  if (read.end == FileRead::End::OutOfBounds)
    return R::Fail(read.size ? "it is too large for a database of this kind (" + std::to_string(read.size) + " bytes)"
                             : "it is empty");
  o.bytes_ = std::move(read.bytes);
  o.identity_ = read.identity;
  return R::Ok(std::move(o));
}

LegacyOriginal::LegacyOriginal(LegacyOriginal&& o) noexcept
    : path_(std::move(o.path_)), bytes_(std::move(o.bytes_)), identity_(o.identity_), fd_(std::exchange(o.fd_, -1)) {}

LegacyOriginal& LegacyOriginal::operator=(LegacyOriginal&& o) noexcept {
  if (this != &o) {
    if (fd_ >= 0) ::close(fd_);
    path_ = std::move(o.path_);
    bytes_ = std::move(o.bytes_);
    identity_ = o.identity_;
    fd_ = std::exchange(o.fd_, -1);
  }
  return *this;
}

LegacyOriginal::~LegacyOriginal() {
  if (fd_ >= 0) ::close(fd_);
}

Result<LegacyApplication> ReadLegacyApplication(const std::string& path) {
  auto original = LegacyOriginal::Open(path);
  if (!original) return Result<LegacyApplication>::Fail(original.error);
  return ReadLegacyApplication(*original);
}

// libmdb trusts the pages it is given: a damaged file can make it read
// through a null pointer. So the file is read in a child process, and a
// child that dies or does not finish in time means a damaged file.
Result<LegacyApplication> ReadLegacyApplication(const LegacyOriginal& original) {
  using R = Result<LegacyApplication>;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return R::Fail("can't start reading it: " + FileErrorText(errno));
  const pid_t pid = ::fork();
  if (pid < 0) {
    const int err = errno;
    ::close(fds[0]);
    ::close(fds[1]);
    return R::Fail("can't start reading it: " + FileErrorText(err));
  }
  if (pid == 0) {
    ::close(fds[0]);
    if (readFault) readFault();
    auto f = jet::File::FromBytes(original.Bytes());
    const std::string out = Encode(f ? ReadLegacyApplication(**f) : R::Fail(f.error));
    for (size_t at = 0; at < out.size();) {
      const ssize_t n = ::write(fds[1], out.data() + at, out.size() - at);
      if (n <= 0 && errno != EINTR) ::_exit(3);
      if (n > 0) at += size_t(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string got;
  bool late = false;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    if (spent.count() >= readLimitMs) {
      late = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    const int r = ::poll(&p, 1, int(readLimitMs - spent.count()));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) continue;
    char buf[65536];
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got.append(buf, size_t(n));
  }
  ::close(fds[0]);
  if (late) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (late) return R::Fail("it is damaged (reading it did not end within " + std::to_string(readLimitMs / 1000) + " s)");
  if (WIFSIGNALED(status))
    return R::Fail("it is damaged (reading it failed with signal " + std::to_string(WTERMSIG(status)) + ")");
  auto decoded = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Decode(got) : std::nullopt;
  if (!decoded) return R::Fail("it is damaged (reading it failed)");
  return std::move(*decoded);
}

Result<LegacyApplication> ReadLegacyApplication(jet::File& f) {
  using R = Result<LegacyApplication>;
  std::vector<std::string> missing;
  for (const char* list : {"Axis", "Programs"})
    if (f.FindTable(list).empty()) missing.push_back(list);
  if (!missing.empty()) return R::Fail(WithoutLists(f, missing));
  auto axes = f.Read("Axis", {"Name", "AxisType"});
  if (!axes) return R::Fail(axes.error);
  auto programs = f.Read("Programs", {"Name"});
  if (!programs) return R::Fail(programs.error);

  LegacyApplication app;
  for (const auto& [name, list] : {std::pair<const char*, jet::Table*>{"Axis", &*axes}, {"Programs", &*programs}})
    if (std::string why = Lost(*list); !why.empty())
      app.skipped.push_back("The table " + std::string(name) + " is left out: it " + why + ".");
  std::vector<std::string> damaged;  // the axis and program tables read short
  const int familySize = FieldSize(AxisListDef(), "AxisType");
  const dao::TableDef axisDef = AxisTableDef("");
  const int paramSize = FieldSize(axisDef, "Name"), valueSize = FieldSize(axisDef, "Value");
  const int textSize = FieldSize(PgmTableDef(""), "Text");
  const ListOutcome axesDone = ReadList(
      f, "Axis", *axes, 16, "axes", "axis", "family", AxisTable, app.axes, app.skipped,
      [&](const std::vector<std::string>& row, const std::string& table, LegacyAxis& a) -> FillEnd {
        if (std::string why = TooLong(row[1], familySize); !why.empty())
          return {"its family " + Cut(row[1]) + " " + why};
        if (rt::HasControlCharacter(row[1])) return {"its family holds a control character: " + Shown(row[1])};
        auto t = f.Read(table, {"Name", "Value"});
        if (!t) return {t.error, true};
        if (std::string why = Lost(*t); !why.empty()) return {"its table " + Shown(table) + " " + why, true};
        a.name = row[0];
        a.family = row[1];
        const std::string axis = "the axis " + Shown(a.name);
        std::vector<std::string> nameless;
        OwnRows own(table, *t, "name", "value");
        for (auto& r : t->rows) {
          if (Nameless(r[0])) {
            nameless.push_back(Described("value", r[1]));
            continue;
          }
          std::string why;
          if (rt::HasControlCharacter(r[0])) why = "its name holds a control character";
          else if (why = TooLong(r[0], paramSize); !why.empty()) why = "its name " + why;
          else if (why = TooLong(r[1], valueSize); !why.empty()) why = "its value " + why + ": " + Cut(r[1]);
          else if (rt::HasControlCharacter(r[1])) why = "its value holds a control character: " + Shown(r[1]);
          if (!why.empty()) {
            app.skipped.push_back("The parameter " + Cut(r[0]) + " of " + axis + " is not converted: " + why +
                                  (rt::HasControlCharacter(r[0]) ? " (" + Described("value", r[1]) + ")." : "."));
            continue;
          }
          if (!own.Take(r[0], r[1], nullptr, Cut(r[0]))) continue;
          a.params.emplace_back(std::move(r[0]), std::move(r[1]));
        }
        SayNameless(app.skipped, "parameter", "parameters", axis, "name", nameless);
        own.Say(app.skipped);
        if (!t->Whole()) damaged.push_back(DamagedEntry(table, *t, a.params.size()));
        return {};
      });
  const ListOutcome pgmsDone = ReadList(
      f, "Programs", *programs, 64, "programs", "program", nullptr, PgmTable, app.programs, app.skipped,
      [&](const std::vector<std::string>& row, const std::string& table, LegacyProgram& p) -> FillEnd {
        auto t = f.Read(table, {"Line", "Text"});
        if (!t) return {t.error, true};
        if (std::string why = Lost(*t); !why.empty()) return {"its table " + Shown(table) + " " + why, true};
        p.name = row[0];
        const std::string program = "the program " + Shown(p.name);
        std::vector<std::string> unnumbered;
        OwnRows own(table, *t, "number", "text", true);
        for (auto& r : t->rows) {
          int32_t line = 0;
          const auto [end, ec] = std::from_chars(r[0].data(), r[0].data() + r[0].size(), line);
          if (ec != std::errc() || end != r[0].data() + r[0].size()) {
            unnumbered.push_back(Described("text", r[1]));
            continue;
          }
          std::string why = TooLong(r[1], textSize);
          if (!why.empty()) why += ": " + Cut(r[1]);
          else if (rt::HasControlCharacter(r[1])) why = "holds a control character: " + Shown(r[1]);
          if (!why.empty()) {
            app.skipped.push_back("Line " + std::to_string(line) + " of " + program + " is not converted: its text " +
                                  why + ".");
            continue;
          }
          const std::string number = "line " + std::to_string(line);
          if (!own.Take(number, r[1], ProgramLine(line) ? nullptr : "no program has such a line", number)) continue;
          p.lines.emplace_back(line, std::move(r[1]));
        }
        SayNameless(app.skipped, "line", "lines", program, "line number", unnumbered);
        own.Say(app.skipped);
        if (!t->Whole() || own.LeftOut()) damaged.push_back(DamagedEntry(table, *t, p.lines.size()));
        return {};
      });
  app.rowsRead = f.RowsRead();
  NameTablesLeftOut(f, *axes, axesDone, *programs, pgmsDone, app.skipped);
  // The lists first: what they gave is known only now.
  if (!programs->Whole() && Lost(*programs).empty())
    damaged.insert(damaged.begin(), DamagedEntry("Programs", *programs, pgmsDone.converted.size()));
  if (!axes->Whole() && Lost(*axes).empty())
    damaged.insert(damaged.begin(), DamagedEntry("Axis", *axes, axesDone.converted.size()));
  if (!damaged.empty())
    app.damaged = std::string(damaged.size() == 1 ? "Damaged table" : "Damaged tables") +
                  ", of which only the rows read whole are converted: " + Listed(damaged) + ".";
  if (!f.CatalogueDamage().empty())
    app.damaged = "The file is damaged: its list of tables is damaged, so tables missing from it can't be converted "
                  "or named." + (app.damaged.empty() ? "" : " " + app.damaged);
  return R::Ok(std::move(app));
}

Status WriteApplication(const LegacyApplication& app, const std::string& path) {
  auto db = dao::Database::Create(path);
  if (!db) {
    // The reason alone: the caller names where the file was to be.
    std::string why = db.error;
    if (const std::string named = "can't create " + path + ": "; why.rfind(named, 0) == 0) why.erase(0, named.size());
    return Status::Fail(why);
  }
  dao::Database& d = **db;
  // One row: the fields in order, from the recordset's AddNew to its Update.
  auto add = [](dao::Recordset& rs, std::initializer_list<std::pair<const char*, dao::Value>> fields) -> Status {
    if (Status s = rs.AddNew(); !s) return s;
    for (const auto& [name, value] : fields)
      if (Status s = rs.Set(name, value); !s) {
        rs.CancelUpdate();
        return Status::Fail(std::string(name) + ": " + s.error);
      }
    return rs.Update();
  };
  Status s = [&]() -> Status {
    dao::Transaction t(d);
    if (!t.Started()) return t.Started();
    if (Status k = d.CreateTable(AxisListDef()); !k) return k;
    if (Status k = d.CreateTable(ProgramListDef()); !k) return k;
    auto axisList = d.OpenRecordset("Axis");
    if (!axisList) return Status::Fail(axisList.error);
    for (const LegacyAxis& a : app.axes) {
      const auto where = [&](const Status& k) { return Status::Fail(k.error + " (at the axis " + rt::Shown(a.name) + ")"); };
      if (Status k = add(**axisList, {{"Name", dao::Value(a.name)}, {"AxisType", dao::Value(a.family)}}); !k)
        return where(k);
      if (Status k = d.CreateTable(AxisTableDef(a.name)); !k) return where(k);
      auto rs = d.OpenRecordset(AxisTable(a.name));
      if (!rs) return Status::Fail(rs.error);
      for (const auto& [name, value] : a.params)
        if (Status k = add(**rs, {{"Name", dao::Value(name)}, {"Value", dao::Value(value)}}); !k) return where(k);
    }
    auto pgmList = d.OpenRecordset("Programs");
    if (!pgmList) return Status::Fail(pgmList.error);
    for (const LegacyProgram& p : app.programs) {
      const auto where = [&](const Status& k) {
        return Status::Fail(k.error + " (at the program " + rt::Shown(p.name) + ")");
      };
      if (Status k = add(**pgmList, {{"Name", dao::Value(p.name)}}); !k) return where(k);
      if (Status k = d.CreateTable(PgmTableDef(p.name)); !k) return where(k);
      auto rs = d.OpenRecordset(PgmTable(p.name));
      if (!rs) return Status::Fail(rs.error);
      for (const auto& [line, text] : p.lines)
        if (Status k = add(**rs, {{"Line", dao::Value(int64_t(line))}, {"Text", dao::Value(text)}}); !k)
          return where(k);
    }
    return t.Commit();
  }();
  d.Close();
  return s;
}

std::string KeptOriginalName(const std::string& path) {
  struct stat st {};
  std::string kept = path + ".jet";
  for (int n = 2; ::lstat(kept.c_str(), &st) == 0; ++n) {
    if (n > kMaxKeptNumber) return "";
    kept = path + "." + std::to_string(n) + ".jet";
  }
  return kept;
}

std::string ConversionRefusal(const LegacyOriginal& original, const std::string& kept) {
  if (kept.empty()) return "every name for keeping the original, " + FileName(original.Path()) + ".jet to " +
                           FileName(original.Path()) + "." + std::to_string(kMaxKeptNumber) + ".jet, is taken";
  if (auto why = ReplaceRefusal(original.Path())) return *why;
  // The kept name is a new file beside the path, which may be a link to elsewhere.
  if (auto why = ReplaceRefusal(kept)) return *why;
  return "";
}

namespace {

// A private folder for the database while it is built, gone with the object.
struct Scratch {
  std::string parent, dir;
  int error = 0;  // why there is no dir
  Scratch() {
    const char* tmp = std::getenv("TMPDIR");
    parent = tmp && *tmp ? tmp : "/tmp";
    std::string name = parent + "/talvero-convert-XXXXXX";
    if (::mkdtemp(name.data())) dir = name;
    else error = errno;
  }
  ~Scratch() {
    if (dir.empty()) return;
    for (const char* f : {"/app", "/app-journal", "/app-wal", "/app-shm"}) ::unlink((dir + f).c_str());
    ::rmdir(dir.c_str());
  }
  // A failure there names the temporary folder: a full disk there is not the target's.
  std::string Reason(const std::string& why) const { return "can't build it in the temporary folder " + parent + ": " + why; }
};

// The original under its second name: a second link to the file that was
// read, or, where that can't be, a copy of the bytes that were read.
Status Keep(const LegacyOriginal& original, const std::string& kept) {
  const std::string held = "/proc/self/fd/" + std::to_string(original.Fd());
  if (::linkat(AT_FDCWD, held.c_str(), AT_FDCWD, kept.c_str(), AT_SYMLINK_FOLLOW) == 0) return Status::Ok();
  const int err = errno;
  if (err == EEXIST) return Status::Fail(kept + " exists already");
  if (err != EPERM && err != EXDEV && err != ENOTSUP && err != EOPNOTSUPP && err != EMLINK && err != ENOENT)
    return Status::Fail("can't keep the original as " + kept + ": " + FileErrorText(err));
  struct stat st {};
  if (::lstat(kept.c_str(), &st) == 0) return Status::Fail(kept + " exists already");
  if (auto why = WriteWholeFile(kept, original.Bytes())) return Status::Fail("can't keep the original as " + kept + ": " + *why);
  return Status::Ok();
}

// A conversion that ends short removes the name it made for the original,
// or says why it could not.
Conversion WithoutKept(Conversion c, const std::string& kept) {
  if (::unlink(kept.c_str()) != 0) {
    const std::string left = FileName(kept) + ", made for the original, could not be removed: " + FileErrorText(errno);
    c.error = c.error.empty() ? left : c.error + "; " + left;
  }
  return c;
}

}  // namespace

Conversion ConvertLegacyApplication(const LegacyApplication& app, const LegacyOriginal& original,
                                    const std::string& kept) {
  const std::string& path = original.Path();
  const auto fail = [](std::string why) { return Conversion{ConvertEnd::Failed, std::move(why)}; };
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return {ConvertEnd::Removed, ""};
    return fail(FileErrorText(errno));
  }
  if (!(FileIdentity::Of(st) == original.Identity())) return {ConvertEnd::Changed, ""};
  if (std::string why = ConversionRefusal(original, kept); !why.empty()) return fail(why);

  Scratch scratch;
  if (scratch.dir.empty()) return fail(scratch.Reason(FileErrorText(scratch.error)));
  const std::string built = scratch.dir + "/app";
  if (Status s = WriteApplication(app, built); !s) return fail(scratch.Reason(s.error));
  FileRead bytes = ReadWholeFile(built, 1, uint64_t(1) << 31);
  if (!bytes) return fail(scratch.Reason(bytes.reason));

  if (Status s = Keep(original, kept); !s) return fail(s.error);
  // Rewritten in place with its time put back, the file keeps its identity:
  // only its bytes tell. The kept name may be that same file, so it goes too.
  const FileRead now = ReadWholeFile(path, 1, kMaxOriginalBytes);
  if (!now || now.bytes != original.Bytes()) {
    return WithoutKept({now ? ConvertEnd::Changed : ConvertEnd::Failed, now ? "" : now.reason}, kept);
  }
  ReplacingFile out(path);
  out.Expect(original.Identity());
  std::optional<std::string> why = out.Open();
  if (!why) why = out.Write(bytes.bytes);
  if (!why) why = out.Commit();
  if (!why) return {ConvertEnd::Done, ""};
  return WithoutKept({out.TargetChanged() ? ConvertEnd::Changed : ConvertEnd::Failed, out.TargetChanged() ? "" : *why},
                     kept);
}

}  // namespace talvero::store
