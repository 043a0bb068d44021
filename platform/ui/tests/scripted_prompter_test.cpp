/*
 * Tests the scripted prompter and the cutting of long box texts by BoxText. A ScriptedPrompter
 * makes itself ThePrompter() while it lives. Each box shown through ThePrompter() is checked
 * against its queue of expectations, in the order they were given. Failures() returns one string
 * per unexpected box, per mismatch and per expectation never shown. Two local helpers count UTF-8
 * characters and split text at newlines, so the BoxText cases can compare kept lines.
 */
#include <gtest/gtest.h>

#include "platform/ui/scripted_prompter.h"

#include <algorithm>
#include <string>
#include <vector>

namespace talvero {
namespace {

TEST(ScriptedPrompter, MatchesBoxesInOrderAndReportsEveryDeviation) {
  ScriptedPrompter p;
  p.ExpectMessage("Delete axis?", Answer::Cancel, "Talvero").ExpectMessageContaining("busy", Answer::Ok)
      .ExpectInput("New name", std::string("AX1"));
  // The scripted answer is Cancel, so Confirm reports false.
  EXPECT_FALSE(ThePrompter().Confirm("Delete axis?"));
  EXPECT_EQ(ThePrompter().Critical("Port /dev/ttyS0 is busy"), Answer::Ok);
  // The prompt shown is "New name:" while the expectation says "New name", and the test requires
  // this to match without a failure.
  EXPECT_EQ(ThePrompter().Input("New name:", "Talvero", ""), std::optional<std::string>("AX1"));
  EXPECT_TRUE(p.Failures().empty());

  // No expectation is left in the queue here, so this box counts as a failure.
  ThePrompter().Info("surprise");  // unexpected
  p.ExpectMessage("right text", Answer::Ok, "Error!");
  ThePrompter().Info("wrong text", "Error!");  // mismatch
  // This expectation is still pending when Failures() is read below, which is what makes the third
  // failure.
  p.ExpectOpenFile(std::nullopt);  // never shown
  auto f = p.Failures();
  ASSERT_EQ(f.size(), 3u);
  EXPECT_NE(f[0].find("unexpected message"), std::string::npos);
  EXPECT_NE(f[1].find("wrong text"), std::string::npos);
  EXPECT_NE(f[2].find("never shown"), std::string::npos);
}

TEST(ScriptedPrompter, AFullExpectationChecksButtonsIconAndDefault) {
  // A box spelled out in full: text, title, buttons, icon and default button index 0.
  const MessageBox expected{"Delete X ? ", "Delete User Variable...", Buttons::OkCancel, Icon::None, 0};
  const struct Case {
    const char* name;
    MessageBox shown;
    bool matches;
  } cases[] = {
      {"the same box", expected, true},
      {"another icon", {expected.text, expected.title, Buttons::OkCancel, Icon::Question, 0}, false},
      {"another default", {expected.text, expected.title, Buttons::OkCancel, Icon::None, 1}, false},
      {"other buttons", {expected.text, expected.title, Buttons::YesNo, Icon::None, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPrompter p;
    p.ExpectBox(expected, Answer::Ok);
    ThePrompter().Message(c.shown);
    EXPECT_EQ(p.Failures().empty(), c.matches);
  }
  // The plain shorthand is OK alone without icon; Info is not.
  ScriptedPrompter p;
  // These are boxes given only by their text, with the other members left at their defaults.
  p.ExpectBox({"Read failed."}, Answer::Ok).ExpectBox({"Write failed."}, Answer::Ok);
  ThePrompter().Plain("Read failed.");
  ThePrompter().Info("Write failed.");
  // The Plain box matches its expectation and the Info box does not, so exactly one failure names
  // the second text.
  ASSERT_EQ(p.Failures().size(), 1u);
  EXPECT_NE(p.Failures()[0].find("Write failed."), std::string::npos);
}

TEST(ScriptedPrompter, RestoresTheSilentDefaultWhenDestroyed) {
  {
    ScriptedPrompter p;
    // While p lives, ThePrompter() is p itself.
    EXPECT_EQ(&ThePrompter(), &p);
  }
  // The silent stand-in answers the first button.
  EXPECT_TRUE(ThePrompter().Confirm("anything"));
  // The silent prompter gives no input.
  EXPECT_EQ(ThePrompter().Input("x", "t", "d"), std::nullopt);
}

}  // namespace
}  // namespace talvero

namespace talvero {
namespace {

// Counts characters rather than bytes by skipping UTF-8 continuation bytes, whose top two bits are
// 10. A two-byte character such as ü in "Füllen" therefore counts once.
size_t Chars(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// Splits at each '\n' and keeps empty pieces: "" gives one empty line, and "a\n" gives "a" and "".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0;; ++at) {
    const size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    // Setting at to the newline's position lets the loop's ++at step past that newline.
    if ((at = end) == text.size()) return lines;
  }
}

// A text too long for a box ends at a whole line and says how many lines
// were left out; a single line too long keeps its start and its end.
TEST(BoxText, ALongTextEndsAtAWholeLineAndCountsTheRest) {
  std::string question = "legacy.APP was written by an earlier version. Convert it?\n\nLeft out of the conversion:";
  for (int i = 1; i <= 300; ++i) question += "\nLine " + std::to_string(i) + " of the program Füllen is not converted.";
  const std::string huge = "Couldn't reopen the application /nowhere/" + std::string(1 << 20, 'x') + ": it is gone.";
  const struct {
    const char* what;
    std::string text;
    size_t lines;  // lines kept, one longer than the box cut in its middle; 0: the text is that one line
    size_t more;   // lines said to be left out
  } cases[] = {
      {"a short text", "Convert it?\n\nYes", 3, 0},
      {"the conversion question", question, 41, 262},
      {"one huge line", huge, 0, 0},
      {"one huge line and more after it", "First.\n" + huge + "\nLast.", 2, 1},
  };
  // In the conversion question, 3 heading lines plus 300 numbered lines make 303; 41 kept plus 262
  // left out accounts for all of them. In the last case, "First." and the cut huge line are kept
  // and "Last." is counted as the 1 left out.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string shown = BoxText(c.text);
    // The limit is checked in characters, so the two-byte ü in the question's lines does not count
    // twice.
    EXPECT_LE(Chars(shown), kMaxBoxChars);
    if (c.lines == 0) {
      // 41 is the length of the text before the run of x's, so everything up to the x's stays.
      EXPECT_EQ(shown.substr(0, 41), c.text.substr(0, 41));
      // The cut marker must sit inside the run of x's, with x on both sides.
      EXPECT_NE(shown.find("x\xE2\x80\xA6x"), std::string::npos);
      EXPECT_TRUE(shown.ends_with("x: it is gone.")) << "its end stays";
      continue;
    }
    const std::vector<std::string> in = Lines(c.text), out = Lines(shown);
    // When lines are left out, the last shown line is the count line, not a kept line.
    const size_t whole = c.more ? out.size() - 1 : out.size();
    EXPECT_EQ(whole, c.lines);
    for (size_t i = 0; i < whole && i < in.size(); ++i) {
      // A line at or over the limit may have been cut in its middle, so only shorter lines must
      // come back unchanged.
      if (Chars(in[i]) < kMaxBoxChars) {
        EXPECT_EQ(out[i], in[i]) << i;
      }
    }
    if (c.more) {
      // The wording is singular when exactly one line is left out.
      EXPECT_EQ(out.back(), "\xE2\x80\xA6 " + std::to_string(c.more) + (c.more == 1 ? " more line is" : " more lines are") +
                                " not shown.");
    }
  }
}

}  // namespace
}  // namespace talvero
