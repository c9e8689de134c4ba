/*
 * Rewrites every line break of a UTF-8 or UTF-16 string (CR LF, lone CR or lone LF) into one
 * chosen style, through a template that both public overloads share. Making CR LF can only grow
 * the text, so it first counts lone breaks and copies into a reserved buffer only when there are
 * some. Making LF or CR keeps or shrinks the length, so it compacts the text where it stands with
 * a read index and a write index.
 */
#include "platform/qt/edit/linebreaks.h"

#include <algorithm>

namespace vlm {

namespace {

template <class Char>
void normalise(std::basic_string<Char> &text, LineBreakStyle style)
{
  const std::size_t n = text.size();
  if (style == LineBreakStyle::CrLf) {
    // Count the lone breaks first: most texts have none and stay as they are.
    std::size_t lone = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (text[i] == Char('\r')) {
        // A CR followed by LF is already CR LF; skipping the LF keeps it from also being counted
        // as a lone break.
        if (i + 1 < n && text[i + 1] == Char('\n'))
          ++i;
        else
          ++lone;
      } else if (text[i] == Char('\n')) {
        ++lone;
      }
    }
    if (lone == 0)
      return;
    std::basic_string<Char> out;
    // Each lone break gains exactly one unit, e.g. "a\nb\r" (4 units, 2 lone breaks) becomes
    // "a\r\nb\r\n" (6 units).
    out.reserve(n + lone);
    for (std::size_t i = 0; i < n; ++i) {
      const Char c = text[i];
      if (c == Char('\r') || c == Char('\n')) {
        out += Char('\r');
        out += Char('\n');
        if (c == Char('\r') && i + 1 < n && text[i + 1] == Char('\n'))
          ++i;
      } else {
        out += c;
      }
    }
    text.swap(out);
    return;
  }
  // One unit per break: the text only shrinks, so it is rewritten where it stands.
  const Char lineEnd = style == LineBreakStyle::Lf ? Char('\n') : Char('\r');
  const auto first = std::find_if(text.begin(), text.end(), [](Char c) { return c == Char('\r') || c == Char('\n'); });
  // Everything before the first break is already right, so reading and writing both start there.
  std::size_t write = static_cast<std::size_t>(first - text.begin());
  for (std::size_t read = write; read < n; ++read) {
    const Char c = text[read];
    if (c == Char('\r') || c == Char('\n')) {
      text[write++] = lineEnd;
      if (c == Char('\r') && read + 1 < n && text[read + 1] == Char('\n'))
        ++read;
    } else {
      text[write++] = c;
    }
  }
  text.resize(write);
}

} // namespace

void normaliseLineBreaks(std::string &text, LineBreakStyle style)
{
  normalise(text, style);
}

void normaliseLineBreaks(std::u16string &text, LineBreakStyle style)
{
  normalise(text, style);
}

} // namespace vlm
