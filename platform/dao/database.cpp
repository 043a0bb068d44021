/*
 * Implements the SQLite-backed dao layer: error wording, the statement cache, reading table
 * definitions back from the schema, and the Database operations that create, open and reshape a
 * file. Database holds its Connection through a shared_ptr that its recordsets also hold, so
 * Connection::Close from Database::Close leaves every recordset seeing a closed connection. Each
 * schema change is built as SQL text with Quote'd names, offered to CheckWrite so the fault hook
 * can refuse it, and then run with Run. Nested transactions are SQLite savepoints named from the
 * depth counter kept on the Connection.
 */
#include "platform/dao/database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dao/connection.h"
#include "platform/dao/recordset.h"
#include "platform/files/file_reason.h"
#include "platform/files/replacing_file.h"
#include "runtime/text.h"

namespace talvero::dao {

// The low byte of an extended code is its primary code, so SQLITE_IOERR_WRITE falls into the
// SQLITE_IOERR case; rc is used only when db is null.
std::string ErrorText(sqlite3* db, int rc) {
  const int code = (db ? sqlite3_extended_errcode(db) : rc) & 0xFF;
  // The OS error behind an I/O or open failure is zero when unknown; EIO is then reported for an
  // I/O error and a fixed sentence for an open failure.
  const int sys = db ? sqlite3_system_errno(db) : 0;
  switch (code) {
    case SQLITE_FULL: return FileErrorText(ENOSPC);
    case SQLITE_IOERR: return FileErrorText(sys ? sys : EIO);
    case SQLITE_CANTOPEN: return sys ? FileErrorText(sys) : "the file can't be opened";
    case SQLITE_READONLY: return "the file is read-only";
    case SQLITE_PERM:
    case SQLITE_AUTH: return FileErrorText(EACCES);
    case SQLITE_NOMEM: return FileErrorText(ENOMEM);
    case SQLITE_CORRUPT: return "the file is damaged";
    case SQLITE_NOTADB: return "it is no database file";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "another program is using the file";
    // Any other code, such as a syntax or constraint error, is a fault of the statement and keeps
    // SQLite's own message.
    default: return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  }
}

namespace {

// SQLite's own structure check: "" when the file is sound, else its first finding.
std::string QuickCheck(sqlite3* db) {
  // The caller says the file is damaged; SQLite saying so again adds nothing.
  const auto failed = [db] {
    return (sqlite3_extended_errcode(db) & 0xFF) == SQLITE_CORRUPT ? std::string("its structure can't be read")
                                                                     : ErrorText(db);
  };
  sqlite3_stmt* st = nullptr;
  std::string found;
  // quick_check(1) reports at most one problem; its single row reads "ok" when none is found,
  // which becomes the empty string.
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &st, nullptr) != SQLITE_OK) return failed();
  const int rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(st, 0);
    found = text ? reinterpret_cast<const char*>(text) : "";
    if (found == "ok") found.clear();
  } else {
    // Any result other than a row is reported through failed(), so the caller still gets a reason.
    found = failed();
  }
  sqlite3_finalize(st);
  return found;
}

}  // namespace

// Doubles each inner quote so any name stays one identifier: a"b becomes "a""b".
std::string Quote(std::string_view name) {
  std::string q = "\"";
  for (char c : name) {
    if (c == '"') q += '"';
    q += c;
  }
  q += '"';
  return q;
}

// ---- Stmt and Connection ---------------------------------------------------

Stmt::~Stmt() {
  // The statement stays in the Connection cache; resetting it and clearing its bindings lets the
  // next Prepare of the same text start from the top with no stale parameters.
  if (s_) {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
}

// The cases follow the order of Value's variant as read here: index 1 is int64_t, 2 is double and
// 3 is std::string; any other index binds NULL.
void Stmt::Bind(int i, const Value& v) {
  const auto& raw = v.Raw();
  switch (raw.index()) {
    case 1:
      sqlite3_bind_int64(s_, i, std::get<int64_t>(raw));
      break;
    case 2:
      sqlite3_bind_double(s_, i, std::get<double>(raw));
      break;
    case 3:
      BindText(i, std::get<std::string>(raw));
      break;
    default:
      sqlite3_bind_null(s_, i);
  }
}

void Stmt::BindText(int i, std::string_view t) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so t may die right after the call; the explicit
  // size needs no terminator.
  sqlite3_bind_text(s_, i, t.data(), int(t.size()), SQLITE_TRANSIENT);
}

