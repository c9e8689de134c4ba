// Words of a queue entry and the table of internal commands.
#include "mainwindow/commands/queuecommands.h"

#include "platform/base/charclass.h"
#include "platform/base/widecompare.h"


namespace {

struct CommandName {
  std::u16string_view word;
  QueueCommandKind kind;
};

constexpr CommandName kCommands[] = {
  {u"-LinkCheckMessage", QueueCommandKind::LinkCheckMessage},
  {u"-1", QueueCommandKind::EngineOptions},
  {u"-2", QueueCommandKind::ConfigurationEditor},
  {u"-4", QueueCommandKind::EditorOptions},
  {u"-6", QueueCommandKind::AddAssociations},
  {u"-BringToFront", QueueCommandKind::BringToFront},
  {u"-x", QueueCommandKind::RemoveAssociations},
  {u"-Quit", QueueCommandKind::Quit},
  {u"-IFACETIPFLAGFULLSCREEN", QueueCommandKind::FullScreenTip},
  {u"-IFACETIPFLAGPHPSYNTAXCHECK", QueueCommandKind::PhpSyntaxCheckTip},
  {u"-PAUSE", QueueCommandKind::Pause},
  {u"-ShowStartupTips", QueueCommandKind::ShowStartupTips},
  {u"-CheckForUpdates", QueueCommandKind::CheckForUpdates},
  {u"-CheckForUpdates2", QueueCommandKind::CheckForUpdates2},
  {u"-CheckForUpdates3", QueueCommandKind::CheckForUpdates3},
  {u"-CheckForFileTimeChange", QueueCommandKind::CheckForFileTimeChange},
  {u"-EditorOptionsOpenFileTypesPage", QueueCommandKind::EditorOptionsFileTypesPage},
  {u"-b", QueueCommandKind::QuietStartWord},
};

bool isBlank(char16_t c) { return isSpaceChar(c); }

std::u16string takeOneWord(std::u16string& entry)
{
  size_t start = 0;
  while (start < entry.size() && isBlank(entry[start]))
    ++start;
  std::u16string word;
  size_t end = start;
  if (end < entry.size() && entry[end] == u'"') {
    const size_t close = entry.find(u'"', end + 1);
    const size_t stop = close == std::u16string::npos ? entry.size() : close;
    word = entry.substr(end + 1, stop - end - 1);
    end = close == std::u16string::npos ? entry.size() : close + 1;
  } else {
    while (end < entry.size() && !isBlank(entry[end]))
      ++end;
    word = entry.substr(start, end - start);
  }
  entry.erase(0, end);
  // Trailing blanks of what is left go too, so an entry of blanks reads as empty.
  size_t last = entry.size();
  while (last > 0 && isBlank(entry[last - 1]))
    --last;
  entry.resize(last);
  return word;
}

} // namespace

std::u16string takeFirstWord(std::u16string& entry)
{
  // An empty quoted word ("") names nothing; the words after it still count.
  std::u16string word;
  do
    word = takeOneWord(entry);
  while (word.empty() && !entry.empty());
  return word;
}

QueueCommandKind classifyQueueWord(const std::u16string& word)
{
  for (const CommandName& c : kCommands)
    if (vlm::compareNoCase(word.c_str(), c.word.data()) == 0)  // the table's words are NUL-terminated literals
      return c.kind;
  if (word.size() == 3 && vlm::compareNoCaseN(word.c_str(), u"-b", 2) == 0 && word[2] >= u'0' && word[2] <= u'9')
    return QueueCommandKind::QuietStartWord;
  return QueueCommandKind::OpenDocuments;
}
