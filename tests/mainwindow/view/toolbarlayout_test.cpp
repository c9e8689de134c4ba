// The window's layout kept in the user's registry hive: toolbars and an inserter moved come back
// in a new window, portable mode still uses the hive, a damaged value is ignored; and the size a
// dockable panel takes when it docks.
#include "../formworld.h"

#include "mainwindow/form/toolbarlayout.h"
#include "mainwindow/form/vlmqeform.h"
#include "platform/qt/toolbars/insertertoolbar.h"

#include "foundation/settings/directregistry.h"

#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QToolBar>

namespace {

class ToolbarLayout : public FormWorld {
protected:
  static StrStoreW stored()
  {
    StrStoreW text;
    GetRegistryString(kToolbarLayoutValue, text, false, vlm::HKEY_CURRENT_USER, kToolbarLayoutKey);
    return text;
  }
};

TEST_F(ToolbarLayout, MovedToolbarsAndInsertersComeBackInANewWindow)
{
  wireProgram();
  {
    TVLMQEForm form;
    form.ApplicationEvents1Idle();
    auto* html = form.findChild<InserterToolbar*>("TagInserterMenuSPX");
    ASSERT_NE(html, nullptr) << "the HTML inserter is on by default";
    form.addToolBar(Qt::BottomToolBarArea, form.MainToolbarSPX);
    form.addDockWidget(Qt::RightDockWidgetArea, html);
    SaveToolbarLayout(form, 0);
  }
  // The next start, with a new root object: the inserters are built before the layout is
  // loaded, so their places apply too.
  wireProgram();
  TVLMQEForm form;
  auto* html = form.findChild<InserterToolbar*>("TagInserterMenuSPX");
  ASSERT_NE(html, nullptr);
  EXPECT_EQ(form.dockWidgetArea(html), Qt::RightDockWidgetArea);
  EXPECT_EQ(form.toolBarArea(form.MainToolbarSPX), Qt::BottomToolBarArea);
  EXPECT_EQ(form.toolBarArea(form.FileToolbarSPX), Qt::TopToolBarArea);
}

// The message window comes back as wide as it was left, though the results pane is hidden
// while the window is built; a next start that never shows the pane keeps that width too.
TEST_F(ToolbarLayout, TheMessageWindowKeepsItsWidthAcrossStarts)
{
  const auto showResults = [](TVLMQEForm& form) {
    form.resize(1200, 800);
    form.show();
    form.ResultsPanel->show();
    for (int i = 0; i < 5; ++i)
      QApplication::processEvents();
  };
  wireProgram();
  {
    TVLMQEForm form;
    form.ApplicationEvents1Idle();
    showResults(form);
    form.ResultsPanel->resizeDocks({form.MessagePanelSPX}, {420}, Qt::Horizontal);
    QApplication::processEvents();
    ASSERT_NEAR(form.MessagePanelSPX->width(), 420, 8);
    SaveToolbarLayout(form, 0);
  }
  wireProgram();
  {
    TVLMQEForm form;  // the pane is never shown in this run
    form.ApplicationEvents1Idle();
    SaveToolbarLayout(form, 0);
  }
  wireProgram();
  TVLMQEForm form;
  form.ApplicationEvents1Idle();
  showResults(form);
  EXPECT_NEAR(form.MessagePanelSPX->width(), 420, 8);
}

TEST_F(ToolbarLayout, AnInserterIsAToolbarAndKeepsItsOwnSizeWhenItDocks)
{
  wireProgram();
  TVLMQEForm form;
  form.resize(1000, 800);
  form.show();
  form.ApplicationEvents1Idle();
  auto* html = form.findChild<InserterToolbar*>("TagInserterMenuSPX");
  ASSERT_NE(html, nullptr);
  form.addDockWidget(Qt::BottomDockWidgetArea, html);
  QApplication::processEvents();
  const int height = html->height();
  html->setFloating(true);
  QApplication::processEvents();
  html->setFloating(false);
  QApplication::processEvents();
  ASSERT_EQ(form.dockWidgetArea(html), Qt::BottomDockWidgetArea);
  EXPECT_EQ(html->height(), height) << "no panel's default size (a quarter of the window)";
}

// A portable copy keeps its layout in its own ini file, as every other setting, and gets it back
// from there: nothing goes to the user's settings in the home.
TEST_F(ToolbarLayout, PortableModeKeepsTheLayoutInItsIniFile)
{
  QFile ini(path("prog") + "/vlmoptions.ini");
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.close();
  wireProgram();
  {
    TVLMQEForm form;
    form.ApplicationEvents1Idle();
    form.addToolBar(Qt::BottomToolBarArea, form.MainToolbarSPX);
    SaveToolbarLayout(form, 0);
  }
  EXPECT_TRUE(FormWorld::readFile(path("prog") + "/vlmoptions.ini").contains("ToolbarLayout="));
  EXPECT_EQ(stored().getLength(), 0u);
  EXPECT_FALSE(QFile::exists(path("config") + "/velmora-lite/user.reg"));
  wireProgram();
  TVLMQEForm form;
  EXPECT_EQ(form.toolBarArea(form.MainToolbarSPX), Qt::BottomToolBarArea);
}

TEST_F(ToolbarLayout, ADamagedValueKeepsTheLayoutAsBuilt)
{
  wireProgram();
  for (const char16_t* damaged : {u"not base64 at all!", u"AAAA", u"VkxMMQ=="}) {
    WriteRegistryString(kToolbarLayoutValue, damaged, vlm::HKEY_CURRENT_USER, kToolbarLayoutKey);
    TVLMQEForm form;
    form.ApplicationEvents1Idle();
    EXPECT_EQ(form.toolBarArea(form.MainToolbarSPX), Qt::TopToolBarArea);
    EXPECT_FALSE(form.MainToolbarSPX->isHidden() && form.FileToolbarSPX->isHidden());
  }
}

TEST(DockedSize, FollowsTheDockAndTheAreaItDocksIn)
{
  const struct {
    const char* what;
    EditorDock dock;
    bool message;
    int formHeight, editorsWidth, editorsHeight, resultsWidth, size;
  } rows[] = {
    {"message window below 300 high editors", EditorDock::Bottom, true, 800, 600, 300, 500, 100},
    {"message window below 160 high editors", EditorDock::Bottom, true, 800, 600, 160, 500, 24},
    {"other panel on top", EditorDock::Top, false, 800, 600, 700, 500, 175},
    {"other panel on top, small area", EditorDock::Top, false, 800, 600, 399, 500, 99 < 100 ? 100 : 99},
    {"left", EditorDock::Left, false, 800, 601, 300, 500, 150},
    {"menu-bar dock", EditorDock::MenuBar, false, 803, 600, 300, 500, 200},
    {"results right", EditorDock::ResultRight, true, 800, 600, 300, 403, 100},
    {"editor toolbar", EditorDock::EditorToolbar, false, 800, 600, 300, 500, 0},
  };
  for (const auto& row : rows)
    EXPECT_EQ(DefaultDockedSize(row.dock, row.message, row.formHeight, row.editorsWidth, row.editorsHeight,
                                row.resultsWidth),
              row.size)
        << row.what;
}

} // namespace
