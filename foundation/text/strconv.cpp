// Plural words, date and time texts, and file times.
#include "foundation/text/strconv.h"

namespace {

// The longest text the date and time functions give (the platform's 256-unit buffer, NUL included).
constexpr std::size_t kMaxDateText = 255;

// Texts longer than kMaxDateText units are treated like a failed formatting.
void setFormatted(StrStoreW &out, const std::optional<std::u16string> &text, const char16_t *failure)
{
  if (text && text->size() <= kMaxDateText) out.setStringAndStringLength(text->data(), static_cast<int>(text->size()));
  else out.setString(failure);
}

} // namespace

StrStoreW makePlural(const char16_t *word, int count)
{
  StrStoreW out(word);
  // Any count other than 1 gets the 's', including 0 and negative counts.
  if (word && count != 1) out.appendChar(u's');
  return out;
}

void formatDate(StrStoreW &out, const char16_t *format, const vlm::SystemTime *time)
{
  const vlm::SystemTime t = time ? *time : vlm::localTimeNow();
  const std::u16string picture = format ? std::u16string(format) : vlm::longDatePicture();
  setFormatted(out, vlm::formatDatePicture(picture, t), u"error getting date or in date format");
}

void formatTime(StrStoreW &out, const char16_t *format, const vlm::SystemTime *time)
{
  const vlm::SystemTime t = time ? *time : vlm::localTimeNow();
  const std::u16string picture = format ? std::u16string(format) : vlm::timePicture();
  setFormatted(out, vlm::formatTimePicture(picture, t), u"error getting time or in time format");
}

vlm::FileTime getFileWriteTime(const char16_t *path, unsigned *size, bool *ok)
{
  vlm::FileTime time;
  std::uint64_t bytes = 0;
  // With a null path nothing is read: ok becomes false and the size 0.
  const bool read = path && vlm::fileWriteTime(path, time, &bytes);
  // Sizes of 4 GiB or more are truncated to their low 32 bits.
  if (size) *size = static_cast<unsigned>(bytes & 0xFFFFFFFFu);
  if (ok) *ok = read;
  return time;
}
