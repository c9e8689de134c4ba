// Dynamic help: the keyword nearest to the caret, looked up with the real engine, shown on the
// menu bar's button, looked up once per caret position, and forgotten when the option goes off.
#include "../help/helpworld.h"

#include "mainwindow/dynamichelp/dynamichelp.h"
#include "mainwindow/dynamichelp/helpkeyword.h"
#include "mainwindow/form/vlmqeform.h"

#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/settings/interfaceclass.h"
#include "mainwindow/form/statustextlabel.h"
#include "platform/qt/edit/editview.h"

#include <QAction>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using DynamicHelp = HelpWorld;

std::string utf8(const std::u16string& text) { return QString::fromStdU16String(text).toStdString(); }

TEST_F(DynamicHelp, TheKeywordNearestTheCaretIsOneTheEngineKnows)
{
  makeRecordingForm();
  struct Row {
    const char16_t* line;
    int column;  // -1: the line's end
    const char16_t* keyword;  // null: none found
    int kind;
  } rows[] = {
    {u"p { color: red; }", 11, u"color", kHelpKindCssProperty},
    {u"p { background-color : red }", 24, u"background-color", kHelpKindCssProperty},
    // Behind the ';' that ends it the declaration is not taken; the element further left is.
    {u"<em>color: red; x", -1, u"em", kHelpKindElement},
    {u"<!-- x", -1, u"!--", kHelpKindElement},
    {u"<!DOCTYPE html>", 3, u"!DOCTYPE", kHelpKindElement},
    {u"</div>", 3, u"div", kHelpKindElement},
    {u"< p", 0, u"p", kHelpKindElement},
    // A '>' between the caret and a '<' to its right: that tag is not the caret's.
    {u"a> <p", 0, nullptr, kHelpKindNone},
    {u"text <", -1, nullptr, kHelpKindNone},
    {u"colr: red", -1, nullptr, kHelpKindNone},
    {u"<madeup>", 2, nullptr, kHelpKindNone},
  };
  for (const Row& row : rows) {
    const std::u16string line = row.line;
    const int column = row.column < 0 ? static_cast<int>(line.size()) : row.column;
    HelpKeyword found;
    const bool ok = FindHelpKeyword(line, column, dynamicHelpLookups(), found);
    EXPECT_EQ(ok, row.keyword != nullptr) << utf8(line);
    if (row.keyword && ok) {
      EXPECT_EQ(found.keyword, row.keyword) << utf8(line);
      EXPECT_EQ(found.kind, row.kind) << utf8(line);
    }
  }
}

TEST_F(DynamicHelp, TheButtonShowsTheKeywordAndOnePositionIsLookedUpOnce)
{
  TVLMQEForm& f = makeRecordingForm();
  openFile("style.css", "p { color: red; }");
  auto* button = qobject_cast<QToolButton*>(root().runState->dynamicHelpButton);
  ASSERT_NE(button, nullptr) << "built at start-up";
  ASSERT_NE(f.DynamicHelpTimer, nullptr);
  EXPECT_TRUE(f.DynamicHelpTimer->isActive());
  EXPECT_EQ(f.DynamicHelpTimer->interval(), 1000);

  int lookups = 0;
  const HelpLookups saved = dynamicHelpLookups();
  dynamicHelpLookups().cssProperty = [&](const std::u16string& name) { ++lookups; return saved.cssProperty(name); };
  auto* view = qobject_cast<vlm::EditView*>(f.CurrentEditView);
  ASSERT_NE(view, nullptr);
  view->setCaretOffset(12);
  DynamicHelpTimerTick(f);
  DynamicHelpTimerTick(f);
  dynamicHelpLookups() = saved;
  EXPECT_EQ(lookups, 1);
  EXPECT_EQ(button->text(), QStringLiteral("color (F1)"));
  EXPECT_EQ(f.DynamicHelpKind, kHelpKindCssProperty);

  // Off: hidden, keyword forgotten, timer stopped. On: the timer runs again.
  f.action("ViewMenusDynamicHelp")->trigger();
  EXPECT_FALSE(root().interfaceSettings->Flags5 & kIfaceDynamicHelp);
  EXPECT_FALSE(button->isVisibleTo(&f));
  EXPECT_TRUE(f.DynamicHelpKeyword.isEmpty());
  EXPECT_EQ(f.DynamicHelpKind, kHelpKindNone);
  EXPECT_FALSE(f.DynamicHelpTimer->isActive());
  // F1 still reaches dynamic help while the button is hidden, and says it is off.
  QAction* f1 = f.findChild<QAction*>("DynamicHelpF1");
  ASSERT_NE(f1, nullptr);
  EXPECT_EQ(f1->shortcut(), QKeySequence(Qt::Key_F1));
  f1->trigger();
  EXPECT_EQ(f.StatusTextStatusBarLabel->message(),
            QStringLiteral("Dyanmic Help is not on. Choose 'View->Menus->Dynamic Help' to turn it on."));
  f.action("ViewMenusDynamicHelp")->trigger();
  EXPECT_TRUE(f.DynamicHelpTimer->isActive());
  EXPECT_TRUE(button->isVisibleTo(&f));
  DynamicHelpTimerTick(f);
  EXPECT_EQ(button->text(), QStringLiteral("color (F1)")) << "looked up again where the caret stands";
}

} // namespace
