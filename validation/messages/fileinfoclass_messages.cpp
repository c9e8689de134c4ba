// A document's validator messages: read on demand from its kept result handle.
#include "app/core/commandqueue.h"
#include "app/core/prgclass.h"
#include "app/settings/interfaceclass.h"
#include "validation/documents/documentservices.h"
#include "validation/documents/fileinfoclass.h"
#include "validation/messages/messageengine.h"
#include "validation/messages/validatormessages.h"

namespace {

const char16_t *const kBookmarkNotice =
    u"The maximum number of bookmarks has been exceeded. This is usually caused by more messages than can be "
    u"properly bookmarked. Clicking on some messages may not take you to the correct location in the document. "
    u"One possible solution to this problem is to reduce the maximum number of errors and/or warnings Velmora "
    u"will generate before aborting. This can be set in the Validator Engine Options. This message is only "
    u"displayed once per session.";

// Bit of a result's flag word: the result could have held PHP syntax messages.
constexpr uint32_t kResultPhpCheckPossible = 0x20;
// Bit of the interface word "TipFlags": the PHP syntax-check notice is still to show.
constexpr uint32_t kTipPhpSyntaxCheck = 0x4000;

// Queues the PHP syntax-check notice the first time in the run that a result offers it.
void offerPhpSyntaxCheckTip(uint32_t resultFlags)
{
  if (!(resultFlags & kResultPhpCheckPossible) || PhpSyntaxCheckTipQueued() || !prg || !prg->interfaceSettings ||
      !(prg->interfaceSettings->TipFlags & kTipPhpSyntaxCheck))
    return;
  PhpSyntaxCheckTipQueued() = true;
  QueueCommand(prg->runState, u"-IFACETIPFLAGPHPSYNTAXCHECK", kQueueReplaceEqual);
}

} // namespace

bool &PhpSyntaxCheckTipQueued()
{
  static bool queued = false;
  return queued;
}

MessageSource DocumentMessageSource(fileinfoclass &document)
{
  MessageSource source;
  source.engine = MessageEngine();
  source.result = document.resultHandle;
  source.document = document.editDocument;
  source.owner = &document;
  source.editorFlags40 = documentServices().editorFlags40();
  source.bookmarkNotice = [] {
    documentServices().showUserMessage(kBookmarkNotice, u"Velmora: Maximum Number of Bookmarks Exceeded", nullptr,
                                       u"Too many bookmarks.", 0x102);
  };
  return source;
}

ValidatorMessages &fileinfoclass::GetMessages()
{
  if (!messageList)
    messageList = new ValidatorMessages;
  return *messageList;
}

void fileinfoclass::DropMessages()
{
  delete messageList;
  messageList = nullptr;
}

int fileinfoclass::UpdateMessages(unsigned flags)
{
  int answer = 3;
  if (flags & 8) {
    ValidatorMessages &list = GetMessages();
    list.upToDate = messagesUpToDate;
    answer = ::UpdateMessages(list, DocumentMessageSource(*this));
    if (answer == -1) {
      messagesUpToDate = 0;
    } else if (answer != 3) {
      for (int slot = 0; slot < kMessageCounterSlots; ++slot)
        messageCounters[slot] = list.counters[slot];
      resultFlags = list.resultFlags;
      messagesUpToDate = 1;
      if (answer == 0)
        offerPhpSyntaxCheckTip(resultFlags);
    }
  }
  if (flags & 0x40) {
    if (HasXHTMLDoctype(editDocument))
      xhtmlFlags |= 1;
    else
      xhtmlFlags &= ~1u;
  }
  return answer;
}
