// msginfoclass: one validator message read from a result handle, with the bookmark that follows
// its position through edits. A document's message list owns its messages.
#pragma once

#include "foundation/strstorew.h"

#include <cstdint>

class fileinfoclass;

namespace vlm {
class EditDocument;
} // namespace vlm

// Message types as the engine numbers them.
enum ValidatorMessageType : int32_t {
  kMessageError = 1,
  kMessageWarning = 2,
  kMessageComment = 3,
  kMessagePlain = 4,
};

// Category bits of a message.
enum ValidatorMessageCategory : uint32_t {
  kMessageCategoryStyle = 1,
  kMessageCategoryAccessibility = 2,
};

class msginfoclass {
public:
  msginfoclass() = default;
  // Removes the message's bookmark from its editor document.
  ~msginfoclass();
  msginfoclass(const msginfoclass &) = delete;
  msginfoclass &operator=(const msginfoclass &) = delete;

  // The message text into text (appended when append is true).
  void GetMessageText(StrStoreW &text, bool append) const;
  // The line in decimal, empty when the line is not positive.
  void SetLineText();

  int32_t character = -1;  // 1-based UTF-16 unit in the line; -1 unknown
  int32_t length = -1;     // UTF-16 units the message refers to; -1 unknown
  int32_t reserved = -1;
  int32_t number = -1;     // 1-based index in the result
  int32_t bookmark = -1;   // "mark" + number in marker set 0 of the editor document; -1 none
  StrStoreW text;
  int32_t type = -1;       // ValidatorMessageType
  int32_t line = -1;       // 1-based; 0 or less: no line
  int32_t typeOrder = -1;  // image index in the results list: 0 error, 1 warning, 2 message, 3 comment
  int32_t listed = 0;      // 1: shown in the results list
  StrStoreW typeName;      // the engine's name of the type
  StrStoreW lineText;
  fileinfoclass *owner = nullptr;             // the document; not owned
  uint32_t category = 0;                      // ValidatorMessageCategory bits
  vlm::EditDocument *ownerDocument = nullptr; // the owner's editor document; not owned
};

// Results-list image index of a message type (-1 for an unknown type).
int MessageTypeOrder(int type);
