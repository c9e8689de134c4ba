// The long-line notice: shown once, when the document's long-line check is worked out afresh and
// finds a line over the parse limit; its text names the document, the limit and the line.
#include "mainwindow/panes/panetestsupport.h"

#include "app/appenv.h"
#include "app/core/prgclass.h"
#include "app/dialogs/dialoghost.h"
#include "app/dialogs/tipform.h"
#include "app/settings/interfaceclass.h"
#include "mainwindow/panes/longlinenotice.h"
#include "platform/qt/edit/editdocument.h"
#include "validation/documents/fileinfoclass.h"

#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

class LongLineNotice : public AppEnvironment {};

TEST_F(LongLineNotice, ShownOnceWhenTheCheckIsWorkedOutAfresh)
{
  prgclass &root = makeRoot();
  root.interfaceSettings->EditorMaxLineLengthToParse = 300;
  MemoryDialogLayerHost host;
  host.started = true;
  DialogLayerHost *previous = installDialogLayerHost(&host);
  panetest::TestForm form;
  DeleteTipForm();

  fileinfoclass *shortLines = form.open(u"/w/short.html");
  shortLines->editDocument->setText(u"<p>short</p>\n<p>lines</p>");
  ShowLongLineNotice(shortLines);
  EXPECT_EQ(ZRTipForm, nullptr);

  fileinfoclass *longLines = form.open(u"/w/long.html");
  longLines->editDocument->setText(u"<p>\n" + std::u16string(320, u'x') + u"\n" + std::u16string(400, u'y'));
  ShowLongLineNotice(longLines);
  ASSERT_NE(ZRTipForm, nullptr);
  EXPECT_EQ(ZRTipForm->TipTextBox->toPlainText().toStdU16String(),
            u"\n" + LongLineNoticeText(u"\"long.html\"", 300, 3, 400));  // the form opens with a blank line
  EXPECT_NE(ZRTipForm->TipTextBox->toPlainText().indexOf("(line #3) that is 400 characters."), -1);
  DeleteTipForm();

  // The answer is cached now: no second notice.
  ShowLongLineNotice(longLines);
  EXPECT_EQ(ZRTipForm, nullptr);
  // With the notice switched off, a fresh check shows nothing either.
  root.interfaceSettings->TipFlags &= ~TIP_LONG_LINES;
  longLines->overlongCache = -1;
  ShowLongLineNotice(longLines);
  EXPECT_EQ(ZRTipForm, nullptr);
  installDialogLayerHost(previous);
}

} // namespace
