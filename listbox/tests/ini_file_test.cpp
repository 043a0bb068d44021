// The INI file reader and writer behind the defaults file and the registry file.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "listbox/ini_file.h"
#include "listbox/tests/append_only.h"
#include "platform/files/tests/file_kinds.h"

namespace tivolen {
namespace {

// A section named with brackets is written inside a second pair of brackets, keys are written in
// the order they were first set, and both section and key are matched whatever their case.
TEST(IniFile, SectionNamesMayHoldBracketsAndKeysAreCaseBlind) {
  QTemporaryDir dir;
  // The "sub" folder does not exist yet, so the passing Save shows that the writer makes the
  // missing folder.
  const QString path = dir.path() + "/sub/T.INI";
  {
    IniFile ini(path);
    ini.Set("[Tivolen Settings]", "Sort", "1");
    ini.Set("Other", "k", "v");
    ini.Set("[Tivolen Settings]", "NumTabs", "12");
    // The inner scope ends this writer before the file is read back by a new reader.
    ASSERT_TRUE(ini.Save());
  }
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = f.readAll();
  // The check uses startsWith because the "Other" section follows. NumTabs, though set after
  // "Other", still lands under its own section, after Sort.
  EXPECT_TRUE(text.startsWith("[[Tivolen Settings]]\nSort=1\nNumTabs=12\n")) << text.toStdString();
  IniFile back(path);
  EXPECT_EQ(back.GetInt("[tivolen settings]", "SORT", 5), 1);
  // A key that is not there gives the caller's default, here 5.
  EXPECT_EQ(back.GetInt("[Tivolen Settings]", "Missing", 5), 5);
  // DeleteSection reports whether the section was there: true the first time, false the second.
  // The other section is not touched.
  EXPECT_TRUE(back.DeleteSection("[Tivolen Settings]"));
  EXPECT_FALSE(back.DeleteSection("[Tivolen Settings]"));
  EXPECT_EQ(back.Get("Other", "k").value_or(""), "v");
}

// Save either puts a whole new file in place or leaves the target as it was: a failed write never
// leaves a part-written file or a temporary behind.
TEST(IniFile, AWriteThatFailsIsNeverPutInPlace) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/controls.ini";
  const auto Text = [&] {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(none)");
  };
  IniFile ini(path);
  ini.Set("Big", "Text", QString(4000, 'x'));
  {
    // While in scope, the size limit is far below what the 4000-character value needs, so the
    // write fails.
    const talvero::testing::FileSizeLimit full(1000);
    EXPECT_FALSE(ini.Save()) << "none there yet";
    EXPECT_EQ(Text(), "(none)");
  }
  // A second reader writes a small file that fits under no limit, so the next failing Save has an
  // old file to keep.
  IniFile old(path);
  old.Set("Small", "Sort", "1");
  ASSERT_TRUE(old.Save());
  {
    const talvero::testing::FileSizeLimit full(1000);
    EXPECT_FALSE(ini.Save()) << "over an old one";
  }
  EXPECT_EQ(Text(), "[Small]\nSort=1\n");
  // Hidden files are listed too, so a dot-named temporary would be counted.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary left";
  {
    // Every write went; only putting the new file in place fails.
    const tivolen::test::AppendOnly kept(path.toStdString());
    // Every check from here needs the append-only flag to hold.
    if (!kept.Holds()) GTEST_SKIP() << "this file system or process cannot make a file append-only";
    EXPECT_FALSE(ini.Save()) << "the replace refused";
  }
  EXPECT_EQ(Text(), "[Small]\nSort=1\n");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary left";
}

// Runs what as a user the folder's modes bind: root is not bound, so a child
// process does it as nobody. True when what ran gave true.
bool AsOrdinaryUser(const std::function<bool()>& what) {
  // Any user but root is already bound by the folder's modes, so what runs in this process.
  if (::geteuid() != 0) return what();
  const pid_t child = ::fork();
  if (child == 0) {
    // The group is dropped before the user, because after setuid the process can no longer change
    // its group. The child's exit status carries what's result back to the parent.
    const bool ok = ::setgid(65534) == 0 && ::setuid(65534) == 0 && what();
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  // This gives false when fork failed (child is -1), when the wait failed, or when the child did
  // not exit normally.
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A folder that takes no new file: a file there that may be written is
// written where it is; one that may not stays as it was.
TEST(IniFile, AClosedFolderKeepsAWritableFileInPlace) {
  const struct Case {
    const char* name;
    int fileMode;  // 0: no file
    bool saved;
  } cases[] = {{"writable file", 0666, true}, {"read-only file", 0444, false}, {"no file", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir top;
    // The top folder is opened to others so that the child, once it is no longer root, can reach
    // the folder inside.
    ASSERT_EQ(::chmod(QFile::encodeName(top.path()).constData(), 0755), 0);
    const QString folder = top.path() + "/closed";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/TIVOLEN.INI";
    // The old Longer line (22 characters) is longer than the new one (9), so an in-place write
    // must also cut the file's end. The comment line must survive the rewrite.
    const std::string old = "; kept\n[Tivolen Settings]\nSort=0\nLonger=line that goes\n";
    if (c.fileMode) {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(old.c_str());
      f.close();
      // The mode is set after writing, so the read-only case could still be filled first.
      ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(c.fileMode)), 0);
    }
    // A 0555 folder takes no new entry, so no temporary can be made next to the file.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    const bool saved = AsOrdinaryUser([&]() {
      IniFile ini(path);
      ini.Set("Tivolen Settings", "Sort", "1");
      ini.Set("Tivolen Settings", "Longer", "x");
      return ini.Save();
    });
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_EQ(saved, c.saved);
    QFile f(path);
    const std::string now = f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "(none)";
    EXPECT_EQ(now, c.saved ? "; kept\n[Tivolen Settings]\nSort=1\nLonger=x\n" : c.fileMode ? old : "(none)");
    // The folder holds one file if there was one before and none otherwise, so no temporary is
    // left either way.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), c.fileMode ? 1 : 0) << "no temporary";
  }
}

TEST(IniFile, ProfileIntegersReadTheLeadingNumber) {
  // ProfileInt skips leading space, takes a sign, and stops at the first non-digit: " -7x" gives
  // -7 and "3.9" gives 3. With no digits, as in "abc" or "", it gives 0.
  const std::pair<const char*, int> cases[] = {{"12", 12}, {" -7x", -7}, {"3.9", 3}, {"abc", 0}, {"", 0}};
  for (const auto& [text, value] : cases) EXPECT_EQ(ProfileInt(text), value) << text;
}

}  // namespace
}  // namespace tivolen
