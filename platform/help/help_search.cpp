/*
 * Filters the help file's index for a typed prefix and drops repeats while keeping the index's
 * order. Keywords keeps the first spelling of each keyword, compared case-blind. Topics keeps the
 * first entry for each context, and OnlyTopic builds on Topics.
 */
#include "platform/help/help_search.h"

#include <algorithm>

#include "runtime/text.h"

namespace talvero {

std::vector<std::string> HelpSearch::Keywords(std::string_view typed) const {
  std::vector<std::string> out;
  for (const HelpIndexEntry& e : file_.Index(typed)) {
    const std::string k = rt::LCase(e.keyword);
    if (std::none_of(out.begin(), out.end(), [&](const std::string& o) { return rt::LCase(o) == k; }))
      out.push_back(e.keyword);
  }
  return out;
}

std::vector<HelpIndexEntry> HelpSearch::Topics(std::string_view typed) const {
  std::vector<HelpIndexEntry> out;
  for (HelpIndexEntry& e : file_.Index(typed))
    if (std::none_of(out.begin(), out.end(), [&](const HelpIndexEntry& o) { return o.context == e.context; }))
      out.push_back(std::move(e));
  return out;
}

std::optional<int> HelpSearch::OnlyTopic(std::string_view typed) const {
  const std::vector<HelpIndexEntry> topics = Topics(typed);
  // Zero or several matching topics give nullopt, so the user picks.
  if (topics.size() != 1) return std::nullopt;
  return topics.front().context;
}

std::string NoHelpTopicText(const std::string& typed) {
  return "No help topic is listed under \"" + typed + "\".";
}

}  // namespace talvero
