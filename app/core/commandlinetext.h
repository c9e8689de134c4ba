// The command line as one text: rebuilt from the program's arguments, its words, the "-X" job
// test and the absolute paths a hand-over carries.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The text after the program's own name: the arguments (UTF-8) joined by single blanks, each
// argument that is empty or holds white space wrapped in double quotes.
std::u16string commandLineFromArguments(int argc, const char* const* argv);

// The words of a line as the command queue splits them: white space separates words, a double
// quote starts a quoted part in which white space does not end the word; quotes are dropped.
std::vector<std::u16string> splitCommandLineWords(std::u16string_view line);

// The "-X" job (remove file associations): the line's first word is exactly "-x" or "-X".
bool isRemoveAssociationsJob(std::u16string_view line);

// The line with every relative document path made absolute against folder: words that are
// options ("-..."), addresses ("scheme:...") or already absolute stay as they are. Words are
// joined by single blanks and quoted when they hold white space.
std::u16string makeDocumentPathsAbsolute(std::u16string_view line, const std::u16string& folder);
