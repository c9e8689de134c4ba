// The task-dialog extras and their setters.
#include "app/dialogs/zrtdinfo.h"

// These setters store the caller's text in the extras and set flags bits. In setterFlags, value 1
// sets the matching "once" flag, and value 2 adds ZRTD_LINKS. No setter here ever clears
// ZRTD_LINKS, so one setter that allows links allows them in every text of the extras.
void ZRTDInfo::setInstruction(const char16_t *text) { instruction.setString(text); }

void ZRTDInfo::setInstructionOnce(const char16_t *text)
{
  instruction.setString(text);
  flags |= ZRTD_INSTRUCTION_ONCE;
}

void ZRTDInfo::setFooter(const char16_t *text, int32_t icon, uint32_t setterFlags)
{
  footer.setString(text);
  footerIcon = icon;
  if (setterFlags & 1)
    flags |= ZRTD_FOOTER_ONCE;
  if (setterFlags & 2)
    flags |= ZRTD_LINKS;
}

void ZRTDInfo::setFooterInfo(const char16_t *text, uint32_t setterFlags)
{
  setFooter(text, ZRTD_FOOTER_INFORMATION, setterFlags);
}

void ZRTDInfo::setFooterWarning(const char16_t *text, uint32_t setterFlags)
{
  setFooter(text, ZRTD_FOOTER_WARNING, setterFlags);
}

void ZRTDInfo::setExpandedText(const char16_t *text, uint32_t setterFlags)
{
  expandedText.setString(text);
  if (setterFlags & 1)
    flags |= ZRTD_EXPANDED_ONCE;
  if (setterFlags & 2)
    flags |= ZRTD_LINKS;
}

void ZRTDInfo::addCustomButton(const char16_t *caption)
{
  if (caption)
    customButtons.emplace_back(caption);
}

void ZRTDInfo::setOwnerWindow(QWidget *window)
{
  ownerWindow = window;
  hasOwnerWindow = window ? 1 : 0;
}

void AddUnsavedChangesFooter(ZRTDInfo *extras, int n)
{
  // Any other count, including 0, leaves the footer as it was.
  if (extras && n == 1)
    extras->setFooterWarning(u"Changes will be lost if not saved.", 0);
}
