/*
 * Shortens long message text for display and builds the Prompter shorthands on top of the virtual
 * Message, so whichever prompter they are called on answers them. BoxText copies whole lines while
 * they fit a character budget, trims one oversized line to its start and end around an ellipsis,
 * and ends with a count of the non-blank lines left out. ThePrompter hands out the prompter
 * installed by SetPrompter. With none installed, or after SetPrompter(nullptr), it hands out a
 * silent one that answers each box's first button and cancels every dialog.
 */
#include "platform/ui/prompter.h"

#include <algorithm>

namespace talvero {

namespace {
// Byte offset of the character `chars` characters into UTF-8 text.
size_t CharOffset(const std::string& s, size_t chars) {
  // Each step passes one lead byte, then any continuation bytes (10xxxxxx). For "aéb", where é
  // takes two bytes, two characters end at byte 3. Text shorter than chars gives s.size().
  size_t i = 0;
  for (size_t n = 0; i < s.size() && n < chars; ++n) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}
}  // namespace

std::string BoxText(const std::string& text) {
  const auto count = [](std::string_view s) {
    size_t chars = 0;
    // Counts every byte that is not a continuation byte, so a two-byte "é" counts once.
    for (unsigned char c : s) chars += (c & 0xC0) != 0x80;
    return chars;
  };
  // Text within the limit is returned unchanged, with no note added.
  if (count(text) <= kMaxBoxChars) return text;
  // Room for the last line, which says what was left out.
  constexpr size_t kNote = 60, kRoom = kMaxBoxChars - kNote, kShortest = 100;
  std::string out;
  size_t used = 0, at = 0;
  for (; at < text.size(); ++at) {
    const size_t end = std::min(text.find('\n', at), text.size());
    std::string line = text.substr(at, end - at);
    size_t chars = count(line);
    // What is left of kRoom (1940) after the text so far and the newline that would join this
    // line. It clamps to 0 rather than wrapping below zero.
    const size_t room = used + (at ? 1 : 0) < kRoom ? kRoom - used - (at ? 1 : 0) : 0;
    // A line longer than the box itself keeps its start and its end.
    if (chars > kRoom && room >= kShortest) {
      // With room 1940, head is 1455 and tail 484; with the ellipsis the line is 1940 characters,
      // exactly room.
      const size_t head = room * 3 / 4, tail = room - head - 1;
      line = line.substr(0, CharOffset(line, head)) + "\xE2\x80\xA6" + line.substr(CharOffset(line, chars - tail));
      chars = room;
    }
    // The first line that still does not fit ends the copy. Later lines are only counted, even
    // short ones, so out always ends at a whole line.
    if (chars > room) break;
    out += (at ? "\n" : "") + line;
    // kRoom - room already holds this line's newline, so used grows by the separator and the line.
    used = kRoom - room + chars;
    // The loop's ++at then steps past the newline. After a break, at still points at the line that
    // did not fit, so that line is counted below.
    at = end;
  }
  size_t more = 0;
  for (size_t from = at; from < text.size();) {
    const size_t end = std::min(text.find('\n', from), text.size());
    // Only lines with a character other than space, CR or tab before their newline count; npos
    // from an all-blank tail is never below end.
    more += text.find_first_not_of(" \r\t", from) < end;
    from = end + 1;
  }
  // If only blank lines were left out, no note is added.
  if (more == 0) return out;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out + "\n\xE2\x80\xA6 " + std::to_string(more) + (more == 1 ? " more line is" : " more lines are") +
         " not shown.";
}

Answer Prompter::Plain(const std::string& text, const std::string& title) {
  return Message({text, title, Buttons::Ok, Icon::None, 0});
}

Answer Prompter::Info(const std::string& text, const std::string& title) {
  return Message({text, title, Buttons::Ok, Icon::Information, 0});
}

Answer Prompter::Critical(const std::string& text, const std::string& title) {
  return Message({text, title, Buttons::Ok, Icon::Critical, 0});
}

bool Prompter::Confirm(const std::string& text, const std::string& title) {
  return Message({text, title, Buttons::OkCancel, Icon::Question, 0}) == Answer::Ok;
}

namespace {

// Stands in before the user interface exists (a command-line tool, a test
// that did not script anything): answers the first button of each box.
class SilentPrompter : public Prompter {
 public:
  Answer Message(const MessageBox& box) override {
    switch (box.buttons) {
      case Buttons::Ok:
      case Buttons::OkCancel: return Answer::Ok;
      case Buttons::YesNo:
      case Buttons::YesNoCancel: return Answer::Yes;
      case Buttons::RetryCancel: return Answer::Retry;
      case Buttons::AbortRetryIgnore: return Answer::Abort;
    }
    // Reached only for a value outside the listed enumerators.
    return Answer::Ok;
  }
  // Every dialog reports as cancelled, and printer setup as not done.
  std::optional<std::string> Input(const std::string&, const std::string&,
                                   const std::string&) override { return std::nullopt; }
  std::optional<std::string> OpenFile(const FileDialog&) override { return std::nullopt; }
  std::optional<std::string> SaveFile(const FileDialog&) override { return std::nullopt; }
  std::optional<uint32_t> PickColour(uint32_t) override { return std::nullopt; }
  bool PrinterSetup() override { return false; }
};

Prompter* g_prompter = nullptr;

}  // namespace

// The pointer is not owned here; whatever is installed must outlive its installation or be
// replaced first.
Prompter& ThePrompter() {
  static SilentPrompter silent;
  return g_prompter ? *g_prompter : silent;
}

void SetPrompter(Prompter* prompter) { g_prompter = prompter; }

}  // namespace talvero
