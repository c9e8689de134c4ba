// Validator messages read from a real engine result into a document's message list: counters,
// bookmarks that follow edits, line highlights, the caret target, the export and the details.
#include "enginesession.h"

#include "app/qttestapp.h"
#include "platform/qt/edit/editdocument.h"
#include "validation/messages/messagemarkers.h"
#include "validation/messages/messagetext.h"
#include "validation/messages/validatormessages.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include <memory>

namespace {

namespace api = vlm::engineapi;
using validationtest::engine;

// All four highlight options together, used as the editor flags so every highlight kind can
// appear.
constexpr uint32_t kAllHighlights =
    kHighlightMessageLines | kHighlightErrorLines | kHighlightWarningLines | kHighlightPlainMessageLines;

class ValidatorMessagesTest : public testing::Test {
protected:
  void SetUp() override
  {
    ensureQtTestApp();
    document = std::make_unique<vlm::EditDocument>();
  }
  // The list is cleared first so its messages remove their marks while the document still exists;
  // the result handle is freed only when it is non-negative.
  void TearDown() override
  {
    list.clear();
    if (source.result >= 0)
      engine().VLMFreeHandle(source.result, 0);
  }
  // Validates the fixture and shows the same lines in the editor document.
  void validateFixture(const char *name)
  {
    // The editor gets the same lines the engine validates, so message line numbers match document
    // lines.
    const auto lines = validationtest::fixtureLines(name);
    document->setLines(lines);
    source.engine = &engine();
    source.result = validationtest::validateLines(lines);
    ASSERT_GT(source.result, 0);
    source.document = document.get();
    source.editorFlags40 = kAllHighlights;
  }
  // A message made by hand (no engine) for the marker cases.
  msginfoclass *addMessage(int type, int line, int character, const char16_t *text, uint32_t category = 0)
  {
    // Numbers follow list order starting at 1; type indexes names, so it must lie between 0 and 4.
    auto *message = new msginfoclass;
    message->number = list.count() + 1;
    message->type = type;
    message->typeOrder = MessageTypeOrder(type);
    message->line = line;
    message->character = character;
    message->text.setString(text);
    static const char16_t *const names[] = {u"", u"Error", u"Warning", u"Comment", u"Message"};
    message->typeName.setString(names[type]);
    message->listed = 1;
    message->category = category;
    message->ownerDocument = document.get();
    // SetLineText derives lineText from line; the engine test expects it to be the decimal line
    // number.
    message->SetLineText();
    // The list keeps the message; clearing the list deletes it, which also removes its mark.
    list.add(message);
    return message;
  }

  std::unique_ptr<vlm::EditDocument> document;
  ValidatorMessages list;
  MessageSource source;
};

TEST_F(ValidatorMessagesTest, ReadsEveryEngineMessageWithCountersBookmarksAndHighlights)
{
  validateFixture("two_faults.html");
  ASSERT_EQ(UpdateMessages(list, source), 0);
  const api::EntryPoints &e = engine();
  const int n = e.VLMGetIntegerEZ(source.result, api::kResultMessages);
  ASSERT_GE(n, 2) << "the fixture has an unclosed element and an unknown attribute";
  EXPECT_EQ(list.count(), n);
  EXPECT_EQ(list.counters[kCounterInResult], n);
  EXPECT_EQ(list.counters[kCounterErrors], e.VLMGetIntegerEZ(source.result, api::kResultErrors));
  EXPECT_EQ(list.counters[kCounterWarnings], e.VLMGetIntegerEZ(source.result, api::kResultWarnings));
  // The listed counter is the sum of counters 1 through 4, and it equals the message count because
  // every engine message is listed.
  EXPECT_EQ(list.counters[kCounterListed], list.counters[1] + list.counters[2] + list.counters[3] + list.counters[4]);
  EXPECT_EQ(list.counters[kCounterListed], n);

  bool sawBold = false, sawColour = false;
  for (int i = 0; i < list.count(); ++i) {
    const msginfoclass *m = list.at(i);
    SCOPED_TRACE(QString::fromStdU16String(m->text.toU16String()).toStdString());
    EXPECT_EQ(m->number, i + 1);
    EXPECT_EQ(m->listed, 1);
    EXPECT_FALSE(m->typeName.isEmpty());
    EXPECT_EQ(m->typeOrder, MessageTypeOrder(m->type));
    if (m->line > 0) {
      EXPECT_EQ(m->lineText.toU16String(), QString::number(m->line).toStdU16String());
      EXPECT_GE(m->bookmark, 0);
      // GetMarkerLine answers 1-based lines, so it should match the message's own line.
      EXPECT_EQ(GetMarkerLine(document.get(), m->bookmark, 0), m->line) << "bookmark on the message's line";
    }
    sawBold |= m->line == 5 && m->text.view().find(u"</b>") != std::u16string_view::npos;
    sawColour |= m->line == 6 && m->text.view().find(u"colour") != std::u16string_view::npos;
    if (m->type == kMessageError && m->line > 0) {
      // Highlights are indexed from 0 while message lines start at 1, hence line - 1.
      EXPECT_EQ(GetLineHighlight(document.get(), m->line - 1), kHighlightError);
    }
  }
  EXPECT_TRUE(sawBold);
  EXPECT_TRUE(sawColour);
  EXPECT_EQ(UpdateMessages(list, source), 3) << "already up to date";
}

TEST_F(ValidatorMessagesTest, WithoutResultTheListIsEmptyAndUpToDate)
{
  source.document = document.get();
  // With no result handle, UpdateMessages returns 4, leaves the list empty and still marks it up
  // to date.
  EXPECT_EQ(UpdateMessages(list, source), 4);
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.upToDate, 1);
}

