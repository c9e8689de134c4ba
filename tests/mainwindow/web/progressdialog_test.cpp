// The progress dialog at the end of a transfer: open or closed, label and buttons by outcome,
// automatic closing and synchronous mode; " DONE" (or " FAILED") once; the close box cancels, then closes.
#include "webworld.h"

#include "app/settings/interfaceclass.h"
#include "mainwindow/web/openfromweb.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "platform/qt/http/httpclient.h"
#include "validation/documents/fileinfoclass.h"

#include <QApplication>
#include <QPointer>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Fixture without members of its own; the form, settings and parked-dialog list come from
// WebWorld.
class ProgressDialog : public WebWorld {};

// Eight cases cover success or failure, with auto-close and synchronous mode each on or off. A
// success closes only with auto-close or synchronous mode, and every failure leaves the dialog
// open.
TEST_F(ProgressDialog, CompletionMatrix)
{
  const struct Case {
    bool success, autoClose, synchronous, closed;
  } cases[] = {
      {true, false, false, false}, {true, true, false, true},   {true, false, true, true},  {true, true, true, true},
      {false, false, false, false}, {false, true, false, false}, {false, false, true, false}, {false, true, true, false},
  };
  for (const Case &c : cases) {
    const std::string name = std::string(c.success ? "success" : "failure") + (c.autoClose ? ", auto-close" : "") +
                             (c.synchronous ? ", synchronous" : "");
    uint32_t &flags4 = prg->interfaceSettings->Flags4;
    // Sets or clears only the auto-close bit and keeps the other Flags4 bits.
    flags4 = c.autoClose ? (flags4 | kFlags4AutoCloseProgress) : (flags4 & ~kFlags4AutoCloseProgress);
    fileinfoextraclass request;
    request.state = c.synchronous ? kWebSynchronous : kWebOpenAsNew;
    request.result = c.success ? 0 : kWebFailed;
    TUpdateCheckForm dialog(form.get());
    // The dialog reads state and result from this request and parks itself in parkedDialogs when
    // it closes.
    dialog.request = &request;
    dialog.finishedDialogs = &prg->runState->parkedDialogs;
    dialog.MainLabel->setText("Opening \"x\"...");
    dialog.show();
    // The auto-close box is hidden only in synchronous mode.
    EXPECT_EQ(dialog.AutoCloseCheckBox->isHidden(), c.synchronous) << name;
    EXPECT_TRUE(dialog.CancelBtn->isEnabled()) << name;
    EXPECT_FALSE(dialog.CloseBtn->isEnabled()) << name;
    // Completed is called twice, so " DONE" or " FAILED" must still appear only once in the label.
    dialog.Completed();
    dialog.Completed();
    EXPECT_EQ(!dialog.isVisible(), c.closed) << name;
    EXPECT_EQ(dialog.MainLabel->text(), c.success ? "Opening \"x\"... DONE" : "Opening \"x\"... FAILED") << name;
    EXPECT_FALSE(dialog.CancelBtn->isEnabled()) << name;
    EXPECT_TRUE(dialog.CloseBtn->isEnabled()) << name;
    EXPECT_EQ(dialog.AdvProgressBar1->value(), 100) << name;
    // Only a closed dialog is parked. It is detached and the request forgotten before these stack
    // objects go out of scope.
    EXPECT_EQ(prg->runState->parkedDialogs.findPointer(&dialog) >= 0, c.closed) << name;
    prg->runState->parkedDialogs.detachPointer(&dialog);
    dialog.forgetRequest();
  }
}

