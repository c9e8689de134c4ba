// Set-up of the edit views and documents by role, view settings from the option words, fonts,
// colours and the special characters' glyphs.
#include "mainwindow/editorviews/editorviews.h"

#include "app/core/prgclass.h"
#include "app/settings/interfaceclass.h"
#include "app/settings/prgconfigclass.h"
#include "platform/base/charclass.h"
#include "platform/qt/edit/editcommands.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"

#include <QAbstractItemView>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

namespace {

// Option bits read here.
constexpr uint32_t kFlags40LineNumbers = 0x80;
constexpr uint32_t kFlags4FoldBar = 0x400;
constexpr uint32_t kFlags4BookmarkBar = 0x800;
constexpr uint32_t kFlags2V45SpecialSymbols = 0x8;
constexpr uint32_t kFlags3WrapSymbol = 0x100;

// Returns null when no root object exists; every reader below checks for that.
prgconfigclass *editorConfig()
{
  return prg ? prg->editorConfig : nullptr;
}

interfaceclass *interfaceOptions()
{
  return prg ? prg->interfaceSettings : nullptr;
}

// Tab and indent width from the configuration; a width the view refuses resets both to 4 and 1.
// Returns false when that happened.
bool applyTabWidths(vlm::EditView &view)
{
  // Without a configuration the view keeps its widths, and the call counts as a success.
  prgconfigclass *config = editorConfig();
  if (!config)
    return true;
  vlm::EditViewSettings s = view.settings();
  s.tabWidth = config->TabWidth;
  s.indentWidth = config->IndentWidth;
  if (view.applySettings(s))
    return true;
  // The fallback is also written back to the configuration, so later views get 4 and 1 and are not
  // refused again.
  config->TabWidth = 4;
  config->IndentWidth = 1;
  s.tabWidth = 4;
  s.indentWidth = 1;
  view.applySettings(s);
  return false;
}

bool equalNoCase(std::u16string_view a, std::u16string_view b)
{
  // Compares code units after lowering each one, so strings of different length never match.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
           return vlm::toLowerUnit(x) == vlm::toLowerUnit(y);
         });
}

} // namespace

EditorViewContext &editorViewContext()
{
  // This function-local static is created on first use and shared by every caller for the rest of
  // the run.
  static EditorViewContext context;
  return context;
}

void SetupEditView(vlm::EditView *view, int role)
{
  if (!view)
    return;
  EditorViewContext &ctx = editorViewContext();
  // Messages is a bit tested with &, so any role that carries bit 2 gets the read-only,
  // window-wrapping settings; the pane role is 0 and matches only by equality.
  if (role & kEditViewMessages) {
    vlm::EditViewSettings s = view->settings();
    s.readOnly = true;
    s.acceptTabs = false;
    s.wrap = vlm::EditWrapMode::Window;
    s.verticalScrollBarOnly = true;
    view->applySettings(s);
    view->setPopupMenu(ctx.genericEditViewPopup);
  }
  if (role == kEditViewPane) {
    // The pane's hooks are copied from the context at this moment, so hooks set in the context
    // later do not reach views already set up.
    view->setDocumentStateLimit(0x7FFFFFFE);
    view->onLineColors = [](vlm::EditView &v, int line, vlm::LineAttributes &a) { return LineColorsEvent(v, line, a); };
    view->setPopupMenu(ctx.editorPopupMenu);
    view->onEnter = ctx.onEnter;
    view->onStatusChanged = ctx.onStatusChanged;
    view->onAfterCommand = ctx.onAfterCommand;
  }
  if (role == kEditViewPane || role == kEditViewMessages) {
    // The main window's menus own these keys (undo falls back to major changes, the clipboard
    // commands retry), so QScintilla must not take them first.
    view->removeKeyBindings(vlm::standardEditingKeys());
  }
  // Progress and preview views get only what follows, and without a configuration they get nothing
  // more.
  prgconfigclass *config = editorConfig();
  if (!config)
    return;
  // A refused tab width is reported to the interface with bit 0x4.
  if (!applyTabWidths(*view) && ctx.updateInterface)
    ctx.updateInterface(0x4);
  view->setViewColor(vlm::ViewColor::Background, static_cast<int>(config->EditorBackgroundColor));
  view->setViewColor(vlm::ViewColor::ReadOnlyBackground, static_cast<int>(config->EditorBackgroundColor));
  view->setViewColor(vlm::ViewColor::Text, static_cast<int>(config->EditorFontColor));
  view->setEditorFont(config->editorFont);
  view->setViewColor(vlm::ViewColor::LineNumberText, static_cast<int>(config->EditorLineNumberColor));
  view->setViewColor(vlm::ViewColor::FoldBarLine, 0x000000);
  vlm::EditViewSettings s = view->settings();
  s.preciseScrollBars = true;
  view->applySettings(s);
  // Every view except the first pane view copies that view's key bindings; views set up before
  // firstPaneView is filled keep their own.
  if (ctx.firstPaneView && view != ctx.firstPaneView)
    view->copyKeyBindingsFrom(*ctx.firstPaneView);
}

