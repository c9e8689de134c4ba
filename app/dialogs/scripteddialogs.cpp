// The scripted dialog seam used by tests.
#include "app/dialogs/scripteddialogs.h"

#include <QDialog>

// The constructor installs this object as the seam and the destructor restores the one it
// replaced, so nested instances must end in reverse order of creation.
ScriptedDialogs::ScriptedDialogs() : m_previous(installDialogSeam(this)) {}

ScriptedDialogs::~ScriptedDialogs() { installDialogSeam(m_previous); }

ScriptedDialogs &ScriptedDialogs::answer(int button, std::optional<bool> verifyChecked,
                                         std::optional<std::u16string> inputText)
{
  m_answers.push_back({button, verifyChecked, std::move(inputText)});
  return *this;
}

ScriptedDialogs &ScriptedDialogs::answerModal(std::function<int(QDialog &)> handler)
{
  m_modalHandlers.push_back(std::move(handler));
  return *this;
}

TaskDialogAnswer ScriptedDialogs::showTaskDialog(const TaskDialogSpec &desc, QWidget *,
                                                 const std::function<void(bool)> &verifyClicked)
{
  m_shown.push_back(desc);
  // With no scripted answer left, the dialog closes on its own defaults and is counted as
  // unanswered.
  TaskDialogAnswer result{desc.defaultButton, desc.verifyChecked, desc.inputText};
  if (m_answers.empty()) {
    ++m_unanswered;
    return result;
  }
  Scripted scripted = m_answers.front();
  m_answers.pop_front();
  // A button the dialog has is taken as is; IDCANCEL on a cancellable dialog becomes its escape
  // button; any other keeps the default and leaves a message in m_wrongAnswers.
  if (desc.button(scripted.button)) {
    result.button = scripted.button;
  } else if (scripted.button == IDCANCEL && desc.cancelAllowed) {
    result.button = desc.escapeButton;  // Escape
  } else {
    m_wrongAnswers.push_back("button " + std::to_string(scripted.button) + " is not in the dialog \"" +
                             QString::fromStdU16String(desc.title).toStdString() + "\"");
  }
  // verifyClicked fires only when the script changes the box's state and the dialog has a
  // verification text, as a real click would.
  if (scripted.verifyChecked && !desc.verifyText.empty() && *scripted.verifyChecked != result.verifyChecked) {
    result.verifyChecked = *scripted.verifyChecked;
    if (verifyClicked)
      verifyClicked(result.verifyChecked);
  }
  // Scripted input text is applied to input dialogs only.
  if (scripted.inputText && desc.kind == TaskDialogKind::input)
    result.inputText = *scripted.inputText;
  return result;
}

void ScriptedDialogs::showTaskDialogWithoutFocus(const TaskDialogSpec &desc, QWidget *parent,
                                                 std::function<void(const TaskDialogAnswer &)> answered)
{
  // The title is recorded, and the answer comes synchronously, before this returns.
  m_withoutFocus.push_back(desc.title);
  const TaskDialogAnswer answer = showTaskDialog(desc, parent, {});
  if (answered)
    answered(answer);
}

int ScriptedDialogs::runModal(QDialog &dialog)
{
  m_modalForms.push_back(dialog.windowTitle());
  if (m_modalHandlers.empty()) {
    ++m_unanswered;
    // A form with no handler left is taken as accepted and counted as unanswered.
    return QDialog::Accepted;
  }
  auto handler = std::move(m_modalHandlers.front());
  m_modalHandlers.pop_front();
  // Ending the scope may run callbacks waiting in runWhenNoModalDialog, as a real modal close
  // does.
  ModalDialogScope counted;  // the handler runs "while the form is open"
  return handler(dialog);
}

bool ScriptedDialogs::openUrl(const QUrl &url)
{
  m_opened.push_back(url);
  // The address is recorded whether or not m_openSucceeds lets it succeed.
  return m_openSucceeds;
}
