// Toolbar images from the desktop's icon theme: a table maps each toolbar button to the
// freedesktop icon names that fit its command (first found wins); a button whose command has no
// fitting name keeps its text. The menu item a button runs shows the same image.
#pragma once

#include <span>

class TVLMQEForm;

// The icon theme looked in when the desktop's own theme lacks a name (Debian package
// tango-icon-theme).
inline constexpr const char* kFallbackIconTheme = "Tango";
// Installed themes looked in, in this order, for a name neither of those has (Adwaita, the
// freedesktop desktops' own, keeps the full-colour images in its "legacy" folders).
inline constexpr const char* kMoreIconThemes[] = {"Adwaita"};

// Toolbar icon edge in pixels, small and large (interface option "Flags3" bit 0x2000).
inline constexpr int kSmallToolbarIcon = 16;
inline constexpr int kLargeToolbarIcon = 24;

struct ToolbarIconRow {
  const char* button;   // a toolbar button's name
  const char* names;    // freedesktop icon names, separated by blanks, in order of preference
};

std::span<const ToolbarIconRow> toolbarIconRows();

// Sets the fallback theme, then gives each button of the table (and the menu item it runs) the
// first of its names that the theme has.
void ApplyToolbarIcons(TVLMQEForm& form);
// Small or large icons on the window's toolbars.
void ApplyToolbarIconSize(TVLMQEForm& form, bool large);
