// The main window's menus and toolbars as data: every item with its component name, caption
// and shortcut, in menu order. The form builds its menu bar, popups and toolbars from these
// rows; the commands themselves are attached by the code that implements them.
#pragma once

#include <span>

enum class MenuRowKind : unsigned char {
  Menu,       // a menu on the menu bar
  Submenu,    // a submenu inside parent
  Item,       // a command
  Check,      // a command with a check mark
  Hidden,     // a command that only its shortcut reaches
  Separator,
};

struct MenuRow {
  MenuRowKind kind;
  const char* parent;        // the menu, submenu or popup it belongs to; null for menu-bar menus
  const char* name;          // component name; null for a separator
  const char16_t* caption;
  const char* shortcut;      // portable key text ("Ctrl+Shift+S"), null for none
};

// A toolbar button: it runs its menu item (when it has one) and copies that item's caption.
struct ToolbarRow {
  const char* toolbar;       // "FileToolbarSPX", "MainToolbarSPX", "EditorToolbarSPX"
  const char* name;
  const char* menuItem;      // null: a button of its own (caption below)
  const char16_t* caption;
};

// Popup menus of the window: the editor popup, the results popup, the message view's popup.
inline constexpr const char* kPopupMenus[] = {"EditorPopupMenu", "ResultsPopupMenu", "GenericEditViewPopup"};

std::span<const MenuRow> mainMenuRows();
std::span<const ToolbarRow> toolbarRows();
