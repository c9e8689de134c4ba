// Live spelling marks the words on screen: a page on one long line is checked where it is shown,
// not whole after every key.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>

#include <filesystem>
#include <fstream>
#include <memory>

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

} // namespace
} // namespace vlm
