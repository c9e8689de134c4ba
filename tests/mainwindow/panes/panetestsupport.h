// A stand-in main form for the pane tests: two panes (tab bar and edit view each) over one
// document list, the form's state bytes, and records of what the document operations asked of it.
#pragma once

#include "mainwindow/panes/documenttabs.h"
#include "mainwindow/panes/panedocumentservices.h"

#include <QTabBar>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vlm {
class EditView;
}

namespace panetest {

void ensureApplication();

class TestForm : public PaneFormHost {
public:
  TestForm();
  ~TestForm() override;

private:
  // The application exists before the first widget member.
  struct ApplicationFirst {
    ApplicationFirst() { ensureApplication(); }
  } applicationFirst_;

public:
  QWidget window;
  QTabBar *tabs1 = nullptr;
  QTabBar *tabs2 = nullptr;
  vlm::EditView *view1 = nullptr;
  vlm::EditView *view2 = nullptr;
  PaneList paneList;
  DocumentList documentList;
  uint8_t selectionEnabled = 1;
  uint8_t showAfter = 1;
  uint32_t flags = 0;
  QWidget *current = nullptr;
  bool started = true;
  bool isClosing = false;

  // Records.
  std::vector<std::u16string> statusTexts;
  std::vector<fileinfoclass *> saved;
  int saveResult = 0;
  int captionUpdates = 0;
  int resultsRefreshes = 0;
  std::vector<fileinfoclass *> diskChecked;
  fileinfoclass *changedOnDisk = nullptr; // checkDocumentOnDisk answers 1 for this one
  std::function<void()> duringDiskCheck; // runs once, inside the next disk check
  bool firstEnabled = false, lastEnabled = false;

  DocumentTabs tabs{*this};

  // Opens an untitled document with a name shown as path (not read from disk) in every pane.
  fileinfoclass *open(const std::u16string &path, bool modified = false);
  fileinfoclass *docOfTab(QTabBar *bar, int index) const;
  std::vector<std::u16string> captions(QTabBar *bar) const;

  bool closing() override { return isClosing; }
  bool startupFinished() override { return started; }
  PaneList *panes() override { return &paneList; }
  DocumentList *documents() override { return &documentList; }
  uint8_t &tabSelectionEnabled() override { return selectionEnabled; }
  uint8_t &showAfterOpen() override { return showAfter; }
  uint32_t &formFlags() override { return flags; }
  QWidget *currentEditView() override { return current; }
  QTabBar *firstTabControl() override { return tabs1; }
  void setFirstLastButtons(bool first, bool last) override
  {
    firstEnabled = first;
    lastEnabled = last;
  }
  void updateWindowCaption(QTabBar *) override { ++captionUpdates; }
  void refreshResults(fileinfoclass &, unsigned) override { ++resultsRefreshes; }
  int checkDocumentOnDisk(QTabBar *, fileinfoclass &document, int, int &) override;
  int addNewFileTab(QTabBar *tabControl, const std::u16string &path, int codePage, unsigned flags) override;
  int saveFileTab(QTabBar *tabControl, fileinfoclass &document, unsigned flags) override;
  void setStatusText(const std::u16string &text, unsigned kind) override;

private:
  std::unique_ptr<PaneDocumentServices> services_;
  DocumentServices *previousServices_ = nullptr;
};

} // namespace panetest
