// The file-encoding dialog driven through the dialog seam: rows per direction, the autodetect
// row, the signature box, the path box after the File Open dialog.
#include "app/dialogs/scripteddialogs.h"
#include "app/qttestapp.h"
#include "mainwindow/encoding/fileencodingdlg.h"
#include "platform/base/codepage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class FileEncodingDlgTest : public ::testing::Test {
protected:
  static int rowOf(const TFileEncodingDlg &dlg, const QString &name)
  {
    return dlg.cbEncodings->findText(name);
  }

  // A modal answer that picks the named row (as the user would) and presses OK or Cancel.
  static std::function<int(QDialog &)> choose(const QString &name, int result = QDialog::Accepted)
  {
    return [name, result](QDialog &dialog) {
      auto &dlg = static_cast<TFileEncodingDlg &>(dialog);
      if (!name.isEmpty())
        dlg.cbEncodings->setCurrentIndex(dlg.cbEncodings->findText(name));
      return result;
    };
  }

  // The application must exist before the dialog is built.
  bool appReady = (ensureQtTestApp(), true);
  ScriptedDialogs dialogs;
  TFileEncodingDlg dlg;
};

TEST_F(FileEncodingDlgTest, OpeningPreselectsAutodetectAndReturnsCodePageZero)
{
  QFileDialog open;
  std::u16string path = u"unchanged";
  int codePage = -1;
  bool autodetect = false;
  dialogs.answerModal([](QDialog &dialog) {
    auto &d = static_cast<TFileEncodingDlg &>(dialog);
    EXPECT_EQ(d.cbEncodings->currentText(), "Unicode (autodetect)");
    EXPECT_FALSE(d.cbPreamble->isVisibleTo(&d));
    d.edPath->setText("/tmp/a.html");
    return int(QDialog::Accepted);
  });
  ASSERT_TRUE(dlg.RunForOpen(&open, path, codePage, autodetect));
  EXPECT_EQ(codePage, 0);
  EXPECT_TRUE(autodetect);
  EXPECT_EQ(path, u"/tmp/a.html");
}

TEST_F(FileEncodingDlgTest, OpeningWithAChosenCodePageAndCancelLeavesOutputsAlone)
{
  QFileDialog open;
  std::u16string path;
  int codePage = 1252;
  bool autodetect = true;
  dialogs.answerModal([](QDialog &dialog) {
    auto &d = static_cast<TFileEncodingDlg &>(dialog);
    EXPECT_EQ(d.cbEncodings->currentText(), "Western European (Windows)");
    d.cbEncodings->setCurrentIndex(d.cbEncodings->findText("Cyrillic (Windows)"));
    return int(QDialog::Accepted);
  });
  ASSERT_TRUE(dlg.RunForOpen(&open, path, codePage, autodetect));
  EXPECT_EQ(codePage, 1251);
  EXPECT_FALSE(autodetect);

  dialogs.answerModal(choose("Greek (Windows)", QDialog::Rejected));
  EXPECT_FALSE(dlg.RunForOpen(&open, path, codePage, autodetect));
  EXPECT_EQ(codePage, 1251);
  EXPECT_FALSE(autodetect);
}

TEST_F(FileEncodingDlgTest, SavingNeverOffersAutodetectAndListsEveryConvertibleCodePage)
{
  QFileDialog save;
  int codePage = 65001;
  bool signature = false;
  dialogs.answerModal(choose({}));
  ASSERT_TRUE(dlg.RunForSave(&save, codePage, signature));
  EXPECT_EQ(rowOf(dlg, "Unicode (autodetect)"), -1);
  int listed = 0;
  for (const vlm::CodePageInfo &info : vlm::availableCodePages())
    listed += vlm::isValidCodePage(info.codePage);
  EXPECT_EQ(dlg.cbEncodings->count(), listed);

  // Back to opening: the rows are built again with the autodetect row first.
  QFileDialog open;
  std::u16string path;
  bool autodetect = false;
  codePage = -1;
  dialogs.answerModal(choose({}));
  ASSERT_TRUE(dlg.RunForOpen(&open, path, codePage, autodetect));
  EXPECT_EQ(dlg.cbEncodings->itemText(0), "Unicode (autodetect)");
  EXPECT_EQ(dlg.cbEncodings->count(), listed + 1);
}

