// The command line as one text: rebuilt from the program's arguments, its words, the "-X" job
// test and the absolute paths a hand-over carries.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The text after the program's own name: the arguments (UTF-8) joined by single blanks, each
// written by quoteCommandLineWord, so every character of a name comes back.
std::u16string commandLineFromArguments(int argc, const char* const* argv);

// A word as the command queue reads it back: unchanged when it is not empty, holds no white
// space and does not begin with a double quote; otherwise in double quotes, each double quote
// inside written twice.
std::u16string quoteCommandLineWord(std::u16string_view word);

// Takes the first word off line as the command queue reads it: leading white space skipped; a
// word that begins with a double quote runs to the closing one and loses both (two double quotes
// inside stand for one); any other word runs to the next white space, quotes and all. White
// space at the end of what is left goes too.
std::u16string takeCommandLineWord(std::u16string& line);

// Every word of a line, read as takeCommandLineWord reads them.
std::vector<std::u16string> splitCommandLineWords(std::u16string_view line);

// The "-X" job (remove file associations): the line's first word is exactly "-x" or "-X".
bool isRemoveAssociationsJob(std::u16string_view line);

// The line with every relative document path made absolute against folder: words that are
// options ("-..."), addresses ("scheme:...") or already absolute stay as they are. Words are
// joined by single blanks, each written by quoteCommandLineWord.
std::u16string makeDocumentPathsAbsolute(std::u16string_view line, const std::u16string& folder);
