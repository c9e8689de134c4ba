// Command-line text helpers.
#include "app/core/commandlinetext.h"

#include "platform/base/charclass.h"
#include "platform/base/nativepath.h"

#include <QDir>
#include <QString>

namespace {

// Joins words with a single blank. Each word goes through quoteCommandLineWord, so
// takeCommandLineWord reads it back as the same word.
void appendWord(std::u16string& line, std::u16string_view word)
{
  if (!line.empty())
    line += u' ';
  line += quoteCommandLineWord(word);
}

// "http:", "file:", "mailto:" and the like: letters, then letters, digits, "+", "-" or ".", then ":".
bool hasScheme(std::u16string_view word)
{
  const auto colon = word.find(u':');
  // A scheme needs at least two characters before the colon. A one-letter prefix such as "c:foo"
  // is therefore not a scheme, and the word is handled as a path.
  if (colon == std::u16string_view::npos || colon < 2)
    return false;
  for (size_t i = 0; i < colon; ++i) {
    const char16_t c = word[i];
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    // The first character must be a letter; later ones may also be digits, "+", "-" or ".". For
    // example, "svn+ssh:" passes, while "1ab:" fails at its first character.
    if (!letter && !(i > 0 && ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.')))
      return false;
  }
  return true;
}

} // namespace

std::u16string commandLineFromArguments(int argc, const char* const* argv)
{
  std::u16string line;
  // Starts at 1 to skip the program's own name in argv[0].
  for (int i = 1; i < argc; ++i)
    appendWord(line, vlm::pathFromNative(argv[i]));
  return line;
}

std::u16string quoteCommandLineWord(std::u16string_view word)
{
  // An empty word or one that begins with a double quote cannot be written bare. The reader would
  // lose the empty word or take the quote as an opening one. Example: say "hi" becomes "say
  // ""hi""".
  bool plain = !word.empty() && word[0] != u'"';
  for (char16_t c : word)
    if (isSpaceChar(c))
      plain = false;
  if (plain)
    return std::u16string(word);
  std::u16string quoted = u"\"";
  for (char16_t c : word) {
    quoted += c;
    if (c == u'"')
      quoted += u'"';
  }
  return quoted + u'"';
}

std::u16string takeCommandLineWord(std::u16string& line)
{
  size_t i = 0;
  while (i < line.size() && isSpaceChar(line[i]))
    ++i;
  std::u16string word;
  if (i < line.size() && line[i] == u'"') {
    for (++i; i < line.size(); ++i) {
      if (line[i] != u'"') {
        word += line[i];
      } else if (i + 1 < line.size() && line[i + 1] == u'"') {
        word += u'"';
        ++i;
      } else {
        // Without a closing quote, the word runs to the end of the line.
        ++i;  // the closing quote
        break;
      }
    }
  } else {
    while (i < line.size() && !isSpaceChar(line[i]))
      word += line[i++];
  }
  // Removes the leading blanks and every character read, including the closing quote.
  line.erase(0, i);
  // Trailing blanks of what is left go too, so a line of blanks reads as empty.
  size_t last = line.size();
  while (last > 0 && isSpaceChar(line[last - 1]))
    --last;
  line.resize(last);
  return word;
}

std::vector<std::u16string> splitCommandLineWords(std::u16string_view line)
{
  std::vector<std::u16string> words;
  std::u16string rest(line);
  for (;;) {
    size_t start = 0;
    while (start < rest.size() && isSpaceChar(rest[start]))
      ++start;
    // This check keeps a line of only blanks from yielding one empty word.
    if (start >= rest.size())
      break;
    words.push_back(takeCommandLineWord(rest));
  }
  return words;
}

bool isRemoveAssociationsJob(std::u16string_view line)
{
  size_t start = 0;
  while (start < line.size() && isSpaceChar(line[start]))
    ++start;
  const std::u16string_view rest = line.substr(start);
  // Only "-x" or "-X" followed by white space or by nothing counts; "-xyz" is not the job.
  return rest.size() >= 2 && rest[0] == u'-' && (rest[1] == u'x' || rest[1] == u'X') &&
         (rest.size() == 2 || isSpaceChar(rest[2]));
}

std::u16string makeDocumentPathsAbsolute(std::u16string_view line, const std::u16string& folder)
{
  const QDir base(QString::fromStdU16String(folder));
  std::u16string out;
  for (const std::u16string& word : splitCommandLineWords(line)) {
    // Empty words, options, absolute paths and addresses are copied as they are, but still
    // re-quoted.
    if (word.empty() || word[0] == u'-' || word[0] == u'/' || hasScheme(word)) {
      appendWord(out, word);
      continue;
    }
    // The word is resolved against folder, and cleanPath drops "." and ".." parts. For example,
    // folder /home/a and word ../b.txt give /home/b.txt.
    appendWord(out, QDir::cleanPath(base.absoluteFilePath(QString::fromStdU16String(word))).toStdU16String());
  }
  return out;
}
