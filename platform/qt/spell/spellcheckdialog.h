// The spell check's question about one word: the word in its line, the suggestions, and
// Ignore, Ignore All, Add, Change, Change All and Cancel. Modal; it keeps its last position.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vlm {

class SpellCheckDialog : public QDialog {
  Q_OBJECT
public:
  enum Answer { Ignore, IgnoreAll, Add, Change, ChangeAll, Cancel };

  explicit SpellCheckDialog(QWidget *parent = nullptr);
  ~SpellCheckDialog() override;

  // The word to ask about, its line and its start in the line (UTF-16 units).
  void setProblem(const std::u16string &word, const std::u16string &line, int wordInLine,
                  const std::vector<std::u16string> &suggestions, bool repeated);
  Answer answer() const { return answer_; }
  std::u16string replacement() const;

  // For tests and the scripted seam: press a button by its answer.
  void press(Answer answer);
  QListWidget *suggestionList() const { return suggestions_; }
  QLineEdit *changeTo() const { return changeTo_; }

protected:
  void done(int result) override;

private:
  QLabel *caption_;
  QLineEdit *context_;
  QLineEdit *changeTo_;
  QListWidget *suggestions_;
  QPushButton *addButton_;
  Answer answer_ = Cancel;
};

} // namespace vlm
