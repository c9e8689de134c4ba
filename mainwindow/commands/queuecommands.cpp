// Words of a queue entry and the table of internal commands.
#include "mainwindow/commands/queuecommands.h"

#include "app/core/commandlinetext.h"

#include "platform/base/widecompare.h"


namespace {

struct CommandName {
  std::u16string_view word;
  QueueCommandKind kind;
};

// Searched in order, and the first whole-word match in any letter case wins, so
// "-CheckForUpdates2" never matches "-CheckForUpdates".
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
  {u"-o", QueueCommandKind::EditVerb},
  {u"-v", QueueCommandKind::ValidateVerb},
};

} // namespace

std::u16string takeFirstWord(std::u16string& entry)
{
  // An empty quoted word ("") names nothing; the words after it still count.
  std::u16string word;
  // Repeats while a taken word is empty but text remains, so for the entry "" a.txt the result is
  // a.txt, and the result is empty only when the entry has run out.
  do
    word = takeCommandLineWord(entry);
  while (word.empty() && !entry.empty());
  return word;
}

QueueCommandKind classifyQueueWord(const std::u16string& word)
{
  for (const CommandName& c : kCommands)
    if (vlm::compareNoCase(word.c_str(), c.word.data()) == 0)  // the table's words are NUL-terminated literals
      return c.kind;
  // "-b" followed by a single digit, for example "-B7", is a quiet-start word; "-b" alone is in
  // the table, while "-b10" and every unknown word, dash or not, is taken as a document.
  if (word.size() == 3 && vlm::compareNoCaseN(word.c_str(), u"-b", 2) == 0 && word[2] >= u'0' && word[2] <= u'9')
    return QueueCommandKind::QuietStartWord;
  return QueueCommandKind::OpenDocuments;
}
