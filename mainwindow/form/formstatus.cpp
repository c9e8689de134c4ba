// The status line, the window caption and the standard user message.
#include "mainwindow/form/runstate.h"
#include "mainwindow/form/statusfield.h"
#include "mainwindow/form/statustextlabel.h"
#include "mainwindow/form/vlmqeform.h"

#include "app/dialogs/taskdialog.h"
#include "app/ui/applicationtitle.h"

#include "mainwindow/editorviews/editorviews.h"
#include "platform/qt/edit/editview.h"

#include <QApplication>
#include <QLabel>
#include <QStatusBar>

namespace {

// Colours handed to the status label's setKind: SetStatusText picks error, then success, then
// notice, in that order of precedence.
constexpr unsigned kColourError = 0x0000FF;
constexpr unsigned kColourSuccess = 0x008000;
constexpr unsigned kColourNotice = 0x800000;

// Status-bar word cache bits of item 4.
constexpr unsigned kTagReadOnly = 0x1;
// Bits of statusBarTag_, which holds at most one of them (or 0), so UpdateStatusBar can skip
// rewriting a word the label already shows.
constexpr unsigned kTagChanged = 0x2;
constexpr unsigned kTagUnchanged = 0x4;

// Copies the text into a StrStoreW, removes its tags there and copies the result back by length;
// used only when kStatusStripTags is set.
std::u16string stripped(const std::u16string& text)
{
  StrStoreW copy(text);
  copy.stripTags();
  return std::u16string(copy.getBuffer(), copy.getLength());
}

void setLabel(QLabel* label, const QString& text)
{
  setStatusFieldText(label, text);
}

} // namespace

// Returns 2 when the gate refuses the message and 1 otherwise, including for a clear or an empty
// text. The order is: listener, gate, clear, empty check, caption, update note, colour, gate
// record, repaint, beep.
int TVLMQEForm::SetStatusText(const char16_t* text, unsigned flags)
{
  // The listener is told about every call, including the ones the gate drops below.
  if (statusTextAsked && text)
    statusTextAsked(text, flags);
  const uint32_t now = tickCount();
  // The same tick is used for admit here and for shown below, so the gate's record matches the
  // moment it decided.
  if (!statusGate_.admit(flags, now))
    return 2;
  // Clearing returns before setKind, so the label keeps whatever colour kind it last had.
  if (flags & kStatusClear) {
    SetStatusCaption(std::u16string());
    TBXStatusBar->update();
    return 1;
  }
  // An empty text that passed the gate changes nothing, and shown() is not called for it.
  if (!text || !*text)
    return 1;
  // The stripped copy goes to the caption and the dialog. The update note below is stored from the
  // unstripped text.
  const std::u16string shown = (flags & kStatusStripTags) ? stripped(text) : std::u16string(text);
  FoldStatusNewlines(shown.c_str(), flags);

  if (flags & kStatusUpdateNote) {
    const std::u16string message(text);
    // The update server's note arrives a few seconds after the start, while the user may be
    // typing: its box waits for the pointer, the keys stay in the page.
    if ((flags & kStatusUpdateDialog) && message != formstate::lastUpdateMessage())
      ShowTaskDialogWithoutFocus(this, shown.c_str(), u"Velmora: New Update Notification", 0x10040,
                                 u"A new update notification is available:", nullptr, {});
    // The note is stored even when no dialog was shown, so the same note arriving again never
    // opens a second box.
    formstate::setLastUpdateMessage(message);
  }

  if (flags & kStatusError)
    StatusTextStatusBarLabel->setKind(true, kColourError, true);
  else if (flags & kStatusSuccess)
    StatusTextStatusBarLabel->setKind(true, kColourSuccess, true);
  else if (flags & kStatusNotice)
    StatusTextStatusBarLabel->setKind(true, kColourNotice, true);
  else
    StatusTextStatusBarLabel->setKind(false, 0, false);
  // LastColoredStatusTick mirrors the gate's own value after each shown message.
  statusGate_.shown(flags, now);
  LastColoredStatusTick = statusGate_.lastColoredTick();

  TBXStatusBar->update();
  // The beep sounds only while the status bar is visible, unless the strip-tags flag is set.
  if ((flags & kStatusBeep) && (!TBXStatusBar->isHidden() || (flags & kStatusStripTags)))
    beep();
  return 1;
}

