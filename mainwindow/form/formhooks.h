// The places where the parts of the program built on the main window plug their work into its
// construction, idle calls and command queue: documents and panes, views, validation, the
// engine loader, the update check. Each hook may be empty; the form then skips that step.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class QTabBar;
class QWidget;
class TVLMQEForm;
class fileinfoclass;

struct MainFormHooks {
  // ---- construction (each gets the form being built) ----
  std::function<void(TVLMQEForm&)> setupViews;            // list view, edit views, tab and page controls
  std::function<void(TVLMQEForm&)> setupSpellChecker;     // the spell checker and its service, before the views
  std::function<void(TVLMQEForm&)> buildPanes;            // the two panes, registered with the run-time state
  std::function<void(TVLMQEForm&)> registerLiveSpelling;  // both pane views, after the panes
  std::function<void(TVLMQEForm&)> buildAutoCloseElements;
  std::function<void(TVLMQEForm&)> loadFileTypes;         // file types and scheme files
  std::function<void(TVLMQEForm&, unsigned flags)> updateInterface;
  std::function<void(TVLMQEForm&, unsigned flags)> loadToolbarLayout;  // LoadToolbarLayout's flags
  std::function<void(TVLMQEForm&)> loadRecentLists;
  std::function<void(TVLMQEForm&, unsigned flags)> applyViewOptions;
  std::function<void(TVLMQEForm&)> attachEvents;          // application and form events of later parts
  // Loads the validator engine (owner window id); negative: it failed, has said why and queued
  // the quit. Empty: nothing to load in this build and the window is shown.
  std::function<int(TVLMQEForm&, intptr_t ownerWindow)> loadValidatorDLL;
  // ---- destruction ----
  std::function<void(TVLMQEForm&)> beforeDestroy;         // text encodings, recent-folder items

  // ---- idle calls ----
  std::function<void(TVLMQEForm&)> showDragDropWindow;
  std::function<void(TVLMQEForm&)> buildDynamicHelpButton;
  std::function<void(TVLMQEForm&)> reopenLastDocuments;   // with its status texts and tab selection
  std::function<void(TVLMQEForm&)> updateTabControls;     // every pane without tabs gets a blank document
  std::function<void(TVLMQEForm&)> startDynamicHelp;
  std::function<void(TVLMQEForm&)> loadEngineConfig;      // idle call 2, while the configuration handle is negative
  std::function<void(TVLMQEForm&)> loadNetworkConfig;
  std::function<void(TVLMQEForm&)> validateAll;           // idle call 2 with reopening and validate-on-open
  std::function<void(TVLMQEForm&)> loadSystemImageList;   // idle call 3
  std::function<void(TVLMQEForm&)> startQuickUpdateCheck; // idle call 10
  std::function<void(TVLMQEForm&)> refreshResults;        // results list when the line count changed
  std::function<void(TVLMQEForm&)> longLineNotice;
  std::function<void(TVLMQEForm&)> housekeeping;          // one idle call in a hundred
  std::function<bool()> openFromWebDialogVisible;

  // ---- documents as the status line, caption and command states see them ----
  // The document of a tab control's current tab (null: the current tab control): false when
  // the control has no pane or no current tab; its name (path or web address), modified and
  // read-only states.
  std::function<bool(QTabBar* tabControl, fileinfoclass*& document, std::u16string& name, bool& modified,
                     bool& readOnly)> tabDocument;
  // Facts of the current document for the command states; false: no current document.
  struct DocumentFacts {
    bool blank = true, hasUndoVersion = false, hasRedoVersion = false, canReload = false, editable = false;
  };
  std::function<bool(DocumentFacts&)> currentDocumentFacts;
  std::function<bool()> allDocumentsUnmodified;
  std::function<bool()> canSpellCheck;
  // The results pane as the panes see it: the message counts of the current document on the
  // status line, and a document's results list (RefreshResults with its flags).
  std::function<void(TVLMQEForm&)> showMessageCounts;
  std::function<void(TVLMQEForm&, fileinfoclass& document, unsigned flags)> refreshDocumentResults;

  // ---- command queue ----
  std::function<void(const std::u16string& path)> openDocument;  // a document word, made a full path
  std::function<void(const std::u16string& path)> openAndValidateDocument;  // the same, then validated when it opened
  std::function<void(int kind)> runQueueCommand;                  // commands whose targets come later (QueueCommandKind)
  std::function<void(TVLMQEForm&, unsigned flags)> startUpdateCheck;  // "-CheckForUpdates" answered Yes
  std::function<void(TVLMQEForm&)> declineUpdateCheck;                // any other answer
  std::function<bool(TVLMQEForm&)> canCloseMainForm;              // the close query
};

MainFormHooks& mainFormHooks();
