// One-time notices (show rules, the "do not show again" bit) and paging in the tips dialog.
#include "app/dialogs/dialoghost.h"
#include "app/dialogs/dialogseam.h"
#include "app/dialogs/scripteddialogs.h"
#include "app/dialogs/tipform.h"
#include "qttestapp.h"

#include <QCheckBox>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Installs a memory host so each test controls start-up state, the stored tips word, the index and
// the placement; the host that was installed before is restored in TearDown.
class TipFormTest : public testing::Test {
protected:
  void SetUp() override
  {
    ensureQtTestApp();
    previous = installDialogLayerHost(&host);
    // Marks start-up as finished; NoticeShowRules overrides this per row.
    host.started = true;
  }
  void TearDown() override
  {
    // Closing the form and then flushing deferred deletes ensures no form outlives this fixture's
    // host, which it refers to.
    DeleteTipForm();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    installDialogLayerHost(previous);
  }
  // Closing via OK only schedules deletion, so ZRTipForm becomes null only after the posted
  // deletes run.
  static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  MemoryDialogLayerHost host;
  DialogLayerHost *previous = nullptr;
  // Answers modal dialogs from scripts and records them, so no real modal loop blocks.
  ScriptedDialogs dialogs;
};

TEST_F(TipFormTest, NoticeShowRules)
{
  struct Row {
    const char *name;
    bool started;
    uint32_t word;
    unsigned flags;
    bool shown;
  } rows[] = {
      {"bit set after start-up", true, 0x800, 0, true},
      {"bit already clear", true, 0x0, 0, false},
      {"bit clear but forced", true, 0x0, 1, true},
      {"before the first idle call", false, 0x800, 0, false},
      {"before start-up but forced", false, 0x800, 1, true},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    DeleteTipForm();
    host.started = row.started;
    uint32_t word = row.word;
    // With mask 0x800, the notice shows only if that bit is set in word and start-up is finished,
    // or if flag 1 forces it.
    ShowOneTimeTip(nullptr, u"A notice.", &word, row.flags, 0x800);
    EXPECT_EQ(ZRTipForm != nullptr, row.shown);
    DeleteTipForm();  // the form refers to word
  }
  DeleteTipForm();
  // Without a word to store the choice, nothing is shown, even when forced.
  ShowOneTimeTip(nullptr, u"No word.", nullptr, 1, 0x800);
  EXPECT_EQ(ZRTipForm, nullptr);
}

TEST_F(TipFormTest, ModelessNoticeTickedClearsItsBitAndUntickedKeepsIt)
{
  // 0x4000 is an unrelated bit that must survive when the notice clears its own bit.
  uint32_t word = 0x800 | 0x4000;
  ShowOneTimeTip(nullptr, u"First line\nSecond line", &word, 0, 0x800);
  ASSERT_NE(ZRTipForm, nullptr);
  TZRTipForm *form = ZRTipForm;
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Velmora Lite")) << "never the program file's name";
  // It leaves the keys in the window beneath: a Return typed right after an end tag completed
  // goes into the page, it does not close the notice. So the notice holds no window and asks the
  // window system not to activate it (which a real window manager honours and the offscreen
  // platform does not: the real-window scenario notice_leaves_the_keys types into the page).
  QWidget beneath;
  beneath.show();
  beneath.activateWindow();
  QCoreApplication::processEvents();
  // Shown a second time while the other widget is active, to check that it opens without
  // activation.
  ShowOneTimeTip(nullptr, u"First line\nSecond line", &word, 0, 0x800);
  form = ZRTipForm;
  QCoreApplication::processEvents();
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->testAttribute(Qt::WA_ShowWithoutActivating));
  ASSERT_NE(form->windowHandle(), nullptr);
  EXPECT_TRUE(form->windowHandle()->property("_q_showWithoutActivating").toBool());
  EXPECT_FALSE(form->isModal());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(form->focusWidget(), form->OKBtn) << "OK takes the keys once the user brings the notice forward";
  EXPECT_FALSE(form->NextTipButton->isVisible());
  // The shown text gets a leading newline.
  EXPECT_EQ(form->TipTextBox->toPlainText(), QStringLiteral("\nFirst line\nSecond line"));
  EXPECT_EQ(form->NotAgainCheckBox->text(), QStringLiteral("&Do not show this again"));
  form->NotAgainCheckBox->setChecked(true);
  form->OKBtn->click();
  flushDeletes();
  EXPECT_EQ(ZRTipForm, nullptr);
  // Ticking the box cleared only the notice's mask bit 0x800.
  EXPECT_EQ(word, 0x4000u);
  EXPECT_FALSE(host.tipPlacement.isEmpty());  // placement stored on close

  word = 0x4000;
  // Forced with flag 1 on mask 0x4000; text that already starts with a newline gets no second one.
  ShowOneTimeTip(nullptr, u"\nStarts with a break", &word, 1, 0x4000);
  EXPECT_EQ(ZRTipForm->TipTextBox->toPlainText(), QStringLiteral("\nStarts with a break"));
  ZRTipForm->OKBtn->click();
  flushDeletes();
  // Left unticked, the bit is kept.
  EXPECT_EQ(word, 0x4000u);
}

