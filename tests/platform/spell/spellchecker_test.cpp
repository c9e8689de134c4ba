// The spell checker over a tiny Hunspell dictionary written by the test: user words, excluded
// words, options, the word iterator, and a missing dictionary.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "platform/base/settings/storefile.h"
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

std::string readBytes(const fs::path &file)
{
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Two editors with the list loaded: each one's change is merged into what the file holds, so
// neither loses the other's words, and each learns the other's words when it writes.
TEST_F(SpellCheckerTest, TwoEditorsKeepEachOthersWords)
{
  auto first = make();
  auto second = make();
  EXPECT_TRUE(first->AddWord(u"alpha"));
  EXPECT_TRUE(second->AddWord(u"beta"));
  EXPECT_TRUE(first->ExcludeWord(u"world"));
  EXPECT_TRUE(second->RemoveUserWord(u"alpha"));
  EXPECT_EQ(readBytes(folder / "user/Dictionary/userwords.txt"), "beta\n-world\n");
  EXPECT_FALSE(second->WordAcceptable(u"world")) << "the other's exclusion is known after a write";
  EXPECT_TRUE(make()->WordAcceptable(u"beta"));
}

// Separate processes adding at the same time: the lock orders their merges.
TEST_F(SpellCheckerTest, ConcurrentProcessesLoseNoWord)
{
  make(); // the folders
  constexpr int kWords = 30;
  std::vector<pid_t> children;
  for (const char *prefix : {"aa", "bb"}) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      auto c = make();
      bool ok = true;
      for (int i = 0; i < kWords; ++i) {
        const std::string w = prefix + std::to_string(i);
        ok = c->AddWord(std::u16string(w.begin(), w.end())) && ok;
      }
      ::_exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  auto c = make();
  EXPECT_EQ(c->addedWords().size(), 2u * kWords);
}

// What a list line becomes; the file after an Add keeps lines it cannot read as words.
TEST_F(SpellCheckerTest, ListLinesAreTrimmedAndBytesThatAreNotUtf8KeptAsTheyWere)
{
  const std::string blanks(200000, ' ');
  const struct {
    const char *name;
    std::string line;
    const char16_t *word; // null: no word
    bool keptAsWritten;
  } rows[] = {
      {"blanks and CR around a word", " \t word \r", u"word", false},
      {"a long run of leading blanks", blanks + "spaced", u"spaced", false},
      {"an excluded word", "-nope", nullptr, false},
      {"a comment", "# mine", nullptr, true},
      {"a Latin-1 byte", "caf\xe9", nullptr, true},
      {"a cut sequence", "na\xc3", nullptr, true},
      {"UTF-8", "caf\xc3\xa9s", u"caf\u00e9s", false},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.name);
    const fs::path list = folder / "user/Dictionary/userwords.txt";
    fs::create_directories(list.parent_path());
    std::ofstream(list, std::ios::binary | std::ios::trunc) << row.line << "\n";
    auto c = make();
    if (row.word) {
      EXPECT_EQ(c->addedWords(), std::set<std::u16string>{row.word});
    } else {
      EXPECT_TRUE(c->addedWords().empty());
    }
    ASSERT_TRUE(c->AddWord(u"zz"));
    const std::string bytes = readBytes(list);
    EXPECT_NE(bytes.find("zz\n"), std::string::npos);
    if (row.keptAsWritten) {
      EXPECT_NE(bytes.find(row.line + "\n"), std::string::npos) << bytes;
    }
    EXPECT_EQ(bytes.find("\xef\xbf\xbd"), std::string::npos) << "no U+FFFD written";
  }
}

// The user's list keeps its order: comments stay where they were written, a new word is appended,
// an excluded or removed word leaves only its own line, and a word already there stays in place.
TEST_F(SpellCheckerTest, TheListKeepsItsOrderAndItsCommentsWhereTheUserWroteThem)
{
  const std::string written = "# my words, kept in order\n"
                              "zebra\n"
                              "\n"
                              "# names from work\n"
                              "Qorvel\n"
                              "-teh\n"
                              "apple\n"
                              "# end of the list\n";
  const struct {
    const char *name;
    std::function<bool(vlm::SpellChecker &)> change;
    std::string expected;
  } rows[] = {
      {"a new word is appended", [](vlm::SpellChecker &c) { return c.AddWord(u"mango"); }, written + "mango\n"},
      {"a word already there stays in place", [](vlm::SpellChecker &c) { return c.AddWord(u"Qorvel"); }, written},
      {"an excluded word leaves its line and is appended excluded",
       [](vlm::SpellChecker &c) { return c.ExcludeWord(u"zebra"); },
       "# my words, kept in order\n\n# names from work\nQorvel\n-teh\napple\n# end of the list\n-zebra\n"},
      {"a removed word takes only its own line", [](vlm::SpellChecker &c) { return c.RemoveUserWord(u"teh"); },
       "# my words, kept in order\nzebra\n\n# names from work\nQorvel\napple\n# end of the list\n"},
  };
  const fs::path list = folder / "user/Dictionary/userwords.txt";
  for (const auto &row : rows) {
    SCOPED_TRACE(row.name);
    fs::create_directories(list.parent_path());
    std::ofstream(list, std::ios::binary | std::ios::trunc) << written;
    auto c = make();
    ASSERT_TRUE(row.change(*c));
    EXPECT_EQ(readBytes(list), row.expected);
    EXPECT_TRUE(c->WordAcceptable(u"apple")) << "the words the list holds still count";
  }
}

