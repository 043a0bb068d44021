// Reading a drive program through skip replies, and the fault history's
// records, however the drive answers.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "reports/model/report_sections.h"

namespace reports {
namespace {

// A drive's replies by line; unlisted lines answer "" (an empty step).
struct Drive {
  // The replies the test gives by line: a listed nullopt stands for a request that failed, and
  // asked records each line ReadProgramLines requested, in order, so a case can check where
  // reading stopped.
  std::map<int, std::optional<std::string>> replies;
  std::vector<int> asked;
  std::vector<std::pair<int, std::string>> Read() {
    return ReadProgramLines([this](int n) -> std::optional<std::string> {
      asked.push_back(n);
      auto it = replies.find(n);
      return it == replies.end() ? std::optional<std::string>("") : it->second;
    });
  }
};

std::string Skip(int to) { return std::string(" ") + char(to); }

TEST(ReadProgramLines, FollowsSkipsAndStopsWhereItMust) {
  struct Case {
    const char* what;
    std::map<int, std::optional<std::string>> replies;
    std::vector<int> asked;
    std::vector<int> steps;
  };
  std::vector<int> all;
  // With every reply empty, reading walks each line from 0 to 255 in turn, and 255 itself is asked
  // too.
  for (int i = 0; i < 256; ++i) all.push_back(i);
  const Case cases[] = {
      {"every line empty: 0..255 asked, line 255 too", {}, all, {}},
      {"skips forward, a step at 255",
       {{0, "MA 1"}, {1, Skip(10)}, {10, "WM"}, {11, Skip(255)}, {255, "STOP"}},
       {0, 1, 10, 11, 255},
       {0, 10, 255}},
      {"a lone blank ends", {{0, "MA 1"}, {1, " "}}, {0, 1}, {0}},
      {"a skip to 0 ends", {{0, "MA 1"}, {1, Skip(0)}}, {0, 1}, {0}},
      {"a skip backwards ends", {{0, "MA 1"}, {1, Skip(5)}, {5, "WM"}, {6, Skip(3)}}, {0, 1, 5, 6}, {0, 5}},
      {"a skip to itself ends", {{4, Skip(4)}}, {0, 1, 2, 3, 4}, {}},
      {"a failed request ends", {{0, "MA 1"}, {1, std::nullopt}}, {0, 1}, {0}},
  };
  // Each case checks two things: which lines were asked, and which lines came back as steps. Skip
  // lines and empty lines are asked but never come back as steps.
  for (const Case& c : cases) {
    Drive d{c.replies, {}};
    std::vector<int> steps;
    for (const auto& [line, text] : d.Read()) steps.push_back(line);
    EXPECT_EQ(d.asked, c.asked) << c.what;
    EXPECT_EQ(steps, c.steps) << c.what;
  }
}

TEST(ParseHistoryRecord, FullAndShortRecords) {
  // Worked through with the second argument at 1: input mask 3 has bits 0 and 1 set, giving inputs
  // 1 2. Output mask 1024 is bit 10, giving output 11. The speed 1500.25 shows to one decimal, and
  // 0.456 shows as 46%. The field 7 is absent from rest because text follows it.
  HistoryEntry h = ParseHistoryRecord("5,3,1024,1500.25,0.456,7,12:00:01, second part", 1);
  EXPECT_EQ(h.faults, 5);
  EXPECT_EQ(h.summary, " Inputs active: 1 2 Outputs active: 11 Vel: 1500.3 RPM Cur: 46%");
  EXPECT_EQ(h.rest, "   12:00:01, second part");

  h = ParseHistoryRecord("511,256,4096,", 1);  // masked: input 9 and output 13 do not exist
  EXPECT_EQ(h.faults, 511);
  EXPECT_EQ(h.summary, " No Inputs active. No Outputs active. Vel: 0.0 RPM Cur: 0%");
  EXPECT_EQ(h.rest, "   ");

  // With the second argument at 0, the last record reads mask 1 as input 0, one higher than base 1
  // would give.
  h = ParseHistoryRecord("2", 0);  // one field only: the rest reads as 0
  EXPECT_EQ(h.faults, 2);
  EXPECT_EQ(h.summary, " No Inputs active. No Outputs active. Vel: 0.0 RPM Cur: 0%");

  h = ParseHistoryRecord("1,1,0,-3.04,1,4", 0);  // no text after the step: nothing to drop
  EXPECT_EQ(h.summary, " Inputs active: 0 No Outputs active. Vel: -3.0 RPM Cur: 100%");
  EXPECT_EQ(h.rest, "   4");
}

// The title a file printed into carries names what the report is of and all
// of its sections, not the first alone.
TEST(RunTitle, NamesWhatTheReportIsOfAndItsSections) {
  // Several items are joined with commas and a final "and". Items that all start "Axis: " or all
  // start "Pgm: " are merged under Axes or Programs. A mix of those two kinds, or no items at all,
  // gives "Report".
  const struct {
    const char* of;
    std::vector<std::string> items;
    const char* want;
  } cases[] = {
      {"KV110c Feed (Node 1)", {"Status"}, "Talvero - KV110c Feed (Node 1) - Status"},
      {"KV110c Feed (Node 1)",
       {"Parameters", "Events", "Active Program", "Status"},
       "Talvero - KV110c Feed (Node 1) - Parameters, Events, Active Program and Status"},
      {"KV110c Feed (Node 1)", {"Events", "Program: A"}, "Talvero - KV110c Feed (Node 1) - Events and Program: A"},
      {"line", {"Pgm: P1"}, "Talvero - line - Pgm: P1"},
      {"line", {"Axis: A1", "Axis: A3", "Axis: B"}, "Talvero - line - Axes A1, A3 and B"},
      {"line", {"Pgm: P1", "Pgm: P2"}, "Talvero - line - Programs P1 and P2"},
      {"line", {"Axis: A1", "Pgm: P1"}, "Talvero - line - Report"},
      {"line", {}, "Talvero - line - Report"},
  };
  for (const auto& c : cases) EXPECT_EQ(RunTitle(c.of, c.items), c.want);
}

// A CutSection's flag is true when the drive answered badly rather than not at all. The wording
// says "gave no valid answer" only when every cut has it. One silent cut among them, as in the
// second case, makes the whole message "did not answer". No cuts and nothing left out gives an
// empty message.
TEST(CutMessage, NamesEverySectionAndSaysDamagedOnlyWhenNoneWasSilent) {
  const struct {
    std::vector<CutSection> cuts;
    std::vector<std::string> left;
    const char* want;
  } cases[] = {
      {{{"Events", true}}, {}, "Node 3 gave no valid answer; the Events section of the report is incomplete."},
      {{{"Parameters", true}, {"Program: CUT", false}, {"Status", true}},
       {},
       "Node 3 did not answer; the Parameters, Program: CUT and Status sections of the report are incomplete."},
      {{{"Parameters", false}}, {"Status"},
       "Node 3 did not answer; the Parameters section of the report is incomplete, and the Status section was "
       "left out."},
      // Failed between two sections: none cut, the rest left out.
      {{}, {"Events", "Status"}, "Node 3 did not answer; the Events and Status sections of the report were left out."},
      {{}, {}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CutMessage(3, c.cuts, c.left), c.want);
  EXPECT_EQ(CutNote(3, {"Status", false}), "Node 3 did not answer; the Status section is incomplete.");
}

TEST(StatusWords, FromTheStatusWord) {
  // Per these expectations, 11 (bits 0, 1, 3) reads Enabled, Faulted, Running. Adding bit 7, as in
  // 137 (bits 0, 3, 7), turns Running into Paused.
  EXPECT_EQ(ReportSections::StateWords(11), "Enabled, Faulted, Running.");
  EXPECT_EQ(ReportSections::StateWords(137), "Enabled, Paused.");
  EXPECT_EQ(ReportSections::StateWords(0), "Disabled, Stopped.");
}

// Every cell is five characters wide. With the second and third arguments both set, as in the
// second case, FOFF is chosen. The last two cases differ only in the fourth argument, which alone
// decides between ON and OFF.
TEST(IOCell, ForcedStatesWin) {
  EXPECT_STREQ(ReportSections::IOCell(1, 1, 0, 0), "FOFF ") << "on, forced off";
  EXPECT_STREQ(ReportSections::IOCell(0, 1, 1, 0), "FOFF ");
  EXPECT_STREQ(ReportSections::IOCell(0, 0, 4, 2), "FON  ") << "off, forced on";
  EXPECT_STREQ(ReportSections::IOCell(2, 0, 0, 1), "ON   ");
  EXPECT_STREQ(ReportSections::IOCell(2, 0, 0, 0), "OFF  ");
}

}  // namespace
}  // namespace reports