TEST_F(TipFormTest, NoticeWithOwnerIsModalAndDeletedAfterwards)
{
  QWidget owner;
  owner.setGeometry(100, 100, 800, 600);
  uint32_t word = 0x8;
  TZRTipForm *seen = nullptr;
  // The scripted answer ticks the box and accepts, acting as the user of the modal dialog.
  dialogs.answerModal([&](QDialog &dialog) {
    seen = qobject_cast<TZRTipForm *>(&dialog);
    seen->NotAgainCheckBox->setChecked(true);
    seen->accept();
    return int(QDialog::Accepted);
  });
  // With an owner the notice runs modally, so the global ZRTipForm is never set and the bit is
  // cleared as soon as the call returns.
  ShowOneTimeTip(&owner, u"Time formats.", &word, 0, 0x8);
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(dialogs.modalForms().size(), 1u);
  EXPECT_EQ(ZRTipForm, nullptr);
  EXPECT_EQ(word, 0u);
}

TEST_F(TipFormTest, TipsPageWithWrapAroundAndStoreTheirChoices)
{
  const int32_t count = int32_t(startupTips().size()) - 1;  // the list ends with an empty text
  ASSERT_GT(count, 25);
  host.tipIndex = -1;
  // 0x2 in host.tips means show tips at start-up; a stored index of -1 starts at the first tip.
  host.tips = 0x2;
  ShowStartupTips(0);
  ASSERT_NE(ZRTipForm, nullptr);
  TZRTipForm *form = ZRTipForm;
  EXPECT_EQ(form->tipCount, count);
  EXPECT_EQ(form->tipIndex, 0);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Tip #1 of %1").arg(count));
  // For tips the box means "show", so it is ticked when 0x2 is set, the opposite sense from the
  // notices.
  EXPECT_TRUE(form->NotAgainCheckBox->isChecked());
  EXPECT_EQ(form->NotAgainCheckBox->text(), QStringLiteral("&Show tips at startup"));
  // Previous from the first tip wraps to the last, titled "Tip #count of count".
  form->PreviousTipButton->click();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Tip #%1 of %1").arg(count));
  // Next from the last wraps back to index 0.
  form->NextTipButton->click();
  EXPECT_EQ(form->tipIndex, 0);
  form->NextTipButton->click();
  EXPECT_EQ(form->TipTextBox->toPlainText(), QLatin1Char('\n') + QString::fromStdU16String(startupTips()[1]));

  ShowStartupTips(0);  // an open tips dialog is only shown again
  EXPECT_EQ(ZRTipForm, form);

  form->NotAgainCheckBox->setChecked(false);
  form->OKBtn->click();
  flushDeletes();
  // On close, the index of the tip on screen is stored, and unticking clears 0x2.
  EXPECT_EQ(host.tipIndex, 1);
  EXPECT_EQ(host.tips & 0x2u, 0u);
}

