// ShowTaskDialog through the scripted seam, the error reporters, and the real Qt dialog offscreen.
#include "app/dialogs/dialogseam.h"
#include "app/dialogs/errorreports.h"
#include "app/dialogs/linkedtext.h"
#include "app/dialogs/scripteddialogs.h"
#include "app/dialogs/taskdialog.h"
#include "app/dialogs/taskdialogmodel.h"
#include "app/dialogs/taskdialogwidget.h"
#include "foundation/exception.h"
#include "qttestapp.h"

#include <QAbstractButton>
#include <QDialog>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(ShowTaskDialog, ScriptedAnswersAreReturnedAndEverythingShownIsRecorded)
{
  ScriptedDialogs dialogs;
  // Answers are used up in order, one per dialog shown.
  dialogs.answer(IDNO).answer(102);
  // With a null instruction argument, the title argument is shown as the instruction, as index 0
  // confirms below.
  EXPECT_EQ(ShowTaskDialog(nullptr, u"Overwrite?", u"Velmora: Question", 0x24, nullptr, nullptr), IDNO);
  ZRTDInfo extras;
  // With these flags set, the scripted answer 102 is accepted and returned.
  extras.flags |= 0x800 | 0x1000;
  EXPECT_EQ(ShowTaskDialog(nullptr, u"Changed on disk.", u"Velmora: Reload Document?", 0x10020,
                           u"Reload document?", &extras),
            102);
  ASSERT_EQ(dialogs.shown().size(), 2u);
  EXPECT_EQ(dialogs.shown()[0].instruction, u"Velmora: Question");
  EXPECT_EQ(dialogs.shown()[0].icon, TaskDialogIcon::question);
  EXPECT_EQ(dialogs.last().instruction, u"Reload document?");
  EXPECT_EQ(dialogs.unanswered(), 0);
  EXPECT_TRUE(dialogs.wrongAnswers().empty());

  // No answer queued: the default button, counted; an answer naming no button: noted.
  EXPECT_EQ(ShowTaskDialog(nullptr, u"x", u"c", 0x1, nullptr, nullptr), IDOK);
  EXPECT_EQ(dialogs.unanswered(), 1);
  dialogs.answer(IDYES);
  // IDYES is not a button of this dialog, so the default IDOK is returned and the answer is logged
  // as wrong.
  EXPECT_EQ(ShowTaskDialog(nullptr, u"x", u"c", 0x1, nullptr, nullptr), IDOK);
  EXPECT_EQ(dialogs.wrongAnswers().size(), 1u);
}

TEST(ShowTaskDialog, EscapeOnlyWhereAllowed)
{
  ScriptedDialogs dialogs;
  ZRTDInfo saveOnly;
  saveOnly.flags |= 0x200 | 0x400;
  dialogs.answer(IDCANCEL).answer(IDCANCEL);
  // A save-only dialog does not accept Escape: the scripted IDCANCEL is refused, counted as wrong,
  // and the dialog's default 100 is returned.
  EXPECT_EQ(ShowTaskDialog(nullptr, nullptr, u"Velmora: Save Changes?", 0x10020, nullptr, &saveOnly), 100);
  EXPECT_EQ(dialogs.wrongAnswers().size(), 1u);
  // A yes/no dialog accepts IDCANCEL as it is.
  EXPECT_EQ(ShowTaskDialog(nullptr, u"Sure?", u"c", 0x24, nullptr, nullptr), IDCANCEL);
  dialogs.answer(IDCANCEL);
  // The plain message box returns IDOK even when IDCANCEL is scripted.
  EXPECT_EQ(ShowPlainMessageBox(nullptr, u"Done.", u"c", 0x40), IDOK);
}

