// A menu bar that kept the focus after it let go of the keys (no menu open, no title current):
// typed keys go on to the control it took them from, and the focus goes back there.
#include "edit/edittestsupport.h"
#include "platform/qt/desktop/menubarkeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace {

TEST(MenuBarKeys, KeysReachingABarThatHoldsNothingGoOnToTheControlItCameFrom)
{
  vlm::test::ensureApplication();
  QMainWindow window;
  auto* bar = new QMenuBar;
  window.setMenuBar(bar);
  bar->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Open"));
  auto* edit = new QLineEdit;
  window.setCentralWidget(edit);
  installMenuBarKeys(*bar, [edit] { return edit; });
  window.show();
  QApplication::setActiveWindow(&window);
  bar->setFocus(Qt::MenuBarFocusReason);
  ASSERT_TRUE(bar->hasFocus());
  ASSERT_EQ(bar->activeAction(), nullptr);
  for (const char* letter : {"a", "b"}) {
    const QString text = QString::fromLatin1(letter);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (text[0].unicode() - 'a'), Qt::NoModifier, text);
    QApplication::sendEvent(bar, &press);
  }
  EXPECT_EQ(edit->text(), QStringLiteral("ab"));
  EXPECT_TRUE(edit->hasFocus());
  // With nothing to give the keys back to, the bar keeps them as before.
  QMenuBar lone;
  installMenuBarKeys(lone, [] { return nullptr; });
  QKeyEvent key(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
  QApplication::sendEvent(&lone, &key);
  EXPECT_EQ(edit->text(), QStringLiteral("ab"));
}

} // namespace
