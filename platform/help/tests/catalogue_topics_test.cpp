// The help file the build writes: every step, parameter and event type of the
// library database has its topic, with the catalogue's own words.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/help/catalogue_topics.h"
#include "platform/help/help_file.h"
#include "platform/help/help_search.h"
#include "platform/help/help_service.h"

namespace {

using talvero::HelpFile;

// The folder holding the built help file and the library database: TALVERO_BIN, or else the
// working folder.
std::string Bin() { return std::getenv("TALVERO_BIN") ? std::getenv("TALVERO_BIN") : "."; }

// A missing file reads as empty text and parses to no topics.
HelpFile BuiltHelp() {
  std::ifstream in(Bin() + "/talvero.help", std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return HelpFile::Parse(s.str());
}

// Every row of the three catalogue tables must have its topic, with the row's words in the title.
TEST(CatalogueTopics, EveryCatalogueEntryHasItsTopic) {
  const HelpFile help = BuiltHelp();
  ASSERT_NE(help.Find(7001), nullptr) << "the hand-written topics come first";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((Bin() + "/KOVdata.KOV").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  // Each table's query, with the base the writer adds to the row id to make the context.
  struct Table {
    const char* sql;
    int base;
  } tables[] = {{"SELECT id, des FROM Steps", 1000},
                {"SELECT id, fullname FROM Parameters", 1200},
                {"SELECT id, des FROM Threads", 1400}};
  int rows = 0;
  for (const Table& t : tables) {
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, t.sql, -1, &st, nullptr), SQLITE_OK);
    while (sqlite3_step(st) == SQLITE_ROW) {
      ++rows;
      const int context = t.base + sqlite3_column_int(st, 0);
      const std::string words = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      const talvero::HelpTopic* topic = help.Find(context);
      ASSERT_NE(topic, nullptr) << context;
      // Parameter titles read "Name - fullname", so the test checks that the title contains the
      // words rather than equals them.
      EXPECT_NE(topic->title.find(words), std::string::npos) << context;
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  // Guards against an empty database passing because there is nothing to check.
  EXPECT_GT(rows, 100);
}

TEST(CatalogueTopics, AParameterTopicTellsUnitsShownAsAccessAndFamilies) {
  const HelpFile help = BuiltHelp();
  // Context 1222 is the parameter with id 22.
  const talvero::HelpTopic* iner = help.Find(1222);
  ASSERT_NE(iner, nullptr);
  EXPECT_EQ(iner->title, "INER - Total Inertia");
  EXPECT_EQ(iner->keywords, (std::vector<std::string>{"INER", "Total Inertia"}));
  for (const char* line : {"Units: kg-m\xC2\xB2", "Shown as: a number with up to 8 decimal places", "Read-only: no",
                           "Drives: KV110c, KV110i/d, KV/KZ120i/d"})
    EXPECT_NE(iner->text.find(line), std::string::npos) << line << "\n" << iner->text;
  // The family codes are the program's own words, never the user's.
  for (const talvero::HelpTopic& t : help.Topics())
    for (const char* code : {"RHO", "TAU", "PHI", "PSI"})
      EXPECT_EQ(t.text.find(code), std::string::npos) << t.context << " " << code;
  // Context 1002 is the step with id 2; its GUI marks must show as operand names and <units>.
  const talvero::HelpTopic* step = help.Find(1002);
  ASSERT_NE(step, nullptr);
  EXPECT_NE(step->text.find("Shown as: Move to <Position> <units> at <Speed> <units>/sec"), std::string::npos);
}

// Each parameter's topic carries its note and says in words how the value shows,
// never the display picture itself.
TEST(CatalogueTopics, EveryParameterTopicCarriesItsNoteAndNoPicture) {
  const HelpFile help = BuiltHelp();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((Bin() + "/KOVdata.KOV").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  // The LEFT JOIN keeps parameters that have no note, so the assertion below reports them instead
  // of skipping them.
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "SELECT p.id, p.Format, n.description FROM Parameters p "
                               "LEFT JOIN ParameterNotes n ON n.Name = p.Name",
                               -1, &st, nullptr),
            SQLITE_OK);
  int rows = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    ++rows;
    const int context = 1200 + sqlite3_column_int(st, 0);
    const std::string format = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    const auto* note = sqlite3_column_text(st, 2);
    const talvero::HelpTopic* topic = help.Find(context);
    ASSERT_NE(topic, nullptr) << context;
    ASSERT_NE(note, nullptr) << context << " has no note in the catalogue";
    EXPECT_NE(topic->text.find(reinterpret_cast<const char*>(note)), std::string::npos) << topic->text;
    EXPECT_NE(topic->text.find("Shown as: " + talvero::ShownAs(format) + "\n"), std::string::npos) << topic->text;
    // Only a '#' picture is searched for, since a choice code such as "3" could turn up anywhere
    // in the text.
    if (format[0] == '#') {
      EXPECT_EQ(topic->text.find(format), std::string::npos) << topic->text;
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  EXPECT_GT(rows, 50);
}

// A step's topic names the marks of the operands it has, and no other: a
// step with one operand never reads as if it had two.
TEST(CatalogueTopics, EachStepTopicNamesOnlyTheOperandsItHas) {
  const HelpFile help = BuiltHelp();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((Bin() + "/KOVdata.KOV").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  // ifnull turns NULL into '', so the first byte tells whether the operand exists.
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT id, ifnull(P1, ''), ifnull(P2, '') FROM Steps", -1, &st, nullptr), SQLITE_OK);
  int fewer = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    const int context = 1000 + sqlite3_column_int(st, 0);
    const bool has[2] = {*sqlite3_column_text(st, 1) != 0, *sqlite3_column_text(st, 2) != 0};
    // Counts steps that lack at least one operand; the final check makes sure such steps were
    // covered.
    fewer += !(has[0] && has[1]);
    const talvero::HelpTopic* topic = help.Find(context);
    ASSERT_NE(topic, nullptr) << context;
    const struct {
      const char* mark;
      bool has;
    } marks[] = {{"~1", has[0]}, {"~2", has[1]}};
    // A mark may appear anywhere in the text, drive text included, only when its operand exists.
    for (const auto& m : marks)
      EXPECT_EQ(topic->text.find(m.mark) != std::string::npos, m.has) << context << " " << m.mark << "\n" << topic->text;
    // The expected wording comes from Marks, or from Operands for a step with no operands.
    const std::string said = has[0] && has[1] ? "~1 and ~2 stand for the operands."
                             : has[0]         ? "~1 stands for the operand."
                             : has[1]         ? "~2 stands for the operand."
                                              : "Operands: none.";
    EXPECT_NE(topic->text.find(said), std::string::npos) << context << "\n" << topic->text;
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  EXPECT_GT(fewer, 0);
}

// The index finds a topic for the words users type about printing, tuning
// and a drive's memory, and for the start of such a word.
TEST(HelpIndex, FindsPrintingTuningAndMemory) {
  // Topics lists each topic once, and the index also matches titles, so a topic found only by its
  // title still counts.
  const HelpFile help = BuiltHelp();
  const talvero::HelpSearch search(help);
  // Each typed word or prefix is paired with the title of a topic it must list; multi-word entries
  // are included.
  const std::pair<const char*, const char*> cases[] = {
      {"print", "Printing"},    {"Print Setup", "Printing"}, {"pdf", "Printing"},   {"metafile", "Printing"},
      {"tuning", "Tuning"},     {"tun", "Tuning"},           {"gains", "Tuning"},   {"memory", "Drive Memory"},
      {"mem", "Drive Memory"},  {"axis memory", "Drive Memory"},
  };
  for (const auto& [typed, title] : cases) {
    const std::vector<talvero::HelpIndexEntry> topics = search.Topics(typed);
    EXPECT_TRUE(std::any_of(topics.begin(), topics.end(), [&](const auto& t) { return t.title == title; }))
        << "\"" << typed << "\" lists no topic " << title;
  }
}

// The keyword list reads as words: a step or an event is listed by its name,
// never by the drive text it is made from ("!~1=~2", "AT ~1 DO ~2").
TEST(CatalogueTopics, KeywordsReadAsWords) {
  const HelpFile help = BuiltHelp();
  int keywords = 0;
  for (const talvero::HelpTopic& t : help.Topics())
    for (const std::string& k : t.keywords) {
      ++keywords;
      // Letters, digits, bytes from 0x80 up and a few punctuation marks pass; the "!", "~" and "="
      // of drive text do not.
      const bool words = std::all_of(k.begin(), k.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80 ||
               std::string_view(" ,.-/'()&").find(c) != std::string_view::npos;
      });
      EXPECT_TRUE(words) << t.context << ": " << k;
    }
  EXPECT_GT(keywords, 100);
  // Three steps and one event whose only keyword must be the name.
  const std::pair<int, const char*> named[] = {{1001, "Move to a position"}, {1027, "Set a variable"},
                                               {1036, "Label"}, {1406, "At a position, run a command"}};
  for (const auto& [context, name] : named) {
    ASSERT_NE(help.Find(context), nullptr) << context;
    EXPECT_EQ(help.Find(context)->keywords, std::vector<std::string>{name}) << context;
  }
  // A prefix with a blank inside it still lists the keyword.
  const std::vector<std::string> listed = talvero::HelpSearch(help).Keywords("set a");
  EXPECT_NE(std::find(listed.begin(), listed.end(), "Set a variable"), listed.end());
}

// Topic text flows: the help window wraps each line to its width, so a
// sentence broken by hand would show broken mid-line. A hand-written
// paragraph is one line, and no line of any topic runs on into the next.
TEST(HelpText, ParagraphsAreLinesThatTheWindowWraps) {
  const HelpFile help = BuiltHelp();
  // Catalogue topics are 1000 to 1999, except 1199 and 1399, the parameter and event view topics,
  // which count as hand-written.
  const auto catalogue = [](int c) { return c >= 1000 && c < 2000 && c != 1199 && c != 1399; };
  int hand = 0;
  for (const talvero::HelpTopic& t : help.Topics()) {
    hand += !catalogue(t.context);
    std::vector<std::string> lines;
    std::istringstream in(t.text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
      const std::string& next = lines[i + 1];
      // Only pairs of non-blank lines whose second line does not start with a blank are checked. A
      // hand-written topic may never have one, and in a catalogue topic the second line must not
      // start in lowercase.
      if (lines[i].empty() || next.empty() || next[0] == ' ') continue;  // a new paragraph, a list's item
      EXPECT_FALSE(std::islower(static_cast<unsigned char>(next[0])))
          << t.context << " breaks a sentence: \"" << lines[i] << "\" / \"" << next << "\"";
      EXPECT_TRUE(catalogue(t.context)) << t.context << " continues a paragraph on a line of its own: \"" << next
                                        << "\"";
    }
  }
  // At least nine hand-written topics must be present, so the check covers them.
  EXPECT_GE(hand, 9);
}

TEST(CatalogueTopics, ValuesAreShownAsWords) {
  // Traced through ShownAs: "###0.0" has one fixed place, "##0.########" has eight optional ones,
  // "#." has an empty fraction, and "7" is neither a listed choice nor a picture.
  const std::pair<const char*, const char*> cases[] = {
      {"###0.0", "a number with 1 decimal place"},
      {"#0.000", "a number with 3 decimal places"},
      {"##0.########", "a number with up to 8 decimal places"},
      {"#0.0##", "a number with 1 to 3 decimal places"},
      {"#####0", "a whole number"},
      {"#.", "a whole number"},
      {"3", "one of a list (command mode)"},
      {"13", "one of a list (hold current ratio)"},
      {"7", "one of a list"},
  };
  for (const auto& [format, words] : cases) EXPECT_EQ(talvero::ShownAs(format), words) << format;
}

// An older catalogue without notes still gets its topics.
TEST(CatalogueTopics, ACatalogueWithoutNotesStillHasItsTopics) {
  // With no ParameterNotes table, the notes query fails and is ignored. The NULL units read
  // "none", the NULL rw reads "no", 'RHO PSI' names two models, and id 7 gives context 1207.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE Steps (id, Typ, des, GUI, Prototype, P1, P2);"
                         "CREATE TABLE Threads (id, des, GUI, Prototype, P1, P2);"
                         "CREATE TABLE Parameters (id, DT, Type, Name, fullname, Format, units, rw);"
                         "INSERT INTO Parameters VALUES (7, 'TU', 'RHO PSI', 'KP', 'Position Gain', '#0.000', NULL, NULL);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  std::ostringstream out;
  EXPECT_TRUE(talvero::WriteCatalogueTopics(db, out));
  sqlite3_close(db);
  const HelpFile help = HelpFile::Parse(out.str());
  ASSERT_NE(help.Find(1207), nullptr);
  // The text ends at the Drives line with no newline, since the parsed lines are joined by "\n".
  EXPECT_EQ(help.Find(1207)->text,
            "Position Gain (KP).\n\nGroup: Tuning: the gains of the control loops.\nUnits: none\n"
            "Shown as: a number with 3 decimal places\nRead-only: no\nDrives: KV110c, KS130i/d");
}

TEST(HelpWindowTitles, NameTheHelpOnceThenTheTopic) {
  const std::pair<const char*, const char*> cases[] = {
      {"Contents", "Talvero Help - Contents"}, {"Talvero Help", "Talvero Help"}, {"", "Talvero Help"}};
  // An empty title and a title equal to the name both give the bare name.
  for (const auto& [title, caption] : cases) EXPECT_EQ(talvero::HelpWindowTitle({7001, title, {}, {}}), caption);
  const HelpFile help = BuiltHelp();
  ASSERT_FALSE(help.Topics().empty());
  for (const talvero::HelpTopic& t : help.Topics()) {
    const std::string caption = talvero::HelpWindowTitle(t);
    // Searching from position 1 catches a title that repeats the name after the caption's own
    // prefix.
    EXPECT_EQ(caption.find("Talvero Help", 1), std::string::npos) << t.context << ": " << caption;
  }
}

}  // namespace
