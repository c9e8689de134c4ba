// Fuzz target: a command line handed over by a second start, as the running instance reads it.
// The input is the second start's arguments, one per line; whatever characters its file names
// hold, the running instance must read back the same words (relative paths made absolute).
#include <QString>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/core/commandlinetext.h"
#include "fuzzsupport.h"

namespace {

const std::u16string kFolder = u"/home/user";

// A relative name comes back made absolute against the sender's folder; only "." and ".." parts
// may change it further (they are resolved).
bool isAbsoluteFormOf(const std::u16string& back, const std::u16string& word) {
  if (back == word || back == kFolder + u"/" + word) return true;
  const std::u16string padded = u"/" + word + u"/";
  const bool hasDotParts = padded.find(u"/./") != std::u16string::npos || padded.find(u"/../") != std::u16string::npos;
  return hasDotParts && !back.empty() && back[0] == u'/';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> arguments;
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      arguments.push_back(current);
      current.clear();
    } else if (data[i] != '\0') {  // no argument can hold a NUL
      current.push_back(static_cast<char>(data[i]));
    }
  }
  if (!current.empty()) arguments.push_back(current);

  std::vector<const char*> argv{"velmora-lite"};
  for (const auto& a : arguments) argv.push_back(a.c_str());
  const std::u16string sent =
      makeDocumentPathsAbsolute(commandLineFromArguments(static_cast<int>(argv.size()), argv.data()), kFolder);
  std::vector<std::u16string> back = splitCommandLineWords(sent);
  std::erase_if(back, [](const std::u16string& w) { return w.empty(); });

  // The receiving side reads the words as the sender's UTF-8 carried them; empty ones name nothing.
  std::vector<std::u16string> words;
  for (const auto& a : arguments)
    if (!a.empty()) words.push_back(QString::fromUtf8(a).toStdU16String());
  if (back.size() != words.size()) std::abort();
  for (size_t i = 0; i < words.size(); ++i)
    if (!isAbsoluteFormOf(back[i], words[i])) std::abort();
  return 0;
}