void Stmt::BindLong(int i, int64_t v) { sqlite3_bind_int64(s_, i, v); }

int Stmt::Step() {
  int rc = sqlite3_step(s_);
  // The reason is stored on the connection at once, because a later failing call would overwrite
  // SQLite's message; StepWrite and LastError read it from error_.
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) c_->error_ = ErrorText(c_->db_);
  return rc;
}

Value Stmt::Column(int i) const {
  // The storage class of this row's value picks the Value kind, not the declared column type; text
  // and blob both come back as text.
  switch (sqlite3_column_type(s_, i)) {
    case SQLITE_INTEGER:
      return Value(int64_t(sqlite3_column_int64(s_, i)));
    case SQLITE_FLOAT:
      return Value(sqlite3_column_double(s_, i));
    case SQLITE_NULL:
      return Value();
    default:
      return Value(ColumnText(i));
  }
}

std::string Stmt::ColumnText(int i) const {
  const unsigned char* t = sqlite3_column_text(s_, i);
  // The text is fetched before the byte count, so the count is that of the text form; a NULL
  // column gives an empty string.
  return t ? std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(s_, i))) : std::string();
}

void Connection::Close() {
  // Every cached statement is finalized before the handle closes, and the cache is emptied so
  // Prepare never hands out a finalized pointer.
  for (auto& [sql, st] : cache_) sqlite3_finalize(st);
  cache_.clear();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  // Savepoints end with the handle, so the depth count goes back to zero.
  depth = 0;
}

Stmt Connection::Prepare(const std::string& sql) {
  if (!db_) {
    error_ = "database is closed";
    return Stmt(nullptr, this);
  }
  // The cache is keyed by the exact SQL text; a hit returns the shared statement, which the
  // previous Stmt reset when it went out of scope.
  auto it = cache_.find(sql);
  if (it != cache_.end()) return Stmt(it->second, this);
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
    error_ = ErrorText(db_);
    // Finalizing a null statement does nothing; the failed text is not cached, so each retry
    // prepares again.
    sqlite3_finalize(st);
    return Stmt(nullptr, this);
  }
  cache_.emplace(sql, st);
  return Stmt(st, this);
}

std::string Connection::LastError() const { return error_; }

Status Connection::CheckWrite(std::string_view sql) {
  if (!db_) return Status::Fail("database is closed");
  // The hook sees the SQL text and decides alone; a true answer fails here before SQLite is asked,
  // so nothing is written.
  if (faultHook && faultHook(sql)) return Status::Fail("write failed (fault injected)");
  return Status::Ok();
}

Status Connection::StepWrite(Stmt& st, std::string_view sql) {
  if (Status s = CheckWrite(sql); !s) return s;
  int rc = st.Step();
  // Step has already copied SQLite's reason into error_; SQLITE_ROW counts as success for a write
  // that returns a row.
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) return Status::Fail(error_);
  return Status::Ok();
}

Status Connection::Run(const std::string& sql) {
  if (!db_) return Status::Fail("database is closed");
  char* msg = nullptr;
  // sqlite3_exec can run several semicolon-separated statements; its own message is freed unused
  // so that ErrorText gives the wording shared with the rest of the layer.
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
    std::string why = ErrorText(db_);
    sqlite3_free(msg);
    return Status::Fail(why);
  }
  return Status::Ok();
}

// The caller passes text that is already upper-cased, so this is a plain substring test.
static bool Contains(const std::string& upper, const char* what) { return upper.find(what) != std::string::npos; }