TEST_F(TipFormTest, StartupTipsWantedOnlyWhenSetAndNotQuiet)
{
  struct Row {
    const char *name;
    uint32_t tips;
    bool quiet;
    unsigned flags;
    bool shown;
  } rows[] = {
      {"tips on", 0x2, false, 0, true},
      {"tips off", 0x0, false, 0, false},
      {"quiet start", 0x2, true, 0, false},
      {"forced from the menu", 0x0, true, 1, true},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    DeleteTipForm();
    host.tips = row.tips;
    host.quiet = row.quiet;
    // A quiet start suppresses tips unless flag 1, coming from the menu, forces them.
    ShowStartupTips(row.flags);
    EXPECT_EQ(ZRTipForm != nullptr, row.shown);
  }
}

// At start the tips come by themselves while the user may be typing into the window as it
// appears: they leave the keys there. Asked for from Help they take the keys as usual.
TEST_F(TipFormTest, StartupTipsTakeTheKeysOnlyWhenAskedFor)
{
  QWidget mainForm;
  mainForm.setGeometry(50, 50, 700, 500);
  mainForm.show();
  QCoreApplication::processEvents();
  host.form = &mainForm;
  // A caret line near the bottom of the main form; tips opened at start must be placed so they do
  // not cover it.
  host.caretLine = QRect(mainForm.frameGeometry().left(), mainForm.frameGeometry().bottom() - 60, 680, 16);
  const struct {
    const char *name;
    unsigned flags;
    bool withoutActivation;
  } rows[] = {{"at start", 0, true}, {"from Help > Tips", 1, false}};
  for (const auto &row : rows) {
    SCOPED_TRACE(row.name);
    DeleteTipForm();
    host.tips = 0x2;
    ShowStartupTips(row.flags);
    QCoreApplication::processEvents();
    ASSERT_NE(ZRTipForm, nullptr);
    EXPECT_TRUE(ZRTipForm->isVisible());
    // Only the start-up case opens without activation and avoids the caret line.
    EXPECT_EQ(ZRTipForm->testAttribute(Qt::WA_ShowWithoutActivating), row.withoutActivation);
    if (row.withoutActivation) {
      EXPECT_FALSE(ZRTipForm->frameGeometry().intersects(host.caretLine)) << "the tips cover the caret's line";
    }
  }
  DeleteTipForm();
  host.form = nullptr;
}

TEST_F(TipFormTest, StartupTipsWaitUntilAQuestionOpenAtStartUpIsAnswered)
{
  QWidget mainForm;
  host.form = &mainForm;
  {
    // While this scope is alive a modal question counts as open, so the tips wait; they appear
    // once the scope ends and events are processed.
    ModalDialogScope question;  // a document that cannot be read, asked about at start-up
    ShowStartupTips(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(ZRTipForm, nullptr) << "the tips stay on top: they would hide the question";
  }
  QCoreApplication::processEvents();
  ASSERT_NE(ZRTipForm, nullptr);
  EXPECT_TRUE(ZRTipForm->isVisible());
  DeleteTipForm();
  host.form = nullptr;
}

TEST_F(TipFormTest, StoredTipIndexOutsideTheListStartsAtTheFirstTip)
{
  // Indexes past the end and negative ones, including -1, all start at the first tip.
  for (int32_t stored : {5000, -7, -1}) {
    SCOPED_TRACE(stored);
    DeleteTipForm();
    host.tipIndex = stored;
    ShowStartupTips(1);
    ASSERT_NE(ZRTipForm, nullptr);
    EXPECT_EQ(ZRTipForm->tipIndex, 0);
  }
  DeleteTipForm();
  // A valid stored index moves on by one, so the next tip after the one last seen is shown.
  host.tipIndex = 3;
  ShowStartupTips(1);
  EXPECT_EQ(ZRTipForm->tipIndex, 4);
}

} // namespace
