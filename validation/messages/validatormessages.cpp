/*
 * Reads a document's messages from an engine result, marks their positions in the editor document
 * and keeps their lines in step with edits. UpdateMessages rebuilds a stale list and then calls
 * SetMessageBookmarks, which in turn calls RefreshLineHighlights. SyncMessageLines later walks the
 * bookmarks back to their messages through the pointer each mark stores. The shared state is the
 * list's counters, its upToDate flag and the two marker sets of the editor document.
 */
#include "validation/messages/validatormessages.h"

#include "foundation/exception.h"
#include "foundation/strstorew.h"
#include "platform/qt/edit/editdocument.h"
#include "validation/messages/messagemarkers.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace api = vlm::engineapi;

// The list owns its messages, so deleteAll in clear frees them.
ValidatorMessages::ValidatorMessages() : counters(kMessageCounterSlots, 0) { messages_.setOwnsItems(true); }

ValidatorMessages::~ValidatorMessages() { clear(); }

int ValidatorMessages::indexOf(const msginfoclass *message) const
{
  for (int i = 0; i < count(); ++i)
    if (at(i) == message)
      return i;
  return -1;
}

void ValidatorMessages::clear()
{
  // The marks go in one sweep rather than one lookup per message.
  for (int i = 0; i < count(); ++i) {
    msginfoclass *message = at(i);
    // UpdateMessages gives every message the same editor document, so clearing the set of the
    // first bookmarked message removes all the marks at once.
    if (message->ownerDocument && message->bookmark >= 0) {
      message->ownerDocument->markerSet(0).clear();
      break;
    }
  }
  // Resetting bookmark to -1 keeps each destructor from looking up a mark that is already gone.
  for (int i = 0; i < count(); ++i)
    at(i)->bookmark = -1;
  messages_.deleteAll();
  for (int i = 0; i < kMessageCounterSlots; ++i)
    counters[i] = 0;
}

bool &BookmarkNoticeShown()
{
  static bool shown = false;
  return shown;
}

int UpdateMessages(ValidatorMessages &list, const MessageSource &source)
{
  // A list that is already up to date is left alone. Otherwise it is emptied before reading, so a
  // failure below leaves it empty.
  if (list.upToDate)
    return 3;
  list.clear();
  // Without a result or an engine, the empty list counts as current, so later calls return 3 until
  // upToDate is cleared again.
  if (source.result < 0 || !source.engine) {
    list.resultFlags = 0;
    list.upToDate = 1;
    return 4;
  }
  const api::EntryPoints &e = *source.engine;
  const int result = source.result;
  list.resultFlags = static_cast<uint32_t>(e.VLMGetFlag(result, api::kResultFlags, 0));
  const int n = e.VLMGetIntegerEZ(result, api::kResultMessages);
  list.counters[kCounterInResult] = n;
  // Indexed directly by engine types 1 to 4. Slot 0 stays unused, and other types are not counted.
  int perType[5] = {0, 0, 0, 0, 0};
  try {
    for (int i = 1; i <= n; ++i) {
      // The unique_ptr frees the message if anything throws before the list takes it; release only
      // follows a successful add.
      auto message = std::make_unique<msginfoclass>();
      message->number = i;
      message->owner = source.owner;
      message->ownerDocument = source.document;
      message->type = e.VLMGetInteger2EZ(result, api::kMsgType, i);
      message->line = e.VLMGetInteger2EZ(result, api::kMsgLine, i);
      message->character = e.VLMGetInteger2EZ(result, api::kMsgCharacter, i);
      message->length = e.VLMGetInteger2EZ(result, api::kMsgLength, i);
      message->category = static_cast<uint32_t>(e.VLMGetInteger2EZ(result, api::kMsgCategory, i));
      message->text.setString(e.VLMGetString2W(result, api::kTextMessage, i));
      message->typeName.setString(e.VLMGetString6W(api::kTypeNames, message->type));
      message->listed = 1;
      message->typeOrder = MessageTypeOrder(message->type);
      if (message->type >= 1 && message->type <= 4)
        ++perType[message->type];
      message->SetLineText();
      list.add(message.get());
      message.release();
    }
  } catch (const std::bad_alloc &) {
    // On a memory failure the partial list is deleted and upToDate stays 0, so the next call reads
    // again.
    list.clear();
    return -1;
  } catch (const EOutOfMemoryError &) {
    list.clear();
    return -1;
  }
  // The counters are filled after the loop because clear zeroes them. kCounterListed is the sum of
  // the four known types, so it falls below kCounterInResult when unknown types arrive.
  list.counters[kCounterErrors] = perType[kMessageError];
  list.counters[kCounterWarnings] = perType[kMessageWarning];
  list.counters[kCounterMessages] = perType[kMessagePlain];
  list.counters[kCounterComments] = perType[kMessageComment];
  list.counters[kCounterListed] = perType[1] + perType[2] + perType[3] + perType[4];
  list.upToDate = 1;
  SetMessageBookmarks(list, source);
  return 0;
}

