// The drain loop of the command queue.
#include "mainwindow/commands/commanddrain.h"

namespace {

// Opens the first word and each further word of an entry; the quiet-start words that may stand
// on a handed-over line are not documents and are dropped.
void openDocumentWords(std::u16string firstWord, std::u16string rest, QueueCommandTargets& targets,
                       bool validate = false)
{
  targets.bringToFront();
  std::u16string word = std::move(firstWord);
  while (!word.empty()) {
    if (classifyQueueWord(word) != QueueCommandKind::QuietStartWord) {
      if (validate)
        targets.openAndValidateDocument(word);
      else
        targets.openDocument(word);
    }
    word = takeFirstWord(rest);
  }
}

} // namespace

void drainCommandQueue(CommandQueueAccess& queue, QueueCommandTargets& targets, std::recursive_mutex& lock)
{
  if (queue.empty())
    return;
  std::unique_lock<std::recursive_mutex> guard(lock, std::try_to_lock);
  if (!guard.owns_lock())
    return;
  targets.beginDrain();
  bool stop = false;
  while (!stop && !queue.empty()) {
    const std::u16string entry = queue.takeFirst();
    std::u16string rest = entry;
    std::u16string word = takeFirstWord(rest);
    if (word.empty())
      continue;
    const QueueCommandKind kind = classifyQueueWord(word);
    switch (kind) {
    case QueueCommandKind::OpenDocuments:
      openDocumentWords(std::move(word), std::move(rest), targets);
      break;
    case QueueCommandKind::EditVerb:
    case QueueCommandKind::ValidateVerb: {
      std::u16string first = takeFirstWord(rest);
      openDocumentWords(std::move(first), std::move(rest), targets, kind == QueueCommandKind::ValidateVerb);
      break;
    }
    case QueueCommandKind::QuietStartWord:
      // Documents may follow the dropped word on the same line.
      if (!rest.empty())
        queue.putFirst(rest);
      break;
    case QueueCommandKind::Quit:
      if (targets.modalDialogOpen())
        queue.putFirst(entry);
      else
        targets.requestQuit();
      stop = true;
      break;
    case QueueCommandKind::Pause:
      stop = true;
      break;
    default:
      targets.runCommand(kind);
      break;
    }
  }
}
