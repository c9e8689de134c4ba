// The task-dialog model: buttons, default, cancel rule, icon and texts of one dialog.
#include "app/dialogs/taskdialogmodel.h"

#include "app/dialogs/linkedtext.h"

#include <algorithm>

namespace {

// Null becomes an empty string, so callers may pass null texts.
std::u16string textOf(const char16_t *text) { return text ? std::u16string(text) : std::u16string(); }

TaskDialogIcon iconOf(unsigned type)
{
  // Bits 4 to 7 pick the icon: type 0x24 masks to 0x20, a question; 0x50 or more in that nibble
  // gives none.
  switch (type & 0xF0) {
  case 0x10: return TaskDialogIcon::error;
  case 0x20: return TaskDialogIcon::question;
  case 0x30: return TaskDialogIcon::warning;
  case 0x40: return TaskDialogIcon::information;
  default: return TaskDialogIcon::none;
  }
}

// Standard buttons of the task dialog, as a set of identifiers in display order.
std::vector<int> standardButtons(unsigned type)
{
  // The low four bits pick the set; here 2, 5 and 6 all give Retry and Cancel, unlike
  // buildMessageBoxSpec, and 7 or more gives no standard button.
  switch (type & 0xF) {
  case 0: return {IDOK};
  case 1: return {IDOK, IDCANCEL};
  case 2:
  case 5:
  case 6: return {IDRETRY, IDCANCEL};
  case 3: return {IDYES, IDNO, IDCANCEL};
  case 4: return {IDYES, IDNO};
  default: return {};
  }
}

const char16_t *standardCaption(int id)
{
  switch (id) {
  case IDOK: return u"OK";
  case IDCANCEL: return u"Cancel";
  case IDABORT: return u"&Abort";
  case IDRETRY: return u"&Retry";
  case IDIGNORE: return u"&Ignore";
  case IDYES: return u"&Yes";
  case IDNO: return u"&No";
  case IDTRYAGAIN: return u"&Try Again";
  case IDCONTINUE: return u"&Continue";
  default: return u"";
  }
}

bool contains(const std::vector<int> &ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// Display order of the standard buttons, whatever order they were added in.
void sortStandard(std::vector<int> &ids)
{
  // OK comes first and Cancel last whatever order they were added in; identifiers missing from
  // this list are dropped.
  static const int order[] = {IDOK, IDYES, IDNO, IDABORT, IDRETRY, IDIGNORE, IDTRYAGAIN, IDCONTINUE, IDCANCEL};
  std::vector<int> sorted;
  for (int id : order)
    if (contains(ids, id))
      sorted.push_back(id);
  ids = sorted;
}

// Steps shared by the task and the input dialog: standard buttons after the custom ones,
// default button, footer, expandable text, icon, title, instruction and content.
void fillCommon(TaskDialogSpec &desc, const std::vector<std::u16string> &custom, const char16_t *content,
                const char16_t *caption, unsigned type, const char16_t *instruction, ZRTDInfo *extras,
                bool commandLinks)
{
  // Custom buttons are numbered from 100 in order: the first answers 100, the second 101.
  int id = FirstCustomButtonId;
  for (const std::u16string &c : custom)
    desc.buttons.push_back({id++, c, commandLinks});

  std::vector<int> standard = standardButtons(type);
  if (extras && (extras->flags & ZRTD_ADD_CANCEL) && !contains(standard, IDCANCEL))
    standard.push_back(IDCANCEL);
  if (extras && (extras->flags & ZRTD_REMOVE_OK))
    std::erase(standard, IDOK);
  // A dialog without any button would have no way out: it gets OK, as the platform does.
  if (standard.empty() && desc.buttons.empty())
    standard.push_back(IDOK);
  // Sorting after the Cancel flag is applied puts a flag-added Cancel last too.
  sortStandard(standard);
  for (int s : standard)
    desc.buttons.push_back({s, standardCaption(s), false});

  // The default is the first button (the first custom one, else the first standard) unless the
  // extras name a button present. Example: type 4 gives Yes, No; defaultButton 7 makes No the
  // default, while 100 is ignored with no custom button.
  desc.defaultButton = desc.buttons.front().id;
  if (extras && extras->defaultButton >= 0 && desc.button(extras->defaultButton))
    desc.defaultButton = extras->defaultButton;
  // This rule stays for input dialogs (Escape only with Cancel); buildTaskDialogSpec computes it
  // again.
  desc.cancelAllowed = contains(standard, IDCANCEL);

  if (extras && !extras->footer.isEmpty()) {
    desc.footer = extras->footer.toU16String();
    desc.footerIcon = extras->footerIcon;
    // A once-footer is cleared from the extras after being copied, so the next dialog shown with
    // the same extras has none.
    if (extras->flags & ZRTD_FOOTER_ONCE) {
      extras->footer.setString(nullptr);
      extras->flags &= ~uint32_t(ZRTD_FOOTER_ONCE);
    }
  }
  if (extras && !extras->expandedText.isEmpty()) {
    desc.expandedText = extras->expandedText.toU16String();
    // Default captions for the expand control when the extras give none.
    desc.collapseCaption = extras->collapseText.isEmpty() ? u"More..." : extras->collapseText.toU16String();
    desc.expandCaption = extras->expandText.isEmpty() ? u"Less..." : extras->expandText.toU16String();
    if (extras->flags & ZRTD_EXPANDED_ONCE) {
      extras->expandedText.setString(nullptr);
      extras->flags &= ~uint32_t(ZRTD_EXPANDED_ONCE);
    }
  }

  desc.icon = iconOf(type);
  desc.title = textOf(caption);
  // Precedence: extras->instruction, then a non-empty instruction argument, then the title.
  if (extras && !extras->instruction.isEmpty()) {
    desc.instruction = extras->instruction.toU16String();
    if (extras->flags & ZRTD_INSTRUCTION_ONCE) {
      extras->instruction.setString(nullptr);
      extras->flags &= ~uint32_t(ZRTD_INSTRUCTION_ONCE);
    }
  } else if (instruction && *instruction) {
    desc.instruction = instruction;
  } else {
    desc.instruction = desc.title;
  }
  desc.content = textOf(content);
}

} // namespace

const TaskDialogButton *TaskDialogSpec::button(int id) const
{
  // Returns the first button with that identifier, or null when there is none.
  for (const TaskDialogButton &b : buttons)
    if (b.id == id)
      return &b;
  return nullptr;
}

std::vector<int> TaskDialogSpec::buttonIds() const
{
  std::vector<int> ids;
  for (const TaskDialogButton &b : buttons)
    ids.push_back(b.id);
  return ids;
}

TaskDialogSpec buildTaskDialogSpec(const char16_t *content, const char16_t *caption, unsigned type,
                                   const char16_t *instruction, ZRTDInfo *extras)
{
  TaskDialogSpec desc;
  std::vector<std::u16string> custom;
  if (extras) {
    // closeSet leaves the extras changed for good: OK is removed and Cancel added unless
    // ZRTD_NO_CANCEL is set.
    auto closeSet = [extras] {
      extras->flags |= ZRTD_REMOVE_OK;
      if (!(extras->flags & ZRTD_NO_CANCEL))
        extras->flags |= ZRTD_ADD_CANCEL;
    };
    if (extras->flags & ZRTD_SAVE_SET) {
      custom.insert(custom.end(), {u"&Save", u"Do&n't Save"});
      // The default is the Save button itself (100); 0 would name no button at all.
      extras->defaultButton = FirstCustomButtonId;
      closeSet();
    }
    if (extras->flags & ZRTD_RELOAD_SET) {
      // When both sets are flagged, the Reload buttons follow the Save ones (102, 103...), but the
      // default stays 100, the Save button.
      custom.insert(custom.end(), {u"&Reload", u"Do&n't Reload"});
      if (extras->flags & ZRTD_RELOAD_ALL)
        custom.push_back(u"Reload &All");
      extras->defaultButton = FirstCustomButtonId;
      closeSet();
    }
    // The caller's own buttons come after any Save or Reload set, so their identifiers start after
    // those.
    for (const StrStoreW &caption : extras->customButtons)
      custom.push_back(caption.toU16String());
    if (!extras->verifyText.isEmpty())
      desc.verifyText = extras->verifyText.toU16String();
  }
  bool commandLinks = extras && (extras->flags & ZRTD_COMMAND_LINKS);
  fillCommon(desc, custom, content, caption, type, instruction, extras, commandLinks);

  // Escape and the close box work for OK alone, Yes and No alone, or with a Cancel button.
  std::vector<int> standard;
  // Recomputed from the buttons really present. Example: type 0 with a Save set and ZRTD_NO_CANCEL
  // removes OK and adds no Cancel, leaving no standard button, so Escape is refused.
  for (const TaskDialogButton &b : desc.buttons)
    if (b.id < FirstCustomButtonId)
      standard.push_back(b.id);
  desc.cancelAllowed = contains(standard, IDCANCEL) || standard == std::vector<int>{IDOK} ||
                       standard == std::vector<int>{IDYES, IDNO};

  if (extras) {
    desc.linksAllowed = extras->flags & ZRTD_LINKS;
    desc.marquee = extras->flags & ZRTD_MARQUEE;
    desc.verifyChecked = extras->flags & ZRTD_VERIFY_CHECKED;
    // verifyState bit 0 is set before showing, so it agrees with the box's first state.
    if (desc.verifyChecked)
      extras->verifyState |= 1u;
    else
      extras->verifyState &= ~1u;
  }
  return desc;
}

TaskDialogSpec buildInputTaskDialogSpec(const char16_t *content, const char16_t *caption,
                                        unsigned type, const char16_t *instruction, ZRTDInfo *extras)
{
  TaskDialogSpec desc;
  desc.kind = TaskDialogKind::input;
  std::vector<std::u16string> custom;
  if (extras)
    for (const StrStoreW &c : extras->customButtons)
      custom.push_back(c.toU16String());
  fillCommon(desc, custom, content, caption, type, instruction, extras, false);
  if (extras) {
    // Without extras, inputType stays 6 and the dialog shows no input field.
    desc.inputType = extras->inputType;
    desc.inputText = extras->inputText.toU16String();
  }
  return desc;
}

void applyTaskDialogAnswer(ZRTDInfo *extras, const TaskDialogSpec &desc, const TaskDialogAnswer &answer)
{
  if (!extras)
    return;
  // Input dialogs return before the verification handling, so their flags and verifyState are left
  // as they are.
  if (desc.kind == TaskDialogKind::input) {
    extras->inputText.setStringAndStringLength(answer.inputText.c_str(), int(answer.inputText.size()));
    return;
  }
  // Without a verification box the extras keep what buildTaskDialogSpec gave them.
  if (desc.verifyText.empty())
    return;
  if (answer.verifyChecked) {
    extras->flags |= ZRTD_VERIFY_CHECKED;
    extras->verifyState |= 1u;
  } else {
    extras->flags &= ~uint32_t(ZRTD_VERIFY_CHECKED);
    extras->verifyState &= ~1u;
  }
}

TaskDialogSpec buildMessageBoxSpec(const char16_t *text, const char16_t *caption, unsigned type)
{
  TaskDialogSpec desc;
  desc.kind = TaskDialogKind::messageBox;
  // A null caption gives the title "Error".
  desc.title = caption ? std::u16string(caption) : std::u16string(u"Error");
  // Link markup is reduced to its labels, since message boxes show no links.
  desc.content = plainLinkedText(textOf(text));
  desc.icon = iconOf(type);
  std::vector<int> ids;
  switch (type & 0xF) {
  case 1: ids = {IDOK, IDCANCEL}; break;
  case 2: ids = {IDABORT, IDRETRY, IDIGNORE}; break;
  case 3: ids = {IDYES, IDNO, IDCANCEL}; break;
  case 4: ids = {IDYES, IDNO}; break;
  case 5: ids = {IDRETRY, IDCANCEL}; break;
  case 6: ids = {IDCANCEL, IDTRYAGAIN, IDCONTINUE}; break;
  default: ids = {IDOK}; break;
  }
  for (int id : ids)
    desc.buttons.push_back({id, standardCaption(id), false});
  // Bits 8 to 11 pick the default by index: type 0x103 gives Yes, No, Cancel with index 1, so No;
  // an index past the end gives the first button.
  size_t defaultIndex = (type & 0xF00) >> 8;
  desc.defaultButton = ids[defaultIndex < ids.size() ? defaultIndex : 0];
  // As the platform's message box: Escape is Cancel, or OK when OK is the only button.
  desc.cancelAllowed = contains(ids, IDCANCEL) || ids == std::vector<int>{IDOK};
  desc.escapeButton = contains(ids, IDCANCEL) ? IDCANCEL : IDOK;
  return desc;
}

std::u16string messageBoxFallbackText(const char16_t *content, const ZRTDInfo *extras)
{
  std::u16string text = textOf(content);
  // With no footer the text is only the content, with its links reduced to their labels.
  if (extras && !extras->footer.isEmpty()) {
    text += u"\n\n";
    if (extras->footerIcon == ZRTD_FOOTER_WARNING)
      text += u"WARNING! ";
    else if (extras->footerIcon == ZRTD_FOOTER_ERROR)
      text += u"ERROR! ";
    text += extras->footer.view();
  }
  return plainLinkedText(text);
}