TEST(ShowTaskDialog, VerificationBoxStateComesBackInTheExtras)
{
  ScriptedDialogs dialogs;
  ZRTDInfo extras;
  extras.verifyText = u"Show these results";
  extras.flags |= 0x100;
  // The second argument of the first answer is the verification box state to return.
  dialogs.answer(IDOK, false).answer(IDOK);
  ShowTaskDialog(nullptr, u"6 documents validated", u"Velmora: Validate All Results", 0x10040, nullptr, &extras);
  // The box is shown checked because flag 0x100 was set before the dialog.
  EXPECT_TRUE(dialogs.shown()[0].verifyChecked);
  // The unchecked answer clears flag 0x100 and bit 0 of verifyState, so the extras carry the box
  // state both ways.
  EXPECT_EQ(extras.flags & 0x100u, 0u);
  EXPECT_EQ(extras.verifyState & 1u, 0u);
  ShowTaskDialog(nullptr, u"again", u"c", 0x40, nullptr, &extras);
  // The next dialog that uses the same extras starts with the box unchecked.
  EXPECT_FALSE(dialogs.shown()[1].verifyChecked);
}

TEST(ShowTaskDialog, InputKindGoesToTheInputDialog)
{
  ScriptedDialogs dialogs;
  ZRTDInfo extras;
  extras.inputType = 0;
  extras.inputText = u"old";
  dialogs.answer(IDOK, std::nullopt, u"new name");
  // inputType 0 routes the call to the input dialog. The old text is shown there, and the scripted
  // text is written back into extras.inputText.
  EXPECT_EQ(ShowTaskDialog(nullptr, u"Name:", u"c", 0x1, nullptr, &extras), IDOK);
  EXPECT_EQ(dialogs.last().kind, TaskDialogKind::input);
  EXPECT_EQ(dialogs.last().inputText, u"old");
  EXPECT_EQ(extras.inputText.toU16String(), u"new name");
}

TEST(ShowTaskDialog, OwnerWindowOfTheExtrasWins)
{
  ensureQtTestApp();
  QWidget main, other;
  QWidget child(&main);
  ZRTDInfo extras;
  // With no extras, the owner is the top-level window of the given widget.
  EXPECT_EQ(GetTaskDialogOwnerWindow(&child, nullptr), &main);
  EXPECT_EQ(GetTaskDialogOwnerWindow(nullptr, &extras), nullptr);
  extras.setOwnerWindow(&other);
  // An owner set in the extras wins over the widget that is passed in.
  EXPECT_EQ(GetTaskDialogOwnerWindow(&child, &extras), &other);
}

TEST(ErrorReports, FunctionErrorBoxes)
{
  ScriptedDialogs dialogs;
  // Each reporter returns the code it was given, so callers can write "return
  // ReportFunctionError(...)".
  EXPECT_EQ(ReportFunctionError(-7, u"selectTab", u"no pane"), -7);
  // Reason 1 becomes the "NULL passed" text for the named function.
  EXPECT_EQ(VLMError(-3, u"SaveFileTab", 1), -3);
  // Reason 9 is reported as an internal error of VLMError itself, not of SaveFileTab.
  EXPECT_EQ(VLMError(-4, u"SaveFileTab", 9), -4);
  ASSERT_EQ(dialogs.shown().size(), 3u);
  const TaskDialogSpec &first = dialogs.shown()[0];
  EXPECT_EQ(first.content, u"Velmora error in function or function call for selectTab(): no pane");
  EXPECT_EQ(first.title, u"Velmora Error");
  EXPECT_EQ(first.instruction, u"Error in function or function call.");
  EXPECT_EQ(first.icon, TaskDialogIcon::error);
  EXPECT_EQ(dialogs.shown()[1].content,
            u"Velmora error in function or function call for SaveFileTab(): NULL passed for needed parameter");
  EXPECT_EQ(dialogs.shown()[2].content, u"Velmora error in function or function call for VLMError(): "
                                        u"internal error in VLMError(); an error generated another error");
}

