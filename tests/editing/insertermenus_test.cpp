// Inserter toolbars on offscreen Qt: submenu paths, the reuse of the previous item's submenu,
// exact-case top-level menus, items that describe their menu, captions and hints with a Shift
// text; and what a click on an insertion item hands to InsertTextPair.
#include "editing/inserters/inserterfile.h"
#include "editing/inserters/insertermenus.h"
#include "editing/inserters/inserterupdate.h"
#include "foundation/errorstorew.h"
#include "foundation/exception.h"
#include "platform/qt/toolbars/insertertoolbar.h"

#include "app/qttestapp.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// "caption[submenu entries...]" for a menu, depth first; separators are "-".
QString outline(const QList<QAction*>& actions)
{
  QStringList parts;
  // Recurses into each submenu, so the string shows the whole tree. "M[A[B[one]]]" is menu M
  // holding submenu A, which holds B, which holds the item "one".
  for (QAction* a : actions) {
    if (a->isSeparator())
      parts << "-";
    else if (a->menu())
      parts << InserterToolbar::caption(a->menu()) + "[" + outline(a->menu()->actions()) + "]";
    else
      parts << a->text();
  }
  return parts.join(",");
}

class InserterMenus : public testing::Test {
protected:
  void SetUp() override
  {
    ensureQtTestApp();
    // Creates a new toolbar for each test.
    toolbar = std::make_unique<InserterToolbar>("TestInserterMenuSPX", "Test Inserter", nullptr);
  }
  void build(const QByteArray& tags)
  {
    const QString file = dir.path() + "/cfg.txt";
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Tags are written with no line breaks between them.
    out.write("<vlmtaginserterconfiguration>" + tags + "</vlmtaginserterconfiguration>");
    out.close();
    ASSERT_EQ(LoadInserterConfigFile(items, reinterpret_cast<const char16_t*>(file.utf16()), nullptr), 0);
    // Builds the menus from the loaded items into the toolbar's menu bar. Actions keep a link back
    // to their items, as InserterItemOf shows.
    ConstructMenu2(toolbar.get(), items.get(), 0);
  }
  QString tree() const { return outline(toolbar->menuBar()->actions()); }
  // Returns the menu behind the menu bar's i-th entry.
  QMenu* topMenu(int i) const { return toolbar->menuBar()->actions().at(i)->menu(); }

  QTemporaryDir dir;
  InserterItemsPtr items;
  std::unique_ptr<InserterToolbar> toolbar;
};

TEST_F(InserterMenus, SubmenuPathsAndTheirSeparators)
{
  build(R"(<tag menu="M" submenu="A->B" caption="one"/>
           <tag menu="M" submenu="->A->->C->" caption="two"/>
           <tag menu="M" submenu="A-&gt;B" caption="three" flags="128"/>
           <tag menu="M" submenu="X-->>Y" caption="four" flags="128"/>)");
  // "->A->->C->" drops its empty parts, leaving A then C, and A is reused from the item before it.
  // With flag 128, "->" no longer splits, so the decoded "A->B" is one name, while "-->>" still
  // does.
  EXPECT_EQ(tree().toStdString(), "M[A[B[one],C[two]],A->B[three],X[Y[four]]]");
}

// Paths beyond the cap build no deeper menus: the items join the deepest one, and a path of fifty
// thousand levels builds (and is deleted with its toolbar) at once.
TEST_F(InserterMenus, SubmenusNestAtMostThirtyTwoDeepAndDeeperItemsJoinTheLastMenu)
{
  // path(40) has the parts "0" to "39".
  const auto path = [](int levels) {
    QByteArray p;
    for (int i = 0; i < levels; ++i)
      p += (i ? "->" : "") + QByteArray::number(i);
    return p;
  };
  build("<tag menu=\"M\" submenu=\"" + path(40) + "\" caption=\"a\"/>"
        "<tag menu=\"M\" submenu=\"" + path(33) + "\" caption=\"b\"/>"
        "<tag menu=\"M\" submenu=\"" + path(32) + "->other\" caption=\"c\"/>"
        "<tag menu=\"M\" submenu=\"" + path(31) + "\" caption=\"d\"/>"
        "<tag menu=\"M\" submenu=\"" + path(50000) + "\" caption=\"e\"/>");
  QMenu* menu = topMenu(0);
  int depth = 0;
  // Follows the first entry's submenu down from M. 32 steps reach the menu named "31", which is
  // the 32nd part of every path.
  for (; menu->actions().size() >= 1 && menu->actions().at(0)->menu(); ++depth)
    menu = menu->actions().at(0)->menu();
  EXPECT_EQ(depth, 32);
  EXPECT_EQ(menu->title(), "31");
  // a (40 parts), b (33), c (32 plus "other") and e (50000) all stop in the deepest allowed menu.
  // d's 31 parts end one level up, beside it.
  EXPECT_EQ(outline(menu->actions()).toStdString(), "a,b,c,e");
  EXPECT_EQ(outline(qobject_cast<QMenu*>(menu->parent())->actions()).toStdString(), "31[a,b,c,e],d");
  // Destroying the toolbar here deletes the whole menu tree within the test.
  toolbar.reset();
}

