/*
 * Keeps a settings file in memory as its text lines and answers lookups, edits and deletions by
 * section and key, both matched without regard to case. Reload reads the file into the lines. Get,
 * GetInt, Set and DeleteSection find a section by its header line and treat everything up to the
 * next header as its body. Save writes the lines back, and nothing reaches the disk before it is
 * called, while a Reload throws away unsaved edits. A file that cannot be read gives an empty
 * list, so lookups answer nothing and a Save writes only what was set.
 */
#include "listbox/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

namespace tivolen {

namespace {

// "[name]" -> name; the name may itself hold brackets.
std::optional<QString> HeaderName(const QString& line) {
  const QString t = line.trimmed();
  // A line holding only "[]" yields an empty name, and "[a] [b]" yields "a] [b".
  if (t.size() < 2 || t.front() != '[' || t.back() != ']') return std::nullopt;
  return t.mid(1, t.size() - 2).trimmed();
}

std::optional<std::pair<QString, QString>> KeyValue(const QString& line) {
  const int eq = line.indexOf('=');
  // A line with nothing before the equals sign, such as "=x", or one starting with a semicolon is
  // not a key line; the value keeps any later equals signs, so "a=b=c" gives a and b=c.
  if (eq <= 0 || line.trimmed().startsWith(';')) return std::nullopt;
  return std::make_pair(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
}

// Writes over the file's own bytes, then cuts it to them.
bool WriteInPlace(const QByteArray& path, const QByteArray& bytes) {
  // The file must already exist; it is opened without O_CREAT or O_TRUNC, so its old bytes stay
  // until they are overwritten.
  const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  for (qsizetype done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    // An interrupted write is tried again; a write of zero bytes or an error ends the loop as a
    // failure.
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    done += ok ? n : 0;
  }
  // Truncating to the new length cuts off the tail of a longer old file, and fsync pushes the
  // bytes to disk before the close.
  ok = ok && ::ftruncate(fd, off_t(bytes.size())) == 0 && ::fsync(fd) == 0;
  // close is called even when an earlier step failed.
  return ::close(fd) == 0 && ok;
}

}  // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) { Reload(); }

void IniFile::Reload() {
  lines_.clear();
  QFile f(path_);
  // A missing or unreadable file leaves the line list empty.
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return;
  QTextStream in(&f);
  while (!in.atEnd()) lines_ << in.readLine();
}

int IniFile::SectionLine(const QString& section) const {
  for (int i = 0; i < lines_.size(); ++i) {
    auto name = HeaderName(lines_[i]);
    // The first matching header wins, so a later section of the same name is never seen.
    if (name && name->compare(section, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

int IniFile::SectionEnd(int header) const {
  // The body runs to the next header line or the end of the list; comment lines and blank lines
  // belong to it.
  int i = header + 1;
  while (i < lines_.size() && !HeaderName(lines_[i])) ++i;
  return i;
}

bool IniFile::HasSection(const QString& section) const { return SectionLine(section) >= 0; }

std::optional<QString> IniFile::Get(const QString& section, const QString& key) const {
  const int h = SectionLine(section);
  if (h < 0) return std::nullopt;
  for (int i = h + 1, end = SectionEnd(h); i < end; ++i) {
    auto kv = KeyValue(lines_[i]);
    if (kv && kv->first.compare(key, Qt::CaseInsensitive) == 0) return kv->second;
  }
  return std::nullopt;
}

int IniFile::GetInt(const QString& section, const QString& key, int def) const {
  auto v = Get(section, key);
  // A value that is present but not a number gives 0 through ProfileInt, not def.
  return v ? ProfileInt(*v) : def;
}

int ProfileInt(const QString& text) {
  const QString t = text.trimmed();
  int i = 0;
  bool negative = false;
  // One leading sign is taken, then digits up to the first non-digit, so " 42abc" gives 42, and
  // "abc" or "-" gives 0.
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  qint64 n = 0;
  // Each step is clamped to INT32_MAX, so "99999999999" gives 2147483647, and its negative gives
  // -2147483647, without overflow.
  for (; i < t.size() && t[i].isDigit(); ++i) n = std::min<qint64>(n * 10 + t[i].digitValue(), INT32_MAX);
  return int(negative ? -n : n);
}

void IniFile::Set(const QString& section, const QString& key, const QString& value) {
  int h = SectionLine(section);
  if (h < 0) {
    // A new section is set off from a non-blank last line by one blank line.
    if (!lines_.isEmpty() && !lines_.back().trimmed().isEmpty()) lines_ << QString();
    lines_ << "[" + section + "]";
    h = int(lines_.size()) - 1;
  }
  const int end = SectionEnd(h);
  for (int i = h + 1; i < end; ++i) {
    auto kv = KeyValue(lines_[i]);
    if (kv && kv->first.compare(key, Qt::CaseInsensitive) == 0) {
      // The key keeps its spelling in the file and only the value is replaced; any spacing around
      // the equals sign is lost.
      lines_[i] = kv->first + "=" + value;
      return;
    }
  }
  int at = end;
  while (at > h + 1 && lines_[at - 1].trimmed().isEmpty()) --at;
  lines_.insert(at, key + "=" + value);
}

bool IniFile::DeleteSection(const QString& section) {
  const int h = SectionLine(section);
  if (h < 0) return false;
  // The header and its whole body, blank lines included, are removed; only the first section of
  // that name goes.
  lines_.erase(lines_.begin() + h, lines_.begin() + SectionEnd(h));
  return true;
}

bool IniFile::Save() const {
  const QString folder = QFileInfo(path_).absolutePath();
  // The folder is created if it is missing, so a first save can succeed.
  QDir().mkpath(folder);
  QString text;
  for (const auto& l : lines_) text += l + "\n";
  const QByteArray bytes = text.toUtf8();
  // A folder that takes no new file keeps the file where it is, if that may be written.
  if (::access(QFile::encodeName(folder).constData(), W_OK) != 0 &&
      ::access(QFile::encodeName(path_).constData(), W_OK) == 0)
    return WriteInPlace(QFile::encodeName(path_), bytes);
  // Otherwise the text goes to a temporary file that replaces the original only on commit, so a
  // failed save leaves the old file whole.
  QSaveFile f(path_);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
  // QSaveFile commits after a failed flush of its buffer: every write and
  // the flush are checked here, and a file that failed is never put in place.
  if (f.write(bytes) != bytes.size() || !f.flush() || f.error() != QFileDevice::NoError) {
    f.cancelWriting();
    return false;
  }
  return f.commit();
}

QString UserConfigFolder() {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  // XDG_CONFIG_HOME is used when set and not empty; otherwise the base is ~/.config, and either
  // way Talvero3 is appended.
  if (base.isEmpty()) base = QDir::homePath() + "/.config";
  return base + "/Talvero3";
}

}  // namespace tivolen