Result<TableDef> Connection::ReadTableDef(std::string_view table) {
  // NOCASE finds the table whatever case the caller used, and the name column gives back the
  // stored spelling, which the later query and def.name use.
  Stmt name = Prepare("SELECT name FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE");
  if (!name) return Result<TableDef>::Fail(error_);
  name.BindText(1, table);
  if (name.Step() != SQLITE_ROW) return Result<TableDef>::Fail("no such table: " + std::string(table));
  TableDef def;
  def.name = name.ColumnText(0);

  Stmt info = Prepare("SELECT name, type, pk FROM pragma_table_info(?)");
  if (!info) return Result<TableDef>::Fail(error_);
  info.BindText(1, def.name);
  int pks = 0;
  while (info.Step() == SQLITE_ROW) {
    FieldDef f;
    f.name = info.ColumnText(0);
    const std::string type = rt::UCase(info.ColumnText(1));
    // INT is tested first, so a type such as BIGINT is Long; only a key column declared exactly
    // INTEGER can be the file's row counter.
    if (Contains(type, "INT")) {
      f.type = FieldType::Long;
      if (info.ColumnLong(2) > 0 && type == "INTEGER") f.autoIncrement = true;
    } else if (Contains(type, "REAL") || Contains(type, "FLOA") || Contains(type, "DOUB") ||
               Contains(type, "NUM") || Contains(type, "DEC")) {
      f.type = FieldType::Double;
    } else {
      f.type = FieldType::Text;
      size_t open = type.find('(');
      // A declared length such as TEXT(40) or VARCHAR(40) gives the size 40; without parentheses
      // the size keeps FieldDef's own value.
      if (open != std::string::npos) f.size = std::atoi(type.c_str() + open + 1);
    }
    if (info.ColumnLong(2) > 0) ++pks;
    def.fields.push_back(std::move(f));
  }
  // A counter needs a single-column primary key: with a key of (a INTEGER, b INTEGER), pks is 2
  // and both flags are dropped.
  if (pks != 1)
    for (FieldDef& f : def.fields) f.autoIncrement = false;
  return Result<TableDef>::Ok(std::move(def));
}

// ---- Database --------------------------------------------------------------

Database::Database(std::shared_ptr<Connection> c, std::string path) : conn_(std::move(c)), path_(std::move(path)) {}

// Close only closes the connection and conn_ stays set, so recordsets that share it see IsOpen()
// false.
Database::~Database() { Close(); }

void Database::Close() {
  if (conn_) conn_->Close();
}

bool Database::IsOpen() const { return conn_ && conn_->IsOpen(); }

// Reports how SQLite actually opened the main file, which is read-only also when Open turned a
// write request into a read-only open.
bool Database::ReadOnly() const { return IsOpen() && sqlite3_db_readonly(conn_->Handle(), "main") == 1; }

// A database has one page at least, of 512 bytes at least.
constexpr off_t kSmallestFile = 512;

// Closes a half-opened handle, if there is one, so the failure paths in Create and Open leave no
// handle open.
static Result<std::unique_ptr<Database>> FailOpen(sqlite3* db, const std::string& why) {
  if (db) sqlite3_close_v2(db);
  return Result<std::unique_ptr<Database>>::Fail(why);
}

Result<std::unique_ptr<Database>> Database::Create(const std::string& path) {
  // Made here, not by SQLite: after a failed create SQLite tries to open the
  // file read-only, and that try's "no such file" would hide the reason.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
  // O_EXCL refuses a path that exists, so Create never takes over an existing file.
  if (fd < 0) {
    const int err = errno;
    if (err == EEXIST) return FailOpen(nullptr, "file already exists: " + path);
    // For a permission error the folder is asked first, because a folder that refuses new files
    // explains the failure better than the bare error code.
    const std::optional<std::string> folder = err == EACCES || err == EPERM ? NewFileRefusal(path) : std::nullopt;
    return FailOpen(nullptr, "can't create " + path + ": " + (folder ? *folder : FileErrorText(err)));
  }
  ::close(fd);
  sqlite3* db = nullptr;
  // There is no SQLITE_OPEN_CREATE: the file was just made, so SQLite opens that empty file.
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    const std::string why = ErrorText(db, rc);
    ::unlink(path.c_str());
    return FailOpen(db, "can't create " + path + ": " + why);
  }
  // Applies the same value-size cap that Open sets on its handle.
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, Database::kMaxValueBytes);
  // Write the header now, so the file is a database even with no table yet.
  if (sqlite3_exec(db, "PRAGMA user_version=1", nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::string why = ErrorText(db);
    sqlite3_close_v2(db);
    ::unlink(path.c_str());
    // db is already closed, so FailOpen gets nullptr; the file removed is the empty one Create
    // made.
    return FailOpen(nullptr, "can't create " + path + ": " + why);
  }
  return Result<std::unique_ptr<Database>>::Ok(
      std::unique_ptr<Database>(new Database(std::make_shared<Connection>(db), path)));
}

