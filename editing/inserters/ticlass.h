// One inserter item as read from an inserter configuration file, and the texts its menu item
// shows. Plain data: the file reader fills it, the menu builder and the click handler read it.
#pragma once

#include "foundation/strstorew.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// Item flags of the "flags" attribute.
inline constexpr int32_t kInserterLineBreak = 0x01;       // line break after the insertion
inline constexpr int32_t kInserterNoUpperCase = 0x02;     // texts keep their case
inline constexpr int32_t kInserterSeparator = 0x04;       // a menu separator, nothing else
inline constexpr int32_t kInserterCloseItem = 0x08;       // hides this inserter
inline constexpr int32_t kInserterReadNoUpperCase = 0x10; // set on reading: also sets 0x02
inline constexpr int32_t kInserterXhtmlNoUpperCase = 0x20; // no upper-casing in XHTML documents
inline constexpr int32_t kInserterXhtmlEmptyEnd = 0x40;   // XHTML: the last ">" becomes " />"
inline constexpr int32_t kInserterBlankBefore = 0x80;     // blank before; submenu separator "-->>"
inline constexpr int32_t kInserterSetUtf8 = 0x100;        // the document gets code page 65001

// Submenus below a top-level menu nest at most this deep; the parts of a longer path beyond it
// are dropped, so its item joins the deepest menu (deep paths froze and overflowed Qt's menus).
inline constexpr int kInserterMaxSubmenuDepth = 32;

// Item commands ("command" attribute); other values do nothing.
inline constexpr int32_t kInserterCommandInsert = 0;
inline constexpr int32_t kInserterCommandEdit = 1;    // open the inserter's configuration file
inline constexpr int32_t kInserterCommandReload = 2;  // destroy and rebuild the inserter

// Image numbers: the item borrows the icon of a main-menu item.
inline constexpr int32_t kInserterImageFileExit = 1;
inline constexpr int32_t kInserterImageNewFromTemplate = 2;
inline constexpr int32_t kInserterImageFileReload = 3;
inline constexpr int32_t kInserterImageEditorSubmenu = 21;
inline constexpr int32_t kInserterImageTagsComment = 41;

// The texts put before and after each selected line.
class tiextraclass {
public:
  StrStoreW prependeachline;
  StrStoreW appendeachline;
};

class ticlass {
public:
  StrStoreW menu;                              // top-level drop-down caption
  StrStoreW inserttext;                        // the first '|' marks the caret
  StrStoreW hint;
  int32_t flags = 0;
  int32_t image = 0;
  std::unique_ptr<tiextraclass> extra;         // per-line texts, when the file gives any
  int32_t command = kInserterCommandInsert;
  StrStoreW caption;
  std::unique_ptr<StrStoreW> shiftprependtext; // null when absent or empty
  std::unique_ptr<StrStoreW> submenu;          // path of submenus below menu, or null

  // The hint with every '&' doubled, made on first use; the hint itself when it holds no '&'.
  const StrStoreW& displayHint() const;
  // The submenu path; throws Exception when the item has none.
  const StrStoreW& GetSubmenuStrStore() const;
  bool hasPerLineTexts() const
  {
    return extra && (!extra->prependeachline.isEmpty() || !extra->appendeachline.isEmpty());
  }

private:
  mutable std::unique_ptr<StrStoreW> displayHintCopy_;
};

// The caption an item's menu entry shows: a bullet and a blank before it when Shift prepends.
StrStoreW& GetInserterItemCaption(const ticlass& item, StrStoreW& buffer);
// The hint an item's menu entry shows ('&' doubled), with the Shift text named when it has one.
StrStoreW& GetInserterItemHint(const ticlass& item, StrStoreW& buffer);
// The parts of a submenu path split at "->" ("-->>" with kInserterBlankBefore in itemFlags);
// empty parts are skipped. At most limit parts; the views point into path.
std::vector<std::u16string_view> SplitInserterSubmenuPath(std::u16string_view path, int32_t itemFlags, size_t limit);
