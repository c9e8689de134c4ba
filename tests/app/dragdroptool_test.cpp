// The drag-and-drop tool dialog: its items and tool ids, the working copy committed only on OK,
// and its owner window.
#include "app/appenv.h"

#include "app/core/apphooks.h"
#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/tools/dragdroptoolform.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>

namespace {

// Each test gets the temporary world from AppEnvironment plus a root object, and runs with the
// application hooks it started with.
class DragDropToolDialog : public AppEnvironment {
protected:
  void SetUp() override
  {
    // The base set-up goes first, because makeRoot builds its root inside the environment and
    // dialog script that set-up creates.
    AppEnvironment::SetUp();
    // Taken before any test replaces a hook, so TearDown can put every hook back.
    savedHooks_ = appHooks();
    makeRoot();
    // Every test dereferences prg->toolSettings; stopping here keeps a missing one from crashing
    // them.
    ASSERT_NE(prg->toolSettings, nullptr);
  }
  void TearDown() override
  {
    // Hooks go back before the base tear-down, so no later code calls the lambdas
    // TheFlagsChooseTheOwner left pointing at its own local widgets.
    appHooks() = savedHooks_;
    AppEnvironment::TearDown();
  }

  static QPushButton* button(QDialog& dialog, const QString& text)
  {
    // The first push button among all the dialog's descendants whose text matches exactly; null
    // when none does.
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
      if (b->text() == text)
        return b;
    return nullptr;
  }
  // Presses OK or Cancel as the user would; the dialog's result.
  static int press(QDialog& dialog, const char* text)
  {
    QPushButton* b = button(dialog, QString::fromLatin1(text));
    // A missing button fails the test but does not stop it; the dialog's result is still returned.
    EXPECT_NE(b, nullptr);
    if (b)
      b->click();
    return dialog.result();
  }

