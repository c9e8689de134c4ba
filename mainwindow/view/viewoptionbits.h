// The option bits the main window's layout reads and its View and Options toggles flip, the
// request bits of UpdateInterface and the flags of ApplyViewOptions, each named once.
#pragma once

#include <cstdint>

// ---- "Flags40" of the interface options ----
inline constexpr uint32_t kF40FullScreenResults = 0x1;  // full screen may keep the results pane (with 0x400)
inline constexpr uint32_t kF40WordWrap = 0x2;
inline constexpr uint32_t kF40MainToolbar = 0x4;
inline constexpr uint32_t kF40StatusBar = 0x8;
inline constexpr uint32_t kF40LineNumbers = 0x80;
inline constexpr uint32_t kF40Gutter = 0x100;
inline constexpr uint32_t kF40RightMargin = 0x200;
inline constexpr uint32_t kF40Results = 0x400;
inline constexpr uint32_t kF40FullScreen = 0x800;
inline constexpr uint32_t kF40SplitView = 0x8000;
inline constexpr uint32_t kF40CaretBoundToChars = 0x20000;
inline constexpr uint32_t kF40WrapAtMargin = 0x200000;
inline constexpr uint32_t kF40HorizontalSplit = 0x400000;
inline constexpr uint32_t kF40AutoIndent = 0x800000;
inline constexpr uint32_t kF40BackspaceUnindents = 0x4000000;
inline constexpr uint32_t kF40UseTabs = 0x20000000;

// ---- "Flags2V45" ----
inline constexpr uint32_t kF2SpecialSymbols = 0x8;
inline constexpr uint32_t kF2LinkInformationPanel = 0x10000;
inline constexpr uint32_t kF2EditorToolbar = 0x8000000;
inline constexpr uint32_t kF2RevalidateOnReload = 0x20000000;

// ---- "Flags3" ----
inline constexpr uint32_t kF3KeepTrailingBlanks = 0x1;
inline constexpr uint32_t kF3HorizontalRuler = 0x2;
inline constexpr uint32_t kF3VerticalRuler = 0x4;
inline constexpr uint32_t kF3MessageWindow = 0x20;
inline constexpr uint32_t kF3LiveSpelling = 0x80;
inline constexpr uint32_t kF3WrapSymbol = 0x100;
inline constexpr uint32_t kF3LargeIcons = 0x2000;
inline constexpr uint32_t kF3FileToolbar = 0x4000;
inline constexpr uint32_t kF3StrongAndEmphasisKeys = 0x4000000;

// ---- "Flags4" ----
inline constexpr uint32_t kF4DragAndDropMenu = 0x1;
inline constexpr uint32_t kF4LockToolbars = 0x4;
inline constexpr uint32_t kF4FoldBar = 0x400;
inline constexpr uint32_t kF4BookmarkBar = 0x800;
inline constexpr uint32_t kF4HighlightCaretLine = 0x100000;
inline constexpr uint32_t kF4ValidateAllMessage = 0x800000;
inline constexpr uint32_t kF4IndentToPreviousIndent = 0x4000000;
inline constexpr uint32_t kF4TagsMenu = 0x8000000;

// ---- "Flags5" ----
inline constexpr uint32_t kF5DynamicHelpButton = 0x1000;

// ---- "Flags40" of the editor configuration ----
inline constexpr uint32_t kCfgSyntaxHighlighting = 0x200000;
inline constexpr uint32_t kCfgMessageLineHighlighting = 0x20000000;

// ---- UpdateInterface requests ----
inline constexpr uint32_t kUiAll = 0x1;                   // adds kUiAllBits
inline constexpr uint32_t kUiRightMargin = 0x2;
inline constexpr uint32_t kUiMaxLineLength = 0x4;
inline constexpr uint32_t kUiFontsAndColours = 0x8;
inline constexpr uint32_t kUiValidateDropDown = 0x20;
inline constexpr uint32_t kUiLineHighlighting = 0x80;
inline constexpr uint32_t kUiSaveWindowPosition = 0x800;
inline constexpr uint32_t kUiTemplatesMenu = 0x2000;
inline constexpr uint32_t kUiLargeIcons = 0x8000;         // toolbar icon size
inline constexpr uint32_t kUiTagShortcuts = 0x40000;
inline constexpr uint32_t kUiMenusShown = 0x80000;
inline constexpr uint32_t kUiTabColours = 0x100000;
inline constexpr uint32_t kUiResultsFont = 0x200000;
inline constexpr uint32_t kUiLockToolbars = 0x400000;
inline constexpr uint32_t kUiLiveSpelling = 0x1000000;
inline constexpr uint32_t kUiRepaintViews = 0x4000000;
inline constexpr uint32_t kUiUnlockForLayout = 0x8000000;  // with kUiLockToolbars: docks stay draggable
// Every request above except the drop-down, the templates, 0x4000, the view repaint and the unlock.
inline constexpr uint32_t kUiAllBits = 0x3FF9FCE;

// ---- ApplyViewOptions flags ----
inline constexpr unsigned kAvoKeepWindowPosition = 0x1;  // no UpdateInterface 0x800 first
inline constexpr unsigned kAvoRefreshAll = 0x2;          // finish with UpdateInterface 0x1
inline constexpr unsigned kAvoEditorOnly = 0x4;          // editor settings only
inline constexpr unsigned kAvoKeepFileType = 0x10;       // no re-applying of file type and scheme
