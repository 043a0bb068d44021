#pragma once
// The E-stop of every drive: in which order the drives get their stop, and
// what the status bar says of it.
#include <string>
#include <vector>

namespace talvero::online {

// How sure the window is that a drive answers.
enum class Doubt { Answers, FailedLately, KnownSilent };

// Drives that answer first, then those that failed a recent request, then
// those known silent; node order within each.
std::vector<int> EStopOrder(const std::vector<int>& nodes, const std::vector<Doubt>& doubts);

// "E-stop: 28 drives stopped; nodes 3, 9, 14 did not answer"; while the
// unanswered get their further tries, it says they are tried again. `ended`:
// the writes it ended ("Run for node 1 not sent"), after the count.
std::string EStopOutcome(size_t stopped, const std::vector<int>& unanswered, bool retrying,
                         const std::vector<std::string>& ended = {});

}  // namespace talvero::online
