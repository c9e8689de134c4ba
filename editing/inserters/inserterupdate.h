// Building, showing, hiding and destroying an inserter's toolbar, and the commands on inserters.
// What the main window provides (its window, settings word, layout, dialogs) comes through
// InserterHost, so the logic runs on any window in tests.
#pragma once

#include "app/core/inserterclass.h"
#include "editing/inserters/insertermenus.h"

#include <QString>

class QAction;
class QDockWidget;
class QMainWindow;
class ticlass;

// UpdateInserters and Update2 flags.
inline constexpr unsigned kInserterShow = 0x01;       // show (building first) or hide when off
inline constexpr unsigned kInserterRefresh = 0x02;    // UpdateInserters: show or hide every inserter
inline constexpr unsigned kInserterDestroy = 0x04;
inline constexpr unsigned kInserterSkipShowHide = 0x08;
inline constexpr unsigned kInserterHide = 0x10;
inline constexpr unsigned kInserterNoLayoutReload = 0x20;

// InserterCommand flags.
inline constexpr unsigned kInserterCommandOpenFile = 0x01;
inline constexpr unsigned kInserterCommandRebuild = 0x02;
inline constexpr unsigned kInserterCommandSwitchOff = 0x10;

// FindInserterByKind flag: look the kind up (clear: nothing is found).
inline constexpr unsigned kFindInserterByKind = 0x1;

class InserterHost {
public:
  virtual ~InserterHost() = default;
  // The window that owns and docks the toolbars; null: nothing can be built.
  virtual QMainWindow* window() = 0;
  // The interface word "TextInserterFlags"; null without settings.
  virtual uint32_t* textInserterFlags() = 0;
  // The engine's configuration handle exists: load failures are reported from now on.
  virtual bool configHandleExists() = 0;
  // The root objects exist and the program is not shutting down.
  virtual bool commandsAllowed() = 0;
  // A toolbar was built and docked (built); the layout puts it in its place.
  virtual void loadToolbarLayout(QDockWidget* /*built*/) {}
  virtual void saveToolbarLayout() {}
  virtual void updateToggleButtonStates() {}
  virtual QIcon image(int) { return {}; }
  // Before the inserter's file is read (the default file is installed here).
  virtual void prepareConfigFile(const inserterclass&) {}
  // A toolbar was built: connect its item, hover and close events.
  virtual void toolbarBuilt(inserterclass&) {}
  // Opens a file as a document (AddNewFileTab with code page -1, no flags).
  virtual void openDocument(const StrStoreW&) {}
  // Gives the focus back to the editor.
  virtual void focusEditor() {}
};

// Default configuration files: a missing one at its default path in the data folder is copied
// there from the shipped folder first, so the user can edit and reload it. A file that exists
// is never touched. True when a copy was made.
bool InstallDefaultInserterFile(const inserterclass& inserter, const StrStoreW& dataFolder, const StrStoreW& shippedFolder);

void Update2(inserterclass& inserter, unsigned flags, InserterHost& host);
// Update2 for every inserter of the list, as UpdateInserters asks with flags 0x02 or 0x10.
void UpdateInserterToolbars(PointerArrayManagerT<inserterclass>& list, unsigned flags, InserterHost& host);
inserterclass* FindInserterByKind(PointerArrayManagerT<inserterclass>* list, int32_t kind, unsigned flags);
int InserterCommand(PointerArrayManagerT<inserterclass>* list, int32_t kind, unsigned flags, InserterHost& host);
// The inserter whose visible toolbar holds action (object identity), or null.
inserterclass* FindInserterOfAction(PointerArrayManagerT<inserterclass>* list, const QAction* action);

// What a click on an insertion item inserts: start and end text, InsertTextPair flags, and
// whether the item's per-line texts apply (only when the text marks the caret with '|').
struct InserterInsertion {
  StrStoreW start;
  StrStoreW end;
  unsigned flags = 0;
  bool withItem = false;
};
InserterInsertion PrepareInserterInsertion(const ticlass& item, bool xhtml, bool shiftHeld);
