// ErrorStoreW: error chaining and its small message formatter.
#include "foundation/errorstorew.h"

#include <memory>

namespace {

const char16_t kNoErrorText[] = u"(no error text)";

// One argument of the formatter: a text or a number.
struct FormatArg {
  const char16_t *text;
  int number;
  bool isText;
};

void appendDecimal(StrStoreW &out, int n) { out.append(StrStoreW(n)); }

void appendArg(StrStoreW &out, const FormatArg &arg)
{
  if (arg.isText)
    out.append(arg.text ? arg.text : u"");
  else
    appendDecimal(out, arg.number);
}

// Formats with %s (UTF-16 text), %d (decimal) and %% only: each conversion takes the next
// argument in order and shows it as what it is. Anything else after '%' is copied as it stands.
void formatInto(StrStoreW &out, const char16_t *format, const FormatArg *args, int argCount)
{
  int next = 0;
  for (const char16_t *p = format; p && *p; ++p) {
    if (*p == u'%' && (p[1] == u's' || p[1] == u'd')) {
      if (next < argCount) appendArg(out, args[next++]);
      ++p;
    } else if (*p == u'%' && p[1] == u'%') {
      out.appendChar(u'%');
      ++p;
    } else {
      out.appendChar(*p);
    }
  }
}

std::unique_ptr<StrStoreW> copyOf(const StrStoreW *text)
{
  return text ? std::make_unique<StrStoreW>(*text) : nullptr;
}

} // namespace

ErrorStoreW::~ErrorStoreW()
{
  delete message;
  delete secondText;
}

ErrorStoreW &ErrorStoreW::operator=(const ErrorStoreW &other)
{
  if (this == &other) return *this;
  // Both copies are made before anything changes, so a failed copy leaves the record as it was.
  std::unique_ptr<StrStoreW> newMessage = copyOf(other.message);
  std::unique_ptr<StrStoreW> newSecond = copyOf(other.secondText);
  flags = other.flags;
  code = other.code;
  errorHeld = code != 0;
  delete message;
  message = newMessage.release();
  delete secondText;
  secondText = newSecond.release();
  return *this;
}

void ErrorStoreW::storeMessage(const StrStoreW &text)
{
  if (message)
    message->setString(text);
  else
    message = new StrStoreW(text);
}

void ErrorStoreW::setSecondText(const char16_t *text)
{
  if (!secondText) secondText = new StrStoreW();
  secondText->setString(text);
}

bool ErrorStoreW::setError(int newCode, const char16_t *format, const char16_t *text, int number,
                           const char16_t *text2, int number2)
{
  if ((flags & 1) && code != 0) return true;
  const FormatArg args[] = {{text, 0, true}, {nullptr, number, false}, {text2, 0, true}, {nullptr, number2, false}};
  StrStoreW formatted;
  formatInto(formatted, format, args, 4);
  storeMessage(formatted);
  code = newCode;
  errorHeld = code != 0;
  return true;
}

bool ErrorStoreW::addError(int newCode, const char16_t *text)
{
  StrStoreW composed(text && *text ? text : kNoErrorText);
  if (errorHeld) {
    composed.append(u"; ");
    appendErrorText(composed);
  }
  storeMessage(composed);
  code = newCode;
  errorHeld = code != 0;
  return true;
}

ErrorStoreW &ErrorStoreW::addErrorFrom(const ErrorStoreW &other)
{
  if (other.errorHeld) {
    // Copied first: other may be this record.
    const StrStoreW text(other.message ? other.message->getBuffer() : kNoErrorText);
    addError(other.code, text.getBuffer());
  }
  return *this;
}

StrStoreW &ErrorStoreW::appendErrorText(StrStoreW &out) const
{
  appendDecimal(out, code);
  out.append(u": ");
  if (message)
    out.append(*message);
  else
    out.append(kNoErrorText);
  return out;
}

StrStoreW &ErrorStoreW::getErrorText(StrStoreW &out) const
{
  StrStoreW text;
  appendErrorText(text);
  if (out.view() != text.view()) out.setString(text);
  return out;
}
