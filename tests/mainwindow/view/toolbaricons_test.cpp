// Toolbar images from the icon theme: each button of the table gets the first of its names the
// theme has (its menu item too), the others keep their text, and the size follows the Large
// Icons option.
#include "../formworld.h"

#include "app/settings/interfaceclass.h"
#include "mainwindow/form/menutable.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/view/toolbaricons.h"
#include "mainwindow/view/viewoptionbits.h"

#include <QAction>
#include <QFile>
#include <QIcon>
#include <QToolBar>
#include <QToolButton>

#include <set>
#include <string>

namespace {

class ToolbarIcons : public FormWorld {
protected:
  void SetUp() override
  {
    FormWorld::SetUp();
    wireProgram();
  }
};

TEST_F(ToolbarIcons, EveryRowNamesAToolbarButton)
{
  std::set<std::string> buttons;
  for (const ToolbarRow& row : toolbarRows())
    buttons.insert(row.name);
  for (const ToolbarIconRow& row : toolbarIconRows())
    EXPECT_TRUE(buttons.count(row.button)) << row.button;
}

TEST_F(ToolbarIcons, ButtonsAndTheirMenuItemsShowTheThemesImage)
{
  TVLMQEForm form;
  form.ApplicationEvents1Idle();
  EXPECT_EQ(QIcon::fallbackThemeName(), QString::fromLatin1(kFallbackIconTheme));
  if (!QIcon::hasThemeIcon(QStringLiteral("document-save")))
    GTEST_SKIP() << "no icon theme installed (scripts/deps.sh installs one)";
  for (const char* name : {"FileSaveBtn", "FileSave", "FileSaveSmallBtn", "EditUndoBtn", "EditUndo", "FileNewBtn"})
    EXPECT_FALSE(form.action(name)->icon().isNull()) << name;
  // No fitting name: the text shows.
  QAction* validate = form.action("ValidateBigBtn");
  EXPECT_TRUE(validate->icon().isNull());
  auto* button = qobject_cast<QToolButton*>(form.MainToolbarSPX->widgetForAction(validate));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), QStringLiteral("Validate"));
  // The hint of a button with an image is still its command's.
  EXPECT_EQ(form.action("FileSaveBtn")->statusTip(), form.action("FileSave")->statusTip());
}

// A name neither the desktop's theme nor the fallback has is taken from another installed theme:
// Spell Check shows an image as Save does.
TEST_F(ToolbarIcons, ANameOnlyAnotherInstalledThemeHasStillGivesAnImage)
{
  TVLMQEForm form;
  form.ApplicationEvents1Idle();
  if (QIcon::hasThemeIcon(QStringLiteral("tools-check-spelling")))
    GTEST_SKIP() << "the desktop's theme has the image itself";
  bool installed = false;
  for (const QString& root : QIcon::themeSearchPaths())
    for (const char* theme : kMoreIconThemes)
      for (const char* size : {"16x16", "24x24", "48x48"})
        installed = installed || QFile::exists(root + "/" + theme + "/" + size + "/legacy/tools-check-spelling.png");
  if (!installed)
    GTEST_SKIP() << "no installed theme has tools-check-spelling";
  for (const char* name : {"SpellCheckBigBtn", "SpellCheckSmallBtn", "ToolsSpellCheck"}) {
    const QIcon icon = form.action(name)->icon();
    EXPECT_FALSE(icon.isNull()) << name;
    EXPECT_FALSE(icon.pixmap(16, 16).isNull()) << name;
  }
}

// The drop-down buttons draw their arrow beside the caption, in a part of its own.
TEST_F(ToolbarIcons, DropDownButtonsKeepTheirArrowOutOfTheCaption)
{
  TVLMQEForm form;
  form.ApplicationEvents1Idle();
  for (const char* name : {"ValidateBigBtn", "TidyBtn"}) {
    auto* button = qobject_cast<QToolButton*>(form.MainToolbarSPX->widgetForAction(form.action(name)));
    ASSERT_NE(button, nullptr) << name;
    ASSERT_NE(button->menu(), nullptr) << name;
    EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup) << name;
  }
}

TEST_F(ToolbarIcons, TheSizeFollowsTheLargeIconsOption)
{
  prg->interfaceSettings->Flags3 |= kF3LargeIcons;
  TVLMQEForm form;
  form.ApplicationEvents1Idle();
  const QSize large(kLargeToolbarIcon, kLargeToolbarIcon), small(kSmallToolbarIcon, kSmallToolbarIcon);
  for (QToolBar* bar : {form.FileToolbarSPX, form.MainToolbarSPX, form.EditorToolbarSPX})
    EXPECT_EQ(bar->iconSize(), large) << bar->objectName().toStdString();
  form.action("ViewToolbarsLargeIcons")->trigger();
  EXPECT_FALSE(prg->interfaceSettings->Flags3 & kF3LargeIcons);
  for (QToolBar* bar : {form.FileToolbarSPX, form.MainToolbarSPX, form.EditorToolbarSPX})
    EXPECT_EQ(bar->iconSize(), small) << bar->objectName().toStdString();
  form.action("ViewToolbarsLargeIcons")->trigger();
  EXPECT_EQ(form.MainToolbarSPX->iconSize(), large);
}

} // namespace
