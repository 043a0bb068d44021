/*
 * Orders the drives for an E-stop by how sure the window is that each answers, and builds the
 * status-bar text of the outcome.
 */
#include "online/model/estop_plan.h"

#include <algorithm>
#include <numeric>

namespace talvero::online {

// Indexes are sorted instead of nodes so each node keeps its Doubt; stable_sort keeps the given
// order within one Doubt. doubts must hold at least as many entries as nodes.
std::vector<int> EStopOrder(const std::vector<int>& nodes, const std::vector<Doubt>& doubts) {
  std::vector<size_t> at(nodes.size());
  std::iota(at.begin(), at.end(), size_t{0});
  std::stable_sort(at.begin(), at.end(), [&](size_t a, size_t b) { return doubts[a] < doubts[b]; });
  std::vector<int> order;
  for (size_t i : at) order.push_back(nodes[i]);
  return order;
}

std::string EStopOutcome(size_t stopped, const std::vector<int>& unanswered, bool retrying,
                         const std::vector<std::string>& ended) {
  // Zero stopped reads "0 drives"; only exactly one is singular.
  std::string text = "E-stop: " + std::to_string(stopped) + (stopped == 1 ? " drive" : " drives") + " stopped";
  for (const std::string& e : ended) text += "; " + e;
  if (unanswered.empty()) return text;
  std::string nodes;
  for (int n : unanswered) nodes += (nodes.empty() ? "" : ", ") + std::to_string(n);
  const bool one = unanswered.size() == 1;
  if (retrying) return text + "; trying " + (one ? "node " : "nodes ") + nodes + " again...";
  return text + "; " + (one ? "node " : "nodes ") + nodes + " did not answer";
}

}  // namespace talvero::online
