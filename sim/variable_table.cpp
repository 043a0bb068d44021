/*
 * Holds a drive's named variables as text, each with numeric limits and a read-only flag.
 * LoadDefaults rebuilds the whole table for a drive family. Write is the checked way to store a
 * number: it refuses unknown names unless asked to create them, read-only entries, and values
 * outside the limits. Set, SetLimits and SetReadOnly create or change entries with no checks at
 * all. Text, Number and Find read entries, and Number parses whatever text the other paths stored.
 */
#include "sim/variable_table.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace talvero::sim {

// Whole values print as plain integers and other values print with seven significant digits in %G
// form. For example, 2.9999999999 lies within 1e-9 of 3 and prints "3", 0.1 prints "0.1", and
// 1234567.8 prints "1234568". Values of 1e15 and above skip the integer branch, so 1e15 prints
// "1E+15".
std::string FormatNumber(double v) {
  if (v == 0) return "0";  // also -0
  // The 1e15 bound keeps llround well inside the range of long long, and 32 bytes hold any such
  // integer or %.7G result.
  if (std::fabs(v - std::round(v)) < 1e-9 && std::fabs(v) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(std::llround(v)));
    return buf;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7G", v);
  return buf;
}

std::optional<std::string> VariableTable::Text(const std::string& name) const {
  auto it = vars_.find(name);
  if (it == vars_.end()) return std::nullopt;
  return it->second.text;
}

// A missing name gives nullopt. Text with no leading number gives 0.0 rather than nullopt, and
// only the leading number is parsed, so "12abc" gives 12.
std::optional<double> VariableTable::Number(const std::string& name) const {
  auto t = Text(name);
  if (!t) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(t->c_str(), &end);
  if (end == t->c_str()) return 0.0;
  return v;
}

// LoadDefaults clears the table, so a pointer returned here must not be kept across that call.
const VariableTable::Variable* VariableTable::Find(const std::string& name) const {
  auto it = vars_.find(name);
  return it == vars_.end() ? nullptr : &it->second;
}

// A newly created entry gets the value with no range or read-only check. For an existing entry,
// read-only is tested before the limits, so a read-only variable reports ReadOnly even for an
// out-of-range value. The limits are inclusive: with min 0 and max 1, the value 1 is stored and
// 1.5 gives OutOfRange.
VariableTable::WriteResult VariableTable::Write(const std::string& name, double value,
                                                bool create) {
  auto it = vars_.find(name);
  if (it == vars_.end()) {
    if (!create) return WriteResult::Unknown;
    vars_[name].text = FormatNumber(value);
    return WriteResult::Ok;
  }
  Variable& v = it->second;
  if (v.readOnly) return WriteResult::ReadOnly;
  if (value < v.min || value > v.max) return WriteResult::OutOfRange;
  v.text = FormatNumber(value);
  return WriteResult::Ok;
}

// Creates the entry if it is missing and bypasses the read-only flag and the limits. Any text can
// enter the table this way, not only text that FormatNumber produces.
void VariableTable::Set(const std::string& name, const std::string& text) {
  vars_[name].text = text;
}

// Creates the entry if it is missing, as SetReadOnly below also does. The current text is not
// checked against the new limits.
void VariableTable::SetLimits(const std::string& name, double min, double max) {
  Variable& v = vars_[name];
  v.min = min;
  v.max = max;
}

void VariableTable::SetReadOnly(const std::string& name, bool ro) { vars_[name].readOnly = ro; }

