// Reading the full update check's reply.
#include "app/update/updatereply.h"

#include "app/dialogs/linkedtext.h"
#include "app/dialogs/taskdialog.h"
#include "app/dialogs/zrtdinfo.h"
#include "platform/base/widecompare.h"
#include "platform/qt/http/makerwebsite.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <utility>

namespace {

enum class Keyword {
  InfoMessage,
  ErrorMessage,
  Question,
  GoToUrl,
  Reset,
  DisplayFlags,
  FooterInfo,
  FooterInfoOnce,
  FooterWarning,
  FooterWarningOnce,
  Instruction,
  InstructionOnce,
  ExpandedTextOnce,
};

struct KeywordEntry {
  std::u16string_view prefix;
  Keyword keyword;
};

// In the order lines are matched.
constexpr KeywordEntry kKeywords[] = {
    {u"DISPLAYINFOMESSAGE=", Keyword::InfoMessage},
    {u"DISPLAYERRORMESSAGE=", Keyword::ErrorMessage},
    {u"DISPLAYQUESTIONMESSAGE=", Keyword::Question},
    {u"GOTOURL=", Keyword::GoToUrl},
    {u"ZRTDINFORESET=TRUE", Keyword::Reset},
    {u"ZRTDINFOSETDISPFLAGS=", Keyword::DisplayFlags},
    {u"ZRTDINFOSETFOOTERINFO=", Keyword::FooterInfo},
    {u"ZRTDINFOSETFOOTERINFOONCE=", Keyword::FooterInfoOnce},
    {u"ZRTDINFOSETFOOTERWARNING=", Keyword::FooterWarning},
    {u"ZRTDINFOSETFOOTERWARNINGONCE=", Keyword::FooterWarningOnce},
    {u"ZRTDINFOSETINSTRUCTION=", Keyword::Instruction},
    {u"ZRTDINFOSETINSTRUCTIONONCE=", Keyword::InstructionOnce},
    {u"ZRTDINFOSETEXPANDEDTEXTONCE=", Keyword::ExpandedTextOnce},
};

bool startsWithNoCase(const std::u16string& line, std::u16string_view prefix)
{
  return line.size() >= prefix.size() &&
         vlm::compareNoCaseN(line.c_str(), std::u16string(prefix).c_str(), static_cast<int>(prefix.size())) == 0;
}

// The maker's host: a footer that names it gets its addresses as links.
std::u16string makerHost()
{
  return QUrl(QString::fromUtf16(MakerWebSite)).host().toStdU16String();
}

bool isWebAddress(const std::u16string& text)
{
  const QUrl url(QString::fromStdU16String(text).trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

} // namespace

int UpdateReplyActions::showDialog(QWidget* owner, const std::u16string& content, const char16_t* caption,
                                   unsigned type, const char16_t* instruction, ZRTDInfo& extras)
{
  return ShowTaskDialog(owner, content.c_str(), caption, type, instruction, &extras);
}

std::u16string withLineBreaks(std::u16string text)
{
  for (size_t at = text.find(u"\\n"); at != std::u16string::npos; at = text.find(u"\\n", at + 1))
    text.replace(at, 2, u"\n");
  return text;
}

void InterpretUpdateReply(QWidget* owner, const std::vector<std::u16string>& lines, UpdateReplyActions& actions)
{
  if (lines.empty())
    return;
  actions.replyStarts();
  auto extras = std::make_unique<ZRTDInfo>();
  extras->flags = 0;  // links only where a footer rule below marks them
  extras->setOwnerWindow(owner);
  // A reply shows at most the first dialog of each kind and opens at most one address: a
  // thousand message lines must not become a thousand modal dialogs or browser windows.
  bool informed = false, warned = false, asked = false, opened = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::u16string& line = lines[i];
    const KeywordEntry* found = nullptr;
    for (const KeywordEntry& entry : kKeywords)
      if (startsWithNoCase(line, entry.prefix)) {
        found = &entry;
        break;
      }
    if (!found)
      continue;
    const std::u16string value = line.substr(found->prefix.size());
    switch (found->keyword) {
    case Keyword::InfoMessage:
      if (!std::exchange(informed, true))
        actions.showDialog(owner, value, u"Velmora: Update Check Information Message", 0x10040, u"Information...", *extras);
      break;
    case Keyword::ErrorMessage:
      if (!std::exchange(warned, true))
        actions.showDialog(owner, value, u"Velmora: Update Check Error Message", 0x10010, u"Error!", *extras);
      break;
    case Keyword::Question:
      // A question not asked is answered No: what it guards does not happen.
      if (std::exchange(asked, true) ||
          actions.showDialog(owner, value, u"Velmora: Update Check Question", 0x10024, u"Question...", *extras) == IDNO)
        ++i;
      break;
    case Keyword::GoToUrl:
      // Only web addresses: a reply naming a local file or another scheme opens nothing.
      if (!opened && isWebAddress(value)) {
        opened = true;
        actions.openAddress(owner, QString::fromStdU16String(value).trimmed().toStdU16String());
      }
      break;
    case Keyword::Reset:
      extras = std::make_unique<ZRTDInfo>();
      extras->flags = 0;
      break;
    case Keyword::DisplayFlags:
      extras->flags = static_cast<uint32_t>(QString::fromStdU16String(value).trimmed().toLongLong());
      break;
    case Keyword::FooterInfo:
      extras->setFooterInfo(withLineBreaks(value).c_str(), 0);
      break;
    case Keyword::FooterInfoOnce: {
      std::u16string text = withLineBreaks(value);
      unsigned flags = 1;
      const std::u16string host = makerHost();
      if (!host.empty() && line.find(host) != std::u16string::npos && line.find(u"<a href=") == std::u16string::npos) {
        text = linkAddresses(text);
        flags |= 2;
      }
      extras->setFooterInfo(text.c_str(), flags);
      break;
    }
    case Keyword::FooterWarning:
      extras->setFooterWarning(withLineBreaks(value).c_str(), 0);
      break;
    case Keyword::FooterWarningOnce:
      extras->setFooterWarning(withLineBreaks(value).c_str(), 1);
      break;
    case Keyword::Instruction:
      extras->setInstruction(withLineBreaks(value).c_str());
      break;
    case Keyword::InstructionOnce:
      extras->setInstructionOnce(withLineBreaks(value).c_str());
      break;
    case Keyword::ExpandedTextOnce:
      extras->setExpandedText(withLineBreaks(value).c_str(), 1);
      break;
    }
  }
}

std::vector<std::u16string> UpdateReplyLines(const std::string& body)
{
  const std::u16string text = QString::fromUtf8(body.data(), static_cast<qsizetype>(body.size())).toStdU16String();
  std::vector<std::u16string> lines;
  std::u16string current;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      lines.push_back(current);
      current.clear();
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
        ++i;
    } else {
      current += c;
    }
  }
  if (!current.empty())
    lines.push_back(current);
  return lines;
}
