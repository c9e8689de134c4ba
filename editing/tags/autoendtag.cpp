// The end-tag searches of Insert Auto End Tag, Auto-complete end tags and Auto-type end tags.
#include "editing/tags/autoendtag.h"

#include "editing/tags/findmatchingtag.h"
#include "editing/tags/tagname.h"
#include "platform/base/charclass.h"

#include <algorithm>
#include <vector>

AutoEndTag FindAutoEndTag(const TagLineSource &lines, int caretLine, int caretColumn, unsigned mode,
                          const EndTagQuestion &takesEndTag)
{
  ZRFindTagClass scanner;
  scanner.document = &lines;
  scanner.line = caretLine;
  scanner.column = caretColumn - 1;
  AutoEndTag result;
  if (!(mode & kAutoEndTagTyped) && ReadTagNameBackward(scanner, kReadStopAtGt)) {
    if (!scanner.isEndTag() || !scanner.name.isEmpty()) {
      result.outcome = AutoEndTagOutcome::CaretInTag;
      return result;
    }
    mode |= kAutoEndTagTyped;
  }
  // The end tags met on the way back whose start tags are still to come, the latest on top.
  std::vector<std::u16string> open;
  while (FindPreviousTag(scanner)) {
    const std::u16string_view name = scanner.nameView();
    if (scanner.isEndTag()) {
      if (!name.empty())
        open.emplace_back(name);
      continue;
    }
    if (scanner.isSelfClosing())
      continue;
    auto closed = std::find_if(open.rbegin(), open.rend(), [&](const std::u16string &n) { return sameTagName(n, name); });
    if (closed != open.rend()) {
      open.erase(std::next(closed).base());
      continue;
    }
    // A failed question (negative) counts as "no end tag", never as "yes".
    if (!takesEndTag || takesEndTag(name) <= 0)
      continue;
    result.outcome = AutoEndTagOutcome::Insert;
    result.text = ((mode & kAutoEndTagTyped) ? u"" : u"</") + std::u16string(name) + u">";
    return result;
  }
  result.outcome = AutoEndTagOutcome::TopOfDocument;
  return result;
}

std::u16string AutoTypeEndTag(std::u16string_view before, const AutoCloseElementList *list)
{
  if (before.empty() || before.back() == u'-' || before.back() == u'>')
    return {};
  std::size_t last = before.size();
  while (last > 0 && isSpaceChar(before[last - 1]))
    --last;
  if (last > 0 && before[last - 1] == u'/')
    return {};
  const std::size_t lt = before.rfind(u'<');
  if (lt == std::u16string_view::npos)
    return {};
  const std::size_t end = tagNameEnd(before, lt + 1);
  if (end < before.size() && !isSpaceChar(before[end]) && before[end] != u'>')
    return {};
  const std::u16string name(before.substr(lt + 1, end - lt - 1));
  if (name.empty() || !IsAutoCloseElement(list, name.c_str(), 0))
    return {};
  return u"</" + name + u">";
}