// Rebuilds the table from nothing, so entries added earlier by Set or Write are dropped.
void VariableTable::LoadDefaults(Family f) {
  vars_.clear();
  struct Def {
    const char* name;
    const char* value;
    double min, max;
    bool ro;
  };
  // State the drive reports; the host may read but not write these.
  static const Def kState[] = {
      {"FLT", "0", 0, 1073741823, true},  {"RERR", "0", 0, 255, true},
      {"VEL", "0", -100000, 100000, true}, {"FPOS", "0", -1e9, 1e9, true},
      {"THET", "0", 0, 65535, true},      {"IRA", "0", -100, 100, true},
      {"IREF", "0", -1250, 1250, true},   {"ADC1", "0", -10, 10, true},
      {"TPS", "1000", 0, 1e6, true},      {"TDPS", "250", 0, 1e6, true},
      {"IN", "0", 0, 511, true},          {"HWE", "1", 0, 1, true},
      {"FOLD", "0", 0, 1, true},          {"RSTI", "0", 0, 1, true},
  };
  // Parameters and writable variables with their limits. The loop gains are
  // what the tuning wizard's defaults write for this inertia.
  static const Def kParams[] = {
      {"SWE", "0", 0, 1, false},           {"TPOS", "0", -1e9, 1e9, false},
      {"RUNV", "0", -1e6, 1e6, false},     {"OUT", "0", 0, 4095, false},
      {"IN0", "0", 0, 511, false},         {"IN1", "0", 0, 511, false},
      {"OUT0", "0", 0, 4095, false},       {"OUT1", "0", 0, 4095, false},
      {"TR", "1", -1e6, 1e6, false},       {"UU", "5", 0, 6, false},
      {"TTR", "1", -1e6, 1e6, false},      {"TUU", "5", 0, 6, false},
      {"KP", "0.004398226", 0, 1000, false}, {"KI", "0.2356192", 0, 1000, false},
      {"KD", "0", 0, 1000, false},         {"KV", "1", 0, 1000, false},
      {"IRMS", "2.5", 0, 50, false},       {"IPEAK", "7.5", 0, 150, false},
      {"MRES", "1.2", 0, 100, false},      {"MIND", "2.4", 0, 1000, false},
      {"EPPR", "4000", 0, 1048576, false}, {"PPG", "5", 2, 64, false},
      {"ACC", "1000", 0, 1e7, false},      {"DEC", "1000", 0, 1e7, false},
      {"MAXV", "3000", 0, 100000, false},  {"IOCW", "0", 0, 65535, false},
      {"CM", "0", 0, 7, false},            {"FEED", "0", 0, 3, false},
      // Motor, feedback and loop set-up.
      {"MPOL", "8", 2, 64, false},         {"INER", "0.0001", 0, 100, false},
      {"BSPD", "3000", 0, 100000, false},  {"RRES", "0.5", 0, 1000, false},
      {"RFLX", "0.1", 0, 100, false},      {"MFLX", "0.1", 0, 100, false},
      {"KT", "0.5", 0, 100, false},        {"KF", "0.8", 0, 1000, false},
      {"REAL", "0", 0, 1, false},          {"FSV", "3000", 0, 100000, false},
      {"PET", "0.001", 0, 100, false},     {"SPPR", "200", 1, 1000000, false},
      {"OSPD", "20000", 0, 1000000, false}, {"DCM", "0", 0, 1, false},
      {"DM", "3", 0, 15, false},           {"EM", "0", 0, 15, false},
      {"FBF", "500", 0, 100000, false},    {"FBS", "1", 0.01, 1000, false},
      {"DCV", "0", -10, 10, false},        {"DCC", "0", -100, 100, false},
      {"VFF", "0", 0, 1000, false},        {"VFI", "0", 0, 1000, false},
      {"RPOL", "2", 0, 64, false},         {"COFF", "0", -360, 360, false},
      {"CDLY", "0", 0, 10000, false},      {"IMAX", "7.5", 0, 150, false},
      {"IKPD", "1", 0, 32767, false},      {"IKPQ", "1", 0, 32767, false},
      {"IKP", "1", 0, 1000, false},        {"RGNI", "0", 0, 1000, false},
      {"RGNL", "0", 0, 100000, false},     {"MCG", "0", 0, 1000, false},
      {"MCSV", "5", 0, 100000, false},     {"THC", "0", 0, 1000, false},
      {"MRSN", "200", 1, 1000000, false},  {"IC", "1", 0, 100, false},
      {"IP", "1", 0, 100, false},          {"TRK", "1", -1e6, 1e6, false},
      {"LOOP", "0", 0, 1, false},          {"HCR", "0", 0, 3, false},
      {"EFIL", "0", 0, 7, false},
  };
  // The state list goes in first and the parameters second, so a name repeated in both would keep
  // the parameter's definition.
  for (const Def& d : kState) vars_[d.name] = Variable{d.value, d.min, d.max, d.ro};
  for (const Def& d : kParams) vars_[d.name] = Variable{d.value, d.min, d.max, d.ro};
  // CONFIG(0) to CONFIG(9) get default-constructed members. Only CONFIG(1) is then given text,
  // chosen by family.
  for (int i = 0; i < 10; ++i) vars_["CONFIG(" + std::to_string(i) + ")"] = Variable{};
  vars_["CONFIG(1)"].text = f == Family::PSI ? "34" : f == Family::PHI ? "48" : "24";
  // This runs after the parameter list, so it overrides that list's MRES text for PSI only.
  if (f == Family::PSI) vars_["MRES"].text = "0.8";
}

}  // namespace talvero::sim