TEST(ErrorReports, AppendErrorText)
{
  StrStoreW text(u"Could not print.");
  ZRTDInfo extras;
  EXPECT_TRUE(AppendErrorText(std::runtime_error("Disk full"), text, &extras));
  // A blank line and "Error: " come before the exception text, and the footer stays empty.
  EXPECT_EQ(text.toU16String(), u"Could not print.\n\nError: Disk full");
  EXPECT_TRUE(extras.footer.isEmpty());

  text.setString(u"x");
  // An exception with an empty message leaves the text unchanged, and the call still returns true.
  EXPECT_TRUE(AppendErrorText(std::runtime_error(""), text, &extras));
  EXPECT_EQ(text.toU16String(), u"x");
  // Non-ASCII text from Exception arrives intact.
  EXPECT_TRUE(AppendErrorText(Exception(u"Stra\u00dfe nicht gefunden"), text, &extras));
  EXPECT_EQ(text.toU16String(), u"x\n\nError: Stra\u00dfe nicht gefunden");

  // This printer message is not appended. Instead the call returns false and fills the footer text
  // and its icon 4 with advice.
  EXPECT_FALSE(AppendErrorText(std::runtime_error("INVALID (or not set) default system printer"), text, &extras));
  EXPECT_EQ(extras.footerIcon, 4);
  EXPECT_EQ(extras.footer.toU16String(), u"Please make sure that at least one printer has been added (installed) and that a "
                           u"default printer has been set.");
}

TEST(LinkedText, OnlyMarkedLinksAndOnlySafeSchemes)
{
  std::u16string text = u"Please " + taskDialogLink(u"https://example.org/help", u"contact us") + u" now.";
  // Text, link, text: only markup made by taskDialogLink counts as a link.
  auto pieces = splitLinkedText(text);
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[1].url, u"https://example.org/help");
  EXPECT_EQ(pieces[1].text, u"contact us");
  EXPECT_EQ(plainLinkedText(text), u"Please contact us now.");

  // Raw HTML in the text is escaped, so an anchor written by hand shows literally.
  EXPECT_EQ(linkedTextHtml(u"<a href=\"https://x\">y</a>"),
            QStringLiteral("<span style=\"white-space: pre-wrap\">&lt;a href=&quot;https://x&quot;&gt;y&lt;/a&gt;</span>"));
  // file: and javascript: links are rendered as plain text with no anchor, while the mailto check
  // below matches its scheme case-insensitively.
  EXPECT_FALSE(linkedTextHtml(taskDialogLink(u"file:///etc/passwd", u"f")).contains(QStringLiteral("<a ")));
  EXPECT_FALSE(linkedTextHtml(taskDialogLink(u"javascript:alert(1)", u"f")).contains(QStringLiteral("<a ")));
  EXPECT_TRUE(linkedTextHtml(taskDialogLink(u"MAILTO:a@b.c", u"m")).contains(QStringLiteral("<a href=\"MAILTO:a@b.c\">m</a>")));
  EXPECT_TRUE(isOpenableAddress(u"HTTP://x"));
  // The scheme check ignores case but needs a host after "//", and ftp is not among the accepted
  // schemes.
  EXPECT_FALSE(isOpenableAddress(u"http://"));
  EXPECT_FALSE(isOpenableAddress(u"ftp://x"));
}

TEST(LinkedText, AddressesInOutsideTextBecomeMarkedLinks)
{
  struct Row {
    const char16_t *text;
    std::vector<std::u16string> urls;
    const char16_t *plain;
  } rows[] = {
      {u"See https://example.org/x.", {u"https://example.org/x"}, u"See https://example.org/x."},
      {u"(HTTP://a.b/c) and http://d.e", {u"HTTP://a.b/c", u"http://d.e"}, u"(HTTP://a.b/c) and http://d.e"},
      {u"bare http:// stays", {}, u"bare http:// stays"},
      {u"\"https://q.r\"<b>", {u"https://q.r"}, u"\"https://q.r\"<b>"},
      {u"no address", {}, u"no address"},
  };
  for (const Row &row : rows) {
    std::u16string marked = linkAddresses(row.text);
    std::vector<std::u16string> urls;
    for (const auto &piece : splitLinkedText(marked))
      if (!piece.url.empty())
        urls.push_back(piece.url);
    EXPECT_EQ(urls, row.urls);
    EXPECT_EQ(plainLinkedText(marked), row.plain);
  }
}