TEST_F(ProgressDialog, CloseBoxCancelsWhileRunningAndClosesAfterwards)
{
  // A silent answer never responds, so the transfer runs until something stops it.
  vlmtest::LoopbackHttpServer server([](const vlmtest::HttpRequestSeen &) {
    vlmtest::HttpAnswer silent;
    silent.silent = true;
    return silent;
  });
  prg->interfaceSettings->Flags4 &= ~kFlags4AutoCloseProgress;
  fileinfoextraclass request;
  request.URL.setString(server.url("/wait").toStdU16String().c_str());
  request.localFile.setString((path("home") + "/wait.txt").toStdU16String().c_str());
  request.state = kWebSynchronous;
  // Stays null unless the timer finds a progress dialog.
  auto *dialogSeen = static_cast<TUpdateCheckForm *>(nullptr);
  // The synchronous wait runs the event loop: the close box is pressed from there.
  QTimer::singleShot(300, [&] {
    dialogSeen = dynamic_cast<TUpdateCheckForm *>(request.progressDialog());
    if (dialogSeen)
      dialogSeen->close();
  });
  // Fetch waits until the close box ends the transfer. Closing while it runs cancels it, so the
  // result is kWebFailed.
  EXPECT_EQ(request.Fetch(), kWebFailed);
  ASSERT_NE(dialogSeen, nullptr);
  // The first close only cancelled; the second close below closes the dialog and parks it.
  EXPECT_TRUE(dialogSeen->isVisible()) << "a failed transfer leaves the dialog open";
  EXPECT_TRUE(dialogSeen->logText().contains("-- Request Done --"));
  dialogSeen->close();
  EXPECT_FALSE(dialogSeen->isVisible());
  EXPECT_GE(prg->runState->parkedDialogs.findPointer(dialogSeen), 0);
}

// File > Reload of a web document waits for its transfer: the main window takes no input, but
// the progress dialog's Cancel and close box end the transfer at once and the text stays.
TEST_F(ProgressDialog, CancelAndCloseBoxWorkDuringAWebReload)
{
  // /first answers with a page, and every other path stays silent, so the reload after the URL
  // change never finishes on its own.
  vlmtest::LoopbackHttpServer server([](const vlmtest::HttpRequestSeen &seen) {
    if (seen.path == "/first")
      return vlmtest::HttpAnswer{200, "OK", {{"Content-Type", "text/html"}}, "<p>kept text</p>"};
    vlmtest::HttpAnswer silent;
    silent.silent = true;
    return silent;
  });
  prg->interfaceSettings->Flags4 &= ~kFlags4AutoCloseProgress;
  prg->interfaceSettings->Flags4 |= kFlags4KeepProgressOnTop;
  prg->interfaceSettings->OpenFromWebMaxTransferSeconds = 10;
  // Each way the user stops the transfer; Escape goes to the control that has the focus.
  const struct {
    const char *name;
    std::function<void(TUpdateCheckForm &)> stop;
  } cases[] = {
      {"Cancel", [](TUpdateCheckForm &d) { d.CancelBtn->click(); }},
      {"close box", [](TUpdateCheckForm &d) { d.close(); }},
      {"Escape in the log", [](TUpdateCheckForm &d) { QTest::keyClick(d.ProgressEdit, Qt::Key_Escape); }},
      {"Escape on Cancel", [](TUpdateCheckForm &d) { QTest::keyClick(d.CancelBtn, Qt::Key_Escape); }},
  };
  for (const auto &c : cases) {
    fileinfoclass *document = nullptr;
    AddNewFileTabParmClass parm;
    const std::u16string address = server.url("/first").toStdU16String();
    auto *source = new fileinfoextraclass;
    source->URL.setString(address.c_str());
    ASSERT_EQ(StartOpenFromWeb(source, u"VLMOpenFromWeb.txt", kStartWebNoCopy), 0);
    DocumentList &documents = *prg->runState->documents;
    ASSERT_TRUE(vlmtest::waitUntil([&] {
      for (unsigned i = 0; i < documents.getCount(); ++i)
        if (fileinfoclass *d = documents.getPointer(i); d && d->webSource() && d->webSource()->address() == address)
          document = d;
      return document != nullptr;
    }));
    auto *web = dynamic_cast<fileinfoextraclass *>(document->webSource());
    ASSERT_NE(web, nullptr);
    // The reload fetches /silent, so only the dialog can end it.
    web->URL.setString(server.url("/silent").toStdU16String().c_str());
    bool dialogEnabled = false, formBlocked = false;
    // Runs during Reload's wait. It records whether the dialog and its Cancel accept input while
    // the main form is blocked, then stops the transfer in this case's way.
    QTimer::singleShot(300, [&] {
      auto *dialog = dynamic_cast<TUpdateCheckForm *>(web->progressDialog());
      if (!dialog)
        return;
      dialogEnabled = dialog->isEnabled() && dialog->CancelBtn->isEnabled();
      formBlocked = !form->isEnabled() || QApplication::activeModalWidget() == dialog;
      c.stop(*dialog);
    });
    // Each way of stopping gives -2 and kHttpErrorAborted, and the text from /first stays.
    EXPECT_EQ(document->Reload(), -2) << c.name;
    EXPECT_TRUE(dialogEnabled) << c.name;
    EXPECT_TRUE(formBlocked) << c.name;
    EXPECT_EQ(web->transferError, kHttpErrorAborted) << c.name;
    EXPECT_EQ(QString::fromStdU16String(document->editDocument->text()).trimmed(), "<p>kept text</p>") << c.name;
    // Left open for reading, the dialog holds the main window no more and stays below the
    // message that follows.
    auto *dialog = dynamic_cast<TUpdateCheckForm *>(web->progressDialog());
    ASSERT_NE(dialog, nullptr) << c.name;
    EXPECT_TRUE(dialog->isVisible()) << c.name;
    EXPECT_EQ(dialog->windowModality(), Qt::NonModal) << c.name;
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowStaysOnTopHint) << c.name;
    dialog->close();
  }
}