Result<std::unique_ptr<Database>> Database::Open(const std::string& path, bool readOnly) {
  struct stat st;
  // The checks run from plainest to most specific, so a missing, non-regular, unreadable or empty
  // file gets its own message before SQLite reads anything.
  if (::stat(path.c_str(), &st) != 0) return FailOpen(nullptr, "can't open " + path + ": " + FileErrorText(errno));
  if (!S_ISREG(st.st_mode)) return FailOpen(nullptr, "can't open " + path + ": not a file");
  if (::access(path.c_str(), R_OK) != 0) return FailOpen(nullptr, "can't read " + path + ": " + FileErrorText(errno));
  // SQLite would take no bytes for a database without tables.
  if (st.st_size == 0) return FailOpen(nullptr, "can't open " + path + ": it is empty");
  // SQLite takes a file of one byte for an empty database too.
  if (st.st_size < kSmallestFile)
    return FailOpen(nullptr, "can't open " + path + ": it is no database file (" + std::to_string(st.st_size) +
                                 (st.st_size == 1 ? " byte" : " bytes") + "; a database has at least one page of 512 bytes)");
  // SQLite writes its journal beside the file: without one every change
  // fails, whatever the file's own permission says.
  const std::optional<std::string> folder = readOnly ? std::nullopt : NewFileRefusal(path);
  // Writing is tried only when it was asked for, the folder can take a journal and the file itself
  // is writable; otherwise the file opens read-only without an error.
  const bool writable = !readOnly && !folder && ::access(path.c_str(), W_OK) == 0;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY, nullptr);
  if (rc != SQLITE_OK) return FailOpen(db, "can't open " + path + ": " + ErrorText(db, rc));
  // No field holds more than a line of text; a damaged file that claims a
  // value of many megabytes is refused instead of read into memory.
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, Database::kMaxValueBytes);
  // The header is only read at the first statement.
  if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
    return FailOpen(db, "can't open " + path + ": " + ErrorText(db));
  // A damaged file can send reads in circles or make them claim megabytes;
  // it is refused whole rather than read in part.
  if (std::string damage = QuickCheck(db); !damage.empty())
    return FailOpen(db, "can't open " + path + ": the file is damaged (" + damage + ")");
  std::unique_ptr<Database> opened(new Database(std::make_shared<Connection>(db), path));
  // folderRefusal_ is set only when writing was asked for and the folder refused; the file's own
  // permission leaves it empty.
  if (folder) opened->folderRefusal_ = *folder;
  return Result<std::unique_ptr<Database>>::Ok(std::move(opened));
}

std::vector<std::string> Database::TableNames() const {
  std::vector<std::string> names;
  if (!IsOpen()) return names;
  // The ESCAPE makes the underscore literal, so only names that begin with sqlite_ are left out.
  Stmt st = conn_->Prepare(
      "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid");
  while (st && st.Step() == SQLITE_ROW) names.push_back(st.ColumnText(0));
  return names;
}

// Any failure of ReadTableDef, not only a missing table, counts as no table.
bool Database::HasTable(std::string_view name) const { return IsOpen() && conn_->ReadTableDef(name).ok(); }

Result<TableDef> Database::GetTableDef(std::string_view name) const {
  if (!IsOpen()) return Result<TableDef>::Fail("database is closed");
  return conn_->ReadTableDef(name);
}

// Only a counter field is made a primary key; a size is written as TEXT(n) so ReadTableDef reads
// it back, for example size 20 gives TEXT(20).
static std::string ColumnSql(const FieldDef& f) {
  std::string sql = Quote(f.name);
  switch (f.type) {
    case FieldType::Long:
      sql += f.autoIncrement ? " INTEGER PRIMARY KEY AUTOINCREMENT" : " INTEGER";
      break;
    case FieldType::Double:
      sql += " REAL";
      break;
    case FieldType::Text:
      sql += f.size > 0 ? " TEXT(" + std::to_string(f.size) + ")" : " TEXT";
      break;
  }
  return sql;
}

static Status CheckField(const FieldDef& f) {
  if (Status s = CheckName(f.name); !s) return Status::Fail("field: " + s.error);
  if (f.autoIncrement && f.type != FieldType::Long) return Status::Fail("only a Long field counts rows: " + f.name);
  // Size 0 means no limit; 1 to 255 is stored as TEXT(n).
  if (f.size < 0 || f.size > 255) return Status::Fail("text size out of range: " + f.name);
  return Status::Ok();
}