TEST(DialogSeam, ModalDialogsAreCountedWhileOpen)
{
  ensureQtTestApp();
  ScriptedDialogs dialogs;
  int seen = -1;
  // The answerModal callback runs in place of the real event loop, so the count it reads is the
  // count while the dialog is open.
  dialogs.answerModal([&](QDialog &) {
    seen = openModalDialogs();
    return 0;
  });
  QDialog form;
  dialogSeam().runModal(form);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(openModalDialogs(), 0);
}

// The Qt seam itself (no script): a modal dialog opens above a window that stays on top and takes
// its name field's completion list with it when it closes.
TEST(DialogSeam, AModalDialogOpensAboveAWindowThatStaysOnTop)
{
  // Run once with the stay-on-top window visible and once with it hidden, checking the dialog's
  // flag both during and after runModal.
  ensureQtTestApp();
  QWidget tips;
  tips.setWindowFlag(Qt::WindowStaysOnTopHint);
  for (bool tipsShown : {true, false}) {
    tips.setVisible(tipsShown);
    QDialog dialog;
    bool onTopWhileOpen = false;
    QTimer::singleShot(0, &dialog, [&] {
      onTopWhileOpen = dialog.windowFlags() & Qt::WindowStaysOnTopHint;
      dialog.accept();
    });
    dialogSeam().runModal(dialog);
    EXPECT_EQ(onTopWhileOpen, tipsShown);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowStaysOnTopHint) << "only while it is open";
  }
}

TEST(DialogSeam, ACompletionListLeftOpenGoesWithTheDialog)
{
  ensureQtTestApp();
  QDialog dialog;
  auto *name = new QLineEdit(&dialog);
  auto *completer = new QCompleter(QStringList{QStringLiteral("alpha.html"), QStringLiteral("alpine.html")}, name);
  name->setCompleter(completer);
  bool listShown = false;
  // The timer fires inside runModal's loop and opens the completion popup before accepting, as
  // Enter would.
  QTimer::singleShot(0, &dialog, [&] {
    name->setFocus();
    completer->setCompletionPrefix(QStringLiteral("al"));
    completer->complete();
    listShown = completer->popup()->isVisible();
    dialog.accept();  // Enter in the dialog
  });
  EXPECT_EQ(dialogSeam().runModal(dialog), QDialog::Accepted);
  EXPECT_TRUE(listShown);
  // The popup is hidden once the dialog closes.
  EXPECT_FALSE(completer->popup()->isVisible());
}

// The real dialog, offscreen: markup in outside text stays literal, a custom button gives its id.
TEST(TaskDialogWidget, ClickingACustomButtonGivesItsIdAndTextStaysPlain)
{
  ensureQtTestApp();
  ZRTDInfo extras;
  extras.addCustomButton(u"&Keep");
  extras.addCustomButton(u"&Discard");
  // The footer is rich text: its markup is escaped, and only the marked link becomes an anchor.
  extras.setFooterInfo((u"Server said <b>hi</b>; see " + taskDialogLink(u"https://example.org", u"site")).c_str(), 0);
  extras.verifyText = u"Remember";
  TaskDialogSpec desc = buildTaskDialogSpec(u"File <b>x.html</b> & more", u"Velmora: Test", 0x21, nullptr, &extras);
  std::vector<bool> clicks;
  TaskDialogWidget dialog(desc, nullptr, [&](bool on) { clicks.push_back(on); });
  // Content comes from outside, so it is shown as plain text and the <b> and & appear literally.
  EXPECT_EQ(dialog.contentLabel()->textFormat(), Qt::PlainText);
  EXPECT_EQ(dialog.contentLabel()->text(), QStringLiteral("File <b>x.html</b> & more"));
  EXPECT_EQ(dialog.footerLabel()->textFormat(), Qt::RichText);
  EXPECT_TRUE(dialog.footerLabel()->text().contains(QStringLiteral("&lt;b&gt;hi&lt;/b&gt;")));
  EXPECT_TRUE(dialog.footerLabel()->text().contains(QStringLiteral("<a href=\"https://example.org\">site</a>")));
  ASSERT_NE(dialog.buttonFor(101), nullptr);
  // The custom buttons get ids 100 and 101 in the order they were added.
  EXPECT_EQ(dialog.buttonFor(101)->text(), QStringLiteral("&Discard"));

  QTimer::singleShot(0, &dialog, [&] {
    // The box is clicked once, so the callback sees a single true, and then the button's id ends
    // exec.
    dialog.verifyBox()->click();
    dialog.buttonFor(101)->click();
  });
  EXPECT_EQ(dialog.exec(), 101);
  EXPECT_EQ(dialog.answer().button, 101);
  EXPECT_TRUE(dialog.answer().verifyChecked);
  EXPECT_EQ(clicks, std::vector<bool>{true});
}