  AppHooks savedHooks_;
};

TEST_F(DragDropToolDialog, EveryItemStoresItsToolIdAndIsSelectedAgainByIt)
{
  const struct {
    const char16_t* caption;
    int32_t id;
  } rows[] = {{u"Quick &Lowercase", 1},       {u"Quick &Uppercase", 2},
              {u"Quick &Quote", 11},          {u"Quick &Strip HTML Tags", 3},
              {u"&Template", 4},              {u"&Convert File Format", 5},
              {u"HTML Ti&dy (with dialog)", 12}, {u"HTML Tidy (&no dialog)", 13}};
  // The loop index is the id of the item's radio button in ToolSelectButtons; rows maps it to the
  // tool id that gets stored, e.g. item 2 stores 11.
  for (int item = 0; item < 8; ++item) {
    SCOPED_TRACE(item);
    dialogs().answerModal([&](QDialog& d) {
      auto& form = static_cast<TDragDropToolForm&>(d);
      QAbstractButton* radio = form.ToolSelectButtons->button(item);
      EXPECT_EQ(radio->text(), QString::fromUtf16(rows[item].caption));
      radio->click();
      return press(d, "OK");
    });
    // Per these expectations, the dialog returns 1 after OK and 2 after Cancel.
    EXPECT_EQ(ShowDragDropToolDialog(nullptr, 0, 0), 1);
    EXPECT_EQ(prg->toolSettings->toolId, rows[item].id);
    // Opened again, the stored id selects the same item.
    dialogs().answerModal([&](QDialog& d) {
      EXPECT_EQ(static_cast<TDragDropToolForm&>(d).ToolSelectButtons->checkedId(), item);
      return press(d, "Cancel");
    });
    EXPECT_EQ(ShowDragDropToolDialog(nullptr, 0, 0), 2);
  }
  // modalForms keeps the title of each modal form shown, the last one at the back.
  EXPECT_EQ(dialogs().modalForms().back(), QStringLiteral("Drag and Drop Default Tool Select"));
}

TEST_F(DragDropToolDialog, OnlyOkCommitsTheWorkingCopy)
{
  toolsclass& tools = *prg->toolSettings;
  // The box's bit is the lowest one: OK after clearing the box turns 0x3FFF0001 into 0x3FFF0000,
  // leaving the other bits as they were.
  tools.flags = 0x3FFF0001;
  tools.lastToolFile.setString(u"/a/tool.html");
  tools.lastValidatedFile.setString(u"/a/valid.html");

  // Cancel after clearing the box: bit 0 stays set.
  dialogs().answerModal([](QDialog& d) {
    auto& form = static_cast<TDragDropToolForm&>(d);
    EXPECT_TRUE(form.ShowDragDropToolDialogCheckBox->isChecked());
    form.ShowDragDropToolDialogCheckBox->click();
    EXPECT_EQ(form.workingCopy().flags & kToolsAskOnDrop, 0u);
    return press(d, "Cancel");
  });
  EXPECT_EQ(ShowDragDropToolDialog(nullptr, 0, 0), 2);
  EXPECT_EQ(tools.flags, 0x3FFF0001u);

  // OK: the box's bit and both texts of the working copy come back.
  dialogs().answerModal([](QDialog& d) {
    auto& form = static_cast<TDragDropToolForm&>(d);
    EXPECT_EQ(form.workingCopy().lastToolFile.toU16String(), u"/a/tool.html");
    EXPECT_EQ(form.workingCopy().lastValidatedFile.toU16String(), u"/a/valid.html");
    // Changed on the working copy itself, not through a widget, so the check after OK shows that
    // OK copies the working copy's texts back.
    form.workingCopy().lastValidatedFile.setString(u"/b/valid.html");
    form.ShowDragDropToolDialogCheckBox->click();
    return press(d, "OK");
  });
  EXPECT_EQ(ShowDragDropToolDialog(nullptr, 0, 0), 1);
  EXPECT_EQ(tools.flags, 0x3FFF0000u);
  EXPECT_EQ(tools.lastToolFile.toU16String(), u"/a/tool.html");
  EXPECT_EQ(tools.lastValidatedFile.toU16String(), u"/b/valid.html");
}

TEST_F(DragDropToolDialog, OkWithAnUnknownStoredIdKeepsTheId)
{
  // 77 is none of the items' ids: no radio button is checked, and OK must not overwrite the stored
  // id.
  prg->toolSettings->toolId = 77;
  dialogs().answerModal([](QDialog& d) {
    EXPECT_EQ(static_cast<TDragDropToolForm&>(d).ToolSelectButtons->checkedId(), -1);
    return press(d, "OK");
  });
  EXPECT_EQ(ShowDragDropToolDialog(nullptr, 0, 0), 1);
  EXPECT_EQ(prg->toolSettings->toolId, 77);
}

TEST_F(DragDropToolDialog, TheFlagsChooseTheOwner)
{
  QWidget mainForm, dropWindow;
  appHooks().mainForm = [&] { return &mainForm; };
  appHooks().dragDropWindow = [&]() -> QWidget* { return &dropWindow; };
  const struct {
    unsigned flags;
    bool dropWindowExists;
    QWidget* owner;
  } rows[] = {{kToolDialogNoOwner, true, nullptr},
              {kToolDialogDropOwner, true, &dropWindow},
              {kToolDialogDropOwner, false, &mainForm},
              {0, true, &mainForm}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.flags);
    if (!row.dropWindowExists)
      appHooks().dragDropWindow = []() -> QWidget* { return nullptr; };
    // A value that matches no expected owner, so the check fails if the dialog never opened and
    // the callback never ran.
    QWidget* parent = reinterpret_cast<QWidget*>(1);
    dialogs().answerModal([&](QDialog& d) {
      parent = d.parentWidget();
      EXPECT_EQ(DragDropToolForm, &d);
      return press(d, "Cancel");
    });
    ShowDragDropToolDialog(nullptr, 0, row.flags);
    EXPECT_EQ(parent, row.owner);
    // DragDropToolForm points at the dialog only while it is open; both it and the owner window
    // are cleared once it closes.
    EXPECT_EQ(DragDropToolForm, nullptr);
    EXPECT_EQ(prg->runState->dialogOwnerWindow, nullptr);
  }
}

} // namespace