TEST_F(ValidatorMessagesTest, EditingAboveAMessageKeepsItsBookmarkOnItsLineAndTellsTheEngine)
{
  validateFixture("two_faults.html");
  ASSERT_EQ(UpdateMessages(list, source), 0);
  msginfoclass *colour = nullptr;
  for (int i = 0; i < list.count(); ++i)
    if (list.at(i)->line == 6)
      colour = list.at(i);
  ASSERT_NE(colour, nullptr);
  const int kind = GetLineHighlight(document.get(), 5);
  EXPECT_NE(kind, kHighlightNone);
  document->insertText(document->lineStart(1), u"<!-- added -->\r\n<!-- added -->\r\n");
  EXPECT_EQ(GetMarkerLine(document.get(), colour->bookmark, 0), 8);
  // A positive return means lines changed; the sync updates line, lineText, the engine's record
  // for the message and the highlight position.
  EXPECT_GT(SyncMessageLines(list, source), 0);
  EXPECT_EQ(colour->line, 8);
  EXPECT_EQ(colour->lineText.toU16String(), u"8");
  EXPECT_EQ(engine().VLMGetInteger2EZ(source.result, api::kMsgLine, colour->number), 8);
  EXPECT_EQ(GetLineHighlight(document.get(), 7), kind) << "the highlight moved with the message";
  EXPECT_EQ(GetLineHighlight(document.get(), 5), kHighlightNone);
  EXPECT_EQ(document->lineText(colour->line - 1).substr(0, 9), u"<p colour");
}

TEST_F(ValidatorMessagesTest, AMessageWithoutPlacedBookmarkStillGoesToItsOwnLine)
{
  document->setLines({u"one", u"two", u"three"});
  source.document = document.get();
  // These messages are made by hand, so the list is marked up to date as UpdateMessages would have
  // done.
  list.upToDate = 1;
  msginfoclass *beyond = addMessage(kMessageError, 5, 2, u"beyond the end");
  msginfoclass *placed = addMessage(kMessageWarning, 2, 3, u"on line two");
  msginfoclass *noLine = addMessage(kMessageComment, 0, -1, u"no line");
  ASSERT_EQ(SetMessageBookmarks(list, source), 0);
  EXPECT_EQ(beyond->bookmark, -1) << "a position outside the document gets no mark";
  EXPECT_EQ(placed->bookmark, 0) << "numbers go to the marks actually placed";
  EXPECT_EQ(noLine->bookmark, -1);
  EXPECT_EQ(MessageCaretOffset(*placed, document.get()), document->lineStart(1) + 2);
  EXPECT_EQ(MessageCaretOffset(*beyond, document.get()), -1);

  document->appendLine(u"four");
  document->appendLine(u"five!");
  EXPECT_EQ(MessageCaretOffset(*beyond, document.get()), document->lineStart(4) + 1)
      << "its own line, not the mark of the next message";
  EXPECT_EQ(MessageCaretOffset(*noLine, document.get()), -1);
}

TEST_F(ValidatorMessagesTest, CharacterPastTheLineEndStopsAtTheLineEnd)
{
  document->setLines({u"ab", u"cd"});
  source.document = document.get();
  list.upToDate = 1;
  msginfoclass *m = addMessage(kMessageError, 1, 40, u"far right");
  SetMessageBookmarks(list, source);
  EXPECT_EQ(GetMarkerOffset(document.get(), m->bookmark), 2);
  EXPECT_EQ(GetMarkerLine(document.get(), m->bookmark, 0), 1);
}

