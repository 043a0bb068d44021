#include "sim/line_turns.h"

namespace talvero::sim {

std::vector<TurnTaken> RequestsWhileReplyDue(const std::vector<LoggedRequest>& log, int timeoutMs, size_t from,
                                             double slackMs) {
  std::vector<TurnTaken> taken;
  const int64_t slackUs = int64_t(slackMs * 1000);
  // The latest time any reply so far could still be coming, and whose.
  int64_t turnEnd = -1;
  size_t owner = 0;
  for (size_t i = from; i < log.size(); ++i) {
    const LoggedRequest& r = log[i];
    if (r.firstByteUs < 0) continue;
    if (turnEnd >= 0 && r.firstByteUs + slackUs < turnEnd)
      taken.push_back({i, owner, double(turnEnd - r.firstByteUs) / 1000});
    const int64_t timedOut = r.firstByteUs + int64_t(timeoutMs) * 1000;
    // A reply begun within the time-out is read to its end, however short.
    const int64_t end = r.replyFromUs >= 0 && r.replyFromUs <= timedOut ? r.replyToUs : timedOut;
    if (end > turnEnd) {
      turnEnd = end;
      owner = i;
    }
  }
  return taken;
}

}  // namespace talvero::sim
