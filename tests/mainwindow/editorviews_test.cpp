// Editor views: caret helpers, view settings from the options, line colours and flashing lines.
#include "app/appenv.h"

#include "app/core/volatileclass.h"
#include "app/settings/interfaceclass.h"
#include "app/settings/prgconfigclass.h"
#include "editing/flash/flashlines.h"
#include "mainwindow/editorviews/editorviews.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editschemes.h"
#include "platform/qt/edit/editview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using SB = QsciScintillaBase;

class EditorViewsTest : public AppEnvironment {
protected:
  void SetUp() override
  {
    AppEnvironment::SetUp();
    makeRoot();
    prg->runState->flashLines = MakeFlashLineList();
    prg->runState->runFlags &= ~kRunMainFormUnderConstruction;
    prg->interfaceSettings->Flags4 |= 0x400000; // flash the caret's line
    prg->editorConfig->EditorFocusTime = 50;
    editorViewContext() = EditorViewContext{};
    doc = std::make_unique<vlm::EditDocument>();
    doc->setText(u"first\r\nsecond line\r\nthird");
    view = std::make_unique<vlm::EditView>();
    view->resize(400, 300);
    // No caret blinking: its repaints would look like the repaints the tests watch for.
    view->SendScintilla(SB::SCI_SETCARETPERIOD, 0UL);
    view->show();
    QApplication::processEvents();
    SetupEditView(view.get(), kEditViewPane);
    AttachDocumentToView(view.get(), doc.get());
  }
  void TearDown() override
  {
    if (prg && prg->runState)
      prg->runState->flashLines.reset();
    view.reset();
    doc.reset();
    editorViewContext() = EditorViewContext{};
    AppEnvironment::TearDown();
  }
  FlashLineList &flashes() { return *prg->runState->flashLines; }
  // Paints the view and returns the display lines the line-colour event was asked for.
  std::vector<int> paintedLines()
  {
    std::vector<int> lines;
    auto previous = view->onLineColors;
    view->onLineColors = [&](vlm::EditView &v, int line, vlm::LineAttributes &a) {
      lines.push_back(line);
      return previous(v, line, a);
    };
    QApplication::processEvents();
    view->onLineColors = previous;
    return lines;
  }
  long markers(int line) { return view->SendScintilla(SB::SCI_MARKERGET, static_cast<unsigned long>(line)); }

  std::unique_ptr<vlm::EditDocument> doc;
  std::unique_ptr<vlm::EditView> view;
};

TEST_F(EditorViewsTest, CaretHelpersClampAndOrderTheirArguments)
{
  bool inRange = true;
  // Line 0 is "first" (0..5), its CR LF at 5 and 6: 6 would sit between CR and LF.
  EXPECT_EQ(ClampOffsetToLine(doc.get(), 6, &inRange), 5);
  EXPECT_FALSE(inRange);
  EXPECT_EQ(ClampOffsetToLine(doc.get(), 5, &inRange), 5);
  EXPECT_TRUE(inRange);
  EXPECT_EQ(GetLineStartOffset(doc.get(), 1), 7);
  EXPECT_EQ(GetLineStartOffset(doc.get(), 3), -1);
  EXPECT_EQ(GetLineStartOffset(nullptr, 0), -1);
  // A column past the line's end goes to its end; a line past the last does nothing.
  GoToLineColumn(view.get(), 1, 500, 4);
  EXPECT_EQ(GetCaretLineColumn(view.get()), std::make_pair(11, 1));
  GoToLineColumn(view.get(), 7, 0, 4);
  EXPECT_EQ(GetCaretLineColumn(view.get()), std::make_pair(11, 1));
  // The safe form takes the column first.
  EXPECT_TRUE(GoToLineColumnSafe(view.get(), 2, 0, 4));
  EXPECT_EQ(GetCaretLineColumn(view.get()), std::make_pair(2, 0));
  EXPECT_FALSE(GoToLineColumnSafe(nullptr, 0, 0, 0));
  EXPECT_EQ(GetCaretLineColumn(nullptr), std::make_pair(0, 0));
  // Offsets outside the text are refused.
  EXPECT_FALSE(SetCaretWithFlash(view.get(), -1, 0));
  EXPECT_FALSE(SetCaretWithFlash(view.get(), doc->length() + 1, 0));
  EXPECT_TRUE(SetCaretWithFlash(view.get(), doc->length(), 0));
  EXPECT_FALSE(SetTopLine(view.get(), -1));
  EXPECT_TRUE(SetTopLine(view.get(), 1));
}