TEST_F(ValidatorMessagesTest, LineHighlightsKeepTheStrongestKindWhateverTheOrder)
{
  document->setLines({u"a", u"b", u"c", u"d", u"e"});
  source.document = document.get();
  list.upToDate = 1;
  addMessage(kMessageWarning, 1, 1, u"w");  // line 1: warning then error
  addMessage(kMessageError, 1, 1, u"e");
  addMessage(kMessageError, 2, 1, u"e");    // line 2: error then warning
  addMessage(kMessageWarning, 2, 1, u"w");
  addMessage(kMessageWarning, 3, 1, u"w");  // line 3: warning and message
  addMessage(kMessagePlain, 3, 1, u"m");
  addMessage(kMessageComment, 4, 1, u"c");  // line 4: comment only
  addMessage(kMessagePlain, 5, 1, u"m");    // line 5: message only

  struct Case {
    uint32_t options;
    int expected[5];
  } cases[] = {
      {kAllHighlights, {1, 1, 2, 0, 3}},
      {kAllHighlights & ~kHighlightPlainMessageLines, {1, 1, 2, 0, 0}},
      {kAllHighlights & ~kHighlightErrorLines, {2, 2, 2, 0, 3}},
      {kAllHighlights & ~kHighlightMessageLines, {0, 0, 0, 0, 0}},
  };
  for (const Case &c : cases) {
    source.editorFlags40 = c.options;
    RefreshLineHighlights(list, source);
    for (int line = 0; line < 5; ++line)
      EXPECT_EQ(GetLineHighlight(document.get(), line), c.expected[line]) << "options " << std::hex << c.options << " line " << line;
  }
  // A stale list makes RefreshLineHighlights remove every highlight, even with all options on.
  list.upToDate = 0;
  source.editorFlags40 = kAllHighlights;
  RefreshLineHighlights(list, source);
  EXPECT_EQ(GetLineHighlight(document.get(), 0), 0) << "a stale list shows no highlights";
}

TEST_F(ValidatorMessagesTest, BookmarksBeyondTheCapAreNotPlacedAndTheNoticeShowsOnce)
{
  document->setLines({u"x"});
  source.document = document.get();
  list.upToDate = 1;
  int notices = 0;
  // The notice callback counts calls; BookmarkNoticeShown is a run-wide flag, reset so this test
  // sees the first notice.
  source.bookmarkNotice = [&] { ++notices; };
  BookmarkNoticeShown() = false;
  for (int i = 0; i < kBookmarkCap + 3; ++i)
    addMessage(kMessageError, 1, 1, u"e");
  SetMessageBookmarks(list, source);
  EXPECT_EQ(notices, 1);
  // Messages at indices 0 through kBookmarkCap get marks, kBookmarkCap + 1 in all; from the next
  // message on the bookmark stays -1 and the notice fires once.
  EXPECT_EQ(list.at(kBookmarkCap)->bookmark, kBookmarkCap);
  EXPECT_EQ(list.at(kBookmarkCap + 1)->bookmark, -1);
  EXPECT_EQ(document->markerSet(0).count(), kBookmarkCap + 1);
  // A second placement pass finds the run-wide flag already set and does not notify again.
  SetMessageBookmarks(list, source);
  EXPECT_EQ(notices, 1) << "once per run";
  list.clear();
  EXPECT_EQ(document->markerSet(0).count(), 0) << "deleting the messages removes their marks";
}

TEST_F(ValidatorMessagesTest, DeletingAMessageRemovesItsBookmark)
{
  document->setLines({u"x", u"y"});
  source.document = document.get();
  list.upToDate = 1;
  addMessage(kMessageError, 2, 1, u"e");
  SetMessageBookmarks(list, source);
  ASSERT_EQ(document->markerSet(0).count(), 1);
  // A message that is in no list still deletes the mark named by its bookmark number in its owner
  // document when it is destroyed.
  auto *alone = new msginfoclass;
  alone->ownerDocument = document.get();
  alone->bookmark = list.at(0)->bookmark;
  delete alone;
  EXPECT_EQ(document->markerSet(0).count(), 0);
}

TEST_F(ValidatorMessagesTest, ExportHasTheHeaderAndOneNumberedBlockPerMessage)
{
  document->setLines({u"a", u"b", u"c"});
  addMessage(kMessageError, 3, 7, u"end tag missing");
  addMessage(kMessageWarning, 0, -1, u"no doctype");
  // The export starts with CRLF and a header naming the quoted file, then a blank line; each
  // message is numbered, gets "in line L at character C" only when it has a line, and blocks are
  // separated by a blank line.
  const std::u16string text = BuildMessageExport(list, u"/home/u/page.html");
  const std::u16string expected = std::u16string(u"\r\nValidator message export for \"/home/u/page.html\":\r\n") +
                                  u"Generated by Velmora Lite v12.01 (https://www.velmora-lite.example)\r\n\r\n" +
                                  u"1. Error in line 3 at character 7: end tag missing\r\n\r\n" +
                                  u"2. Warning: no doctype\r\n";
  EXPECT_EQ(QString::fromStdU16String(text).toStdString(), QString::fromStdU16String(expected).toStdString());
  EXPECT_EQ(BuildSingleMessageExport(*list.at(0)), u"Error in line 3 at character 7: end tag missing");

  // With 9 the single given message is returned and copied to the clipboard; with 3, or for a
  // message not found in the list, the result is empty.
  EXPECT_EQ(ExportMessages(list, list.at(1), u"x", 9), u"Warning: no doctype");
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdU16String(), u"Warning: no doctype");
  EXPECT_EQ(ExportMessages(list, list.at(1), u"x", 3), u"") << "flag 2 does nothing";
  msginfoclass stranger;
  EXPECT_EQ(ExportMessages(list, &stranger, u"x", 9), u"") << "a message no longer in the list";
}

