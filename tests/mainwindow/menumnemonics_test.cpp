// Every menu, popup and submenu of the window gives each of its items a letter of its own: with
// two items on one letter the key only moves between them (Alt+F, O would not open File > Open).
#include "formworld.h"
#include "mnemonics.h"

#include "mainwindow/dragdrop/dragdropform.h"
#include "mainwindow/form/menutable.h"
#include "mainwindow/form/vlmqeform.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

TEST(MenuMnemonics, EachMenuOfTheTableGivesEveryItemItsOwnLetter)
{
  std::map<std::string, MnemonicTable> menus;
  for (const MenuRow& row : mainMenuRows()) {
    if (row.kind == MenuRowKind::Separator || row.kind == MenuRowKind::Hidden)
      continue;  // a hidden command is reached by its shortcut only
    menus[row.parent ? row.parent : "(menu bar)"].add(QString::fromUtf16(row.caption));
  }
  ASSERT_TRUE(menus.count("File1") && menus.count("EditorPopupMenu") && menus.count("(menu bar)"));
  for (const auto& [menu, table] : menus)
    EXPECT_EQ(table.clashes().toStdString(), "") << menu;
}

TEST(MenuMnemonics, TheTableFindsAClash)
{
  MnemonicTable table;
  for (const char* caption : {"&Open...", "Print &Options", "&&Tags", "Ta&gs", "&Close"})
    table.add(QString::fromLatin1(caption));
  EXPECT_EQ(table.clashes().toStdString(), "'o': &Open... / Print &Options");
}

// The menus as built, with the items added in code (bookmarks, the drag and drop window's popup).
class BuiltMenuMnemonics : public FormWorld {};

void checkMenu(QMenu* menu, const QString& path)
{
  MnemonicTable table;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator() || !a->isVisible())
      continue;
    table.add(a->text());
    if (a->menu())
      checkMenu(a->menu(), path + QStringLiteral(" > ") + a->text());
  }
  EXPECT_EQ(table.clashes().toStdString(), "") << path.toStdString();
}

TEST_F(BuiltMenuMnemonics, EveryMenuOfTheWindowGivesEveryItemItsOwnLetter)
{
  wireProgram();
  TVLMQEForm form;
  form.ApplicationEvents1Idle();
  MnemonicTable bar;
  for (QAction* a : form.EditorMainMenuSPX->actions()) {
    bar.add(a->text());
    if (a->menu())
      checkMenu(a->menu(), a->text());
  }
  EXPECT_EQ(bar.clashes().toStdString(), "");
  for (const char* popup : kPopupMenus)
    checkMenu(form.menu(popup), QString::fromLatin1(popup));
  TDragDropForm drop(form);
  checkMenu(drop.DragDropPopupMenu, QStringLiteral("drag and drop window"));
}

} // namespace
