// File > Reload of a page from the web leaves the keyboard with the editor: the transfer's
// dialog holds the main window while it runs but never takes the activation, so no window that
// goes away within milliseconds keeps the keys.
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

class ReloadFocus : public WebWorld {};

TEST_F(ReloadFocus, TheEditorKeepsTheKeysThroughAWebReload)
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
  DocumentList &documents = *prg->runState->documents;
  ASSERT_TRUE(vlmtest::waitUntil([&] {
    for (unsigned i = 0; i < documents.getCount(); ++i)
      if (fileinfoclass *d = documents.getPointer(i); d && d->webSource() && d->webSource()->address() == address)
        document = d;
    return document != nullptr;
  }));
  auto *web = dynamic_cast<fileinfoextraclass *>(document->webSource());
  ASSERT_NE(web, nullptr);
  if (auto *opened = dynamic_cast<TUpdateCheckForm *>(web->progressDialog()))
    opened->CloseBtn->click();

  form->show();
  form->activateWindow();
  form->LMDEdit1->setFocus();
  QApplication::processEvents();
  if (QApplication::focusWidget() != form->LMDEdit1)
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

} // namespace