TEST_F(InserterMenus, ConsecutiveItemsShareASubmenuAndMenusDifferingInCaseAreApart)
{
  // The last item, "-" with flags 4, is a separator and goes into "Text" by exact caption.
  build(R"(<tag menu="Text" submenu="Head" caption="h1"/>
           <tag menu="text" submenu="HEAD" caption="h2"/>
           <tag menu="Text" caption="p"/>
           <tag menu="text" caption="b"/>
           <tag menu="Text" caption="-" flags="4"/>)");
  // The second item reuses the first one's submenu (equal without case); later items look their
  // menu up by exact caption.
  EXPECT_EQ(tree().toStdString(), "Text[Head[h1,h2],p,-],text[b]");
}

TEST_F(InserterMenus, ItemsCarryTheirTextsAndAnEmptyCaptionDescribesItsMenu)
{
  build(R"(<tag menu="M" hint="About M &amp; more"/>
           <tag menu="M" caption="&amp;Cell" hint="A &amp; B" shiftprependtext="&lt;tr&gt;" inserttext="&lt;td&gt;|"/>
           <tag menu="M" caption="Plain" hint=""/>)");
  // The item with a Shift text gets a bullet before its caption, and "Plain" has none. The first
  // item has no caption, so it makes no entry and describes menu M instead.
  EXPECT_EQ(tree(), QString::fromUtf16(u"M[\u2022 &Cell,Plain]"));
  QMenu* m = topMenu(0);
  // The file's "&amp;" reaches the menu's status tip as a single '&'.
  EXPECT_EQ(m->menuAction()->statusTip(), "About M & more") << "one '&' for the user, as the hint says";
  EXPECT_EQ(InserterItemOf(m->menuAction()), items->getPointer(0));
  QAction* cell = m->actions().at(0);
  EXPECT_EQ(InserterItemOf(cell), items->getPointer(1));
  EXPECT_EQ(cell->statusTip(), "A & B (SHIFT prepends \"<tr>\")");
  StrStoreW hint;
  // GetInserterItemHint doubles each '&' for menu text and appends the Shift text note.
  EXPECT_EQ(GetInserterItemHint(*items->getPointer(1), hint).toU16String(), u"A && B (SHIFT prepends \"<tr>\")");
  EXPECT_EQ(m->actions().at(1)->statusTip(), "Plain") << "the caption is the default hint";
  // Only actions this toolbar built count as its own.
  EXPECT_TRUE(toolbar->containsAction(cell));
  QAction stranger;
  EXPECT_FALSE(toolbar->containsAction(&stranger));

  build(R"(<tag menu="N" caption="x"/>)");
  EXPECT_EQ(tree().toStdString(), "N[x]") << "a rebuild clears the earlier menus";
  // A null toolbar or a null item list throws.
  EXPECT_THROW(ConstructMenu2(nullptr, items.get(), 0), Exception);
  EXPECT_THROW(ConstructMenu2(toolbar.get(), nullptr, 0), Exception);
}

