#pragma once
// The keyword search of the help: what a typed word lists, keywords and
// topics, so that the user picks the topic and nothing picks it for them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/help/help_file.h"

namespace talvero {

class HelpSearch {
 public:
  explicit HelpSearch(const HelpFile& file) : file_(file) {}

  // The index's keywords for a word as typed so far, each once, in the index's order.
  std::vector<std::string> Keywords(std::string_view typed) const;
  // The topics listed under it, each once, in the index's order.
  std::vector<HelpIndexEntry> Topics(std::string_view typed) const;
  // The topic a search for it opens without asking: its only one.
  std::optional<int> OnlyTopic(std::string_view typed) const;

  const HelpFile& File() const { return file_; }

 private:
  const HelpFile& file_;
};

// What the user is told when a word lists no topic.
std::string NoHelpTopicText(const std::string& typed);

}  // namespace talvero
