// The internal commands of the command queue: reading an entry's words and naming the command
// its first word asks for. Plain functions; the drain loop is in commanddrain.h.
#pragma once

#include <string>

enum class QueueCommandKind {
  OpenDocuments,      // not a command: the words are documents to open
  LinkCheckMessage,
  EngineOptions,      // "-1"
  ConfigurationEditor,// "-2"
  EditorOptions,      // "-4"
  AddAssociations,    // "-6"
  BringToFront,
  RemoveAssociations, // "-x"
  Quit,               // the whole word only: "-quitlist.txt" is a document
  FullScreenTip,
  PhpSyntaxCheckTip,
  Pause,
  ShowStartupTips,
  CheckForUpdates,
  CheckForUpdates2,
  CheckForUpdates3,
  CheckForFileTimeChange,
  EditorOptionsFileTypesPage,
  QuietStartWord,     // "-b", "-b0" ... "-b9": start-up words with nothing to do here; dropped
  EditVerb,           // "-o": the documents after it are opened (the desktop's Edit verb)
  ValidateVerb,       // "-v": the documents after it are opened and validated (the Validate verb)
};

// Removes the first word from entry and returns it: leading and trailing blanks are skipped; a
// word in double quotes may hold blanks and loses its quotes (two quotes inside stand for one,
// takeCommandLineWord); an empty quoted word is skipped. Empty when nothing is left.
std::u16string takeFirstWord(std::u16string& entry);

// The command a word names; compared with the whole word, any letter case.
QueueCommandKind classifyQueueWord(const std::u16string& word);
