// The drag-and-drop window: a small frameless window that stays on top of the others, onto which
// files are dropped for the tool and the validator; dragged by its body, with its own popup menu.
#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class TVLMQEForm;

class TDragDropForm : public QWidget {
  Q_OBJECT
public:
  // Owned by the main form, which deletes it; a window of its own, not a Qt child.
  explicit TDragDropForm(TVLMQEForm& owner);
  ~TDragDropForm() override;

  QLabel* VelmoraIconImage = nullptr;
  QMenu* DragDropPopupMenu = nullptr;
  QAction* RevalidateLastDocumentItem = nullptr;  // the default item
  QAction* HideWindowItem = nullptr;
  QAction* UseToolItem = nullptr;
  QAction* UseValidatorItem = nullptr;
  QAction* OptionsItem = nullptr;
  QAction* EngineOptionsItem = nullptr;
  QAction* ConfigurationEditorItem = nullptr;
  QAction* BatchWizardItem = nullptr;

  // The popup opens: the two checks, and Revalidate only with a last validated file.
  void DragPopupMenuPopup();
  // The dropped local files (the run); set by the main window's wiring.
  std::function<void(const std::vector<std::u16string>& paths)> dropFiles;

protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  TVLMQEForm& owner_;
};

// The window once made; null before its first show and after the main form is gone.
extern TDragDropForm* DragDropForm;