Status Database::CreateTable(const TableDef& def) {
  if (Status s = CheckName(def.name); !s) return Status::Fail("table: " + s.error);
  if (def.fields.empty()) return Status::Fail("table without fields: " + def.name);
  int counters = 0;
  std::string sql = "CREATE TABLE " + Quote(def.name) + " (";
  for (size_t i = 0; i < def.fields.size(); ++i) {
    const FieldDef& f = def.fields[i];
    if (Status s = CheckField(f); !s) return s;
    // Each field is checked and compared case-blind with the earlier ones before any SQL runs, so
    // a bad definition creates nothing.
    for (size_t j = 0; j < i; ++j)
      if (SameName(def.fields[j].name, f.name)) return Status::Fail("field named twice: " + f.name);
    counters += f.autoIncrement;
    if (i) sql += ", ";
    sql += ColumnSql(f);
  }
  // Two counter fields are refused only after the loop, once all of them have been counted.
  if (counters > 1) return Status::Fail("more than one counter field in " + def.name);
  sql += ")";
  if (Status s = conn_->CheckWrite(sql); !s) return s;
  return conn_->Run(sql);
}

Status Database::DeleteTable(std::string_view name) {
  // HasTable matches case-blind, and the DROP uses the caller's spelling.
  if (!HasTable(name)) return Status::Fail("no such table: " + std::string(name));
  std::string sql = "DROP TABLE " + Quote(name);
  if (Status s = conn_->CheckWrite(sql); !s) return s;
  return conn_->Run(sql);
}

Status Database::RenameTable(std::string_view from, std::string_view to) {
  if (Status s = CheckName(to); !s) return Status::Fail("table: " + s.error);
  if (!HasTable(from)) return Status::Fail("no such table: " + std::string(from));
  // Only an identical spelling does nothing; a change of case alone goes on to the two-step rename
  // below.
  if (from == to) return Status::Ok();
  if (!SameName(from, to)) {
    std::string sql = "ALTER TABLE " + Quote(from) + " RENAME TO " + Quote(to);
    if (Status s = conn_->CheckWrite(sql); !s) return s;
    return conn_->Run(sql);
  }
  // The file treats names case-blind, so a change of case alone goes through
  // a name nobody uses.
  std::string temp = std::string(to) + "~rename";
  while (HasTable(temp)) temp += "~";
  // Both renames run inside one savepoint: a failure in the second step returns early and the
  // Transaction's destructor rolls back the first. Example: orders becomes Orders~rename and then
  // Orders.
  Transaction t(*this);
  if (!t.Started()) return t.Started();
  for (auto [a, b] : {std::pair<std::string_view, std::string_view>{from, temp}, {temp, to}}) {
    std::string sql = "ALTER TABLE " + Quote(a) + " RENAME TO " + Quote(b);
    if (Status s = conn_->CheckWrite(sql); !s) return s;
    if (Status s = conn_->Run(sql); !s) return s;
  }
  return t.Commit();
}

Status Database::AddField(std::string_view table, const FieldDef& field) {
  if (Status s = CheckField(field); !s) return s;
  // Counter fields are refused before the table is even read.
  if (field.autoIncrement) return Status::Fail("a counter field can't be added to a table: " + field.name);
  Result<TableDef> def = GetTableDef(table);
  if (!def) return Status::Fail(def.error);
  if (def->Find(field.name)) return Status::Fail("field exists already: " + field.name);
  // def->name is the stored spelling, found case-blind from the caller's table name.
  std::string sql = "ALTER TABLE " + Quote(def->name) + " ADD COLUMN " + ColumnSql(field);
  if (Status s = conn_->CheckWrite(sql); !s) return s;
  return conn_->Run(sql);
}

Status Database::DeleteField(std::string_view table, std::string_view field) {
  Result<TableDef> def = GetTableDef(table);
  if (!def) return Status::Fail(def.error);
  if (!def->Find(field)) return Status::Fail("no such field: " + std::string(field));
  std::string sql = "ALTER TABLE " + Quote(def->name) + " DROP COLUMN " + Quote(field);
  if (Status s = conn_->CheckWrite(sql); !s) return s;
  return conn_->Run(sql);
}

