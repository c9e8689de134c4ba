// The spell-check service as the engine calls it: the word walk with its counts, requests before
// a start or before the checker exists, a second start, and word tests over a tiny dictionary.
#include "engine/vlmengineapi.h"
#include "platform/base/spell/spellchecker.h"
#include "validation/spelling/spellservice.h"

#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace api = vlm::engineapi;

struct Walked {
  std::u16string word;
  intptr_t nonLetters, carried;
};

std::vector<Walked> walk(const char16_t *text)
{
  std::vector<Walked> out;
  EXPECT_EQ(SpellServiceCallback(text, 72), 1);
  while (const auto *word = reinterpret_cast<const char16_t *>(SpellServiceCallback(nullptr, 32)))
    out.push_back({word, SpellServiceCallback(nullptr, 128), SpellServiceCallback(nullptr, 256)});
  return out;
}

TEST(SpellService, RequestsBeforeAStartOrAChecker)
{
  SetServiceSpellChecker(nullptr);
  SpellServiceCallback(nullptr, api::kSpellRelease);
  EXPECT_EQ(SpellServiceCallback(nullptr, 32), 0) << "no word before a start";
  EXPECT_EQ(SpellServiceCallback(u"word", 1), 0) << "no checker: no word is acceptable";
  EXPECT_EQ(SpellServiceCallback(u"42", 4), 0);
  EXPECT_EQ(SpellServiceCallback(u"x", 99), 0);
}

TEST(SpellService, WordWalkWithCharacterCounts)
{
  struct Row {
    const char16_t *text;
    std::vector<Walked> words;
  } rows[] = {
      // '-' and '_' separate and count as hyphens; white space resets the hyphen count.
      {u"well-known foo_bar", {{u"well", 0, 0}, {u"known", 1, 0}, {u"foo", 0, 1}, {u"bar", 1, 0}}},
      // '&' never joins a word; a character reference is passed over uncounted.
      {u"AT&T x&amp;y", {{u"AT", 0, 0}, {u"T", 1, 0}, {u"x", 0, 0}, {u"y", 0, 0}}},
      {u"it's 42nd (again)", {{u"it's", 0, 0}, {u"42nd", 0, 0}, {u"again", 1, 0}}},
      {u"--a", {{u"a", 2, 0}}},
      {u"a -- b", {{u"a", 0, 0}, {u"b", 2, 0}}},
  };
  for (const Row &row : rows) {
    const std::vector<Walked> got = walk(row.text);
    ASSERT_EQ(got.size(), row.words.size()) << std::string(row.text, row.text + std::char_traits<char16_t>::length(row.text));
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].word, row.words[i].word);
      EXPECT_EQ(got[i].nonLetters, row.words[i].nonLetters) << i;
      EXPECT_EQ(got[i].carried, row.words[i].carried) << i;
    }
  }
  // Without counting (8) the counts stay at zero.
  EXPECT_EQ(SpellServiceCallback(u"a-b", 8), 1);
  SpellServiceCallback(nullptr, 32);
  SpellServiceCallback(nullptr, 32);
  EXPECT_EQ(SpellServiceCallback(nullptr, 128), 0);
}

TEST(SpellService, ASecondStartReusesTheParsingEngine)
{
  SpellServiceCallback(u"a", 72);
  const vlm::MainParsingEngine *first = SpellCheckArgs().parsingEngine.get();
  SpellServiceCallback(u"b", 72);
  EXPECT_EQ(SpellCheckArgs().parsingEngine.get(), first);
  EXPECT_TRUE(first->IsMidWordForbidden(u'&'));
  EXPECT_EQ(SpellServiceCallback(nullptr, api::kSpellRelease), 0);
  EXPECT_EQ(SpellCheckArgs().parsingEngine, nullptr);
  EXPECT_EQ(SpellServiceCallback(nullptr, 32), 0) << "released";
}

TEST(SpellService, WordTestsThroughTheChecker)
{
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(testing::TempDir()) / "vlm-spellservice";
  fs::create_directories(folder);
  std::ofstream(folder / "tiny.aff") << "SET UTF-8\n";
  std::ofstream(folder / "tiny.dic") << "2\nthe\nword\n";
  vlm::SpellChecker checker;
  checker.systemFolder = folder.string();
  checker.dictionaryName = "tiny";
  ASSERT_TRUE(checker.LoadDictionaries());
  SetServiceSpellChecker(&checker);
  EXPECT_EQ(SpellServiceCallback(u"word", 1), 1);
  EXPECT_EQ(SpellServiceCallback(u"teh", 1), 0);
  EXPECT_EQ(SpellServiceCallback(u"mp3", 4), 1) << "numbers are ignored by default";
  EXPECT_EQ(SpellServiceCallback(u"teh", 4), 0);
  int setups = 0, changes = 0;
  SetServiceSetupHandlers([&] { ++setups; }, [&] { ++changes; });
  checker.configurationChanged.push_back([&](int reason) { changes += reason * 10; });
  EXPECT_EQ(SpellServiceCallback(nullptr, api::kSpellSetup), 0);
  EXPECT_EQ(setups, 1);
  EXPECT_EQ(changes, 11) << "saved, then the change signalled with 1";
  SetServiceSetupHandlers(nullptr, nullptr);
  SetServiceSpellChecker(nullptr);
}

// The engine asks about words as F7 and live spelling do: with the installed en_US dictionary the
// words it holds with two leading capitals are right, slips of the Shift key are not.
TEST(SpellService, TwoCapitalWordsOfTheRealDictionary)
{
  vlm::SpellChecker checker;
  if (!checker.LoadDictionaries())
    GTEST_SKIP() << "the en_US dictionary is not installed";
  SetServiceSpellChecker(&checker);
  for (const char16_t *word : {u"GHz", u"MHz", u"CDs", u"TVs", u"PCs", u"OKs"})
    EXPECT_EQ(SpellServiceCallback(word, 1), 1) << QString::fromUtf16(word).toStdString();
  for (const char16_t *word : {u"THe", u"HEllo"})
    EXPECT_EQ(SpellServiceCallback(word, 1), 0) << QString::fromUtf16(word).toStdString();
  SetServiceSpellChecker(nullptr);
}

} // namespace
