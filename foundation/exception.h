// The program's exception classes: a class name and a message text, as every error report and
// re-throw of the system shows them ("ClassName: message").
#pragma once

#include <exception>
#include <string>

class StrStoreW;

class Exception : public std::exception {
public:
  explicit Exception(std::u16string message);
  ~Exception() override;

  // The class name shown in front of the message ("Exception", "EOutOfMemoryError").
  virtual const char16_t *className() const { return u"Exception"; }
  const std::u16string &message() const { return message_; }
  // The message in UTF-8, for logs and test output.
  const char *what() const noexcept override { return utf8_.c_str(); }

private:
  std::u16string message_;
  std::string utf8_;
};

// A failed allocation; the message names the operation that failed.
class EOutOfMemoryError : public Exception {
public:
  using Exception::Exception;
  const char16_t *className() const override { return u"EOutOfMemoryError"; }
};

// Appends the exception's class name, ": " and its message to text.
void appendExceptionText(StrStoreW &text, const Exception &e);

// The same text as a plain string.
std::u16string exceptionText(const Exception &e);

// Throws Exception whose message is tag (for example "20120817124: ") followed by the caught
// exception's text: the form of every tagged re-throw.
[[noreturn]] void throwTagged(const char16_t *tag, const Exception &caught);
