// A dialog seam for tests: answers queued in advance, everything shown recorded. While one
// exists it is the seam every dialog goes through; it puts the previous seam back when it ends.
//
//   ScriptedDialogs dialogs;
//   dialogs.answer(IDYES).answer(101, /*verifyChecked*/ false);
//   ... code under test ...
//   EXPECT_EQ(dialogs.shown().at(0).instruction, u"Save changes?");
//   EXPECT_EQ(dialogs.unanswered(), 0);
#pragma once

#include "app/dialogs/dialogseam.h"

#include <QString>
#include <QUrl>

#include <deque>
#include <optional>
#include <string>
#include <vector>

class ScriptedDialogs : public DialogSeam {
public:
  ScriptedDialogs();
  ~ScriptedDialogs() override;
  ScriptedDialogs(const ScriptedDialogs &) = delete;
  ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

  // Queues the answer to the next task dialog or message box: the button pressed (IDCANCEL
  // also stands for Escape, which gives the dialog's escapeButton), optionally the verification box's final state and the input text.
  // What is not given stays as the dialog showed it.
  ScriptedDialogs &answer(int button, std::optional<bool> verifyChecked = std::nullopt,
                          std::optional<std::u16string> inputText = std::nullopt);
  // Queues what happens to the next modal form: the function gets the form (to tick a box,
  // press a button) and returns its result code.
  ScriptedDialogs &answerModal(std::function<int(QDialog &)> handler);
  // Whether openUrl succeeds (true unless set).
  void setOpenSucceeds(bool succeeds) { m_openSucceeds = succeeds; }

  // Every task dialog and message box shown, in order.
  const std::vector<TaskDialogSpec> &shown() const { return m_shown; }
  const TaskDialogSpec &last() const { return m_shown.back(); }
  // Titles of the dialogs shown without taking the keyboard (they are in shown() too, answered
  // from the same queue at once).
  const std::vector<std::u16string> &shownWithoutFocus() const { return m_withoutFocus; }
  // Window titles of the modal forms run, in order.
  const std::vector<QString> &modalForms() const { return m_modalForms; }
  // Addresses handed to the desktop, in order.
  const std::vector<QUrl> &opened() const { return m_opened; }
  // Dialogs shown with no answer queued (answered with their default button; modal forms with
  // QDialog::Accepted).
  int unanswered() const { return m_unanswered; }
  // Answers that named a button the dialog did not have (the default button was used instead),
  // or Escape where the dialog does not allow it.
  const std::vector<std::string> &wrongAnswers() const { return m_wrongAnswers; }
  // Answers still queued.
  size_t pending() const { return m_answers.size() + m_modalHandlers.size(); }

  TaskDialogAnswer showTaskDialog(const TaskDialogSpec &desc, QWidget *parent,
                                  const std::function<void(bool)> &verifyClicked) override;
  void showTaskDialogWithoutFocus(const TaskDialogSpec &desc, QWidget *parent,
                                  std::function<void(const TaskDialogAnswer &)> answered) override;
  int runModal(QDialog &dialog) override;
  bool openUrl(const QUrl &url) override;

private:
  struct Scripted {
    int button;
    std::optional<bool> verifyChecked;
    std::optional<std::u16string> inputText;
  };
  DialogSeam *m_previous = nullptr;
  std::deque<Scripted> m_answers;
  std::deque<std::function<int(QDialog &)>> m_modalHandlers;
  std::vector<TaskDialogSpec> m_shown;
  std::vector<std::u16string> m_withoutFocus;
  std::vector<QString> m_modalForms;
  std::vector<QUrl> m_opened;
  std::vector<std::string> m_wrongAnswers;
  int m_unanswered = 0;
  bool m_openSucceeds = true;
};