TEST(TaskDialogWidget, EscapeAnswersCancelOnlyWhereAllowed)
{
  ensureQtTestApp();
  TaskDialogWidget yesNo(buildTaskDialogSpec(u"q", u"c", 0x24, nullptr, nullptr));
  // Escape, which is reject, answers IDCANCEL for a yes/no dialog.
  QTimer::singleShot(0, &yesNo, [&] { yesNo.reject(); });
  EXPECT_EQ(yesNo.exec(), IDCANCEL);

  ZRTDInfo extras;
  extras.flags |= 0x200 | 0x400;
  TaskDialogWidget saveOnly(buildTaskDialogSpec(u"q", u"c", 0x20, nullptr, &extras));
  QTimer::singleShot(0, &saveOnly, [&] {
    // Here reject is ignored; the dialog stays open until a real button is clicked.
    saveOnly.reject();  // ignored
    EXPECT_TRUE(saveOnly.isVisible());
    saveOnly.buttonFor(100)->click();
  });
  EXPECT_EQ(saveOnly.exec(), 100);
}

TEST(TaskDialogWidget, DialogFrameWithoutMinimizeOrMaximize)
{
  ensureQtTestApp();
  ZRTDInfo saveSet;
  saveSet.flags |= 0x200 | 0x400;
  struct Case { const char* name; TaskDialogSpec dialog; bool closeButton; };
  const Case cases[] = {
    {"error with OK", buildTaskDialogSpec(u"x", u"c", 0x10010, nullptr, nullptr), true},
    {"Save and Don't Save only", buildTaskDialogSpec(u"x", u"c", 0x20, nullptr, &saveSet), false},
    {"message box", buildMessageBoxSpec(u"x", u"c", 0x10), true},
  };
  for (const Case& c : cases) {
    TaskDialogWidget dialog(c.dialog);
    const Qt::WindowFlags flags = dialog.windowFlags();
    // Every case gets a plain dialog frame with no minimize, maximize or help button.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog) << c.name;
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint)) << c.name;
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint) << c.name;
    // The close button appears only where Escape is allowed, so the save-only case has none.
    EXPECT_EQ(bool(flags & Qt::WindowCloseButtonHint), c.closeButton) << c.name;
  }
}

TEST(TaskDialogWidget, InputFieldTextComesBack)
{
  ensureQtTestApp();
  ZRTDInfo extras;
  extras.inputType = 0;
  extras.inputText = u"abc";
  TaskDialogWidget dialog(buildInputTaskDialogSpec(u"Name", u"c", 0x1, nullptr, &extras));
  ASSERT_NE(dialog.lineInput(), nullptr);
  EXPECT_EQ(dialog.lineInput()->text(), QStringLiteral("abc"));
  dialog.lineInput()->setText(QStringLiteral("xyz"));
  // choose copies the field text into the answer, just as a click on OK would.
  dialog.choose(IDOK);
  EXPECT_EQ(dialog.answer().inputText, u"xyz");
}

} // namespace
