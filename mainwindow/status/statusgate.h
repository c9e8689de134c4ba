// The rule that keeps a coloured status message readable: once an error, success or notice is
// shown, plain messages are dropped for two seconds (a success or notice may replace anything
// but an error earlier). Plain data and text helpers, no widgets.
#pragma once

#include <cstdint>
#include <string>

// Flags of SetStatusText.
enum StatusFlag : unsigned {
  kStatusClear = 0x1,
  kStatusError = 0x2,    // red, bold; never dropped
  kStatusSuccess = 0x4,  // green, bold
  kStatusNotice = 0x8,   // navy, bold
  kStatusBeep = 0x10,    // beep when the status bar is visible (with 0x20 also when hidden)
  kStatusStripTags = 0x20,
  kStatusUpdateNote = 0x40,
  kStatusUpdateDialog = 0x80,
  kStatusCaption = 0x100,
};

class StatusMessageGate {
public:
  // Whether a message with these flags may replace the text at tick nowMs (milliseconds, the
  // wrap-around tick of GetTickCount). Lifts the protection when its time is up.
  bool admit(unsigned flags, uint32_t nowMs);
  // A message was shown: remembers its flags; a coloured one starts the protection.
  void shown(unsigned flags, uint32_t nowMs);
  // The protected message is gone: any message may be shown again.
  void lift() { lifted_ = true; }

  bool protectedNow() const { return !lifted_; }
  unsigned lastShownFlags() const { return lastShown_; }
  uint32_t lastColoredTick() const { return lastColoredTick_; }

private:
  bool lifted_ = true;
  unsigned lastShown_ = 0;
  uint32_t lastColoredTick_ = 0;
};

// A status text with line feeds, on one line: runs of line feeds become one, then each a blank.
std::u16string foldStatusNewlines(std::u16string text);
// Doubles every "&" so that a label shows it instead of taking it for an accelerator.
std::u16string escapeAccelerators(const std::u16string& text);
