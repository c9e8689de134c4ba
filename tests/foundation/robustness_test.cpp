// Deterministic random and mutated byte strings through the sniffer, the loader and the
// XML-subset reader: nothing may crash, hang or leak (the sanitizers watch).
#include "filestore_support.h"
#include "foundation/xml/zrnodeclassw.h"

#include <random>
#include <string>
#include <vector>

namespace {

class Robustness : public TempFolderTest {};

std::vector<std::string> seeds()
{
  using namespace std::string_literals;
  return {
    "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<a x=\"1\">\r\n<b y='2'/>&amp;<!-- c -->\n<![CDATA[d]]></a>",
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\xC3\xA9</body></html>",
    "@charset \"iso-8859-2\";\nbody { color: red }",
    "\xFF\xFE<\0a\0>\0\r\0\n\0"s,
    "\xFE\xFF\0<\0a\0>"s,
    "\xEF\xBB\xBF<a>\n\"unclosed\n<b c=\"d\ne\">",
  };
}

TEST_F(Robustness, RandomAndMutatedBytes)
{
  using namespace std::string_literals;
  std::mt19937 random(20261212);
  const std::string alphabet = "<>/=\"'!?-[]&;# \t\r\n\0\xFF\xFE\xEF\xBB\xBFxmlabcdCDATAencoding"s;
  const auto base = seeds();
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    if (round % 3 == 0) { // random from the alphabet of the grammar
      const int n = static_cast<int>(random() % 200);
      for (int i = 0; i < n; ++i) bytes += alphabet[random() % alphabet.size()];
    } else { // a seed with a few bytes replaced, inserted or deleted
      bytes = base[random() % base.size()];
      const int edits = 1 + static_cast<int>(random() % 6);
      for (int e = 0; e < edits && !bytes.empty(); ++e) {
        const std::size_t at = random() % bytes.size();
        switch (random() % 3) {
        case 0: bytes[at] = static_cast<char>(random()); break;
        case 1: bytes.insert(at, 1, alphabet[random() % alphabet.size()]); break;
        default: bytes.erase(at, 1); break;
        }
      }
    }
    std::string terminated = bytes + std::string(2, '\0');
    int codePage = -1;
    FileStoreW::detectCodePage(terminated.data(), codePage, round % 2);

    const std::u16string file = write("f", bytes);
    FileStoreW store;
    store.loadFileEx(file.c_str(), "rb", -1, (round % 8) | LOAD_SNIFF);
    StrStoreW token;
    store.cursorLine = 1;
    for (int i = 0; i < 400 && !store.atEnd(); ++i) store.readToken(token, i % 2);

    ZRNodeClassW root;
    const unsigned flags = (round % 2 ? 0x2u : 0u) | (round % 4 ? 0u : 0x4u); // as children, text dropped
    const int code = root.loadNodeTreeFromFile(file.c_str(), flags);
    EXPECT_TRUE(code == ZRN_LOAD_FAILED || (code >= -9 && code <= 2)) << code;
  }
}

} // namespace