TEST(InserterClick, WhatAnInsertionItemHandsToInsertTextPair)
{
  struct Case {
    const char* name;
    const char16_t* text;
    int flags;
    bool xhtml;
    bool shift;
    const char16_t* start;
    const char16_t* end;
    unsigned insertFlags;
    bool withItem;
  };
  // In XHTML, flag 0x20 gives insert flag 0x02; in HTML it gives nothing. In XHTML, flag 0x40
  // turns the last '>' of the end text into " />", or of the start text if the end has none; in
  // HTML the text stays as written. The first '|' splits start from end, and any later '|' stays
  // in the end text. withItem is true exactly in the cases whose text has a '|'. 0x1ff without
  // 0x40 maps to 0x83.
  const Case cases[] = {
    {"0x20 keeps the case in XHTML", u"<b>|</b>", 0x20, true, false, u"<b>", u"</b>", 0x02, true},
    {"0x20 in HTML: case by the option", u"<b>|</b>", 0x20, false, false, u"<b>", u"</b>", 0x00, true},
    {"0x40 in XHTML: an empty element", u"<br>", 0x40, true, false, u"<br />", u"", 0, false},
    {"0x40 in HTML: as written", u"<br>", 0x40, false, false, u"<br>", u"", 0, false},
    {"0x40: the end text's last >", u"<a href=\"|\">", 0x40, true, false, u"<a href=\"", u"\" />", 0, true},
    {"0x40: the start text when the end has none", u"<img alt=\"\">|x", 0x40, true, false, u"<img alt=\"\" />",
     u"x", 0, true},
    {"a second '|' stays in the end text", u"a|b|c", 0, false, false, u"a", u"b|c", 0, true},
    {"Shift prepends the Shift text", u"<td>|</td>", 0, false, true, u"<tr><td>", u"</td>", 0, true},
    {"only 0x01, 0x02 and 0x80 pass", u"x", 0x1ff & ~0x40, false, false, u"x", u"", 0x83, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ticlass item;
    item.inserttext.setString(c.text);
    item.flags = c.flags;
    // Every case sets a Shift text, but it only appears when shift is true.
    item.shiftprependtext = std::make_unique<StrStoreW>(u"<tr>");
    const InserterInsertion out = PrepareInserterInsertion(item, c.xhtml, c.shift);
    EXPECT_EQ(out.start.toU16String(), c.start);
    EXPECT_EQ(out.end.toU16String(), c.end);
    EXPECT_EQ(out.flags, c.insertFlags);
    EXPECT_EQ(out.withItem, c.withItem);
  }
}

} // namespace

namespace {

// The shipped files load and build, and the user file shows every attribute, flag, command and
// image it documents.
TEST(ShippedInserterFiles, EachLoadsAndBuildsAndTheUserFileExercisesEverything)
{
  ensureQtTestApp();
  // Each shipped file must load with result 0 and build at least two top-level menus.
  for (const char* name : {"taginsertercfg.txt", "cssinsertercfg.txt", "userinsertercfg.txt",
                           "javascriptinsertercfg.txt", "phpinsertercfg.txt"}) {
    SCOPED_TRACE(name);
    InserterItemsPtr items;
    ErrorStoreW errors;
    const QString path = QStringLiteral(VLM_SOURCE_DIR "/data/") + name;
    ASSERT_EQ(LoadInserterConfigFile(items, reinterpret_cast<const char16_t*>(path.utf16()), &errors), 0);
    InserterToolbar toolbar("T", "T", nullptr);
    ConstructMenu2(&toolbar, items.get(), 0);
    EXPECT_GE(toolbar.menuBar()->actions().size(), 2);
    int edit = 0, reload = 0, close = 0;
    for (unsigned i = 0; i < items->getCount(); ++i) {
      const ticlass& item = *items->getPointer(i);
      // Each file has exactly one edit-command item, one reload item with the reload image, and
      // one item with the close flag.
      edit += item.command == kInserterCommandEdit;
      reload += item.command == kInserterCommandReload && item.image == kInserterImageFileReload;
      close += (item.flags & kInserterCloseItem) != 0;
    }
    EXPECT_EQ(edit, 1);
    EXPECT_EQ(reload, 1);
    EXPECT_EQ(close, 1);
  }

  InserterItemsPtr items;
  const QString user = QStringLiteral(VLM_SOURCE_DIR "/data/userinsertercfg.txt");
  ASSERT_EQ(LoadInserterConfigFile(items, reinterpret_cast<const char16_t*>(user.utf16()), nullptr), 0);
  int32_t flags = 0;
  std::set<int32_t> images, commands;
  bool submenu = false, shift = false, perLine = false, escapes = false;
  for (unsigned i = 0; i < items->getCount(); ++i) {
    const ticlass& item = *items->getPointer(i);
    // Collects across all items: the flags must add up to 0x1ff, and the images and commands must
    // match exactly these sets.
    flags |= item.flags;
    images.insert(item.image);
    commands.insert(item.command);
    submenu |= item.submenu && item.submenu->containsChar(u'>');
    shift |= item.shiftprependtext != nullptr;
    perLine |= item.hasPerLineTexts();
    // escapes holds only if a single insert text contains all three of CR, tab and backspace.
    escapes |= item.inserttext.containsChar(u'\r') && item.inserttext.containsChar(u'\t') &&
               item.inserttext.containsChar(u'\b');
  }
  EXPECT_EQ(flags, 0x1ff);
  EXPECT_EQ(images, (std::set<int32_t>{0, 1, 2, 3, 21, 41}));
  EXPECT_EQ(commands, (std::set<int32_t>{0, 1, 2}));
  EXPECT_TRUE(submenu && shift && perLine && escapes);
}

} // namespace
