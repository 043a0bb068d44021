#pragma once
// Whether the host kept the line's turn: one request at a time, so no
// request goes out while an earlier one's reply could still come (begun and
// not yet whole, or not begun and the host's time-out not yet passed). Read
// from the line's log (sim_line.h), which carries when each byte came and went.
#include <cstddef>
#include <vector>

#include "sim/sim_line.h"

namespace talvero::sim {

struct TurnTaken {
  size_t request = 0;  // the log's index of the request sent too early
  size_t due = 0;      // the log's index of the request whose reply was due
  double earlyMs = 0;  // how long before that reply's turn was over
};

// From the log's entry `from` on. timeoutMs: the host's wait for a reply's
// first byte, from its request's first byte on the line; a reply that begins
// later is not waited for. slackMs: what the times of the two sides may
// disagree by (the host's clock counts whole milliseconds).
std::vector<TurnTaken> RequestsWhileReplyDue(const std::vector<LoggedRequest>& log, int timeoutMs, size_t from = 0,
                                             double slackMs = 2);

}  // namespace talvero::sim
