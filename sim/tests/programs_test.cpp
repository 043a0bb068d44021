// Program lines with skip replies, the library edit buffer, library slots and
// the saved active program.
#include <gtest/gtest.h>

#include "sim/tests/raw_packets.h"

using namespace talvero::sim;
using simtest::Ask;
using simtest::Bytes;
using simtest::Padded;

namespace {

using simtest::ACK;
using simtest::NAK;

// Builds an op character, the line number as one byte (so 0 to 255) and the step text.
std::string Line(char op, int n, const std::string& text = "") {
  return std::string(1, op) + char(n) + text;
}

// Each test starts from one PHI drive at node 1 with empty programs and library.
class Programs : public ::testing::Test {
 protected:
  void SetUp() override { line.AddDrive(1, Family::PHI); }
  // Reads a program as the host does: follow skip replies to the end.
  std::vector<std::pair<int, std::string>> ReadBack(char op, const std::string& name = "") {
    // The loop stops at 256, past the highest one-byte line, and at 300 asks, so a skip that never
    // moves forward cannot loop for ever.
    std::vector<std::pair<int, std::string>> got;
    int n = 0, guard = 0;
    while (n < 256 && guard++ < 300) {
      std::string r = Ask(line, 1, Line(op, n, name));
      if (r.empty() || r == "<bad>") {
        ADD_FAILURE() << "no reply for line " << n;
        break;
      }
      if (r[0] == ' ') {
        // A bare blank, or a skip whose target byte is 0, means no further line holds a step.
        if (r.size() == 1 || r.back() == 0) break;
        // The next line is read unsigned, so 255 is not taken as negative.
        int next = (unsigned char)r.back();
        EXPECT_GT(next, n) << "a skip goes forward";
        n = next;
        continue;
      }
      got.emplace_back(n, r);
      ++n;
    }
    return got;
  }
  SimLine line;
};

TEST_F(Programs, SkipRepliesNameTheNextLineThatHoldsAStep) {
  // A lone blank means no line from here on holds a step.
  EXPECT_EQ(Ask(line, 1, Line('L', 0)), " ");  // empty program
  ASSERT_EQ(Ask(line, 1, Line('E', 0, "MOVE 10")), ACK);
  ASSERT_EQ(Ask(line, 1, Line('E', 7, "WAIT 5")), ACK);
  ASSERT_EQ(Ask(line, 1, Line('E', 255, "END")), ACK);
  EXPECT_EQ(Ask(line, 1, Line('L', 0)), "MOVE 10");
  EXPECT_EQ(Ask(line, 1, Line('L', 1)), Bytes({' ', 7}));
  EXPECT_EQ(Ask(line, 1, Line('L', 8)), Bytes({' ', 255}));
  EXPECT_EQ(Ask(line, 1, Line('L', 255)), "END");
  using P = std::vector<std::pair<int, std::string>>;
  EXPECT_EQ(ReadBack('L'), (P{{0, "MOVE 10"}, {7, "WAIT 5"}, {255, "END"}}));
  // An empty text clears the line; leading blanks never reach the store.
  ASSERT_EQ(Ask(line, 1, Line('E', 7)), ACK);
  ASSERT_EQ(Ask(line, 1, Line('E', 3, "  GO")), ACK);
  EXPECT_EQ(ReadBack('L'), (P{{0, "MOVE 10"}, {3, "GO"}, {255, "END"}}));
  // PC empties the active program, so reading back finds nothing.
  EXPECT_EQ(Ask(line, 1, "PC"), ACK);
  EXPECT_EQ(ReadBack('L'), P{});
}

TEST_F(Programs, LibrarySlotsStayPackedAndSaveIsStoredToo) {
  // Empty slots read as eight '~', even slot 200.
  for (int s : {0, 1, 127, 200})
    EXPECT_EQ(Ask(line, 1, Bytes({'P', 'D', s})), "~~~~~~~~") << s;
  ASSERT_EQ(Ask(line, 1, Line('E', 0, "MOVE 1")), ACK);
  ASSERT_EQ(Ask(line, 1, ":!TR=2.5"), ACK);
  EXPECT_EQ(Ask(line, 1, "PSJOG"), ACK);
  // "$$SAVE$$" takes a library slot like any name; names are padded with blanks to eight, and a
  // 13-character name or one with '-' is refused.
  EXPECT_EQ(Ask(line, 1, "PS$$SAVE$$"), ACK);
  EXPECT_EQ(Ask(line, 1, "PShome_1"), ACK);  // names are kept upper case
  EXPECT_EQ(Ask(line, 1, "PSTOOLONGNAME"), NAK);
  EXPECT_EQ(Ask(line, 1, "PSBAD-NAME"), NAK);
  EXPECT_EQ(Ask(line, 1, Bytes({'P', 'D', 0})), "JOG     ");
  EXPECT_EQ(Ask(line, 1, Bytes({'P', 'D', 1})), "$$SAVE$$");
  EXPECT_EQ(Ask(line, 1, Bytes({'P', 'D', 2})), "HOME_1  ");
  // Deleting JOG moves the later names up one slot, so the list stays packed; deleting it again
  // fails.
  EXPECT_EQ(Ask(line, 1, "PXJOG"), ACK);
  EXPECT_EQ(Ask(line, 1, "PXJOG"), NAK);
  EXPECT_EQ(Ask(line, 1, Bytes({'P', 'D', 0})), "$$SAVE$$");
  EXPECT_EQ(Ask(line, 1, Bytes({'P', 'D', 1})), "HOME_1  ");
  EXPECT_EQ(Ask(line, 1, Bytes({'P', 'D', 2})), "~~~~~~~~");
  // A restart brings the saved active program back, settings included.
  EXPECT_EQ(Ask(line, 1, "PC"), ACK);
  EXPECT_EQ(Ask(line, 1, ":!TR=9"), ACK);
  EXPECT_EQ(Ask(line, 1, "RE"), ACK);
  EXPECT_EQ(Ask(line, 1, Line('L', 0)), "MOVE 1");
  EXPECT_EQ(Ask(line, 1, "=TR"), Padded("2.5"));
  EXPECT_EQ(line.Drive(1).RestartTexts(), std::vector<std::string>{"E"});
}

// Lower-case ops 'e' and 'l' work on the library edit buffer, named by their text, while 'L' still
// shows the active line.
TEST_F(Programs, LibraryEditBufferIsApartFromTheActiveProgram) {
  ASSERT_EQ(Ask(line, 1, Line('E', 0, "ACTIVE")), ACK);
  ASSERT_EQ(Ask(line, 1, Line('e', 2, "LIB LINE")), ACK);
  ASSERT_EQ(Ask(line, 1, ":!TTR=4"), ACK);
  ASSERT_EQ(Ask(line, 1, ":!TUU=2"), ACK);
  ASSERT_EQ(Ask(line, 1, "PsFEED"), ACK);
  EXPECT_EQ(Ask(line, 1, Line('l', 0, "FEED")), Bytes({' ', 2}));
  EXPECT_EQ(Ask(line, 1, Line('l', 2, "FEED")), "LIB LINE");
  EXPECT_EQ(Ask(line, 1, Line('L', 0)), "ACTIVE");
  // Pc empties the edit buffer and resets TTR to 1; Pl reloads FEED with TTR 4 and TUU 2.
  ASSERT_EQ(Ask(line, 1, "Pc"), ACK);
  EXPECT_EQ(Ask(line, 1, Line('l', 0, "FEED")), " ");
  EXPECT_EQ(Ask(line, 1, "=TTR"), Padded("1"));
  ASSERT_EQ(Ask(line, 1, "PlFEED"), ACK);
  EXPECT_EQ(Ask(line, 1, Line('l', 2, "FEED")), "LIB LINE");
  EXPECT_EQ(Ask(line, 1, "=TTR"), Padded("4"));
  EXPECT_EQ(Ask(line, 1, "=TUU"), Padded("2"));
  EXPECT_EQ(Ask(line, 1, "PlNONE"), NAK);
  // Loading a stored program into the active buffer.
  ASSERT_EQ(Ask(line, 1, "PLFEED"), ACK);
  EXPECT_EQ(Ask(line, 1, Line('L', 2)), "LIB LINE");
  EXPECT_EQ(Ask(line, 1, "=TR"), Padded("4"));
  EXPECT_EQ(line.Drive(1).ProgramLine(Buffer::Active, 2), "LIB LINE");
}

TEST_F(Programs, SingleStepsWalkTheLinesThatHoldSteps) {
  ASSERT_EQ(Ask(line, 1, Line('E', 0, "A")), ACK);
  ASSERT_EQ(Ask(line, 1, Line('E', 4, "B")), ACK);
  EXPECT_EQ(Ask(line, 1, "\x02"), Bytes({0}));
  EXPECT_EQ(Ask(line, 1, "\x0A"), ACK);
  EXPECT_EQ(Ask(line, 1, "\x02"), Bytes({4}));
  EXPECT_EQ(Ask(line, 1, "\x0A"), ACK);  // past the last step: back to line 0
  EXPECT_EQ(Ask(line, 1, "\x02"), Bytes({0}));
  line.Drive(1).SetCurrentStep(200);
  EXPECT_EQ(Ask(line, 1, "\x02"), Bytes({200}));
  // Running with steps on query: each query sees the next step.
  line.Drive(1).SetCurrentStep(0);
  // With step-on-query, a query only advances after 0x08 has started a run; each query then
  // reports and moves on: 0, 4, 0.
  line.Drive(1).SetStepOnQuery(true);
  EXPECT_EQ(Ask(line, 1, "\x02"), Bytes({0})) << "not running yet";
  EXPECT_EQ(Ask(line, 1, "\x02"), Bytes({0}));
  ASSERT_EQ(Ask(line, 1, "\x08"), ACK);
  EXPECT_EQ(Ask(line, 1, "\x02"), Bytes({0}));
  EXPECT_EQ(Ask(line, 1, "\x02"), Bytes({4}));
  EXPECT_EQ(Ask(line, 1, "\x02"), Bytes({0}));
  // Without a step on line 0 a run starts, and wraps round, at the first step.
  ASSERT_EQ(Ask(line, 1, "\x09"), ACK);
  ASSERT_EQ(Ask(line, 1, Line('E', 0)), ACK);
  ASSERT_EQ(Ask(line, 1, Line('E', 9, "C")), ACK);
  ASSERT_EQ(Ask(line, 1, "\x08"), ACK);
  EXPECT_EQ(Ask(line, 1, "\x02"), Bytes({4}));
  EXPECT_EQ(Ask(line, 1, "\x02"), Bytes({9}));
  EXPECT_EQ(Ask(line, 1, "\x02"), Bytes({4}));
}

TEST_F(Programs, AFullLibraryRefusesANewName) {
  // Fills every slot as P0, P1 and so on; a new name is then refused, but an existing one is
  // overwritten in place, and slot 127 still holds P127.
  for (int i = 0; i < kLibrarySlots; ++i)
    ASSERT_EQ(Ask(line, 1, "PSP" + std::to_string(i)), ACK) << i;
  EXPECT_EQ(Ask(line, 1, "PSONEMORE"), NAK);
  EXPECT_EQ(Ask(line, 1, "PSP5"), ACK);  // overwriting still works
  EXPECT_EQ(Ask(line, 1, Bytes({'P', 'D', 127})), "P127    ");
}

TEST_F(Programs, InitialisingClearsProgramsButKeepsTheFactoryConfiguration) {
  ASSERT_EQ(Ask(line, 1, "PSKEEP"), ACK);
  ASSERT_EQ(Ask(line, 1, ":!KP=99"), ACK);
  ASSERT_EQ(Ask(line, 1, Bytes({0x10, 8}) + "5"), ACK);
  ASSERT_EQ(Ask(line, 1, "\x1F" "SN-123"), ACK);
  // ZD gets no reply; it empties the library and restores KP's default, but CONFIG(8) set through
  // 0x10, CONFIG(1) and the text written by 0x1F survive.
  EXPECT_EQ(Ask(line, 1, "ZD"), "");
  EXPECT_EQ(Ask(line, 1, Bytes({'P', 'D', 0})), "~~~~~~~~");
  EXPECT_EQ(Ask(line, 1, "=KP"), Padded("0.004398226"));
  EXPECT_EQ(Ask(line, 1, "=CONFIG(8)"), Padded("5"));
  EXPECT_EQ(Ask(line, 1, "=CONFIG(1)"), Padded("48"));
  EXPECT_EQ(Ask(line, 1, Bytes({'I', 5})), "SN-123");
}

}  // namespace