void SetupEditDocument(vlm::EditDocument *doc, unsigned flags)
{
  if (!doc)
    return;
  EditorViewContext &ctx = editorViewContext();
  // Flag 0x40 hooks the change event, and every document except the master shares the master's
  // schemes.
  if ((flags & 0x40) && ctx.onDocumentChanged)
    doc->onChanged = ctx.onDocumentChanged;
  if (ctx.masterDocument && ctx.masterDocument != doc)
    doc->shareSchemesOf(*ctx.masterDocument);
  if (interfaceclass *iface = interfaceOptions())
    doc->setMaxLineLengthToParse(std::max(256, iface->EditorMaxLineLengthToParse));
}

void AttachDocumentToView(vlm::EditView *view, vlm::EditDocument *doc)
{
  if (!view || !doc)
    return;
  vlm::EditViewSettings s = view->settings();
  // Precise scroll bars are used only for documents up to the limit, which is 200000 without
  // interface options, and they are set before the document is attached.
  const int limit = interfaceOptions() ? interfaceOptions()->EditorPreciseScrollbarsMaxSize : 200000;
  s.preciseScrollBars = doc->length() <= limit;
  view->applySettings(s);
  view->attachDocument(doc);
  EditorViewContext &ctx = editorViewContext();
  // Both resets run after attaching, so typed-text and dynamic-help state never carry over from
  // the previous document.
  if (ctx.clearTypedText)
    ctx.clearTypedText();
  if (ctx.resetDynamicHelpCaret)
    ctx.resetDynamicHelpCaret();
}

void ApplyEditorViewSettings(vlm::EditView *view, int part)
{
  if (!view)
    return;
  if (part == 0) {
    // Part 0 recurses into parts 1, 2 and 3 in that order.
    for (int p = 1; p <= 3; ++p)
      ApplyEditorViewSettings(view, p);
    return;
  }
  interfaceclass *iface = interfaceOptions();
  if (part == 1 && iface) {
    vlm::GutterSettings g = view->gutter();
    g.lineNumbers = (iface->Flags40 & kFlags40LineNumbers) != 0;
    g.fold = (iface->Flags4 & kFlags4FoldBar) != 0;
    g.bookmarks = (iface->Flags4 & kFlags4BookmarkBar) != 0;
    g.lineNumberLeftPadding = 4;
    // The numbers get a right padding of 7 when there is no fold bar, and 0 when the fold bar
    // follows them.
    g.lineNumberRightPadding = g.fold ? 0 : 7;
    view->applyGutter(g);
  } else if (part == 2 && iface) {
    constexpr unsigned kMarks = vlm::scTabTail | vlm::scTabHead | vlm::scSpace | vlm::scCR | vlm::scLF | vlm::scCRLF;
    // All mark bits and the wrap bit are cleared first, so an option turned off removes its glyphs
    // while the other special-character bits stay as they were.
    unsigned chars = view->specialChars() & ~(kMarks | vlm::scLineWrap);
    if (iface->Flags2V45 & kFlags2V45SpecialSymbols)
      chars |= kMarks;
    if (iface->Flags3 & kFlags3WrapSymbol)
      chars |= vlm::scLineWrap;
    view->setSpecialChars(chars);
  } else if (part == 3) {
    // Part 3 runs even without interface options, and its refusal result is ignored here, unlike
    // in SetupEditView.
    applyTabWidths(*view);
  }
}

