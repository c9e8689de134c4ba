// Live spelling marks the words on screen: a page on one long line is checked where it is shown,
// not whole after every key.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>

#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

#include "../edit/edittestsupport.h"
#include "platform/base/spell/spellchecker.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "platform/qt/spell/livespelling.h"

namespace vlm {
namespace {

namespace fs = std::filesystem;

class LiveSpellingTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    test::ensureApplication();
    folder = fs::temp_directory_path() / ("vlm-live-" + std::to_string(::getpid()));
    fs::create_directories(folder / "dict");
    std::ofstream(folder / "dict/tiny.aff") << "SET UTF-8\n";
    std::ofstream(folder / "dict/tiny.dic") << "2\nhello\nworld\n";
    checker.systemFolder = (folder / "dict").string();
    checker.dictionaryName = "tiny";
    checker.userDictionaryFolder = (folder / "user").string();
    ASSERT_TRUE(checker.LoadDictionaries());
    doc = std::make_unique<EditDocument>();
    view = std::make_unique<EditView>();
    view->resize(400, 300);
    EditViewSettings s = view->settings();
    s.wrap = EditWrapMode::Window;
    view->applySettings(s);
    view->show();
    live = std::make_unique<LiveSpelling>(checker);
    live->registerView(view.get());
    live->setEnabled(true);
  }
  void TearDown() override
  {
    live.reset();
    view.reset();
    doc.reset();
    fs::remove_all(folder);
  }
  bool marks(int start, int end)
  {
    view->repaintNow();
    QApplication::processEvents();
    live->refreshNow();
    for (const auto &m : live->marked(*view))
      if (m.first == start && m.second == end)
        return true;
    return false;
  }
  fs::path folder;
  SpellChecker checker;
  std::unique_ptr<EditDocument> doc;
  std::unique_ptr<EditView> view;
  std::unique_ptr<LiveSpelling> live;
};

TEST_F(LiveSpellingTest, ALongLineIsCheckedWhereItIsShown)
{
  std::u16string line = u"qqbad ";
  for (int i = 0; i < 3000; ++i)
    line += u"hello ";
  const int far = static_cast<int>(line.size());
  line += u"zzbad";
  doc->setText(u"world qqshort\r\n" + line);
  view->attachDocument(doc.get());
  const int lineStart = 15;
  EXPECT_TRUE(marks(6, 13));                            // a short line on screen
  EXPECT_TRUE(marks(lineStart, lineStart + 5));         // the long line's start, on screen
  EXPECT_FALSE(marks(lineStart + far, lineStart + far + 5));  // its end, far below
  view->setCaretOffset(doc->length());
  view->scrollToCaret();
  EXPECT_TRUE(marks(lineStart + far, lineStart + far + 5));
}

// Verdicts are kept per word, but a word added or ignored is seen at once.
TEST_F(LiveSpellingTest, KeptVerdictsFollowTheCheckersWords)
{
  doc->setText(u"hello qqfirst qqsecond");
  view->attachDocument(doc.get());
  ASSERT_TRUE(marks(6, 13));
  ASSERT_TRUE(marks(14, 22));
  checker.IgnoreAll(u"qqfirst");
  EXPECT_FALSE(marks(6, 13)) << "ignored";
  EXPECT_TRUE(marks(14, 22));
  checker.AddWord(u"qqsecond");
  EXPECT_FALSE(marks(14, 22)) << "added";
}

// Typing into a long line keeps checking the part shown, the new words included, while the view
// keeps its place; after a scroll the part is found again.
TEST_F(LiveSpellingTest, TypingIntoALongLineChecksThePartShown)
{
  std::u16string line = u"hello ";
  for (int i = 0; i < 3000; ++i)
    line += u"hello ";
  doc->setText(line);
  view->attachDocument(doc.get());
  ASSERT_FALSE(marks(0, 5));
  // Words typed near the start, one edit after another, as keys would.
  view->setCaretOffset(6);
  for (const char16_t *typed : {u"qqone ", u"qqtwo "}) {
    view->replaceSelection(typed);
    const int at = view->caretOffset() - 6;
    EXPECT_TRUE(marks(at, at + 5)) << "typed word marked";
  }
  // The line's end, far below: found after the scroll, with a word typed there.
  view->setCaretOffset(doc->length());
  view->scrollToCaret();
  view->replaceSelection(u"qqend");
  EXPECT_TRUE(marks(doc->length() - 5, doc->length()));
}

