// Reading the full update check's reply.
#include "app/update/updatereply.h"

#include "app/dialogs/linkedtext.h"
#include "app/dialogs/taskdialog.h"
#include "app/dialogs/zrtdinfo.h"
#include "platform/base/widecompare.h"
#include "platform/qt/http/makerwebsite.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <utility>

namespace {

// One value per reply keyword, in the same order as kKeywords.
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

// The size check comes first, so compareNoCaseN never compares past the end of a short line.
bool startsWithNoCase(const std::u16string& line, std::u16string_view prefix)
{
  return line.size() >= prefix.size() &&
         vlm::compareNoCaseN(line.c_str(), std::u16string(prefix).c_str(), static_cast<int>(prefix.size())) == 0;
}

// The maker's host: a footer that names it gets its addresses as links.
std::u16string makerHost()
{
  // Empty when MakerWebSite yields no host, and then no footer gets links.
  return QUrl(QString::fromUtf16(MakerWebSite)).host().toStdU16String();
}

bool isWebAddress(const std::u16string& text)
{
  // The text is trimmed before parsing; StrictMode rejects malformed addresses.
  const QUrl url(QString::fromStdU16String(text).trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

} // namespace

int UpdateReplyActions::showDialog(QWidget* owner, const std::u16string& content, const char16_t* caption,
                                   unsigned type, const char16_t* instruction, ZRTDInfo& extras)
{
  // Returns the button that ShowTaskDialog reports, which askDialog hands to its callback.
  return ShowTaskDialog(owner, content.c_str(), caption, type, instruction, &extras);
}

std::u16string withLineBreaks(std::u16string text)
{
  // Replaces each two-character backslash-n escape with a real newline. Searching on from at + 1
  // skips the inserted character. Example: "a\\nb" becomes "a", newline, "b".
  for (size_t at = text.find(u"\\n"); at != std::u16string::npos; at = text.find(u"\\n", at + 1))
    text.replace(at, 2, u"\n");
  return text;
}

namespace {

// The reading of one reply, kept while a dialog waits for its answer.
class ReplyReader {
public:
  ReplyReader(QWidget* owner, const std::vector<std::u16string>& lines, std::shared_ptr<UpdateReplyActions> actions)
      : owner_(owner), hadOwner_(owner != nullptr), lines_(lines), actions_(std::move(actions)),
        extras_(std::make_unique<ZRTDInfo>())
  {
    // Flags start at 0, so a footer shows links only when a Once footer rule adds them.
    extras_->flags = 0;  // links only where a footer rule below marks them
    extras_->setOwnerWindow(owner);
  }

  // Reads on from the next line until a dialog is shown; that dialog's answer reads on.
  static void readOn(const std::shared_ptr<ReplyReader>& self)
  {
    while (self->next_ < self->lines_.size()) {
      // QPointer clears itself when the owner is destroyed. hadOwner_ tells a reply read with no
      // owner from the start from one whose owner has since gone.
      if (self->hadOwner_ && !self->owner_)
        return;  // the window the reply was read over is gone
      // next_ advances before the line is read, so an answered dialog resumes at the following
      // line.
      const size_t i = self->next_++;
      if (self->readLine(self, i))
        return;
    }
  }

private:
  // True when a dialog was shown: its answer goes on reading.
  bool readLine(const std::shared_ptr<ReplyReader>& self, size_t i)
  {
    const std::u16string& line = lines_[i];
    const KeywordEntry* found = nullptr;
    // The first prefix that matches wins; lines that match no keyword are skipped.
    for (const KeywordEntry& entry : kKeywords)
      if (startsWithNoCase(line, entry.prefix)) {
        found = &entry;
        break;
      }
    if (!found)
      return false;
    const std::u16string value = line.substr(found->prefix.size());
    ZRTDInfo& extras = *extras_;
    // Capturing self keeps the reader alive while a dialog waits; the answer resumes the reading.
    auto readOnAfter = [self](int) { readOn(self); };
    switch (found->keyword) {
    case Keyword::InfoMessage:
      // std::exchange returns the previous flag, so every information message after the first is
      // skipped.
      if (std::exchange(informed_, true))
        return false;
      actions_->askDialog(owner_, value, u"Velmora: Update Check Information Message", 0x10040, u"Information...",
                          extras, readOnAfter);
      return true;
    case Keyword::ErrorMessage:
      if (std::exchange(warned_, true))
        return false;
      actions_->askDialog(owner_, value, u"Velmora: Update Check Error Message", 0x10010, u"Error!", extras,
                          readOnAfter);
      return true;
    case Keyword::Question:
      // A question not asked is answered No: what it guards does not happen.
      if (std::exchange(asked_, true)) {
        // Skips the line after the question, as a No answer does. Example: a second question
        // followed by GOTOURL= never opens that address.
        ++next_;
        return false;
      }
      actions_->askDialog(owner_, value, u"Velmora: Update Check Question", 0x10024, u"Question...", extras,
                          [self](int answer) {
                            // IDNO skips the next line; any other answer reads it.
                            if (answer == IDNO)
                              ++self->next_;
                            readOn(self);
                          });
      return true;
    case Keyword::GoToUrl:
      // Only web addresses: a reply naming a local file or another scheme opens nothing.
      if (!opened_ && isWebAddress(value)) {
        opened_ = true;
        // The address is trimmed before opening, matching the trimmed text that isWebAddress
        // checked.
        actions_->openAddress(owner_, QString::fromStdU16String(value).trimmed().toStdU16String());
      }
      return false;
    case Keyword::Reset:
      // The extras start fresh with flags cleared, as in the constructor.
      extras_ = std::make_unique<ZRTDInfo>();
      extras_->flags = 0;
      return false;
    case Keyword::DisplayFlags:
      // toLongLong gives 0 for text that is not a number, which clears the flags. The value is cut
      // to 32 bits.
      extras.flags = static_cast<uint32_t>(QString::fromStdU16String(value).trimmed().toLongLong());
      return false;
    case Keyword::FooterInfo:
      extras.setFooterInfo(withLineBreaks(value).c_str(), 0);
      return false;
    case Keyword::FooterInfoOnce: {
      std::u16string text = withLineBreaks(value);
      unsigned flags = 1;
      const std::u16string host = makerHost();
      // The raw line must name the maker's host and hold no "<a href=" of its own. Only then are
      // addresses made into links and 2 added to the flags.
      if (!host.empty() && line.find(host) != std::u16string::npos && line.find(u"<a href=") == std::u16string::npos) {
        text = linkAddresses(text);
        flags |= 2;
      }
      extras.setFooterInfo(text.c_str(), flags);
      return false;
    }
    case Keyword::FooterWarning:
      extras.setFooterWarning(withLineBreaks(value).c_str(), 0);
      return false;
    case Keyword::FooterWarningOnce:
      extras.setFooterWarning(withLineBreaks(value).c_str(), 1);
      return false;
    case Keyword::Instruction:
      extras.setInstruction(withLineBreaks(value).c_str());
      return false;
    case Keyword::InstructionOnce:
      extras.setInstructionOnce(withLineBreaks(value).c_str());
      return false;
    case Keyword::ExpandedTextOnce:
      extras.setExpandedText(withLineBreaks(value).c_str(), 1);
      return false;
    }
    return false;
  }

  QPointer<QWidget> owner_;
  bool hadOwner_;
  // A copy of the lines, so the reading does not depend on the caller's vector once a dialog
  // waits.
  std::vector<std::u16string> lines_;
  std::shared_ptr<UpdateReplyActions> actions_;
  // Held by pointer so the reset keyword can replace it with a fresh one.
  std::unique_ptr<ZRTDInfo> extras_;
  size_t next_ = 0;
  // A reply shows at most the first dialog of each kind and opens at most one address: a
  // thousand message lines must not become a thousand dialogs or browser windows.
  bool informed_ = false, warned_ = false, asked_ = false, opened_ = false;
};

} // namespace

void UpdateReplyActions::askDialog(QWidget* owner, const std::u16string& content, const char16_t* caption,
                                   unsigned type, const char16_t* instruction, ZRTDInfo& extras,
                                   std::function<void(int button)> answered)
{
  // Here the dialog is answered before askDialog returns, so the callback's readOn continues
  // inside this call. There is one nested level per dialog, and at most three dialogs are shown.
  const int button = showDialog(owner, content, caption, type, instruction, extras);
  if (answered)
    answered(button);
}

void InterpretUpdateReply(QWidget* owner, const std::vector<std::u16string>& lines,
                          std::shared_ptr<UpdateReplyActions> actions)
{
  // An empty reply or missing actions does nothing, and replyStarts is not called.
  if (lines.empty() || !actions)
    return;
  // replyStarts runs once, before the first line is read.
  actions->replyStarts();
  auto reader = std::make_shared<ReplyReader>(owner, lines, std::move(actions));
  ReplyReader::readOn(reader);
}

void InterpretUpdateReply(QWidget* owner, const std::vector<std::u16string>& lines, UpdateReplyActions& actions)
{
  // Dialogs answered at once: the reading is over before this returns, so actions is only lent.
  InterpretUpdateReply(owner, lines, std::shared_ptr<UpdateReplyActions>(&actions, [](UpdateReplyActions*) {}));
}

std::vector<std::u16string> UpdateReplyLines(const std::string& body)
{
  // QString::fromUtf8 turns invalid UTF-8 into replacement characters instead of failing.
  const std::u16string text = QString::fromUtf8(body.data(), static_cast<qsizetype>(body.size())).toStdU16String();
  std::vector<std::u16string> lines;
  std::u16string current;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // CR, LF and CRLF each end one line. Example: "A\r\nB\n\nC" gives "A", "B", "" and "C".
    if (c == u'\r' || c == u'\n') {
      lines.push_back(current);
      current.clear();
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
        ++i;
    } else {
      current += c;
    }
  }
  // A last line with no break is kept only when it is not empty.
  if (!current.empty())
    lines.push_back(current);
  return lines;
}