TEST_F(SpellCheckerTest, AListThatCannotBeReadIsNotReplaced)
{
  auto c = make();
  const fs::path list = folder / "user/Dictionary/userwords.txt";
  fs::create_directories(list.parent_path());
  ASSERT_EQ(::mkfifo(list.c_str(), 0600), 0); // not a file we can read, though a rename could replace it
  EXPECT_FALSE(c->AddWord(u"kept"));
  EXPECT_TRUE(c->WordAcceptable(u"kept")) << "the word still counts for this run";
  EXPECT_TRUE(fs::is_fifo(list));
  fs::remove(list);
  EXPECT_TRUE(c->AddWord(u"later"));
  EXPECT_EQ(readBytes(list), "kept\nlater\n") << "the change that could not be written comes with the next";
}

// Another editor that keeps the list's lock (stopped in a debugger): the add waits a bounded time
// and fails; the word counts for the run, survives a reload of the dictionaries, and is written
// with the next change once the lock is free.
TEST_F(SpellCheckerTest, AWordALockedListCannotTakeIsKeptOverAReloadAndWrittenLater)
{
  struct ShortWait {
    ShortWait() { vlm::setStoreLockWaitMs(200); }
    ~ShortWait() { vlm::setStoreLockWaitMs(-1); }
  } shortWait;
  auto c = make();
  const fs::path list = folder / "user/Dictionary/userwords.txt";
  fs::create_directories(list.parent_path());
  const int holder = ::open((list.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  EXPECT_FALSE(c->AddWord(u"kept"));
  EXPECT_TRUE(c->hasUnsavedWords());
  c->LoadDictionaries(); // another dictionary chosen meanwhile
  EXPECT_TRUE(c->WordAcceptable(u"kept")) << "a reload keeps the change that waits";
  EXPECT_FALSE(fs::exists(list));
  ::flock(holder, LOCK_UN);
  ::close(holder);
  EXPECT_TRUE(c->AddWord(u"later"));
  EXPECT_FALSE(c->hasUnsavedWords());
  EXPECT_EQ(readBytes(list), "kept\nlater\n");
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

// A word starting with two capitals: the dictionary decides on the word as written (a slip of the
// Shift key is not read as the word with one capital); with the option every such word is
// reported unless a list holds it as written.
TEST_F(SpellCheckerTest, TwoCapitalsAreReportedOnlyWithTheOption)
{
  auto c = make();
  c->AddWord(u"USes"); // a list holding the word as written wins
  c->AddWord(u"hello");
  const struct {
    const char16_t *word;
    bool withOption, without;
  } rows[] = {
      {u"HEllo", false, false}, {u"THe", false, false},  {u"Hello", true, true}, {u"HELLO", true, true},
      {u"TEh", false, false},   {u"USes", true, true},   {u"THE", true, true},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(std::string(row.word, row.word + std::char_traits<char16_t>::length(row.word)));
    c->options = vlm::kDefaultSpellOptions | vlm::soDualCaps;
    EXPECT_EQ(c->WordAcceptable(row.word), row.withOption);
    c->options = vlm::kDefaultSpellOptions;
    EXPECT_EQ(c->WordAcceptable(row.word), row.without);
  }
}

// The installed en_US dictionary knows words with two leading capitals ("GHz", "TVs"): they are
// right at the defaults, and the typos "THe" and "HEllo" are not.
TEST(SpellCheckerEnUs, DictionaryWordsWithTwoCapitalsAreRightAndSlipsAreNot)
{
  vlm::SpellChecker c;
  if (!c.LoadDictionaries())
    GTEST_SKIP() << "the en_US dictionary is not installed (scripts/deps.sh installs hunspell-en-us)";
  const struct {
    const char16_t *word;
    bool atDefaults, withOption;
  } rows[] = {
      {u"GHz", true, false}, {u"MHz", true, false}, {u"CDs", true, false},  {u"TVs", true, false},
      {u"PCs", true, false}, {u"OKs", true, false}, {u"THe", false, false}, {u"HEllo", false, false},
      {u"The", true, true},  {u"TV", true, true},   {u"teh", false, false},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(std::string(row.word, row.word + std::char_traits<char16_t>::length(row.word)));
    c.options = vlm::kDefaultSpellOptions;
    EXPECT_EQ(c.WordAcceptable(row.word), row.atDefaults);
    c.options = vlm::kDefaultSpellOptions | vlm::soDualCaps;
    EXPECT_EQ(c.WordAcceptable(row.word), row.withOption);
  }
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