int SetMessageBookmarks(ValidatorMessages &list, const MessageSource &source)
{
  vlm::EditDocument *document = source.document;
  if (!document)
    return -8;
  vlm::MarkerSet &marks = document->markerSet(0);
  marks.clear();
  int running = 0;
  for (int i = 0; i < list.count(); ++i) {
    msginfoclass *message = list.at(i);
    // The check runs before each message, so the notice fires once running has passed the limit,
    // and at most once per run through BookmarkNoticeShown.
    if (running > kBookmarkNoticeLimit && !BookmarkNoticeShown()) {
      BookmarkNoticeShown() = true;
      if (source.bookmarkNotice)
        source.bookmarkNotice();
    }
    message->bookmark = -1;
    // Messages without a line, or past the cap, keep -1 and fall back to their own position in
    // MessageCaretOffset.
    if (message->line <= 0 || running > kBookmarkCap)
      continue;
    const int offset = MessageLineOffset(document, message->line, message->character);
    if (offset < 0 || offset > document->length())
      continue;
    // The mark stores the message pointer as its data; SyncMessageLines reads it back to reach the
    // message without a lookup by name.
    marks.add(MessageBookmarkName(running), offset, reinterpret_cast<std::intptr_t>(message));
    message->bookmark = running++;
  }
  RefreshLineHighlights(list, source);
  return 0;
}

void RefreshLineHighlights(const ValidatorMessages &list, const MessageSource &source)
{
  vlm::EditDocument *document = source.document;
  if (!document)
    return;
  ClearLineHighlights(document);
  const uint32_t options = source.editorFlags40;
  if (!list.upToDate || !(options & kHighlightMessageLines))
    return;
  // The kinds are worked out per line first and the markers added once, in line order: looking
  // markers up by name for every message would grow with the square of the message count.
  const int lines = document->lineCount();
  std::vector<uint8_t> kinds(static_cast<size_t>(std::max(lines, 0)), kHighlightNone);
  for (int i = 0; i < list.count(); ++i) {
    const msginfoclass *message = list.at(i);
    const int line = message->line - 1;
    if (line < 0 || line >= lines)
      continue;
    uint8_t &kind = kinds[static_cast<size_t>(line)];
    if (message->type == kMessageError && (options & kHighlightErrorLines))
      kind = kHighlightError;
    else if (message->type == kMessageWarning && (options & kHighlightWarningLines) && kind != kHighlightError)
      kind = kHighlightWarning;
    else if (message->type == kMessagePlain && (options & kHighlightPlainMessageLines) && kind != kHighlightError &&
             kind != kHighlightWarning)
      kind = kHighlightMessage;
  }
  for (int line = 0; line < lines; ++line)
    if (const int kind = kinds[static_cast<size_t>(line)])
      AddLineHighlight(document, line, kind);
}

int SyncMessageLines(ValidatorMessages &list, const MessageSource &source)
{
  // UpdateMessages runs first, so a stale list is rebuilt and bookmarked again before the marks
  // are read.
  if (source.result < 0 || !source.engine)
    return -1;
  UpdateMessages(list, source);
  if (!source.document)
    return 0;
  // One pass over the marks (each carries its message) instead of a lookup by name per message.
  vlm::MarkerSet &marks = source.document->markerSet(0);
  int moved = 0;
  for (int k = 0; k < marks.count(); ++k) {
    const vlm::NamedMarker *mark = marks.at(k);
    auto *message = reinterpret_cast<msginfoclass *>(mark->data);
    if (!message || message->bookmark < 0)
      continue;
    const int line = marks.lineOf(*mark) + 1;
    // Marks still on the message's stored line are skipped. Only moved messages update their
    // stored line, the engine's copy and the line text.
    if (line <= 0 || line == message->line)
      continue;
    message->line = line;
    source.engine->VLMSetInteger2(source.result, api::kMsgLine, message->number, line);
    message->SetLineText();
    ++moved;
  }
  // The highlights are keyed by line, so they are redrawn only when some line changed.
  if (moved)
    RefreshLineHighlights(list, source);
  return moved;
}

int MessageCaretOffset(const msginfoclass &message, vlm::EditDocument *document)
{
  const int marked = GetMarkerOffset(document, message.bookmark);
  if (marked >= 0)
    return marked;
  // No bookmark (or it is gone): the message's own position, never another message's mark.
  return MessageLineOffset(document, message.line, message.character);
}