void ApplyViewFontAndColors(vlm::EditView *view, unsigned flags)
{
  prgconfigclass *config = editorConfig();
  if (!view || !config)
    return;
  const auto fontColour = static_cast<int>(config->EditorFontColor);
  const auto background = static_cast<int>(config->EditorBackgroundColor);
  // Flag 4 wins over flag 1. The results font grows by one point; a font with no point size
  // (pointSize -1) becomes max(1, -1) + 1 = 2 points.
  if (flags & 4) {
    QFont f = editorViewContext().resultsFont;
    f.setPointSize(std::max(1, f.pointSize()) + 1);
    view->setEditorFont(f);
    view->setViewColor(vlm::ViewColor::Text, fontColour);
    view->setViewColor(vlm::ViewColor::Background, background);
    view->setViewColor(vlm::ViewColor::ReadOnlyBackground, background);
  } else if (flags & 1) {
    view->setViewColor(vlm::ViewColor::Text, fontColour);
    view->setEditorFont(config->editorFont);
    // The tab and space glyphs are chosen to suit the editor font's family.
    SetSpecialCharGlyphs(view, config->editorFont.family().toStdU16String());
    view->setViewColor(vlm::ViewColor::Background, background);
    view->setViewColor(vlm::ViewColor::CaretLineBackground, static_cast<int>(config->EditorSelectedLineBgColor));
    view->setViewColor(vlm::ViewColor::ReadOnlyBackground, background);
    view->setViewColor(vlm::ViewColor::LineNumberText, static_cast<int>(config->EditorLineNumberColor));
    view->setViewColor(vlm::ViewColor::FoldBarLine, 0x000000);
  }
}

void SetSpecialCharGlyphs(vlm::EditView *view, std::u16string_view fontName)
{
  if (!view)
    return;
  struct Row {
    std::u16string_view fonts[3];
    char16_t tabTail, tabHead, space;
  };
  static const Row rows[] = {
      {{u"Courier New", u"Lucida Console", {}}, 0x2500, 0x25BA, 0x2219},
      {{u"Consolas", u"Segoe UI", u"Verdana"}, 0x2015, 0x00BB, 0x2219},
      {{u"Courier", {}, {}}, 0x00BB, 0x00BB, 0x00B7},
  };
  // Rows are searched in order and names are compared without case, so "consolas" selects the
  // second row; empty slots are skipped, and an unknown font gets the defaults below.
  for (const Row &row : rows)
    for (std::u16string_view f : row.fonts)
      if (!f.empty() && equalNoCase(f, fontName)) {
        view->setSpecialCharGlyphs(row.tabTail, row.tabHead, row.space);
        return;
      }
  view->setSpecialCharGlyphs(0x00BB, 0x00BB, 0x2219);
}

void SetupDocumentTabControl(QTabBar *tabs, unsigned flags)
{
  if (!tabs)
    return;
  // Flag 1 empties the tabs and wires their events, then sets bit 2 so the palette step runs as
  // well.
  if (flags & 1) {
    while (tabs->count() > 0)
      tabs->removeTab(0);
    EditorViewContext &ctx = editorViewContext();
    if (ctx.onTabChange)
      QObject::connect(tabs, &QTabBar::currentChanged, tabs, [&ctx](int index) {
        if (ctx.onTabChange)
          ctx.onTabChange(index);
      });
    // The editor's popup on the tabs too; the press before it has selected the tab.
    tabs->setContextMenuPolicy(Qt::CustomContextMenu);
    // The editor's popup opens at the click point mapped to screen coordinates.
    QObject::connect(tabs, &QWidget::customContextMenuRequested, tabs, [&ctx, tabs](const QPoint &at) {
      if (ctx.editorPopupMenu)
        ctx.editorPopupMenu->popup(tabs->mapToGlobal(at));
    });
    tabs->setToolTip(QString());
    tabs->setFocusPolicy(Qt::NoFocus);
    tabs->setAttribute(Qt::WA_Hover, true);
    flags |= 2;
  }
  if (flags & 2) {
    QPalette p = tabs->palette();
    // The tab bar's window colour takes the palette's light colour.
    p.setColor(QPalette::Window, p.color(QPalette::Light));
    tabs->setPalette(p);
  }
}

int SetupPageControl(QTabWidget *pages, unsigned flags)
{
  if (!pages)
    return -1;
  // Either bit 0x8 or bit 0x10 turns on hover and the light background; a non-null control always
  // yields 0.
  if (flags & (0x8 | 0x10)) {
    pages->tabBar()->setAttribute(Qt::WA_Hover, true);
    QPalette p = pages->palette();
    p.setColor(QPalette::Window, p.color(QPalette::Light));
    pages->setPalette(p);
  }
  return 0;
}

void SetupListView(QAbstractItemView *list)
{
  if (!list)
    return;
  list->setMouseTracking(false);
  list->viewport()->setAttribute(Qt::WA_Hover, false);
}
