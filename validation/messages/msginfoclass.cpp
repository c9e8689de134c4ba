/*
 * Implements the message's text accessors and its cleanup. Destroying a message deletes its
 * bookmark from marker set 0 through GetMarkerLine with flag 1, unless the bookmark was already
 * reset to -1.
 */
#include "validation/messages/msginfoclass.h"

#include "platform/qt/edit/editdocument.h"
#include "validation/messages/messagemarkers.h"

msginfoclass::~msginfoclass()
{
  if (ownerDocument && bookmark >= 0)
    GetMarkerLine(ownerDocument, bookmark, 1);
}

void msginfoclass::GetMessageText(StrStoreW &out, bool append) const
{
  if (append)
    out.append(text);
  else
    out.setString(text);
}

void msginfoclass::SetLineText()
{
  if (line > 0)
    lineText = StrStoreW(static_cast<int>(line));
  else
    lineText.setString(u"");
}

int MessageTypeOrder(int type)
{
  // Maps engine numbering to results-list image order. Comment (3) and plain message (4) trade
  // places, so a plain message gets 2 and a comment gets 3.
  switch (type) {
  case kMessageError:
    return 0;
  case kMessageWarning:
    return 1;
  case kMessagePlain:
    return 2;
  case kMessageComment:
    return 3;
  default:
    return -1;
  }
}
