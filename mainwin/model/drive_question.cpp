/*
 * Puts the drive's tree text, or "Node" and its number when that text is empty, on its own line
 * above a question.
 */
#include "mainwin/model/drive_question.h"

namespace talvero {

std::string AboutDrive(const std::string& drive, int node, const std::string& question) {
  return (drive.empty() ? "Node " + std::to_string(node) : drive) + "\n\n" + question;
}

MessageBox AboutDrive(const std::string& drive, int node, MessageBox question) {
  question.text = AboutDrive(drive, node, question.text);
  return question;
}

}  // namespace talvero