TEST_F(FileEncodingDlgTest, SignatureBoxFollowsUnicodeRowsAndKeepsItsMark)
{
  QFileDialog save;
  int codePage = 65001;
  bool signature = true;
  dialogs.answerModal([](QDialog &dialog) {
    auto &d = static_cast<TFileEncodingDlg &>(dialog);
    EXPECT_TRUE(d.cbPreamble->isVisibleTo(&d));
    EXPECT_TRUE(d.cbPreamble->isEnabled());
    EXPECT_TRUE(d.cbPreamble->isChecked());
    d.cbEncodings->setCurrentIndex(d.cbEncodings->findText("Western European (Windows)"));
    EXPECT_FALSE(d.cbPreamble->isEnabled());
    EXPECT_TRUE(d.cbPreamble->isChecked());
    d.cbEncodings->setCurrentIndex(d.cbEncodings->findText("Unicode (UTF-8)"));
    EXPECT_TRUE(d.cbPreamble->isEnabled());
    d.cbEncodings->setCurrentIndex(d.cbEncodings->findText("Western European (Windows)"));
    return int(QDialog::Accepted);
  });
  ASSERT_TRUE(dlg.RunForSave(&save, codePage, signature));
  EXPECT_EQ(codePage, 1252);
  // The mark left from the UTF-8 row does not give a windows-1252 file a byte-order mark.
  EXPECT_FALSE(signature);

  codePage = 1201;
  signature = true;
  dialogs.answerModal(choose({}));
  ASSERT_TRUE(dlg.RunForSave(&save, codePage, signature));
  EXPECT_EQ(codePage, 1201);
  EXPECT_TRUE(signature);
}

TEST_F(FileEncodingDlgTest, EveryUseStartsFromTheGivenCodePage)
{
  QFileDialog save;
  int codePage = 1253;
  bool signature = false;
  dialogs.answerModal(choose({}));
  ASSERT_TRUE(dlg.RunForSave(&save, codePage, signature));
  EXPECT_EQ(codePage, 1253);
  // The next document is in the system code page (UTF-8 here): the dialog starts from it, not
  // from the previous document's Greek.
  codePage = 0;
  dialogs.answerModal(choose({}));
  ASSERT_TRUE(dlg.RunForSave(&save, codePage, signature));
  EXPECT_EQ(codePage, 65001);
}

TEST_F(FileEncodingDlgTest, PathBoxShowsTheFilesChosenInTheOpenDialog)
{
  QTemporaryDir dir;
  for (const char *name : {"a.html", "b.html", "c.html"}) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  QFileDialog open;
  open.setOption(QFileDialog::DontUseNativeDialog);
  open.setFileMode(QFileDialog::ExistingFiles);
  open.setDirectory(dir.path());
  open.selectFile("\"a.html\" \"b.html\" \"c.html\"");
  ASSERT_EQ(open.selectedFiles().size(), 3);
  std::u16string path;
  int codePage = -1;
  bool autodetect = false;
  dialogs.answerModal([&](QDialog &dialog) {
    auto &d = static_cast<TFileEncodingDlg &>(dialog);
    EXPECT_EQ(d.edPath->text(),
              "(multiple files selected - use browse button or double-click to change)");
    EXPECT_TRUE(d.edPath->isReadOnly());
    return int(QDialog::Rejected);
  });
  EXPECT_FALSE(dlg.RunForOpen(&open, path, codePage, autodetect));

  // Browse runs the Open dialog again; one file chosen there shows in an editable box.
  dialogs.answerModal([&](QDialog &dialog) {
    auto &d = static_cast<TFileEncodingDlg &>(dialog);
    dialogs.answerModal([&](QDialog &fileDialog) {
      static_cast<QFileDialog &>(fileDialog).selectFile("b.html");
      return int(QDialog::Accepted);
    });
    d.btnBrowse->click();
    EXPECT_FALSE(d.edPath->isReadOnly());
    return int(QDialog::Accepted);
  });
  ASSERT_TRUE(dlg.RunForOpen(&open, path, codePage, autodetect));
  EXPECT_EQ(QString::fromStdU16String(path), dir.filePath("b.html"));
}

} // namespace

namespace {

// The tip below the buttons shows all of its text at the dialog's default size.
TEST_F(FileEncodingDlgTest, TheTipIsShownWhole)
{
  dlg.show();
  QApplication::processEvents();
  const QLabel &tip = *dlg.Label3;
  const QRect needed =
      QFontMetrics(tip.font()).boundingRect(QRect(0, 0, tip.width(), 10000), Qt::TextWordWrap, tip.text());
  EXPECT_LE(needed.width(), tip.width());
  EXPECT_LE(needed.height(), tip.height());
  dlg.hide();
}

} // namespace
