// Plugs the landed parts of the program into the main form's hooks and the application's hooks:
// one entry point per concern, each in its own file of this folder.
#pragma once

struct AppHooks;
struct MainFormHooks;

// Panes, the document and pane lists of the run state, file types, opening and saving.
void installPaneWiring(MainFormHooks& form, AppHooks& app);
// Loading the validator engine and its configuration.
void installEngineWiring(MainFormHooks& form, AppHooks& app);
// The set-up after the form is made, and shut-down.
void installLifecycleWiring(MainFormHooks& form, AppHooks& app);
// Validating documents and the results pane.
void installValidationWiring(MainFormHooks& form, AppHooks& app);

// The Edit menu's standard commands and the message-line colours.
void installEditWiring(MainFormHooks& form, AppHooks& app);
// Help, links, outside programs, dynamic help, and the engine's options, logging and configuration.
void installHelpWiring(MainFormHooks& form, AppHooks& app);

// The Tags menu: insertion items, Repeat Last, colour, time and date.
void installTagsWiring(MainFormHooks& form, AppHooks& app);

// The inserter toolbars, their View and Options commands and their shut-down.
void installInserterWiring(MainFormHooks& form, AppHooks& app);

// Recent files and folders, the last open documents, printing and the templates of File > New.
void installFileMenuWiring(MainFormHooks& form, AppHooks& app);

// The layout from the option words, the View and Options toggles, reloading and changes on disk,
// the toolbar layout and the remaining main-form commands.
void installViewWiring(MainFormHooks& form, AppHooks& app);

// File > Reload and Reload All, and the checks for changes on disk.
void installReloadWiring(MainFormHooks& form, AppHooks& app);

// The processing tools, the spell checker, its commands and live spelling.
void installToolsWiring(MainFormHooks& form, AppHooks& app);

// The network settings, the fetch's host and Open from the Web.
void installWebWiring(MainFormHooks& form, AppHooks& app);
// Find Matching Tag, Insert Auto End Tag and the auto-close element list.
void installEndTagWiring(MainFormHooks& form, AppHooks& app);

// The commands on selected text.
void installSelectionWiring(MainFormHooks& form, AppHooks& app);

// The update checks and the update client.
void installUpdateWiring(MainFormHooks& form, AppHooks& app);
// Shell integration: the association commands and the desktop's verbs.
void installShellWiring(MainFormHooks& form, AppHooks& app);

// The editor options dialog, its menu command, its queued commands and its shut-down.
void installOptionsWiring(MainFormHooks& form, AppHooks& app);

// The drag-and-drop window, its menu and tool dialog, and the status-line hints.
void installDragDropWiring(MainFormHooks& form, AppHooks& app);

// All of the above, in that order.
void installMainFormWiring();
