#pragma once
// A count as a message says it: "1 byte", "0 bytes", "2 bytes".
#include <string>
#include <string_view>

namespace rt {

inline std::string Counted(long long n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace rt
