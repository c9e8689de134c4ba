// A transfer from the web leaves the keyboard with the editor: its dialog shows without the
// activation, so no window that goes away within milliseconds keeps the keys (File > Reload, whose
// dialog holds the main window while it runs), and a page opened from the web has the keys once
// it is there while the dialog stays open to be read.
#include "webworld.h"

#include "app/settings/interfaceclass.h"
#include "mainwindow/web/openfromweb.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "validation/documents/fileinfoclass.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

class TransferFocus : public WebWorld {
protected:
  // The main window shown and active with the editor focused; false where the platform gives it
  // no focus.
  bool editorHasTheKeys()
  {
    form->show();
    form->activateWindow();
    form->LMDEdit1->setFocus();
    QApplication::processEvents();
    return QApplication::focusWidget() == form->LMDEdit1;
  }
  fileinfoclass *documentFrom(const std::u16string &address)
  {
    DocumentList &documents = *prg->runState->documents;
    for (unsigned i = 0; i < documents.getCount(); ++i)
      if (fileinfoclass *d = documents.getPointer(i); d && d->webSource() && d->webSource()->address() == address)
        return d;
    return nullptr;
  }
};

TEST_F(TransferFocus, TheEditorKeepsTheKeysThroughAWebReload)
{
  QByteArray page = "<p>first</p>\n";
  vlmtest::LoopbackHttpServer server([&page](const vlmtest::HttpRequestSeen &) {
    return vlmtest::HttpAnswer{200, "OK", {{"Content-Type", "text/html"}}, page};
  });
  const std::u16string address = server.url("/page.html").toStdU16String();
  auto *source = new fileinfoextraclass;
  source->URL.setString(address.c_str());
  ASSERT_EQ(StartOpenFromWeb(source, u"VLMOpenFromWeb.txt", kStartWebNoCopy), 0);
  fileinfoclass *document = nullptr;
  ASSERT_TRUE(vlmtest::waitUntil([&] { return (document = documentFrom(address)) != nullptr; }));
  auto *web = dynamic_cast<fileinfoextraclass *>(document->webSource());
  ASSERT_NE(web, nullptr);
  if (auto *opened = dynamic_cast<TUpdateCheckForm *>(web->progressDialog()))
    opened->CloseBtn->click();

  if (!editorHasTheKeys())
    GTEST_SKIP() << "the platform gives no focus to the main window";

  page = "<p>second</p>\n";
  QPointer<TUpdateCheckForm> dialog;
  bool heldTheMainWindow = false;
  // The reload waits in an event loop of its own: the first turn sees its dialog.
  QTimer::singleShot(0, [&] {
    dialog = dynamic_cast<TUpdateCheckForm *>(web->progressDialog());
    heldTheMainWindow = QApplication::activeModalWidget() == dialog.data();
  });
  EXPECT_EQ(document->Reload(), 2);
  QApplication::processEvents();
  ASSERT_TRUE(QString::fromStdU16String(document->editDocument->text()).contains("second"));
  ASSERT_FALSE(dialog.isNull());
  EXPECT_TRUE(heldTheMainWindow);
  // Where a window manager decides (the offscreen platform activates every window it shows; the
  // real-window scenario typed_keys_after_web_reload types after the reload).
  EXPECT_TRUE(dialog->testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_FALSE(dialog->isVisible());

  EXPECT_EQ(QApplication::focusWidget(), form->LMDEdit1);
  QTest::keyClick(form->windowHandle(), Qt::Key_Q);
  EXPECT_TRUE(QString::fromStdU16String(document->editDocument->text()).contains(QLatin1Char('q'), Qt::CaseInsensitive));
}

TEST_F(TransferFocus, TheNewPageHasTheKeysOnceItsDownloadEnds)
{
  vlmtest::LoopbackHttpServer server([](const vlmtest::HttpRequestSeen &) {
    return vlmtest::HttpAnswer{200, "OK", {{"Content-Type", "text/html"}}, "<p>opened</p>\n"};
  });
  prg->interfaceSettings->Flags4 &= ~kFlags4AutoCloseProgress;  // as at a first start
  if (!editorHasTheKeys())
    GTEST_SKIP() << "the platform gives no focus to the main window";
  const std::u16string address = server.url("/opened.html").toStdU16String();
  auto *source = new fileinfoextraclass;
  source->URL.setString(address.c_str());
  ASSERT_EQ(StartOpenFromWeb(source, u"VLMOpenFromWeb.txt", kStartWebNoCopy), 0);
  QPointer<TUpdateCheckForm> dialog = dynamic_cast<TUpdateCheckForm *>(source->progressDialog());
  ASSERT_FALSE(dialog.isNull());
  EXPECT_TRUE(dialog->testAttribute(Qt::WA_ShowWithoutActivating));
  fileinfoclass *document = nullptr;
  ASSERT_TRUE(vlmtest::waitUntil([&] { return (document = documentFrom(address)) != nullptr; }));
  QApplication::processEvents();
  ASSERT_FALSE(dialog.isNull());
  EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open to be read";
  EXPECT_TRUE(dialog->done);

  // Keys go where the program's keyboard is.
  EXPECT_EQ(QApplication::focusWidget(), form->LMDEdit1);
  ASSERT_NE(QApplication::focusWindow(), nullptr);
  QTest::keyClick(QApplication::focusWindow(), Qt::Key_Q);
  EXPECT_TRUE(QString::fromStdU16String(document->editDocument->text()).contains(QLatin1Char('q'), Qt::CaseInsensitive));
}

} // namespace
