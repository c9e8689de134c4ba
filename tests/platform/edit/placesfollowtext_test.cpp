// The caret, selection and top line of every view stay with their text through a Replace All
// (its undo and redo too) and keep their lines through a reload: the view that replaced, the
// other view showing the same document, and a view that keeps the document's state while it
// shows another.
#include "edittestsupport.h"

#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace vlm {
namespace {

// Offsets: "ab " 0, "foo" 3-5, " cd" 6, CR LF 9; "foo" 11-13, " " 14, U+1F600 15-16, " " 17,
// "foo" 18-20, CR LF 21; "end" 23; length 26.
const std::u16string kText = u"ab foo cd\r\nfoo \U0001F600 foo\r\nend";

struct PlaceCase {
  const char *name;
  const char16_t *replace;
  int anchor, caret;          // before
  int anchorAfter, caretAfter;
  int caretUndone;            // after Undo (a caret inside a match comes back at its end)
};

const PlaceCase kPlaceCases[] = {
    {"BeforeEveryMatch", u"longer", 1, 1, 1, 1, 1},
    {"AfterTheMatchesLonger", u"longer", 24, 24, 33, 33, 24},
    {"AfterTheMatchesShorter", u"x", 24, 24, 18, 18, 24},
    {"AtAMatchStartStaysBeforeIt", u"longer", 11, 11, 14, 14, 11},
    {"InsideAMatchGoesToItsEnd", u"longer", 12, 12, 20, 20, 14},
    {"AtAMatchEnd", u"longer", 14, 14, 20, 20, 14},
    {"MultiLineReplacement", u"a\r\nb", 24, 24, 27, 27, 24},
    {"PastACharacterOutsideTheBasicPlane", u"\U0001F600", 17, 17, 15, 15, 17},
    {"SelectionAcrossMatches", u"longer", 1, 24, 1, 33, 24},
    {"SelectionOfOneMatch", u"longer", 11, 14, 14, 20, 14},
};

void PrintTo(const PlaceCase &c, std::ostream *out)
{
  *out << c.name;
}

class PlacesFollowText : public ::testing::TestWithParam<std::tuple<PlaceCase, bool>> {
protected:
  void SetUp() override
  {
    test::ensureApplication();
    for (auto *v : {&replacing, &other, &keeping}) {
      *v = std::make_unique<EditView>();
      (*v)->resize(400, 300);
      (*v)->show();
    }
    doc = std::make_unique<EditDocument>();
    doc->setText(kText);
    doc->clearUndo();
    elsewhere = std::make_unique<EditDocument>();
    elsewhere->setText(u"another page");
  }
  void TearDown() override
  {
    replacing.reset();
    other.reset();
    keeping.reset();
  }
  std::unique_ptr<EditView> replacing, other, keeping;
  std::unique_ptr<EditDocument> doc;
  std::unique_ptr<EditDocument> elsewhere;
};

TEST_P(PlacesFollowText, ReplaceAllUndoAndRedo)
{
  const auto &[c, regexp] = GetParam();
  replacing->attachDocument(doc.get());
  other->attachDocument(doc.get());
  keeping->attachDocument(doc.get());
  replacing->setSelectionOffsets(c.anchor, c.caret);
  other->setSelectionOffsets(c.anchor, c.caret);
  keeping->setSelectionOffsets(c.anchor, c.caret);
  keeping->attachDocument(elsewhere.get());

  SearchArguments args;
  // The byte search of an ASCII word and the general one that replaces a list of ranges.
  args.search = regexp ? u"fo+" : u"foo";
  args.options = regexp ? static_cast<unsigned>(soRegexp) : 0u;
  args.replace = c.replace;
  ASSERT_EQ(replacing->replaceAll(args, ReplaceBounds::AllText), 3);

  auto expectPlaces = [&](int anchor, int caret, const char *when) {
    SCOPED_TRACE(when);
    for (EditView *v : {replacing.get(), other.get()}) {
      EXPECT_EQ(v->anchorOffset(), anchor);
      EXPECT_EQ(v->caretOffset(), caret);
    }
    keeping->attachDocument(doc.get());
    EXPECT_EQ(keeping->anchorOffset(), anchor);
    EXPECT_EQ(keeping->caretOffset(), caret);
    keeping->attachDocument(elsewhere.get());
  };
  expectPlaces(c.anchorAfter, c.caretAfter, "replaced");
  const std::u16string replaced = doc->text();
  // Undo and Redo as the Edit menu runs them, through a view.
  replacing->undo();
  EXPECT_EQ(doc->text(), kText);
  expectPlaces(c.anchor == c.caret ? c.caretUndone : c.anchor, c.caretUndone, "undone");
  other->redo();
  EXPECT_EQ(doc->text(), replaced);
  expectPlaces(c.anchorAfter, c.caretAfter, "redone");
  // A key typed now lands where the caret was in the text.
  replacing->replaceSelection(u"X");
  const int from = std::min(c.anchorAfter, c.caretAfter);
  EXPECT_EQ(doc->text(), replaced.substr(0, from) + u"X" + replaced.substr(std::max(c.anchorAfter, c.caretAfter)));
}

INSTANTIATE_TEST_SUITE_P(Table, PlacesFollowText,
                         ::testing::Combine(::testing::ValuesIn(kPlaceCases), ::testing::Bool()),
                         [](const auto &info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_Ranges" : "_Bytes");
                         });

// The top line stays on its text when Replace All adds lines above it.
TEST_F(PlacesFollowText, TopLineStaysWithItsText)
{
  std::u16string text;
  for (int i = 0; i < 80; ++i)
    text += u"line " + QString::number(i).toStdU16String() + u" word\r\n";
  doc->setText(text);
  replacing->attachDocument(doc.get());
  other->attachDocument(doc.get());
  keeping->attachDocument(doc.get());
  for (EditView *v : {replacing.get(), other.get(), keeping.get()}) {
    v->setCaretOffset(doc->lineStart(40) + 2);
    v->setTopLine(35);
  }
  keeping->attachDocument(elsewhere.get());
  SearchArguments args;
  args.search = u"word";
  args.replace = u"w\r\nx";
  // Only within the first ten lines: ten lines more above line 35.
  replacing->replaceAllInRange(args, 0, doc->lineStart(10));
  keeping->attachDocument(doc.get());
  for (EditView *v : {replacing.get(), other.get(), keeping.get()}) {
    EXPECT_EQ(v->topLine(), 45);
    EXPECT_EQ(v->caretOffset(), doc->lineStart(50) + 2);
    EXPECT_EQ(doc->lineText(50), u"line 40 word");
  }
}

// A reload keeps every view's caret on its line and column, or the nearest the new text has, and
// the top line.
TEST_F(PlacesFollowText, ReloadKeepsLinesOrTheNearest)
{
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("page.html"));
  auto write = [&](int lines, const char *line) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (int i = 0; i < lines; ++i)
      f.write(QByteArray(line) + "\n");
  };
  std::u16string text;
  for (int i = 0; i < 80; ++i)
    text += u"<p>old line " + QString::number(i).toStdU16String() + u"</p>\r\n";
  const struct {
    const char *name;
    bool asEdit;  // a page from the web comes in as one undoable edit
    int lines;
    const char *line;            // the new file's lines
    int caretLine, caretColumn;  // of the views showing the document, after
    int top;                     // of the first view after; -1 not asked
    int keptLine, keptColumn;    // of the state kept by a view showing another document
  } rows[] = {
      {"SameLines", false, 80, "<p>new</p>", 40, 5, 33, 60, 3},
      {"FromTheWeb", true, 80, "<p>new</p>", 40, 5, 33, 60, 3},
      {"ShortenedBelowTheCaret", false, 30, "<p>new</p>", 30, 0, -1, 30, 0},
      {"ShorterLines", false, 80, "ab", 40, 2, 33, 60, 2},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.name);
    replacing->attachDocument(nullptr);
    other->attachDocument(nullptr);
    keeping->attachDocument(nullptr);
    doc = std::make_unique<EditDocument>();
    doc->setText(text);
    replacing->attachDocument(doc.get());
    other->attachDocument(doc.get());
    keeping->attachDocument(doc.get());
    replacing->setCaretOffset(doc->lineStart(40) + 5);
    replacing->setTopLine(33);
    other->setCaretOffset(doc->lineStart(40) + 5);
    keeping->setCaretOffset(doc->lineStart(60) + 3);
    keeping->attachDocument(elsewhere.get());
    write(row.lines, row.line);
    std::u16string error;
    ASSERT_TRUE(row.asEdit ? doc->loadFromFileAsEdit(path.toStdU16String(), 65001, error)
                           : doc->loadFromFile(path.toStdU16String(), 65001, error));
    ASSERT_EQ(doc->lineCount(), row.lines + 1);
    for (EditView *v : {replacing.get(), other.get()}) {
      EXPECT_EQ(doc->lineFromOffset(v->caretOffset()), row.caretLine);
      EXPECT_EQ(v->caretOffset() - doc->lineStart(row.caretLine), row.caretColumn);
    }
    if (row.top >= 0) {
      EXPECT_EQ(replacing->topLine(), row.top);
    }
    keeping->attachDocument(doc.get());
    EXPECT_EQ(doc->lineFromOffset(keeping->caretOffset()), row.keptLine);
    EXPECT_EQ(keeping->caretOffset() - doc->lineStart(row.keptLine), row.keptColumn);
  }
}

} // namespace
} // namespace vlm
