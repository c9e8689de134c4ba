// ErrorStoreW: the outcome of a multi-step operation that reports failures by value. It holds
// an error code (0: none) and a message; recording an error while one is held chains the older
// one into the new message ("outer; 1: inner"), so the text reads from the outermost failure in.
#pragma once

#include "foundation/strstorew.h"

class ErrorStoreW {
public:
  // flags 1: keep the first error (a later setError is ignored while a non-zero code is held).
  explicit ErrorStoreW(flags_t flags = 0) : flags(flags) {}
  ErrorStoreW(const ErrorStoreW &other) { *this = other; }
  ~ErrorStoreW();

  // Copies flags, code and deep copies of both texts (null stays null).
  ErrorStoreW &operator=(const ErrorStoreW &other);

  int getCode() const { return code; }
  bool hasError() const { return errorHeld; }
  flags_t getFlags() const { return flags; }
  // The message; null until the first error.
  const StrStoreW *getMessage() const { return message; }
  // A further text kept with the record (copied with it, freed with it); null until set.
  const StrStoreW *getSecondText() const { return secondText; }
  void setSecondText(const char16_t *text);

  // Stores code and the message formatted from format with the arguments text, number, text2,
  // number2 in that order: %s takes the next argument as UTF-16 text, %d as a decimal number,
  // %% is a percent sign (a null text counts as empty). Ignored while flags 1 keeps an earlier
  // error. Returns true.
  bool setError(int code, const char16_t *format, const char16_t *text = nullptr, int number = 0,
                const char16_t *text2 = nullptr, int number2 = 0);
  // Stores code with text (not a format; empty becomes "(no error text)"), followed by "; "
  // and the error already held, if any. Returns true.
  bool addError(int code, const char16_t *text);
  // addError with the other record's code and message, when it holds an error.
  ErrorStoreW &addErrorFrom(const ErrorStoreW &other);
  // Appends "code: message" ("code: (no error text)" without a message) to out.
  StrStoreW &appendErrorText(StrStoreW &out) const;
  // Sets out to the same text (untouched when it already holds exactly that).
  StrStoreW &getErrorText(StrStoreW &out) const;

private:
  // Replaces the message (creating it when missing); unchanged when the copy fails.
  void storeMessage(const StrStoreW &text);

  int code = 0;
  flags_t flags = 0;
  StrStoreW *message = nullptr;     // owned
  StrStoreW *secondText = nullptr;  // owned
  bool errorHeld = false;
};
