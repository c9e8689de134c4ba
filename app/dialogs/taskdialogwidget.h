// The program's own task dialog: renders a TaskDialogSpec with Qt widgets (instruction, content,
// expandable text, input field, verification box, buttons or command links, footer). Every text
// is plain; only links marked with taskDialogLink become links, and only when the desc allows.
#pragma once

#include "app/dialogs/taskdialogdescription.h"

#include <QDialog>

#include <functional>
#include <map>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

class TaskDialogWidget : public QDialog {
  Q_OBJECT
public:
  TaskDialogWidget(const TaskDialogSpec &desc, QWidget *parent = nullptr,
                   std::function<void(bool)> verifyClicked = {});

  // How the dialog was closed (valid after it closed; before, the state so far).
  TaskDialogAnswer answer() const;

  QAbstractButton *buttonFor(int id) const;
  QLabel *instructionLabel() const { return m_instruction; }
  QLabel *contentLabel() const { return m_content; }
  QLabel *footerLabel() const { return m_footer; }
  QLabel *expandedLabel() const { return m_expanded; }
  QPushButton *expandButton() const { return m_expandButton; }
  QCheckBox *verifyBox() const { return m_verify; }
  QLineEdit *lineInput() const { return m_line; }
  QPlainTextEdit *textInput() const { return m_text; }

  // Closes the dialog as if the button with this identifier had been pressed.
  void choose(int id);
  // Escape: answers IDCANCEL when the dialog allows it, else does nothing.
  void reject() override;

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  QLabel *addTextLabel(QVBoxLayout *layout, const std::u16string &text, bool links);
  void openLink(const QString &url);

  TaskDialogSpec m_spec;
  std::function<void(bool)> m_verifyClicked;
  TaskDialogAnswer m_answer;
  std::map<int, QAbstractButton *> m_buttons;
  QLabel *m_instruction = nullptr;
  QLabel *m_content = nullptr;
  QLabel *m_footer = nullptr;
  QLabel *m_expanded = nullptr;
  QPushButton *m_expandButton = nullptr;
  QCheckBox *m_verify = nullptr;
  QLineEdit *m_line = nullptr;
  QPlainTextEdit *m_text = nullptr;
};

// The HTML of a linked text for a rich-text label: everything escaped, line breaks kept, and
// only openable marked links (http, https, mailto) turned into anchors.
QString linkedTextHtml(const std::u16string &text);
