// The extras of one task dialog: instruction, footer, expandable text, custom buttons, the Save
// and Reload button sets, verification box, default button, owner window and input field.
#pragma once

#include "foundation/strstorew.h"

#include <cstdint>
#include <vector>

class QWidget;

// Extras flags (ZRTDInfo::flags).
enum ZRTDInfoFlag : uint32_t {
  ZRTD_LINKS = 0x1,              // texts may hold caller-marked links
  ZRTD_MARQUEE = 0x2,            // endless progress bar
  ZRTD_COMMAND_LINKS = 0x4,      // custom buttons as command links
  ZRTD_ADD_CANCEL = 0x8,         // add a Cancel button
  ZRTD_REMOVE_OK = 0x10,         // remove the OK button
  ZRTD_INSTRUCTION_ONCE = 0x20,  // clear instruction after one dialog
  ZRTD_FOOTER_ONCE = 0x40,       // clear footer after one dialog
  ZRTD_EXPANDED_ONCE = 0x80,     // clear expandedText after one dialog
  ZRTD_VERIFY_CHECKED = 0x100,   // in: box starts ticked; out: box was ticked at close
  ZRTD_SAVE_SET = 0x200,         // custom buttons "&Save" (100) and "Do&n't Save" (101)
  ZRTD_NO_CANCEL = 0x400,        // with the Save or Reload set: no Cancel button
  ZRTD_RELOAD_SET = 0x800,       // custom buttons "&Reload" (100) and "Do&n't Reload" (101)
  ZRTD_RELOAD_ALL = 0x1000,      // with the Reload set: "Reload &All" (102)
};

// Footer icons (ZRTDInfo::footerIcon).
enum ZRTDFooterIcon : int32_t {
  ZRTD_FOOTER_NONE = 0,
  ZRTD_FOOTER_WARNING = 1,
  ZRTD_FOOTER_ERROR = 3,
  ZRTD_FOOTER_INFORMATION = 4,
};

// Lives on the caller's stack for one or a few dialogs; the "once" flags attach a text to the
// next dialog only. Texts may hold links made with taskDialogLink (shown when flag 0x1 is set).
class ZRTDInfo {
public:
  StrStoreW instruction;    // replaces the instruction argument when not empty
  StrStoreW footer;
  StrStoreW collapseText;   // expand control while collapsed; "More..." when empty
  StrStoreW expandText;     // expand control while expanded; "Less..." when empty
  StrStoreW expandedText;
  int32_t footerIcon = ZRTD_FOOTER_NONE;
  uint32_t flags = ZRTD_LINKS;
  uint32_t verifyState = 0;  // bit 0: the verification box is ticked (live while shown)
  int32_t defaultButton = -1;  // -1: the first button
  std::vector<StrStoreW> customButtons;  // captions; identifiers 100, 101, ... after the sets
  QWidget *ownerWindow = nullptr;  // used when no owner control is given
  uint8_t hasOwnerWindow = 0;
  uint8_t inputType = 6;  // 6: no input field
  StrStoreW inputText;   // in and out
  StrStoreW verifyText;  // caption of the verification box; none when empty

  void setInstruction(const char16_t *text);
  // Instruction for the next dialog only.
  void setInstructionOnce(const char16_t *text);
  // Information (4) or warning (1) footer. flags bit 1: next dialog only; bit 2: allow links.
  void setFooterInfo(const char16_t *text, uint32_t flags);
  void setFooterWarning(const char16_t *text, uint32_t flags);
  // flags bit 1: next dialog only; bit 2: allow links.
  void setExpandedText(const char16_t *text, uint32_t flags);
  // Appends a custom button; a null caption is ignored.
  void addCustomButton(const char16_t *caption);
  void setOwnerWindow(QWidget *window);

private:
  void setFooter(const char16_t *text, int32_t icon, uint32_t flags);
};

// When n is 1: the warning footer "Changes will be lost if not saved.".
void AddUnsavedChangesFooter(ZRTDInfo *extras, int n);
