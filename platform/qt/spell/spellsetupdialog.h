// The spell checker's set-up: the dictionary among the installed ones, the options, and the
// user's added and excluded words. Changes go to the checker when the dialog is accepted.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QListWidget;

namespace vlm {

class SpellChecker;

class SpellSetupDialog : public QDialog {
  Q_OBJECT
public:
  SpellSetupDialog(SpellChecker &checker, QWidget *parent = nullptr);

  // Puts the dialog's choices into the checker (dictionary reloaded when it changed).
  void apply();
  // The words whose change the user's word list could not take at the last apply (kept by the
  // checker for its next write).
  const std::vector<std::u16string> &wordsNotSaved() const { return wordsNotSaved_; }

  QComboBox *dictionaryBox() const { return dictionary_; }
  QCheckBox *optionBox(unsigned option) const;
  QListWidget *addedList() const { return added_; }
  QListWidget *excludedList() const { return excluded_; }

protected:
  void done(int result) override;

private:
  SpellChecker &checker_;
  QComboBox *dictionary_;
  std::vector<std::pair<unsigned, QCheckBox *>> options_;
  QListWidget *added_;
  QListWidget *excluded_;
  std::vector<std::u16string> wordsNotSaved_;
};

} // namespace vlm