void TVLMQEForm::FoldStatusNewlines(const char16_t* text, unsigned flags)
{
  // A null text gives an empty caption, and with kStatusCaption an empty window title.
  const std::u16string line = foldStatusNewlines(text ? std::u16string(text) : std::u16string());
  SetStatusCaption(line);
  if (flags & kStatusCaption)
    setWindowTitle(QString::fromStdU16String(line));
}

void TVLMQEForm::SetStatusCaption(const std::u16string& text)
{
  // Accelerators are escaped so a '&' shows literally; StatusCaption undoes this, so "A & B" is
  // stored as "A && B" and read back as "A & B".
  StatusTextStatusBarLabel->setMessage(QString::fromStdU16String(escapeAccelerators(text)));
}

std::u16string TVLMQEForm::StatusCaption() const
{
  QString shown = StatusTextStatusBarLabel->message();
  shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
  return shown.toStdU16String();
}

bool TVLMQEForm::ClearStatusTextIf(const std::u16string& text)
{
  // The caption is cleared only when it still shows this exact folded text, so a newer message is
  // never wiped. An empty text returns false.
  if (text.empty() || StatusCaption() != foldStatusNewlines(text))
    return false;
  SetStatusCaption(std::u16string());
  StatusTextStatusBarLabel->setKind(false, 0, false);
  // lift is applied to the gate as well as to the colour, not only to the caption.
  statusGate_.lift();
  TBXStatusBar->update();
  return true;
}

// Flags: 0x40 asks the tab hook for the document (0x4 on success, 0x80 otherwise), 0x4 picks the
// state word, 0x8 sets INS/OVR, 0x10 sets the position. Returns 1 before startup ends or while
// closing, else 0.
int TVLMQEForm::UpdateStatusBar(unsigned flags, bool unmodified, bool readOnly)
{
  if (!formstate::rootExists() || formstate::closing() || !formstate::startupFinished())
    return 1;
  if (flags & 0x40) {
    fileinfoclass* document = nullptr;
    std::u16string name;
    bool modified = false, documentReadOnly = false;
    if (mainFormHooks().tabDocument && mainFormHooks().tabDocument(nullptr, document, name, modified, documentReadOnly) && document) {
      flags |= 0x4;
      unmodified = !modified;
      readOnly = documentReadOnly;
    } else {
      flags |= 0x80;
    }
  }
  if (flags & 0x4)
    flags |= readOnly ? 0x20 : unmodified ? 0x2 : 0x1;
  auto showWord = [this](unsigned bit, const char* word) {
    // The cached bit skips a repeated setLabel; the cache is replaced by the new bit, not ORed
    // with it.
    if (statusBarTag_ & bit)
      return;
    setLabel(DocModifiedStatusBarLabel, QString::fromLatin1(word));
    statusBarTag_ = bit;
  };
  if (flags & 0x20)
    showWord(kTagReadOnly, "READ ONLY");
  else if (flags & 0x2)
    showWord(kTagUnchanged, "UNCHANGED");
  else if (flags & 0x1)
    showWord(kTagChanged, "CHANGED");
  // Tested after the word, so 0x80 blanks the label even when a word was just set, and it resets
  // the cache so the next word is written again.
  if (flags & 0x80) {
    setLabel(DocModifiedStatusBarLabel, QString());
    statusBarTag_ = 0;
  }
  if ((flags & 0x8) && CurrentEditView)
    setLabel(EditorStatusBarInsOvrLabel, CurrentEditView->overwriteMode() ? QStringLiteral("OVR") : QStringLiteral("INS"));
  if (flags & 0x10) {
    if (CurrentEditView && CurrentEditView->document()) {
      const auto [column, line] = GetCaretLineColumn(CurrentEditView);
      setLabel(DocLocationStatusBarLabel, QStringLiteral("%1: %2").arg(line + 1).arg(column + 1));
    } else {
      setLabel(DocLocationStatusBarLabel, QString());
    }
  }
  return 0;
}