TEST_F(EditorViewsTest, GutterPaddingGlyphsAndTabWidthsFollowTheOptions)
{
  prg->interfaceSettings->Flags40 |= 0x80;
  prg->interfaceSettings->Flags4 &= ~0x400u;
  ApplyEditorViewSettings(view.get(), 1);
  EXPECT_TRUE(view->gutter().lineNumbers);
  EXPECT_EQ(view->gutter().lineNumberRightPadding, 7);
  prg->interfaceSettings->Flags4 |= 0x400;
  ApplyEditorViewSettings(view.get(), 1);
  EXPECT_EQ(view->gutter().lineNumberRightPadding, 0);
  EXPECT_TRUE(view->gutter().fold);
  // Special characters: all six marks together, the wrap mark alone.
  prg->interfaceSettings->Flags2V45 |= 0x8;
  prg->interfaceSettings->Flags3 &= ~0x100u;
  ApplyEditorViewSettings(view.get(), 2);
  EXPECT_EQ(view->specialChars() & 0x7F, 0x3Fu);
  // Font names pick the glyph rows without regard to case.
  SetSpecialCharGlyphs(view.get(), u"courier NEW");
  EXPECT_EQ(view->specialCharGlyphs(), std::u16string(u"\u2500\u25BA\u2219"));
  SetSpecialCharGlyphs(view.get(), u"Courier");
  EXPECT_EQ(view->specialCharGlyphs(), std::u16string(u"\u00BB\u00BB\u00B7"));
  SetSpecialCharGlyphs(view.get(), u"Arial");
  EXPECT_EQ(view->specialCharGlyphs(), std::u16string(u"\u00BB\u00BB\u2219"));
  // A tab width the view refuses resets the configuration to 4 and 1.
  prg->editorConfig->TabWidth = 0;
  prg->editorConfig->IndentWidth = 3;
  ApplyEditorViewSettings(view.get(), 3);
  EXPECT_EQ(prg->editorConfig->TabWidth, 4);
  EXPECT_EQ(prg->editorConfig->IndentWidth, 1);
  EXPECT_EQ(view->settings().tabWidth, 4);
}

TEST_F(EditorViewsTest, PreciseScrollBarsUpToTheSizeLimit)
{
  prg->interfaceSettings->EditorPreciseScrollbarsMaxSize = 10;
  vlm::EditDocument small, large;
  small.setText(u"0123456789");
  large.setText(u"0123456789A");
  AttachDocumentToView(view.get(), &small);
  EXPECT_TRUE(view->settings().preciseScrollBars);
  AttachDocumentToView(view.get(), &large);
  EXPECT_FALSE(view->settings().preciseScrollBars);
  AttachDocumentToView(view.get(), doc.get());
}

TEST_F(EditorViewsTest, MessageLinesAreColouredOnlyWithHighlightingOn)
{
  doc->markerSet(1).add(u"line1", doc->lineStart(1), 1); // an error on line 1
  paintedLines();
  EXPECT_EQ(markers(1), 0);
  editorViewContext().lineHighlighting = true;
  view->viewport()->update();
  paintedLines();
  EXPECT_NE(markers(1), 0);
  vlm::LineAttributes a;
  EXPECT_TRUE(LineColorsEvent(*view, view->displayLineFromLine(1), a));
  EXPECT_EQ(a.background, 0x000080);
  EXPECT_EQ(a.text, 0xFFFFFF);
  EXPECT_FALSE(LineColorsEvent(*view, view->displayLineFromLine(0), a));
}

TEST_F(EditorViewsTest, FlashLifeCycleFromFirstPaintToFinishedAndRepaintedPlain)
{
  editorViewContext().lineHighlighting = true;
  doc->markerSet(1).add(u"line1", doc->lineStart(1), 1);
  ASSERT_TRUE(SetCaretWithFlash(view.get(), doc->lineStart(1) + 2, 1));
  ASSERT_EQ(flashes().getCount(), 1u);
  FlashLineClass *entry = flashes().getPointer(0);
  // SetCaretWithFlash repainted at once: that first paint started the timer.
  ASSERT_NE(entry->timer, nullptr);
  EXPECT_TRUE(entry->timer->isActive());
  vlm::LineAttributes a;
  EXPECT_TRUE(LineColorsEvent(*view, view->displayLineFromLine(1), a));
  EXPECT_EQ(a.background, 0x008000); // flash colour over the error mark
  QElapsedTimer clock;
  clock.start();
  while (!entry->finished && clock.elapsed() < 120000)
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_EQ(entry->finished, 1);
  EXPECT_FALSE(entry->timer->isActive());
  EXPECT_TRUE(LineColorsEvent(*view, view->displayLineFromLine(1), a));
  EXPECT_EQ(a.background, 0x000080); // the error colour afterwards
  // The finished entry goes at the next list operation outside painting.
  EXPECT_EQ(FindFlashLine(&flashes(), view.get(), 0), nullptr);
  EXPECT_EQ(flashes().getCount(), 0u);
}