// Open from the Web does not hold the main window, and its dialog's log view has the focus when
// the dialog is brought forward: Escape there cancels the download, which opens nothing; once the
// dialog is done, Escape closes it.
TEST_F(ProgressDialog, EscapeInTheLogCancelsADownloadAndThenClosesTheDialog)
{
  vlmtest::LoopbackHttpServer server([](const vlmtest::HttpRequestSeen &) {
    vlmtest::HttpAnswer silent;
    silent.silent = true;
    return silent;
  });
  prg->interfaceSettings->Flags4 &= ~kFlags4AutoCloseProgress;
  const std::u16string address = server.url("/slow.html").toStdU16String();
  auto *request = new fileinfoextraclass;
  request->URL.setString(address.c_str());
  const unsigned before = prg->runState->documents->getCount();
  ASSERT_EQ(StartOpenFromWeb(request, u"VLMOpenFromWeb.txt", kStartWebNoCopy), 0);
  // QPointer turns null if the dialog is deleted, so the later checks cannot touch a freed dialog.
  QPointer<TUpdateCheckForm> dialog = dynamic_cast<TUpdateCheckForm *>(request->progressDialog());
  ASSERT_FALSE(dialog.isNull());
  // Waits until the server has seen the request, so Escape meets a running transfer.
  ASSERT_TRUE(vlmtest::waitUntil([&] { return server.requests().size() == 1; }));
  ASSERT_TRUE(dialog->CancelBtn->isEnabled());
  ASSERT_FALSE(dialog->done);

  // The first Escape cancels, and the label ends in " FAILED" with no document opened. The second
  // Escape, once the dialog is done, closes it.
  QTest::keyClick(dialog->ProgressEdit, Qt::Key_Escape);
  ASSERT_TRUE(vlmtest::waitUntil([&] { return dialog->done; })) << "Escape left the transfer running";
  QApplication::processEvents();
  EXPECT_TRUE(dialog->MainLabel->text().endsWith(" FAILED"));
  EXPECT_EQ(prg->runState->documents->getCount(), before) << "a cancelled download opened a page";
  ASSERT_TRUE(dialog->isVisible()) << "a failed transfer leaves the dialog open";

  QTest::keyClick(dialog->ProgressEdit, Qt::Key_Escape);
  EXPECT_FALSE(dialog->isVisible()) << "Escape closes the dialog once it is done";
  // The closed dialog ends up in parkedDialogs.
  EXPECT_GE(prg->runState->parkedDialogs.findPointer(dialog.data()), 0);
}

} // namespace