TEST_F(ValidatorMessagesTest, DetailsListTheOtherMessagesOfTheLineWithTheirCategory)
{
  msginfoclass *first = addMessage(kMessageError, 4, 1, u"first");
  addMessage(kMessageWarning, 4, 2, u"styled", kMessageCategoryStyle);
  addMessage(kMessageWarning, 4, 3, u"access", kMessageCategoryAccessibility);
  addMessage(kMessageWarning, 5, 1, u"elsewhere");
  // The chosen message's text comes first, then each other message of the same line with its
  // category in brackets, each followed by "---", ending with the line's message count; with false
  // only the text and one separator remain.
  const std::vector<std::u16string> all = MessageDetailLines(list, *first, true);
  const std::vector<std::u16string> expected = {u"first", u"---", u"(Styles) styled", u"---",
                                                u"(Accessibility) access", u"---", u"3 messages for line 4"};
  EXPECT_EQ(all, expected);
  EXPECT_EQ(MessageDetailLines(list, *list.at(3), true),
            (std::vector<std::u16string>{u"elsewhere", u"---", u"1 message for line 5"}));
  EXPECT_EQ(MessageDetailLines(list, *first, false), (std::vector<std::u16string>{u"first", u"---"}));

  vlm::EditDocument view;
  // Empty text shows a lone "---" line; showing details then replaces the view's lines with the
  // message's detail lines.
  ShowMessageViewText(view, u"");
  EXPECT_EQ(view.lineText(0), u"---");
  ShowMessageDetails(view, list, *first, false);
  EXPECT_EQ(view.lineText(0), u"first");
}

TEST(MessageSorting, ColumnClicksToggleAndRowsCompareByTheChosenKey)
{
  // From state 0 a click on column 1 gives 9 with kSortOn; a second click there clears the low
  // bit, giving 8, descending; column 0 gives 3 and column 2 gives 17.
  unsigned state = 0;
  state = SortStateAfterColumnClick(state, 1);
  EXPECT_EQ(state, 9u | kSortOn);
  state = SortStateAfterColumnClick(state, 1);
  EXPECT_EQ(state, 8u | kSortOn) << "second click on Line: descending";
  state = SortStateAfterColumnClick(state, 0);
  EXPECT_EQ(state, 3u | kSortOn);
  EXPECT_EQ(SortStateAfterColumnClick(0, 2), 17u | kSortOn);

  // Rows hold type, line and text; key 3 orders by type rank and key 2 reverses it, key 9 compares
  // lines as numbers with an empty line as 999999999, key 17 compares text ignoring case with ties
  // settled by line, and kSortOn alone compares equal.
  const MessageRow error{u"error", u"12", u"b"}, warning{u"Warning", u"3", u"A"}, noLine{u"Comment", u"", u"b"};
  EXPECT_LT(CompareMessageItems(error, warning, 3 | kSortOn), 0);
  EXPECT_GT(CompareMessageItems(error, warning, 2 | kSortOn), 0);
  EXPECT_GT(CompareMessageItems(error, warning, 9 | kSortOn), 0) << "12 after 3, as numbers";
  EXPECT_LT(CompareMessageItems(error, noLine, 9 | kSortOn), 0) << "no line sorts as 999999999";
  EXPECT_LT(CompareMessageItems(warning, error, 17 | kSortOn), 0) << "case-insensitive text";
  EXPECT_LT(CompareMessageItems(error, noLine, 17 | kSortOn), 0) << "equal texts fall back to the line";
  EXPECT_EQ(CompareMessageItems(error, warning, kSortOn), 0);
  // The type rank ignores case; an unknown type ranks -1.
  EXPECT_EQ(MessageTypeRank(u"MESSAGE"), 3);
  EXPECT_EQ(MessageTypeRank(u"Other"), -1);
  // Code 2 gives the prompt for the links view; code 0 gives an empty text.
  EXPECT_EQ(std::u16string(GetValidateFirstText(2)), u"You must first validate the document (F6 or click here) to extract the links.");
  EXPECT_EQ(std::u16string(GetValidateFirstText(0)), u"");
}

} // namespace
