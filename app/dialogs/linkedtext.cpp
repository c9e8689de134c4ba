// Links inside dialog texts: marking, splitting and the address check.
#include "app/dialogs/linkedtext.h"

#include "platform/base/charclass.h"

namespace {

// A link is written as start mark, address, label mark, label, end mark.
constexpr char16_t linkStart = u'\uFDD0';
constexpr char16_t linkLabel = u'\uFDD1';
constexpr char16_t linkEnd = u'\uFDD2';

bool isMark(char16_t c) { return c == linkStart || c == linkLabel || c == linkEnd; }

// Both address and label pass through this, so a stray mark inside either cannot break the framing
// of the link around it.
std::u16string withoutMarks(std::u16string_view text)
{
  std::u16string out;
  for (char16_t c : text)
    if (!isMark(c))
      out += c;
  return out;
}

// Only ASCII capitals in text are folded, so prefix must already be lower case.
bool startsWithNoCase(std::u16string_view text, std::u16string_view prefix)
{
  if (text.size() < prefix.size())
    return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'A' && c <= u'Z')
      c = char16_t(c - u'A' + u'a');
    if (c != prefix[i])
      return false;
  }
  return true;
}

} // namespace

std::u16string taskDialogLink(std::u16string_view url, std::u16string_view label)
{
  std::u16string out(1, linkStart);
  out += withoutMarks(url);
  out += linkLabel;
  out += withoutMarks(label.empty() ? url : label);
  out += linkEnd;
  return out;
}

std::vector<LinkedTextPiece> splitLinkedText(std::u16string_view text)
{
  std::vector<LinkedTextPiece> pieces;
  auto addPlain = [&](std::u16string_view part) {
    std::u16string clean = withoutMarks(part);
    if (clean.empty())
      return;
    // Neighbouring plain parts merge into one piece, so a dropped link or stray marks never leave
    // two plain pieces side by side.
    if (!pieces.empty() && pieces.back().url.empty())
      pieces.back().text += clean;
    else
      pieces.push_back({clean, {}});
  };
  size_t pos = 0;
  while (pos < text.size()) {
    size_t start = text.find(linkStart, pos);
    if (start == std::u16string_view::npos)
      break;
    size_t mid = text.find(linkLabel, start + 1);
    // A start mark with no label mark and end mark after it stops the scan; everything from pos
    // then goes in as plain text, marks removed.
    size_t end = mid == std::u16string_view::npos ? mid : text.find(linkEnd, mid + 1);
    if (end == std::u16string_view::npos)
      break;
    addPlain(text.substr(pos, start - pos));
    LinkedTextPiece link{withoutMarks(text.substr(mid + 1, end - mid - 1)),
                         withoutMarks(text.substr(start + 1, mid - start - 1))};
    // A link with an empty address keeps only its label, as plain text.
    if (link.url.empty())
      addPlain(link.text);
    else
      pieces.push_back(std::move(link));
    pos = end + 1;
  }
  addPlain(text.substr(pos));
  return pieces;
}

std::u16string plainLinkedText(std::u16string_view text)
{
  std::u16string out;
  for (const LinkedTextPiece &piece : splitLinkedText(text))
    out += piece.text;
  return out;
}

std::u16string linkAddresses(std::u16string_view text)
{
  std::u16string out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t found = std::u16string_view::npos;
    size_t schemeLength = 0;
    for (size_t i = pos; i < text.size() && found == std::u16string_view::npos; ++i)
      for (std::u16string_view scheme : {std::u16string_view(u"http://"), std::u16string_view(u"https://")})
        if (startsWithNoCase(text.substr(i), scheme)) {
          found = i;
          schemeLength = scheme.size();
          break;
        }
    if (found == std::u16string_view::npos)
      break;
    size_t end = found;
    while (end < text.size() && text[end] != u'"' && !isSpaceChar(text[end]))
      ++end;
    if (end > found + schemeLength && std::u16string_view(u"),.:;").find(text[end - 1]) != std::u16string_view::npos)
      --end;
    out += text.substr(pos, found - pos);
    if (end > found + schemeLength)
      out += taskDialogLink(text.substr(found, end - found), text.substr(found, end - found));
    else
      out += text.substr(found, end - found);
    // Resuming at end copies any dropped punctuation as plain text on the next round.
    pos = end;
  }
  out += text.substr(pos);
  return out;
}

bool isOpenableAddress(std::u16string_view url)
{
  for (std::u16string_view scheme : {std::u16string_view(u"http://"), std::u16string_view(u"https://"),
                                     std::u16string_view(u"mailto:")})
    if (startsWithNoCase(url, scheme) && url.size() > scheme.size())
      return true;
  return false;
}
