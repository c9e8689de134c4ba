// Our find/replace dialog over an edit view: modal, it searches or replaces with the view's search
// primitives, sets the view's search arguments and state, and writes the chosen options and the
// number of replacements back into the caller's options record.
#pragma once

#include "platform/qt/edit/searchdialogoptions.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace vlm {

class EditView;

// sdCancelled also when the user stopped a long search; sdGaveUp: the regular expression was too
// complex for a line (the view's lastSearchRun() says which).
enum SearchDialogResult : int { sdFound = 0, sdNotFound = 1, sdCancelled = 2, sdGaveUp = 3 };

// The answer to "replace this match?" while confirm replace is on.
enum class ConfirmReplaceAnswer { Yes, No, All, Cancel };

// What the dialog needs from its caller; every member may be left empty.
struct SearchDialogHooks {
  // Runs the dialog modally and returns when it closed (default: exec).
  std::function<int(QDialog &)> runModal;
  // Asks about the match selected in the view (default: a plain message box).
  std::function<ConfirmReplaceAnswer(EditView &view)> confirmReplace;
  // The beep when there is no view (default: QApplication::beep).
  std::function<void()> beep;
};

class SearchReplaceDialog : public QDialog {
  Q_OBJECT
public:
  SearchReplaceDialog(const QString &caption, EditView &view, const SearchDialogOptions &options, bool replace,
                      const SearchDialogHooks &hooks);

  // The fields and buttons, for the caller's tests.
  QComboBox *searchBox() const { return search_; }
  QComboBox *replaceBox() const { return replace_; }
  QCheckBox *optionBox(SearchOption option) const;
  QRadioButton *backwardButton() const { return backward_; }
  QRadioButton *entireScopeButton() const { return entireScope_; }
  QRadioButton *selectionScopeButton() const { return selectionScope_; }
  QPushButton *findNextButton() const { return findNext_; }
  QPushButton *replaceButton() const { return replaceOne_; }
  QPushButton *replaceAllButton() const { return replaceAll_; }
  QLabel *errorLabel() const { return error_; }

  SearchDialogResult outcome() const { return outcome_; }
  // The options as chosen, with the histories and the count.
  const SearchDialogOptions &options() const { return options_; }

  void reject() override;

private:
  SearchArguments chosenArguments();
  bool acceptArguments(const SearchArguments &args);
  void findNextClicked();
  void replaceClicked();
  void replaceAllClicked();
  // Replace All with a question per match, as one undo step; -1 when cancelled before any.
  int confirmedReplaceAll(const SearchArguments &args, int lo, int hi);
  ConfirmReplaceAnswer ask();
  void finish(SearchDialogResult outcome);

  EditView &view_;
  SearchDialogOptions options_;
  bool replaceMode_;
  SearchDialogHooks hooks_;
  SearchDialogResult outcome_ = sdCancelled;
  QComboBox *search_ = nullptr;
  QComboBox *replace_ = nullptr;
  QCheckBox *options5_[5] = {};
  QRadioButton *backward_ = nullptr;
  QRadioButton *entireScope_ = nullptr;
  QRadioButton *selectionScope_ = nullptr;
  QPushButton *findNext_ = nullptr;
  QPushButton *replaceOne_ = nullptr;
  QPushButton *replaceAll_ = nullptr;
  QLabel *error_ = nullptr;
};

// Runs the dialog over view: sdFound, sdNotFound, sdCancelled or sdGaveUp. Without a view it beeps and
// answers sdCancelled. options carries the histories and choices in and out; its
// LastNumberOfReplacements is -1 unless Replace All ran.
int ExecuteSearchDialog(const QString &caption, EditView *view, SearchDialogOptions &options, bool replace,
                        const SearchDialogHooks &hooks = {});

// The dialog's first search text: the selection's first line, else the word at the caret.
std::u16string initialSearchText(const EditView &view);

} // namespace vlm
