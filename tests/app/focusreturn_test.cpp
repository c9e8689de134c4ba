// The keyboard's way back after a dialog closes: the control that had the focus gets it again,
// and keys still delivered to the closed dialog reach that control or run its window's command.
#include "app/dialogs/dialoghost.h"
#include "app/dialogs/focusreturn.h"
#include "qttestapp.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

void settle(const std::function<bool()>& done)
{
  QElapsedTimer waited;
  waited.start();
  while (!done() && waited.elapsed() < 120000)
    QApplication::processEvents();
}

// The application exists before the fixture's widgets.
struct WithApplication {
  WithApplication() { ensureQtTestApp(); }
};

class FocusReturnTest : public testing::Test, private WithApplication {
protected:
  void SetUp() override
  {
    installFocusReturn();
    auto* layout = new QVBoxLayout(&window);
    editor = new QLineEdit(&window);
    layout->addWidget(editor);
    layout->addWidget(new QLineEdit(&window));
    window.addAction(&validate);
    validate.setShortcut(QKeySequence(Qt::Key_F6));
    QObject::connect(&validate, &QAction::triggered, [this] { ++validated; });
    window.show();
    window.activateWindow();
    editor->setFocus();
    settle([this] { return window.isActiveWindow() && editor->hasFocus(); });
  }

  QWidget window;
  QLineEdit* editor = nullptr;
  QAction validate;
  int validated = 0;
};

void press(QWidget* receiver, Qt::Key key, const QString& text = {})
{
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(receiver, &down);
  QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(receiver, &up);
}

TEST_F(FocusReturnTest, TheControlThatHadTheFocusGetsItAndTheKeysTypedAhead)
{
  ASSERT_TRUE(editor->hasFocus());
  QDialog tips(&window);
  auto* ok = new QPushButton("OK", &tips);
  tips.show();
  tips.activateWindow();
  ok->setFocus();
  settle([&] { return tips.isActiveWindow(); });
  tips.hide();
  // Still on their way to the closed dialog: a letter and a command key of the window.
  press(ok, Qt::Key_Q, "q");
  press(ok, Qt::Key_F6);
  EXPECT_EQ(editor->text(), "q");
  EXPECT_EQ(validated, 1);
  settle([&] { return editor->hasFocus(); });
  EXPECT_TRUE(editor->hasFocus());
  EXPECT_TRUE(window.isActiveWindow());
}

TEST_F(FocusReturnTest, ADialogOfAnotherDialogGivesTheKeysBackToThatDialog)
{
  QDialog outer(&window);
  auto* field = new QLineEdit(&outer);
  outer.show();
  outer.activateWindow();
  field->setFocus();
  settle([&] { return outer.isActiveWindow() && field->hasFocus(); });
  QDialog inner(&outer);
  auto* button = new QPushButton("OK", &inner);
  inner.show();
  inner.activateWindow();
  button->setFocus();
  settle([&] { return inner.isActiveWindow(); });
  inner.hide();
  press(button, Qt::Key_Z, "z");
  EXPECT_EQ(field->text(), "z");
  EXPECT_EQ(editor->text(), "");
}

} // namespace
