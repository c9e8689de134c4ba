// Numbered bookmarks and Open File on the selection.
#include "editing/edit/bookmarkcommands.h"

#include "foundation/paths/pathprocessorw.h"
#include "foundation/strstorew.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "platform/qt/edit/markerset.h"

#include <algorithm>

namespace {

// Builds the one-character name for digit; only 0 to 9 give a digit character, and the callers
// check that range first.
std::u16string digitName(int digit)
{
  return std::u16string(1, static_cast<char16_t>(u'0' + digit));
}

} // namespace

bool SetBookmarkAtCaret(vlm::EditView &view, int digit)
{
  vlm::EditDocument *doc = view.document();
  if (!doc || digit < 0 || digit > 9)
    return false;
  const std::u16string name = digitName(digit);
  vlm::MarkerSet &marks = doc->bookmarks();
  bool deleted = false;
  // Removes every mark with this name, not just the first, so afterwards the name marks one place
  // only.
  while (marks.find(name)) {
    marks.remove(name);
    deleted = true;
  }
  marks.add(name, view.caretOffset());
  return deleted;
}

bool GoToBookmark(vlm::EditView &view, int digit)
{
  // The range is checked before the name is built, so an out-of-range digit never reaches the
  // view.
  return digit >= 0 && digit <= 9 && view.gotoBookmark(digitName(digit));
}

std::u16string OpenFileTarget(std::u16string_view selection, std::u16string_view documentPath)
{
  // npos from find keeps the whole selection; for example "a.html\r\nb" leaves "a.html".
  std::u16string text(selection.substr(0, selection.find(u'\r')));
  // A LF-only line break ends the first line too (the document may hold bare LFs).
  text.resize(std::min(text.size(), text.find(u'\n')));
  if (documentPath.empty() || text.empty())
    return text;
  StrStoreW out;
  const std::u16string base(documentPath);
  const int code = resolveRelativeLink(out, base.c_str(), text.c_str(),
                                       pathflags::kFileMode | pathflags::kBaseIsDocument);
  // A non-zero code or an empty result falls back to the unresolved first line.
  if (code != 0 || out.isEmpty())
    return text;
  return out.toU16String();
}