// Returns false, leaving caption untouched, when a document is given and another one is shown.
// Otherwise it fills caption and sets the application title as well.
bool TVLMQEForm::BuildWindowCaption(QTabBar* tabControl, fileinfoclass* document, std::u16string& caption)
{
  if (!formstate::rootExists() || formstate::closing()) {
    caption = u"[shutting down]";
    return true;
  }
  // CaptionText is rebuilt from the base text on each call, so suffixes never pile up.
  CaptionText = StrStoreW(u"Velmora Lite v12.01");
  fileinfoclass* shown = nullptr;
  std::u16string name;
  bool modified = false, readOnly = false;
  if (mainFormHooks().tabDocument && mainFormHooks().tabDocument(tabControl, shown, name, modified, readOnly) && shown) {
    // A null document accepts whichever document is shown.
    if (document && shown != document)
      return false;  // another document is current there: the caption stays
    if (!name.empty()) {
      CaptionText.append(u" - ");
      CaptionText.append(name);
    }
    if (modified)
      CaptionText.append(u"**");
    if (readOnly)
      CaptionText.append(u" - [READ-ONLY]");
  }
  caption.assign(CaptionText.getBuffer(), CaptionText.getLength());
  setApplicationTitle(caption);
  return true;
}

void TVLMQEForm::UpdateWindowCaption(QTabBar* tabControl, fileinfoclass* document)
{
  std::u16string caption;
  if (BuildWindowCaption(tabControl, document, caption)) {
    const QString title = QString::fromStdU16String(caption);
    // The title is set only when it differs, which avoids redundant title changes.
    if (windowTitle() != title)
      setWindowTitle(title);
  }
}

int TVLMQEForm::RefreshCaption(unsigned flags)
{
  // Flag 2 suppresses the caption update; the result is always 1.
  if (!(flags & 2))
    UpdateWindowCaption();
  return 1;
}

int TVLMQEForm::ShowUserMessage(const char16_t* content, const char16_t* caption, ZRTDInfo* extras,
                                const char16_t* instruction, unsigned flags)
{
  // Flags: 0x100 skips the status echo and 0x200 skips the dialog. 0x4, 0x2 and 0x1 choose the
  // dialog type in that order of precedence.
  if (!caption || !*caption)
    caption = u"Velmora Lite";
  if (!(flags & 0x100)) {
    // The status line echoes the content, falling back to the instruction when the content is
    // empty; flag 0x1 colours it as an error.
    const char16_t* echo = (content && *content) ? content : instruction;
    SetStatusText(echo, (flags & 0x1) ? unsigned(kStatusError) : 0u);
  }
  int result = 0;
  if (!(flags & 0x200)) {
    unsigned type = 0x10000;
    if (flags & 0x4)
      type = 0x10024;
    else if (flags & 0x2)
      type = 0x10040;
    else if (flags & 0x1)
      type = 0x10010;
    // A message of the program's own (no command of the user led to it) leaves the keys in
    // the page; it has no answer to give back.
    if ((flags & kUserMessageWithoutFocus) && !(flags & (0x4 | 0x400)))
      ShowTaskDialogWithoutFocus(this, content, caption, type, instruction, extras, {});
    else
      result = ShowTaskDialog(this, content, caption, type, instruction, extras);
  }
  // The dialog's answer is returned only with 0x4 or 0x400; otherwise the result is 0, as it also
  // is for the no-focus path.
  return (flags & (0x4 | 0x400)) ? result : 0;
}

void TVLMQEForm::ShowNotAvailableMessage(unsigned flags)
{
  // Bit 1 must be set or nothing happens; kNotAvailableByProgram shows the box without taking the
  // focus.
  if (flags & 1)
    ShowUserMessage(u"There are no messages available.", u"Velmora: No Messages", nullptr,
                    u"No messages available.", 0x2 | ((flags & kNotAvailableByProgram) ? kUserMessageWithoutFocus : 0));
}
