// The main window's layout from the option words: the refresh dispatcher UpdateInterface, the
// layout ApplyViewOptions, the results pane's size rules, the split view's ratio, full screen,
// the toolbar lock and the Validate drop-down. One MainWindowView lives as a child of the form.
#pragma once

#include "mainwindow/spelling/formspelling.h"
#include "mainwindow/templates/templatemenu.h"

#include <QObject>

#include <functional>

class QAction;
class QMenu;
class TVLMQEForm;
class fileinfoclass;

// Call points of features built elsewhere, replaceable by tests.
struct ViewHooks {
  // UpdateInterface 0x2000: builds the New from Template submenu once.
  std::function<void(TVLMQEForm&)> buildNewFromTemplateMenu = BuildNewFromTemplateMenu;
  // UpdateInterface 0x1000000: the spell checker's check-as-you-type option.
  std::function<void(bool on)> setLiveSpelling = SetLiveSpelling;
};

ViewHooks& viewHooks();

class MainWindowView : public QObject {
  Q_OBJECT
public:
  explicit MainWindowView(TVLMQEForm& form);

  // 2 while closing (nothing done), else 0.
  int UpdateInterface(unsigned requests);
  // 2 while closing, 0 when the window is not ready or after a full run, 1 when minimised.
  int ApplyViewOptions(unsigned flags);
  // show: 1, 0, -1 keep; flags 1: apply even when nothing changes.
  int ShowResultsPane(int show, unsigned flags);
  void SaveWindowPosition();
  void UpdateToggleButtonStates();
  void BuildValidateDropDown();

  // The split ratio from the splitter's present sizes; the sizes from the ratio.
  void LMDEditsSplitterMoved();
  void BothLMDEditsPanelResize();
  void FormResize();

  // Re-applies the current document's file type and scheme (step 5 of the layout); tests
  // replace it.
  std::function<void(fileinfoclass&)> reapplyFileType;

  bool toolbarsLocked() const { return locked_; }
  QMenu* validateDropDown() const { return validateMenu_; }
  // The drop-down's items: 0 Validate Current Document, 1 the style-sheet item, 2 Display
  // 'Validate All' Results Message; null before the drop-down is built.
  QAction* ValidateItem(int index) const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void applyEditorSettings();
  void applyFullScreen(bool on);
  void applySplitView();
  void ensureValidateMenu();
  void rebuildValidateModeItems();
  void setToolbarsLocked(bool locked);
  void applyTagShortcuts();
  void applyResultsFont();

  TVLMQEForm& form_;
  QMenu* validateMenu_ = nullptr;
  bool dropDownBuilt_ = false;
  bool locked_ = false;
};

// The form's view object, made on first use.
MainWindowView& mainWindowView(TVLMQEForm& form);
