// The two-second protection of coloured status messages and the status text helpers.
#include "mainwindow/status/statusgate.h"

// A coloured message keeps its protection until more than two seconds pass, or until a success or
// notice arrives while the last shown message was not an error.
bool StatusMessageGate::admit(unsigned flags, uint32_t nowMs)
{
  if (!lifted_) {
    // With lastColoredTick_ = 0xFFFFFF00 and nowMs = 0x100 after the wrap, elapsed is 0x200, so
    // 512 ms, not a huge negative gap.
    const uint32_t elapsed = nowMs - lastColoredTick_;  // unsigned: survives the tick wrap
    // The test is strict: exactly 2000 ms still protects, and 2001 ms lifts.
    if (elapsed * 0.001 > 2.0)
      lifted_ = true;
    else if ((flags & (kStatusSuccess | kStatusNotice)) && !(lastShown_ & kStatusError))
      lifted_ = true;
  }
  // An error passes even while the protection holds.
  return (flags & kStatusError) || lifted_;
}

void StatusMessageGate::shown(unsigned flags, uint32_t nowMs)
{
  // Only coloured messages restart the clock. A plain message only updates lastShown_, so a later
  // success or notice can still lift early after it.
  if (flags & (kStatusError | kStatusSuccess | kStatusNotice)) {
    lastColoredTick_ = nowMs;
    lifted_ = false;
  }
  lastShown_ = flags;
}

std::u16string foldStatusNewlines(std::u16string text)
{
  if (text.find(u'\n') == std::u16string::npos)
    return text;
  std::u16string folded;
  folded.reserve(text.size());
  for (char16_t c : text) {
    // Keeps only the first line feed of each run, so "a\n\n\nb" becomes "a\nb" here and "a b"
    // after the loop below.
    if (c == u'\n' && !folded.empty() && folded.back() == u'\n')
      continue;
    folded.push_back(c);
  }
  for (char16_t& c : folded)
    if (c == u'\n')
      c = u' ';
  return folded;
}

std::u16string escapeAccelerators(const std::u16string& text)
{
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    out.push_back(c);
    if (c == u'&')
      out.push_back(u'&');
  }
  return out;
}
