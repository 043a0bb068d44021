#pragma once
// A question about one drive names it, on a line of its own before the
// question's words: with several drives on the line, "this axis" could be any.
#include <string>

#include "platform/ui/prompter.h"

namespace talvero {

// drive: the tree's text for it ("KV110c Feed (Node 1)"); empty gives "Node 1".
std::string AboutDrive(const std::string& drive, int node, const std::string& question);
MessageBox AboutDrive(const std::string& drive, int node, MessageBox question);

}  // namespace talvero
