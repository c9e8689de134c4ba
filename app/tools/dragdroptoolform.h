// The drag-and-drop tool dialog: which processing tool runs on files dropped on the drag-and-drop
// window, and whether to ask before each drop. It edits a copy of the program's tool settings and
// commits it on OK.
#pragma once

#include "app/settings/toolsclass.h"

#include <QDialog>

#include <cstdint>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QObject;
class QWidget;

// Bit of toolsclass::flags: show the tool dialog when files are dropped for tool processing.
inline constexpr uint32_t kToolsAskOnDrop = 0x1;

// ShowDragDropToolDialog flags.
inline constexpr unsigned kToolDialogNoOwner = 0x1;    // owned by the application
inline constexpr unsigned kToolDialogDropOwner = 0x2;  // owned by the drop window when it exists

// The dialog's radio items in order and their tool ids; -1 for an id without item (and back).
int dragDropToolItemOfId(int32_t toolId);
int32_t dragDropToolIdOfItem(int item);

class TDragDropToolForm : public QDialog {
  Q_OBJECT
public:
  explicit TDragDropToolForm(QWidget* owner);
  ~TDragDropToolForm() override;

  QGroupBox* ToolSelectRadioGroup = nullptr;
  QButtonGroup* ToolSelectButtons = nullptr;  // ids are the item indexes
  QCheckBox* ShowDragDropToolDialogCheckBox = nullptr;

  // The working copy, filled from the program's settings when shown.
  toolsclass& workingCopy() { return tools_; }

  void FormShow();
  void ShowDragDropToolDialogCheckBoxClick();
  void OKBtnClick();
  void HelpBtnClick();

protected:
  void showEvent(QShowEvent* event) override;

private:
  toolsclass tools_;
};

// The dialog while it runs; null otherwise.
extern TDragDropToolForm* DragDropToolForm;

// Runs the dialog modally; 1 OK, 2 Cancel, -1 when it could not be made.
int ShowDragDropToolDialog(QObject* sender, int unused, unsigned flags);
