/*
 * Walks and edits one table's rows by rowid over the Connection it shares with its Database. In
 * live mode each move runs a one-row query from the current rowid, and LoadRow reads that row into
 * row_. After TakeSnapshot every rowid and row is copied into snap_, moves index into it and
 * changes are refused. A change is AddNew or Edit, then Set for each field, then Update, which
 * writes only the fields Set touched and reloads the row. eof_ and bof_ mark positions past either
 * end.
 */
#include "platform/dao/recordset.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "platform/dao/connection.h"
#include "platform/dao/database.h"
#include "runtime/counted.h"

namespace talvero::dao {

Recordset::Recordset(std::shared_ptr<Connection> conn, TableDef def) : conn_(std::move(conn)), def_(std::move(def)) {}

Recordset::~Recordset() = default;

// Dropping conn_ gives up this recordset's share of the connection; both end flags are set, so a
// later MoveNext or MovePrevious fails with no current record.
void Recordset::Close() {
  conn_.reset();
  snap_.reset();
  rowid_ = 0;
  eof_ = bof_ = true;
  row_.clear();
  mode_ = Mode::None;
}

static Status Closed() { return Status::Fail("recordset is closed"); }

int Recordset::FieldIndex(std::string_view field) const {
  // Names match case-blind; -1 means no such field.
  for (size_t i = 0; i < def_.fields.size(); ++i)
    if (SameName(def_.fields[i].name, field)) return int(i);
  return -1;
}

Status Recordset::LoadRow() {
  deleted_ = false;
  std::string sql = "SELECT ";
  // One SELECT text per table lists every field in definition order, so the cached statement is
  // reused on each load and column i is field i.
  for (size_t i = 0; i < def_.fields.size(); ++i) sql += (i ? ", " : "") + Quote(def_.fields[i].name);
  sql += " FROM " + Quote(def_.name) + " WHERE rowid=?";
  Stmt st = conn_->Prepare(sql);
  if (!st) return Status::Fail(conn_->LastError());
  st.BindLong(1, rowid_);
  int rc = st.Step();
  // row_ is filled with nulls first, so even on failure it has one entry per field.
  row_.assign(def_.fields.size(), Value());
  if (rc == SQLITE_ROW) {
    for (size_t i = 0; i < def_.fields.size(); ++i) row_[i] = st.Column(int(i));
    return Status::Ok();
  }
  // SQLITE_DONE means the rowid no longer exists, for example after the row was deleted through
  // another recordset.
  if (rc == SQLITE_DONE) return Status::Fail("the current row is gone");
  return Status::Fail(conn_->LastError());
}

// Moves to the row the query finds; when there is none the recordset stands
// past the end in the direction of the move.
Status Recordset::Place(const char* tail, bool bindRowid, bool forward) {
  if (!conn_ || !conn_->IsOpen()) return Closed();
  mode_ = Mode::None;
  Stmt st = conn_->Prepare("SELECT rowid FROM " + Quote(def_.name) + " " + tail);
  int rc = SQLITE_ERROR;
  if (st) {
    // bindRowid marks a move relative to the current rowid (MoveNext, MovePrevious); without it
    // the query is absolute (MoveFirst, MoveLast).
    if (bindRowid) st.BindLong(1, rowid_);
    rc = st.Step();
  }
  Status failed = Status::Ok();
  if (rc == SQLITE_ROW) {
    const int64_t next = st.ColumnLong(0);
    // A damaged file can hand back a row that is not past the current one;
    // taking it would walk in circles for ever.
    if (!bindRowid || (forward ? next > rowid_ : next < rowid_)) {
      rowid_ = next;
      eof_ = bof_ = false;
      return LoadRow();
    }
    failed = Status::Fail("the table " + def_.name + " is damaged: its rows are out of order");
  } else if (rc != SQLITE_DONE) {
    failed = Status::Fail(conn_->LastError());
  }
  // A move that fails also ends the walk, so a loop that only watches Eof or
  // Bof stops instead of spinning on the same row.
  row_.clear();
  deleted_ = false;
  // Example: MoveNext from the last row sets only eof_ and keeps rowid_; MoveFirst on an empty
  // table sets both flags and rowid_ to 0.
  if (forward) {
    eof_ = true;
    if (!bindRowid) bof_ = true;  // an empty table
  } else {
    bof_ = true;
    if (!bindRowid) eof_ = true;
  }
  if (!bindRowid) rowid_ = 0;
  return failed;
}

// The snapshot's row at, or past its end in the direction of the move.
Status Recordset::SnapPlace(size_t at, bool forward) {
  if (!conn_ || !conn_->IsOpen()) return Closed();
  mode_ = Mode::None;
  deleted_ = false;
  // at_ indexes snap_->rowids; the row values are read from snap_->rows through CurrentRow, so
  // nothing is loaded here.
  if (at < snap_->rowids.size()) {
    at_ = at;
    rowid_ = snap_->rowids[at];
    eof_ = bof_ = false;
    return Status::Ok();
  }
  const bool empty = snap_->rowids.empty();
  (forward ? eof_ : bof_) = true;
  if (empty) eof_ = bof_ = true;
  if (empty) rowid_ = 0;
  return Status::Ok();
}

Status Recordset::MoveFirst() {
  if (snap_) return SnapPlace(0, true);
  return Place("ORDER BY rowid LIMIT 1", false, true);
}

Status Recordset::MoveLast() {
  // On an empty snapshot index 0 is out of range, so SnapPlace marks both ends.
  if (snap_) return SnapPlace(snap_->rowids.empty() ? 0 : snap_->rowids.size() - 1, false);
  return Place("ORDER BY rowid DESC LIMIT 1", false, false);
}

Status Recordset::MoveNext() {
  if (eof_) return Status::Fail("no current record");
  // From before the start a forward move lands on the first row, so MovePrevious past the start
  // followed by MoveNext comes back to row one.
  if (bof_) return MoveFirst();
  if (snap_) return SnapPlace(at_ + 1, true);
  return Place("WHERE rowid>? ORDER BY rowid LIMIT 1", true, true);
}

Status Recordset::MovePrevious() {
  if (bof_) return Status::Fail("no current record");
  if (eof_) return MoveLast();
  // At index 0 the size is passed, an index past the end, so SnapPlace marks bof_.
  if (snap_) return at_ == 0 ? SnapPlace(snap_->rowids.size(), false) : SnapPlace(at_ - 1, false);
  return Place("WHERE rowid<? ORDER BY rowid DESC LIMIT 1", true, false);
}

Status Recordset::TakeSnapshot() {
  if (!conn_ || !conn_->IsOpen()) return Closed();
  std::string sql = "SELECT rowid";
  // rowid is column 0, so field i is read from column i + 1 below.
  for (const FieldDef& f : def_.fields) sql += ", " + Quote(f.name);
  sql += " FROM " + Quote(def_.name) + " ORDER BY rowid";
  Stmt st = conn_->Prepare(sql);
  if (!st) return Status::Fail(conn_->LastError());
  auto snap = std::make_unique<Snapshot>();
  int rc;
  while ((rc = st.Step()) == SQLITE_ROW) {
    snap->rowids.push_back(st.ColumnLong(0));
    std::vector<Value>& row = snap->rows.emplace_back(def_.fields.size());
    for (size_t i = 0; i < def_.fields.size(); ++i) row[i] = st.Column(int(i + 1));
  }
  // On a failed read snap_ and the position keep their old state; the new snapshot replaces the
  // old only after every row was read.
  if (rc != SQLITE_DONE) return Status::Fail(conn_->LastError());
  snap_ = std::move(snap);
  row_.clear();
  return MoveFirst();
}

// A snapshot is read again from the file; a live recordset only goes back to its first row.
Status Recordset::Requery() { return snap_ ? TakeSnapshot() : MoveFirst(); }

int64_t Recordset::RecordCount() const {
  // -1 reports a closed recordset or a failed count; a snapshot counts its copied rows, not the
  // table's present rows.
  if (!conn_ || !conn_->IsOpen()) return -1;
  if (snap_) return int64_t(snap_->rowids.size());
  Stmt st = conn_->Prepare("SELECT count(*) FROM " + Quote(def_.name));
  if (!st || st.Step() != SQLITE_ROW) return -1;
  return st.ColumnLong(0);
}

Status Recordset::Seek(std::string_view field, const Value& value) {
  if (!conn_ || !conn_->IsOpen()) return Closed();
  int i = FieldIndex(field);
  if (i < 0) return Status::Fail("no such field: " + std::string(field));
  if (snap_) return SnapSeek(size_t(i), value);
  mode_ = Mode::None;
  std::string sql = "SELECT rowid FROM " + Quote(def_.name) + " WHERE " + Quote(def_.fields[size_t(i)].name) +
                    (value.IsNull() ? " IS NULL" : "=?") + " ORDER BY rowid LIMIT 1";
  Stmt st = conn_->Prepare(sql);
  if (!st) return Status::Fail(conn_->LastError());
  if (!value.IsNull()) st.Bind(1, value);
  int rc = st.Step();
  if (rc == SQLITE_ROW) {
    noMatch_ = false;
    rowid_ = st.ColumnLong(0);
    eof_ = bof_ = false;
    return LoadRow();
  }
  if (rc != SQLITE_DONE) return Status::Fail(conn_->LastError());
  // No match leaves the recordset past the end with noMatch_ set, while a query error returns
  // before the position changes.
  noMatch_ = true;
  eof_ = true;
  bof_ = false;
  rowid_ = 0;
  row_.clear();
  return Status::Ok();
}

const std::vector<Value>* Recordset::CurrentRow() const {
  if (!HasCurrent()) return nullptr;
  return snap_ ? &snap_->rows[at_] : &row_;
}

Value Recordset::Field(std::string_view field) const {
  int i = FieldIndex(field);
  const std::vector<Value>* row = CurrentRow();
  // An unknown field, no current row or a short row all give a null Value, which the caller can't
  // tell from a stored null.
  if (i < 0 || !row || size_t(i) >= row->size()) return Value();
  return (*row)[size_t(i)];
}

// A text that is a whole number, or a number, all of it.
static std::optional<int64_t> WholeText(const std::string& t) {
  int64_t n = 0;
  // from_chars takes no leading spaces or plus sign, and the whole text must be used: "42" gives
  // 42, while "4.5" and " 42" give nothing.
  auto r = std::from_chars(t.data(), t.data() + t.size(), n);
  if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
  return n;
}

static std::optional<double> NumberText(const std::string& t) {
  char* end = nullptr;
  // strtod takes exponents and leading spaces, so "1e3" gives 1000; the whole text must be
  // consumed, and "" is refused.
  double d = std::strtod(t.c_str(), &end);
  if (t.empty() || end != t.c_str() + t.size()) return std::nullopt;
  return d;
}

// The value as the file's "=" sees it against a column of the type: a
// number column takes a numeric text as a number, a text column a number as
// its text.
static Value WithAffinity(FieldType type, const Value& v) {
  // Example: against a Text column Long 7 becomes text; against a number column "42" becomes Long
  // 42, "4.5" Double 4.5, and "abc" stays text.
  if (type == FieldType::Text) return v.IsLong() || v.IsDouble() ? Value(v.Text()) : v;
  if (!v.IsText()) return v;
  const std::string& t = std::get<std::string>(v.Raw());
  if (auto n = WholeText(t)) return Value(*n);
  if (auto d = NumberText(t); d && std::isfinite(*d)) return Value(*d);
  return v;
}

static bool Equal(const Value& a, const Value& b) {
  const bool an = a.IsLong() || a.IsDouble(), bn = b.IsLong() || b.IsDouble();
  // Two longs compare exactly; any other pair of numbers compares as doubles, so Long 3 equals
  // Double 3.0. Text compares byte for byte and never equals a number or a null.
  if (a.IsLong() && b.IsLong()) return a.Long() == b.Long();
  if (an && bn) return a.Double() == b.Double();
  return a.IsText() && b.IsText() && a.Raw() == b.Raw();
}

Status Recordset::SnapSeek(size_t field, const Value& value) {
  mode_ = Mode::None;
  deleted_ = false;
  // The key is converted once by the field's type; the scan then takes the first equal row in
  // snapshot order, which is rowid order.
  const Value key = WithAffinity(def_.fields[field].type, value);
  for (size_t k = 0; k < snap_->rows.size(); ++k) {
    const Value& v = snap_->rows[k][field];
    if (value.IsNull() ? v.IsNull() : Equal(v, key)) {
      noMatch_ = false;
      return SnapPlace(k, true);
    }
  }
  noMatch_ = true;
  eof_ = true;
  bof_ = false;
  rowid_ = 0;
  return Status::Ok();
}

static Status Unchangeable(const std::string& table) {
  return Status::Fail("the table " + table + " is read as it stood and can't be changed here");
}

Status Recordset::AddNew() {
  if (!conn_ || !conn_->IsOpen()) return Closed();
  if (snap_) return Unchangeable(def_.name);
  mode_ = Mode::Add;
  // Every field starts null and untouched, so Update lists only the fields given by Set and the
  // file fills the others with their defaults, the counter included.
  buffer_.assign(def_.fields.size(), Value());
  touched_.assign(def_.fields.size(), false);
  return Status::Ok();
}

Status Recordset::Edit() {
  if (!conn_ || !conn_->IsOpen()) return Closed();
  if (snap_) return Unchangeable(def_.name);
  if (!HasCurrent()) return Status::Fail("no current record");
  mode_ = Mode::Edit;
  // The buffer starts as the current row, and touched_ records which fields Set changes so Update
  // writes only those.
  buffer_ = row_;
  touched_.assign(def_.fields.size(), false);
  return Status::Ok();
}

// The value as the field stores it, or why it can't be stored.
static Result<Value> Fit(const FieldDef& f, const Value& v) {
  using R = Result<Value>;
  if (v.IsNull()) return R::Ok(v);
  switch (f.type) {
    case FieldType::Text: {
      std::string t = v.Text();
      // The limit is counted by CharCount: with size 3, a four-letter text such as abcd is
      // refused.
      if (f.size > 0 && CharCount(t) > size_t(f.size))
        return R::Fail("value too long for field " + f.name + " (" + rt::Counted(f.size, "character", "characters") +
                       "): " + t);
      return R::Ok(Value(std::move(t)));
    }
    case FieldType::Long: {
      if (v.IsLong()) return R::Ok(v);
      if (v.IsDouble()) {
        double d = v.Double();
        // Only finite whole doubles below the magnitude bound are converted: 3.0 gives 3, while
        // 3.5 and infinity are refused.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.2e18) return R::Ok(Value(int64_t(d)));
        return R::Fail("not a whole number for field " + f.name);
      }
      // Anything that is neither Long nor Double is read as text here.
      const std::string& t = std::get<std::string>(v.Raw());
      if (auto n = WholeText(t)) return R::Ok(Value(*n));
      return R::Fail("not a whole number for field " + f.name + ": " + t);
    }
    case FieldType::Double: {
      // A Long or a Double both become a Double.
      if (!v.IsText()) return R::Ok(Value(v.Double()));
      const std::string& t = std::get<std::string>(v.Raw());
      if (auto d = NumberText(t)) return R::Ok(Value(*d));
      return R::Fail("not a number for field " + f.name + ": " + t);
    }
  }
  return R::Fail("unknown field type");
}

Status Recordset::Set(std::string_view field, const Value& value) {
  if (mode_ == Mode::None) return Status::Fail("Set without AddNew or Edit");
  int i = FieldIndex(field);
  if (i < 0) return Status::Fail("no such field: " + std::string(field));
  const FieldDef& f = def_.fields[size_t(i)];
  // Counter fields are refused, so their value always comes from the file.
  if (f.autoIncrement) return Status::Fail("field " + f.name + " is numbered by the file");
  Result<Value> fit = Fit(f, value);
  // A value that doesn't fit leaves the buffer and the mode as they were, so the caller can Set
  // again.
  if (!fit) return Status::Fail(fit.error);
  buffer_[size_t(i)] = std::move(*fit);
  touched_[size_t(i)] = true;
  return Status::Ok();
}

Status Recordset::Update() {
  if (!conn_ || !conn_->IsOpen()) return Closed();
  if (mode_ == Mode::None) return Status::Fail("Update without AddNew or Edit");
  Mode mode = mode_;
  // The mode is cleared before writing, so after a failed Update a new AddNew or Edit is needed.
  mode_ = Mode::None;
  std::vector<size_t> cols;
  for (size_t i = 0; i < touched_.size(); ++i)
    if (touched_[i]) cols.push_back(i);
  std::string sql;
  if (mode == Mode::Add) {
    sql = "INSERT INTO " + Quote(def_.name);
    if (cols.empty()) {
      // An add with no field Set inserts a row made only of defaults.
      sql += " DEFAULT VALUES";
    } else {
      std::string names, marks;
      for (size_t k = 0; k < cols.size(); ++k) {
        names += (k ? ", " : "") + Quote(def_.fields[cols[k]].name);
        marks += k ? ", ?" : "?";
      }
      sql += " (" + names + ") VALUES (" + marks + ")";
    }
  } else {
    // An edit that changed nothing writes nothing and leaves row_ as it was.
    if (cols.empty()) return Status::Ok();
    sql = "UPDATE " + Quote(def_.name) + " SET ";
    for (size_t k = 0; k < cols.size(); ++k) sql += (k ? ", " : "") + Quote(def_.fields[cols[k]].name) + "=?";
    sql += " WHERE rowid=?";
  }
  Stmt st = conn_->Prepare(sql);
  if (!st) return Status::Fail(conn_->LastError());
  // Parameters follow cols in order, and an edit binds the rowid last: with fields 0 and 2 touched
  // the SQL is UPDATE "T" SET "a"=?, "c"=? WHERE rowid=? with binds 1, 2 and 3.
  for (size_t k = 0; k < cols.size(); ++k) st.Bind(int(k + 1), buffer_[cols[k]]);
  if (mode == Mode::Edit) st.BindLong(int(cols.size() + 1), rowid_);
  if (Status s = conn_->StepWrite(st, sql); !s) return s;
  // The new row becomes current, and LoadRow reads back what the file stored, defaults and counter
  // included.
  if (mode == Mode::Add) rowid_ = sqlite3_last_insert_rowid(conn_->Handle());
  eof_ = bof_ = false;
  return LoadRow();
}

// Only the mode is dropped; the buffer stays until the next AddNew or Edit refills it.
void Recordset::CancelUpdate() { mode_ = Mode::None; }

Status Recordset::Delete() {
  if (!conn_ || !conn_->IsOpen()) return Closed();
  if (snap_) return Unchangeable(def_.name);
  if (!HasCurrent()) return Status::Fail("no current record");
  mode_ = Mode::None;
  std::string sql = "DELETE FROM " + Quote(def_.name) + " WHERE rowid=?";
  Stmt st = conn_->Prepare(sql);
  if (!st) return Status::Fail(conn_->LastError());
  st.BindLong(1, rowid_);
  if (Status s = conn_->StepWrite(st, sql); !s) return s;
  // Keep the row's place so MoveNext / MovePrevious go on from it.
  row_.clear();
  // deleted_ marks that rowid_ names a row that no longer exists.
  deleted_ = true;
  return Status::Ok();
}

}  // namespace talvero::dao