TEST_F(EditorViewsTest, FlashEntriesAreReplacedAndRemoved)
{
  auto make = [&](int offset) {
    auto *e = new FlashLineClass();
    e->view = view.get();
    e->document = doc.get();
    e->offset = offset;
    return e;
  };
  // No timer before the entry is painted.
  FlashLineClass *first = make(3);
  ASSERT_TRUE(AddFlashLine(&flashes(), first));
  EXPECT_EQ(first->timer, nullptr);
  // Two at one place: the older goes.
  FlashLineClass *second = make(3);
  AddFlashLine(&flashes(), second);
  ASSERT_EQ(flashes().getCount(), 1u);
  EXPECT_EQ(flashes().getPointer(0), second);
  EXPECT_EQ(FindFlashLine(&flashes(), view.get(), 3), second);
  EXPECT_FALSE(AddFlashLine(&flashes(), nullptr));
  // The pane switches document before painting: the view's entries go.
  AddFlashLine(&flashes(), make(8));
  EXPECT_TRUE(RemoveFlashLinesOfView(&flashes(), view.get()));
  EXPECT_EQ(flashes().getCount(), 0u);
  // A reload of the document removes its entries.
  AddFlashLine(&flashes(), make(1));
  EXPECT_FALSE(RemoveFlashLinesOfDocument(&flashes(), nullptr));
  EXPECT_TRUE(RemoveFlashLinesOfDocument(&flashes(), doc.get()));
  EXPECT_EQ(flashes().getCount(), 0u);
}

TEST_F(EditorViewsTest, TickAfterTheViewChangedDocumentRepaintsNothing)
{
  auto *entry = new FlashLineClass();
  entry->view = view.get();
  entry->document = doc.get();
  entry->offset = 0;
  AddFlashLine(&flashes(), entry);
  vlm::EditDocument other;
  other.setText(u"other");
  view->attachDocument(&other);
  paintedLines(); // flush what the switch asked for
  entry->FlashLineTimerTick();
  EXPECT_EQ(entry->finished, 1);
  EXPECT_TRUE(paintedLines().empty());
  // Back on its document a tick repaints the line (through the event loop).
  view->attachDocument(doc.get());
  paintedLines();
  entry->finished = 0;
  entry->FlashLineTimerTick();
  EXPECT_FALSE(paintedLines().empty());
}

TEST_F(EditorViewsTest, FocusIsRefusedWhileTheFormIsBuilt)
{
  EXPECT_EQ(FocusControlSafe(nullptr), -1);
  prg->runState->runFlags |= kRunMainFormUnderConstruction;
  EXPECT_EQ(FocusControlSafe(view.get()), 0);
  prg->runState->runFlags &= ~kRunMainFormUnderConstruction;
  EXPECT_EQ(FocusControlSafe(view.get()), 1);
  view->setEnabled(false);
  EXPECT_EQ(FocusControlSafe(view.get()), 0);
  EXPECT_EQ(FocusIfPossible(view.get(), view.get()), 0);
  view->setEnabled(true);
  editorViewContext().splashWindow = view.get();
  EXPECT_EQ(FocusControlSafe(view.get()), 2);
}

TEST_F(EditorViewsTest, DocumentsShareTheMasterSchemes)
{
  vlm::EditDocument master;
  master.ownSchemes().addColorScheme(u"default");
  editorViewContext().masterDocument = &master;
  prg->interfaceSettings->EditorMaxLineLengthToParse = 100;
  vlm::EditDocument d;
  unsigned seen = 0;
  editorViewContext().onDocumentChanged = [&](vlm::EditDocument &, unsigned c) { seen |= c; };
  SetupEditDocument(&d, 0x40);
  EXPECT_TRUE(d.setColorScheme(u"DEFAULT"));
  EXPECT_EQ(d.maxLineLengthToParse(), 256);
  d.insertText(0, u"x");
  EXPECT_TRUE(seen & vlm::docTextChanged);
}

} // namespace