Status Database::RenameField(std::string_view table, std::string_view from, std::string_view to) {
  if (Status s = CheckName(to); !s) return Status::Fail("field: " + s.error);
  Result<TableDef> def = GetTableDef(table);
  if (!def) return Status::Fail(def.error);
  if (!def->Find(from)) return Status::Fail("no such field: " + std::string(from));
  if (from == to) return Status::Ok();
  // For a change of case only, Find(to) would find the field itself, so the clash check is made
  // only for different names.
  if (!SameName(from, to) && def->Find(to)) return Status::Fail("field exists already: " + std::string(to));
  std::vector<std::pair<std::string, std::string>> steps;
  if (SameName(from, to)) {
    std::string temp = std::string(to) + "~rename";
    while (def->Find(temp)) temp += "~";
    // A case-only rename goes through an unused temporary name: qty becomes Qty~rename and then
    // Qty.
    steps = {{std::string(from), temp}, {temp, std::string(to)}};
  } else {
    steps = {{std::string(from), std::string(to)}};
  }
  // Returning early inside the loop leaves t uncommitted, so its destructor rolls back any step
  // already done.
  Transaction t(*this);
  if (!t.Started()) return t.Started();
  for (auto& [a, b] : steps) {
    std::string sql = "ALTER TABLE " + Quote(def->name) + " RENAME COLUMN " + Quote(a) + " TO " + Quote(b);
    if (Status s = conn_->CheckWrite(sql); !s) return s;
    if (Status s = conn_->Run(sql); !s) return s;
  }
  return t.Commit();
}

Result<std::unique_ptr<Recordset>> Database::OpenRecordset(std::string_view table) {
  using R = Result<std::unique_ptr<Recordset>>;
  Result<TableDef> def = GetTableDef(table);
  if (!def) return R::Fail(def.error);
  // The recordset takes its own share of the connection, so the Connection object outlives this
  // Database while the recordset exists.
  auto rs = std::make_unique<Recordset>(conn_, std::move(*def));
  // A failure to reach the first row fails the open; an empty table is no failure and leaves the
  // recordset at both ends.
  if (Status s = rs->MoveFirst(); !s) return R::Fail(s.error);
  return R::Ok(std::move(rs));
}

Status Database::Begin() {
  if (!IsOpen()) return Status::Fail("database is closed");
  // Savepoint names come from the depth before it grows: the first Begin makes t0, a nested one
  // t1; depth grows only when SQLite accepted the savepoint.
  Status s = conn_->Run("SAVEPOINT t" + std::to_string(conn_->depth));
  if (s) ++conn_->depth;
  return s;
}

Status Database::Commit() {
  if (!IsOpen()) return Status::Fail("database is closed");
  if (conn_->depth == 0) return Status::Fail("no transaction to commit");
  // Example: at depth 2 this releases t1 and leaves depth 1; a failed release keeps the depth.
  Status s = conn_->Run("RELEASE t" + std::to_string(conn_->depth - 1));
  if (s) --conn_->depth;
  return s;
}

Status Database::Rollback() {
  if (!IsOpen()) return Status::Fail("database is closed");
  if (conn_->depth == 0) return Status::Fail("no transaction to roll back");
  std::string name = "t" + std::to_string(conn_->depth - 1);
  // ROLLBACK TO undoes the work but leaves the savepoint open, so RELEASE follows to remove it;
  // depth drops even when either step fails, and the first failure is returned.
  Status s = conn_->Run("ROLLBACK TO " + name);
  Status r = conn_->Run("RELEASE " + name);
  --conn_->depth;
  return s ? r : s;
}

int Database::TransactionDepth() const { return conn_ ? conn_->depth : 0; }

Status Database::Execute(std::string_view sql) {
  // Goes through CheckWrite too, so the fault hook can fail any SQL given here and a closed
  // database reports so.
  if (Status s = conn_->CheckWrite(sql); !s) return s;
  return conn_->Run(std::string(sql));
}

void Database::SetFaultHook(std::function<bool(std::string_view sql)> hook) {
  // The hook lives on the shared Connection, so writes made through recordsets' StepWrite are
  // offered to it as well.
  if (conn_) conn_->faultHook = std::move(hook);
}

}  // namespace talvero::dao
