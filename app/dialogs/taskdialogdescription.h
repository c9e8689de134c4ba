// What one task dialog (or plain message box) shows and how it may be answered: plain data,
// decided by the task-dialog model and rendered by the Qt dialog or answered by a script.
#pragma once

#include <string>
#include <vector>

// Button identifiers as the message-box functions give them; custom buttons count from 100.
enum TaskDialogButtonId : int {
  IDOK = 1,
  IDCANCEL = 2,
  IDABORT = 3,
  IDRETRY = 4,
  IDIGNORE = 5,
  IDYES = 6,
  IDNO = 7,
  IDTRYAGAIN = 10,
  IDCONTINUE = 11,
  FirstCustomButtonId = 100,
};

enum class TaskDialogIcon { none, error, question, warning, information };

enum class TaskDialogKind {
  task,        // task dialog with every extra
  input,       // task dialog with an input field
  messageBox,  // plain message box (fallback and shell errors): title, content, buttons, icon
};

struct TaskDialogButton {
  int id = 0;
  std::u16string caption;    // '&' marks the mnemonic, "&&" is a literal '&'
  bool commandLink = false;  // shown as a command link above the button row
  bool operator==(const TaskDialogButton &) const = default;
};

struct TaskDialogSpec {
  TaskDialogKind kind = TaskDialogKind::task;
  std::u16string title;
  std::u16string instruction;  // main instruction (empty for a message box)
  std::u16string content;
  TaskDialogIcon icon = TaskDialogIcon::none;

  std::u16string footer;
  int footerIcon = 0;  // 0 none, 1 warning, 3 error, 4 information

  std::u16string expandedText;     // empty: no expandable part
  std::u16string collapseCaption;  // caption of the expand control while collapsed
  std::u16string expandCaption;    // caption of the expand control while expanded

  std::u16string verifyText;  // empty: no verification check box
  bool verifyChecked = false; // initial state of the box

  std::vector<TaskDialogButton> buttons;  // in display order; never empty
  int defaultButton = IDOK;               // identifier of the default button
  bool cancelAllowed = false;             // Escape and the close box close the dialog...
  int escapeButton = IDCANCEL;            // ...with this answer (IDOK for an OK-only message box)

  bool linksAllowed = false;  // caller-marked links (taskDialogLink) become links
  bool marquee = false;       // an endless progress bar

  int inputType = 6;  // input field kind: 0 line, 1 several lines, 2..5 line; 6 none
  std::u16string inputText;

  const TaskDialogButton *button(int id) const;
  std::vector<int> buttonIds() const;
};

// How a dialog was closed: the pressed button's identifier (IDCANCEL for Escape or the close
// box), the verification box's final state and the input field's final text.
struct TaskDialogAnswer {
  int button = IDOK;
  bool verifyChecked = false;
  std::u16string inputText;
};
