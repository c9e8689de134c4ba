// The edit commands' plain parts: Go to Line's parsing and clamping, the numbered bookmarks and
// the file Open File opens.
#include "app/qttestapp.h"
#include "editing/edit/bookmarkcommands.h"
#include "editing/edit/gotoline.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "platform/qt/edit/markerset.h"

#include <gtest/gtest.h>

namespace {

// One Go to Line case: the two fields as typed, the caret's zero-based line, and the expected
// offset and error flags.
struct GoToCase {
  const char *name;
  const char16_t *line;
  const char16_t *character;
  int caretLine;
  int offset;  // -1: none
  bool invalidLine, invalidChar;
};

// Lines: "first" at 0, the 20-character line at 7, "x" at 29.
const char16_t kLines[] = u"first\r\n01234567890123456789\r\nx";

const GoToCase kGoToCases[] = {
    {"LineZeroIsInvalid", u"0", u"", 0, -1, true, false},
    {"OneBeyondTheCountIsInvalid", u"4", u"", 0, -1, true, false},
    {"LastLine", u"3", u"", 0, 29, false, false},
    {"ValidCharacterOnInvalidLineUsesTheCaretsLine", u"9", u"3", 1, 9, true, false},
    {"CharacterBeyondTheLineGoesAfterItsEnd", u"2", u"500", 0, 27, false, false},
    {"CharacterOnTheCaretsLine", u"", u"2", 2, 30, false, false},
    {"CharacterZeroIsInvalid", u"2", u"0", 0, 7, false, true},
    {"HugeNumbersAreClampedOrInvalid", u"99999999999999999999", u"99999999999999999999", 0, 5, true, false},
    {"EmptyFieldsAskNothing", u"", u"", 0, -1, false, false},
};

class GoToLineTable : public ::testing::TestWithParam<GoToCase> {};

TEST_P(GoToLineTable, ResolvesTheFields)
{
  // EditDocument needs a Qt application object to exist first.
  ensureQtTestApp();
  vlm::EditDocument doc;
  doc.setText(kLines);
  const GoToCase &c = GetParam();
  const GoToLineTarget t = ResolveGoToLine(doc, c.line, c.character, c.caretLine);
  // A target with no offset reads as -1.
  EXPECT_EQ(t.offset.value_or(-1), c.offset);
  EXPECT_EQ(t.invalidLine, c.invalidLine);
  EXPECT_EQ(t.invalidChar, c.invalidChar);
}

// Each case's name becomes the test's name, so names must be unique and valid identifiers.
INSTANTIATE_TEST_SUITE_P(GoTo, GoToLineTable, ::testing::ValuesIn(kGoToCases),
                         [](const ::testing::TestParamInfo<GoToCase> &info) { return info.param.name; });

TEST(Bookmarks, SettingADigitTwiceMovesIt)
{
  ensureQtTestApp();
  vlm::EditDocument doc;
  doc.setText(kLines);
  vlm::EditView view;
  view.attachDocument(&doc);
  view.setCaretOffset(2);
  // At offset 2 the call returns false and at 29 it returns true. Either way only one bookmark
  // named "3" remains, at 29.
  EXPECT_FALSE(SetBookmarkAtCaret(view, 3));
  view.setCaretOffset(29);
  EXPECT_TRUE(SetBookmarkAtCaret(view, 3));
  ASSERT_EQ(doc.bookmarks().count(), 1);
  EXPECT_EQ(doc.bookmarks().offsetOf(*doc.bookmarks().find(u"3")), 29);
  view.setCaretOffset(0);
  // Going to bookmark 3 moves the caret from 0 to 29. Digit 4 was never set, so that call fails.
  EXPECT_TRUE(GoToBookmark(view, 3));
  EXPECT_EQ(view.caretOffset(), 29);
  EXPECT_FALSE(GoToBookmark(view, 4));
}

TEST(OpenFile, ResolvesTheSelectionsFirstLineBesideTheDocument)
{
  struct Case {
    const char16_t *selection;
    const char16_t *document;
    const char16_t *opened;
  };
  // Only the selection's first line counts. Relative paths resolve against the document's folder
  // and ".." goes up one level. Absolute paths stay as they are, and with no document path the
  // selection comes back unchanged.
  for (const Case &c : {Case{u"images/a.png", u"/home/u/site/index.html", u"/home/u/site/images/a.png"},
                        Case{u"images/a.png\r\nsecond line", u"/home/u/site/index.html", u"/home/u/site/images/a.png"},
                        Case{u"../b.css", u"/home/u/site/index.html", u"/home/u/b.css"},
                        Case{u"/etc/hosts", u"/home/u/site/index.html", u"/etc/hosts"},
                        Case{u"images/a.png", u"", u"images/a.png"}})
    EXPECT_EQ(OpenFileTarget(c.selection, c.document), c.opened) << QString::fromStdU16String(c.selection).toStdString();
}

} // namespace