// Text outside angle brackets, as the page's own ranges leave tags out.
std::vector<std::pair<size_t, size_t>> outsideTags(EditView &, int, const std::u16string &block)
{
  std::vector<std::pair<size_t, size_t>> ranges;
  size_t start = 0;
  bool inTag = false;
  for (size_t i = 0; i <= block.size(); ++i) {
    const bool end = i == block.size();
    if (!end && !inTag && block[i] == u'<') {
      if (i > start)
        ranges.emplace_back(start, i);
      inTag = true;
    } else if (!end && inTag && block[i] == u'>') {
      inTag = false;
      start = i + 1;
    } else if (end && !inTag && i > start) {
      ranges.emplace_back(start, i);
    }
  }
  return ranges;
}

// A key far from the other unknown words on screen leaves their marks alone: only the words at
// the edit are checked and marked again, not every visible word (the page on one long line).
TEST_F(LiveSpellingTest, AKeyChecksOnlyTheWordsAtIt)
{
  std::u16string line;
  for (int i = 0; i < 40; ++i)
    line += u"hello qqfar world ";
  doc->setText(line);
  view->attachDocument(doc.get());
  ASSERT_TRUE(marks(6, 11));
  view->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK,
                      view->SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK) | QsciScintillaBase::SC_MOD_CHANGEINDICATOR);
  std::vector<std::pair<long, long>> changed;
  QObject::connect(view.get(), &QsciScintillaBase::SCN_MODIFIED, view.get(),
                   [&](int position, int type, const char *, int length, int, int, int, int, int, int) {
                     if (type & QsciScintillaBase::SC_MOD_CHANGEINDICATOR)
                       changed.emplace_back(position, position + length);
                   });
  const int at = 18 * 20 + 3;  // inside "hello" of the 21st group
  doc->insertText(at, u"x");
  ASSERT_TRUE(marks(at - 3, at + 3)) << "the word typed into is marked";
  ASSERT_FALSE(changed.empty());
  for (const auto &[a, b] : changed) {
    EXPECT_GE(a, at - 20) << "a mark changed far before the key";
    EXPECT_LE(b, at + 20) << "a mark changed far after the key";
  }
  EXPECT_TRUE(marks(6, 11)) << "the far words keep their marks";
}

// After edits checked only where they were made, the marks are those of checking the visible
// text afresh: edits inside words, between them, and ones that open or close a tag, which
// changes what is text far from them.
TEST_F(LiveSpellingTest, MarksAfterEditsAreThoseOfACheckAfresh)
{
  struct Edit {
    const char *what;
    int at;
    int remove;
    const char16_t *text;
  };
  const Edit edits[] = {
      {"a letter mends a word", 8, 0, u"l"},
      {"a letter spoils a word", 0, 0, u"q"},
      {"a blank splits a word", 21, 0, u" "},
      {"a blank removed joins two words", 11, 1, u""},
      {"words pasted", 30, 0, u"qqone hello qqtwo "},
      {"a tag opened over words", 12, 0, u"<b "},
      {"a tag's end removed", 47, 1, u""},
      {"a word deleted", 0, 6, u""},
      {"text replaced across words", 5, 12, u"zzz world"},
  };
  for (const Edit &e : edits) {
    doc->setText(u"hello helo world qqbad <i>qqtag</i> hello qqafter <b>x</b> world\r\nworld qqnext");
    view->attachDocument(doc.get());
    live->rangesOf = outsideTags;
    live->refreshNow();
    doc->replaceText(e.at, e.remove, e.text);
    doc->insertText(doc->length(), u" qqlast");  // a second edit in the same pause
    live->refreshNow();
    const auto afterEdits = live->marked(*view);
    LiveSpelling fresh(checker);
    fresh.rangesOf = outsideTags;
    fresh.registerView(view.get());
    fresh.setEnabled(true);
    fresh.refreshNow();
    EXPECT_EQ(afterEdits, fresh.marked(*view)) << e.what;
    EXPECT_FALSE(afterEdits.empty()) << e.what;
  }
}

} // namespace
} // namespace vlm
