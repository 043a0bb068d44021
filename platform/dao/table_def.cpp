/*
 * Compares table and field names case-blind and checks a proposed name, returning a failing Status
 * with the reason for the first rule the name breaks. The rules are tried in a fixed order: empty,
 * too long, leading blank, control character, forbidden character, then the reserved prefix.
 */
#include "platform/dao/table_def.h"

#include "runtime/shown_text.h"
#include "runtime/text.h"

namespace talvero::dao {

bool SameName(std::string_view a, std::string_view b) { return rt::SameText(a, b); }

// Linear scan in declaration order, so the first field whose name matches case-blind wins, and a
// miss gives nullptr.
const FieldDef* TableDef::Find(std::string_view field) const {
  for (const FieldDef& f : fields)
    if (SameName(f.name, field)) return &f;
  return nullptr;
}

Status CheckName(std::string_view name) {
  if (name.empty()) return Status::Fail("empty name");
  if (CharCount(name) > kMaxNameLength) return Status::Fail("name longer than 64 characters: " + std::string(name));
  // Only a leading blank is refused here, so a trailing blank passes this check.
  if (name.front() == ' ') return Status::Fail("name begins with a blank: " + std::string(name));
  if (rt::HasControlCharacter(name)) return Status::Fail("control character in name");
  // Each byte is read as unsigned, and the forbidden characters are all ASCII, so no byte of a
  // multi-byte UTF-8 character can match them.
  for (unsigned char c : name) {
    if (c == '.' || c == '!' || c == '`' || c == '[' || c == ']')
      return Status::Fail(std::string("character '") + char(c) + "' not allowed in name: " + std::string(name));
  }
  // The prefix test uses SameName, so "SQLITE_x" is refused as well. A name shorter than seven
  // bytes can't carry the prefix.
  if (name.size() >= 7 && SameName(name.substr(0, 7), "sqlite_"))
    return Status::Fail("reserved name: " + std::string(name));
  return Status::Ok();
}

}  // namespace talvero::dao
