#pragma once
// The help's keyword search: a word typed, the keywords it lists and the
// topics under it, one of which the user opens.
#include <QDialog>
#include <optional>

#include "platform/help/help_search.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace talvero {

class HelpIndexDialog : public QDialog {
  Q_OBJECT
 public:
  HelpIndexDialog(QWidget* parent, const HelpSearch& search, const QString& keyword);

  QLineEdit* Word() const { return word_; }
  QListWidget* Keywords() const { return keywords_; }
  QListWidget* Topics() const { return topics_; }
  QPushButton* DisplayButton() const { return display_; }
  // The topic the user opened, once the dialog was accepted.
  std::optional<int> Chosen() const { return chosen_; }

  // Display: the topic picked, else the word's only one; none is told, and
  // several wait for the user's pick.
  void Display();

 private:
  void Typed();

  const HelpSearch& search_;
  QLineEdit* word_;
  QListWidget* keywords_;
  QLabel* topicsLabel_;
  QListWidget* topics_;
  QPushButton* display_;
  std::optional<int> chosen_;
};

}  // namespace talvero
