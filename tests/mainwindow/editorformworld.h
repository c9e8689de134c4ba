// A wired main form with the real engine, shown, its first idle call done and the first pane's
// view focused: the world of the tests that edit text through the form's commands.
#pragma once

#include "formworld.h"

#include "app/core/coredialoghost.h"
#include "app/core/prgclass.h"
#include "app/dialogs/tipform.h"
#include "app/settings/prgconfigclass.h"
#include "mainwindow/form/vlmqeform.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"

#include <QAction>
#include <QApplication>

#include <unicode/locid.h>

#include <gtest/gtest.h>

// What a test world may change about the program it starts.
struct EditorFormOptions {
  bool testClock = true;          // the form's status clock is one only the test moves
  const char *locale = nullptr;   // the default ICU locale while the test runs (null: unchanged)
};

class EditorFormWorld : public FormWorld {
protected:
  explicit EditorFormWorld(EditorFormOptions options = {}) : options_(options) {}

  void SetUp() override
  {
    FormWorld::SetUp();
    if (options_.locale) {
      savedLocale_ = icu::Locale::getDefault();
      UErrorCode status = U_ZERO_ERROR;
      icu::Locale::setDefault(icu::Locale(options_.locale), status);
    }
    wireProgram();
    previousHost_ = installDialogLayerHost(&dialogHost_);
    ForgetRepeatLastTipShown();
    DeleteTipForm();
    form = std::make_unique<TVLMQEForm>();
    form->show();
    form->ApplicationEvents1Idle();
    DeleteTipForm();  // the start-up tips
    form->beep = [this] { ++beeps; };
    if (options_.testClock) {
      // Past the protection of any coloured start-up message, on a clock only a test moves.
      ticks = form->tickCount() + 10000;
      form->tickCount = [this] { return ticks; };
    }
    view = form->LMDEdit1;
    view->setFocus();
    QApplication::processEvents();
  }
  void TearDown() override
  {
    DeleteTipForm();
    form.reset();
    installDialogLayerHost(previousHost_);
    if (options_.locale) {
      UErrorCode status = U_ZERO_ERROR;
      icu::Locale::setDefault(savedLocale_, status);
    }
    FormWorld::TearDown();
  }

  vlm::EditDocument &doc() { return *view->document(); }
  std::u16string text() { return doc().text(); }
  void setText(std::u16string_view t, int anchor, int caret)
  {
    doc().setText(t);
    view->setSelectionOffsets(anchor, caret);
  }
  // The text with the caret at its end.
  void setText(std::u16string_view t) { setText(t, static_cast<int>(t.size()), static_cast<int>(t.size())); }
  void run(const char *name)
  {
    QAction *item = form->action(name);
    ASSERT_NE(item, nullptr) << name;
    ASSERT_TRUE(item->isEnabled()) << name;
    item->trigger();
  }
  void setUpperCase(bool on)
  {
    if (on)
      root().editorConfig->Flags40 |= kEditorInsertUppercase;
    else
      root().editorConfig->Flags40 &= ~kEditorInsertUppercase;
  }
  std::u16string status() const { return form->StatusCaption(); }
  // An idle call (the command states follow the text), then the clock past what it showed.
  void idle()
  {
    form->ApplicationEvents1Idle();
    ticks += 3000;
  }

  std::unique_ptr<TVLMQEForm> form;
  vlm::EditView *view = nullptr;
  int beeps = 0;
  uint32_t ticks = 0;  // the form's status clock (ms)

private:
  EditorFormOptions options_;
  icu::Locale savedLocale_;
  CoreDialogLayerHost dialogHost_;  // one-time tips as the program shows them
  DialogLayerHost *previousHost_ = nullptr;
};
