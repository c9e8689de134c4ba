// A document's validator messages: read on demand from the kept result handle through the
// engine's entry points, with the per-type counters, one bookmark per message line and the
// line highlights of its editor document.
#pragma once

#include "engine/vlmengineapi.h"
#include "foundation/intstorew.h"
#include "foundation/pointerarraymanager.h"
#include "validation/messages/msginfoclass.h"

#include <cstdint>
#include <functional>

// Counter slots of a message list.
enum MessageCounterSlot : int {
  kCounterInResult = 0,
  kCounterErrors = 1,
  kCounterWarnings = 2,
  kCounterMessages = 3,
  kCounterComments = 4,
  kCounterListed = 17,
  kMessageCounterSlots = 18,
};

// Result flag bit: the document holds PHP whose syntax the engine could not check.
inline constexpr uint32_t kResultFlagPhpSyntax = 0x20;

// Placing more bookmarks than this shows the notice (once per run); numbers above the cap get
// no bookmark.
inline constexpr int kBookmarkNoticeLimit = 10000;
inline constexpr int kBookmarkCap = 0x8000;

class ValidatorMessages {
public:
  ValidatorMessages();
  ~ValidatorMessages();
  ValidatorMessages(const ValidatorMessages &) = delete;
  ValidatorMessages &operator=(const ValidatorMessages &) = delete;

  int count() const { return static_cast<int>(messages_.getCount()); }
  msginfoclass *at(int index) const { return messages_.getPointer(static_cast<unsigned>(index)); }
  int indexOf(const msginfoclass *message) const;
  // Deletes every message (their bookmarks with them) and zeroes the counters. The editor
  // document the messages mark must still exist.
  void clear();
  void add(msginfoclass *message) { messages_.addPointer(message); }

  IntStoreW counters;       // MessageCounterSlot
  int32_t upToDate = 0;     // 1: the list reflects the kept result handle
  uint32_t resultFlags = 0; // the result's flag word (3002)

private:
  PointerArrayManagerT<msginfoclass> messages_;
};

// What reading the messages needs from its surroundings.
struct MessageSource {
  const vlm::engineapi::EntryPoints *engine = nullptr;
  int32_t result = -1;                        // the kept result handle; -1 none
  vlm::EditDocument *document = nullptr;      // the document's editor document
  fileinfoclass *owner = nullptr;             // the document (set as each message's owner)
  uint32_t editorFlags40 = 0;                 // editor option word: line highlight bits
  // Shows the too-many-bookmarks notice (once per run).
  std::function<void()> bookmarkNotice;
};

// Brings the list up to date with the result: 3 already up to date, 4 no result handle (the
// list is then empty and up to date), 0 read, -1 out of memory (the list stays stale).
int UpdateMessages(ValidatorMessages &list, const MessageSource &source);

// Places one bookmark per message with a line in marker set 0 (emptied first), then refreshes
// the line highlights. A message whose position could not be marked gets no bookmark (-1) and
// the bookmark numbers stay with the marked messages. -8 without editor document, else 0.
int SetMessageBookmarks(ValidatorMessages &list, const MessageSource &source);

// Redraws marker set 1 from the messages (nothing while the list is stale or the option word
// lacks kHighlightMessageLines). Comments are never highlighted; an error line stays an error
// line, a warning line is not lowered to a message line.
void RefreshLineHighlights(const ValidatorMessages &list, const MessageSource &source);

// Messages whose bookmarks moved with edits take their new line, and the engine is told
// (15001). -1 without result handle; else the number of messages that moved.
int SyncMessageLines(ValidatorMessages &list, const MessageSource &source);

// The offset the caret goes to for a message: its bookmark's offset, or, for a message without
// a usable bookmark, its own line and character; -1 when it has no line in the document.
int MessageCaretOffset(const msginfoclass &message, vlm::EditDocument *document);

// The bookmark notice was shown in this run (tests reset it).
bool &BookmarkNoticeShown();
// Whether the PHP syntax-check notice was queued in this run (once per run).
bool &PhpSyntaxCheckTipQueued();
