// The program's exception classes.
#include "foundation/exception.h"

#include "foundation/strstorew.h"
#include "platform/base/codepage.h"

#include <utility>

// The UTF-8 copy is made once here and kept in the object, so the pointer that what() returns
// stays valid for as long as the exception exists.
Exception::Exception(std::u16string message) : message_(std::move(message))
{
  vlm::encodeCodePage(message_, vlm::kCodePageUtf8, utf8_);
}

Exception::~Exception() = default;

void appendExceptionText(StrStoreW &text, const Exception &e)
{
  text.append(e.className());
  text.append(u": ");
  text.append(e.message().c_str(), static_cast<int>(e.message().size()));
}

std::u16string exceptionText(const Exception &e)
{
  return std::u16string(e.className()) + u": " + e.message();
}

// The thrown object is a plain Exception, so the caught exception's class name survives only as
// text inside the new message.
void throwTagged(const char16_t *tag, const Exception &caught)
{
  throw Exception(tag + exceptionText(caught));
}
