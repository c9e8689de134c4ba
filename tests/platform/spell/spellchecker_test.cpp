// The spell checker over a tiny Hunspell dictionary written by the test: user words, excluded
// words, options, the word iterator, and a missing dictionary.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/base/spell/spellchecker.h"

namespace {

namespace fs = std::filesystem;

class SpellCheckerTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    folder = fs::temp_directory_path() / ("vlm-spell-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder / "dict");
    std::ofstream(folder / "dict/tiny.aff") << "SET UTF-8\nTRY eht\n";
    std::ofstream(folder / "dict/tiny.dic") << "4\nthe\nhello\nworld\ncafé\n";
  }
  void TearDown() override { fs::remove_all(folder); }

  std::unique_ptr<vlm::SpellChecker> make()
  {
    auto c = std::make_unique<vlm::SpellChecker>();
    c->systemFolder = (folder / "dict").string();
    c->dictionaryName = "tiny";
    c->userDictionaryFolder = (folder / "user/Dictionary").string();
    EXPECT_TRUE(c->LoadDictionaries()) << std::string(c->error().begin(), c->error().end());
    return c;
  }

  fs::path folder;
};

TEST_F(SpellCheckerTest, DictionaryWordsAndSuggestions)
{
  auto c = make();
  EXPECT_TRUE(c->WordAcceptable(u"hello"));
  EXPECT_TRUE(c->WordAcceptable(u"café")); // converted to the dictionary's encoding
  EXPECT_FALSE(c->WordAcceptable(u"teh"));
  const auto suggestions = c->Suggestions(u"teh");
  ASSERT_FALSE(suggestions.empty());
  EXPECT_EQ(suggestions[0], u"the");
}

TEST_F(SpellCheckerTest, UserWordsSurviveARestartAndExcludedWordsAreRefused)
{
  {
    auto c = make();
    EXPECT_TRUE(c->AddWord(u"Velmorian"));
    EXPECT_TRUE(c->ExcludeWord(u"world"));
    EXPECT_TRUE(c->WordAcceptable(u"Velmorian"));
    EXPECT_FALSE(c->WordAcceptable(u"world"));
  }
  auto again = make();
  EXPECT_TRUE(again->WordAcceptable(u"Velmorian"));
  EXPECT_FALSE(again->WordAcceptable(u"world"));
  std::ifstream file(folder / "user/Dictionary/userwords.txt");
  std::string content((std::istreambuf_iterator<char>(file)), {});
  EXPECT_EQ(content, "Velmorian\n-world\n");
  // Ignore All lasts for the run only.
  again->IgnoreAll(u"zzq");
  EXPECT_TRUE(again->WordAcceptable(u"zzq"));
  EXPECT_FALSE(make()->WordAcceptable(u"zzq"));
}

TEST_F(SpellCheckerTest, OptionsDecideWhatIsNotChecked)
{
  struct Row {
    const char16_t *word;
    unsigned option;
  } rows[] = {
      {u"mp3", vlm::soIgnoreNumbers},
      {u"https://example.com/a", vlm::soIgnoreInternet},
      {u"me@example.org", vlm::soIgnoreInternet},
      {u"NASA", vlm::soIgnoreUpperCase},
  };
  auto c = make();
  for (const Row &row : rows) {
    SCOPED_TRACE(std::string(row.word, row.word + std::char_traits<char16_t>::length(row.word)));
    c->options = vlm::kDefaultSpellOptions | row.option;
    EXPECT_TRUE(c->RunPostCheckIgnore(row.word));
    c->options = 0;
    EXPECT_FALSE(c->RunPostCheckIgnore(row.word));
  }
  c->options = vlm::kDefaultSpellOptions;
  EXPECT_FALSE(c->RunPostCheckIgnore(u"NASA")) << "upper-case words are checked by default";
}

TEST_F(SpellCheckerTest, MissingDictionarySaysWhyAndChecksNothing)
{
  for (const char *name : {"xx_XX", "../dict/tiny", ""}) {
    SCOPED_TRACE(name);
    vlm::SpellChecker c;
    c.systemFolder = (folder / "dict").string();
    c.dictionaryName = name;
    EXPECT_FALSE(c.LoadDictionaries());
    EXPECT_FALSE(c.HasDictionary());
    EXPECT_NE(c.error().find(u"could not be loaded"), std::u16string::npos);
    EXPECT_TRUE(c.WordAcceptable(u"teh"));
  }
}

TEST(WordParser, FindsWordsAsTheCheckSeesThem)
{
  struct Row {
    const char16_t *text;
    std::vector<std::u16string> words;
  } rows[] = {
      {u"well-known foo_bar", {u"well", u"known", u"foo", u"bar"}},
      {u"it's don\u2019t 'quoted'", {u"it's", u"don\u2019t", u"quoted"}},
      {u"AT&T and x&amp;y", {u"AT", u"T", u"and", u"x", u"y"}},
      {u"see www.example.com, or me@example.org.", {u"see", u"www.example.com", u"or", u"me@example.org"}},
      {u"42nd caf\u00E9 na\u00EFve", {u"42nd", u"caf\u00E9", u"na\u00EFve"}},
      {u"", {}},
  };
  for (const Row &row : rows) {
    vlm::MainParsingEngine engine;
    engine.ForbidMidWord(u'&');
    vlm::StringParser parser;
    const std::u16string text = row.text;
    parser.Initialize(text);
    engine.Initialize(&parser, 2);
    std::vector<std::u16string> words;
    std::u16string word;
    size_t at = 0;
    while (engine.NextWord(word, at)) {
      EXPECT_EQ(text.substr(at, word.size()), word);
      words.push_back(word);
    }
    EXPECT_EQ(words, row.words) << std::string(text.begin(), text.end());
  }
}

} // namespace
