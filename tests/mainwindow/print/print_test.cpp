// Printing as the File menu runs it: the printed title, the print options, one error box per
// failure, nothing from the results list, and real PDF output read back as text.
#include "mainwindow/formworld.h"

#include "mainwindow/files/documentfiles.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/print/printcommands.h"
#include "mainwindow/wiring/formpanes.h"

#include "app/core/prgclass.h"
#include "app/core/printersettings.h"
#include "app/core/volatileclass.h"
#include "app/settings/prgconfigclass.h"
#include "foundation/exception.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "app/print/pdfoutputcheck.h"
#include "app/print/printtask.h"
#include "support/filesizelimit.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// FakePrintBackend runs no real dialog. The run hook decides the answer and may change the
// dialog's printer; when run is empty, every dialog is rejected. dialogs counts every call.
class FakePrintBackend : public vlm::PrintBackend {
public:
  int runDialog(QDialog& dialog) override
  {
    ++dialogs;
    return run ? run(dialog) : int(QDialog::Rejected);
  }
  // A printer is always reported as available, whatever printers the machine has.
  bool printerAvailable(const QPrinter&) override { return true; }
  std::function<int(QDialog&)> run;
  int dialogs = 0;
};

class Printing : public FormWorld {
protected:
  void SetUp() override
  {
    FormWorld::SetUp();
    // The backend replaced here is kept in previous_ and put back in TearDown.
    previous_ = vlm::installPrintBackend(&backend_);
    wireProgram();
  }
  void TearDown() override
  {
    // The form is destroyed first, while this fake backend is still installed.
    form_.reset();
    vlm::installPrintBackend(previous_);
    FormWorld::TearDown();
  }
  TVLMQEForm& startForm()
  {
    form_ = std::make_unique<TVLMQEForm>();
    // The first idle call gives the form its first document, as the title test shows by checking
    // before and after it.
    form_->ApplicationEvents1Idle();
    return *form_;
  }
  vlm::EditView* openInFirstPane(const QString& file)
  {
    // Focus is given to the first edit view because the print commands act on the focused view.
    EXPECT_EQ(form_->Panes()->addNewFileTab(form_->LMDTabControl1, file.toStdU16String(), -1, 0), 0);
    form_->LMDEdit1->setFocus();
    return form_->LMDEdit1;
  }
  // Prints the focused view to a PDF file through File > Print; its text as pdftotext reads it.
  QString printToPdf()
  {
    const QString pdf = path("home") + "/out.pdf";
    QFile::remove(pdf);
    // The dialog hook sends the print to a PDF file and accepts, so FilePrintClick prints without
    // any user input.
    backend_.run = [pdf](QDialog& dialog) {
      QPrinter* printer = static_cast<QPrintDialog&>(dialog).printer();
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(pdf);
      return int(QDialog::Accepted);
    };
    FilePrintClick(*form_);
    QProcess text;
    // -layout keeps the printed columns, and the final "-" sends the text to standard output. The
    // wait allows up to two minutes.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.waitForFinished(120000));
    return QString::fromUtf8(text.readAllStandardOutput());
  }

  FakePrintBackend backend_;
  vlm::PrintBackend* previous_ = nullptr;
  std::unique_ptr<TVLMQEForm> form_;
};

TEST_F(Printing, TheTitleNamesTheDocumentOrTheMessageSource)
{
  form_ = std::make_unique<TVLMQEForm>();  // before the first idle call: no document yet
  // With no document yet, the message view's title is the program name alone.
  EXPECT_EQ(PrintTitle(*form_, form_->LMDResultsMessageEdit), u"Velmora Lite") << "message view, no document";
  form_->ApplicationEvents1Idle();
  EXPECT_EQ(PrintTitle(*form_, form_->LMDEdit1), u"[Untitled] - Velmora Lite");
  const QString file = writeFile("index.html", "<p>x</p>\n");
  openInFirstPane(file);
  // A named document's title is its full path followed by the program name; for the message view,
  // "Message from" is put in front.
  EXPECT_EQ(PrintTitle(*form_, form_->LMDEdit1), file.toStdU16String() + u" - Velmora Lite");
  EXPECT_EQ(PrintTitle(*form_, form_->LMDResultsMessageEdit),
            u"Message from " + file.toStdU16String() + u" - Velmora Lite");
}

TEST_F(Printing, TheMessageViewsPopupPrintsTheMessageView)
{
  TVLMQEForm& form = startForm();
  const QString file = writeFile("index.html", "<p>x</p>\n");
  openInFirstPane(file);
  QAction* print = form.action("GenericEditViewPopupPrint");
  ASSERT_NE(print, nullptr);
  EXPECT_EQ(print->text(), QStringLiteral("P&rint..."));
  // The action is in the message view's popup menu.
  EXPECT_TRUE(form.menu("GenericEditViewPopup")->actions().contains(print));
  ASSERT_TRUE(print->isEnabled());
  // The popup is the message view's: that view is printed whatever has the focus.
  print->trigger();
  // Exactly one dialog ran, and the printer's title names the message view's source even though
  // the first edit view has the focus.
  EXPECT_EQ(backend_.dialogs, 1);
  EXPECT_EQ(FormPrinter(form).title, u"Message from " + file.toStdU16String() + u" - Velmora Lite");
}

TEST_F(Printing, PrintFlagsGiveTheTaskOptionsAndTheCheckMarks)
{
  TVLMQEForm& form = startForm();
  const struct Case {
    uint32_t printFlags;
    unsigned options;
    bool lineNumbers, hidden, special;
  } cases[] = {
    {0xFFFF, vlm::PrintTask::kPrintLineNumbers | vlm::PrintTask::kPrintHiddenText, true, true, false},
    {0x10000, vlm::PrintTask::kPrintSpecialChars, false, false, true},
    {0x10002, vlm::PrintTask::kPrintHiddenText | vlm::PrintTask::kPrintSpecialChars, false, true, true},
  };
  // PreparePrintJob fills in the options of this task, which is built from the form's printer.
  form.PrintTask = std::make_unique<vlm::PrintTask>(FormPrinter(form));
  for (const Case& c : cases) {
    // The options are derived from PrintFlags as the table says: 0xFFFF gives line numbers and
    // hidden text but no special characters, while 0x10000 alone gives only special characters.
    prg->editorConfig->PrintFlags = c.printFlags;
    PreparePrintJob(form, form.LMDEdit1);
    EXPECT_EQ(form.PrintTask->options, c.options) << std::hex << c.printFlags;
    // Emitting aboutToShow makes the Print Options menu set its check marks from PrintFlags.
    emit form.menu("FilePrintOptions")->aboutToShow();
    EXPECT_EQ(form.action("FilePrintLineNumbers")->isChecked(), c.lineNumbers) << std::hex << c.printFlags;
    EXPECT_EQ(form.action("FilePrintHiddenText")->isChecked(), c.hidden) << std::hex << c.printFlags;
    EXPECT_EQ(form.action("FilePrintSpecialChars")->isChecked(), c.special) << std::hex << c.printFlags;
  }
  // The last case left 0x10002 with Special Chars checked. Triggering that action clears 0x10000
  // and leaves 0x2.
  form.action("FilePrintSpecialChars")->trigger();
  EXPECT_EQ(prg->editorConfig->PrintFlags, 0x2u);
  EXPECT_EQ(form.action("FilePrintHiddenText")->text(), QStringLiteral("Print &Hidden/Folded Text"));
}

TEST_F(Printing, AFailureShowsOneBoxAndOnlyAMissingPrinterGetsTheFooter)
{
  TVLMQEForm& form = startForm();
  const struct Case {
    const char16_t* message;
    bool footer;
  } cases[] = {{vlm::kNoDefaultPrinterMessage, true}, {u"The paper ran out.", false}};
  for (const Case& c : cases) {
    // Every dialog throws, so Page Setup fails with this case's message.
    backend_.run = [&c](QDialog&) -> int { throw Exception(c.message); };
    const size_t before = dialogs().shown().size();
    FilePageSetupClick(form);
    ASSERT_EQ(dialogs().shown().size(), before + 1);
    const TaskDialogSpec& box = dialogs().last();
    EXPECT_EQ(box.title, u"Velmora: Page Setup Error");
    EXPECT_EQ(box.instruction, u"A page setup error occurred.");
    // The content ends with the thrown message after a blank line. Only the
    // missing-default-printer message gets a footer.
    EXPECT_EQ(box.content, u"An error occurred during page setup.\n\nError: " + std::u16string(c.message));
    EXPECT_EQ(box.footer.empty(), !c.footer);
  }
  openInFirstPane(writeFile("a.html", "<p>a</p>\n"));
  const size_t before = dialogs().shown().size();
  // The backend still throws the last case's message, so printing fails too, and its box carries
  // the Printing Error title.
  FilePrintClick(form);
  ASSERT_EQ(dialogs().shown().size(), before + 1);
  EXPECT_EQ(dialogs().last().title, u"Velmora: Printing Error");
}

// A PDF that the disk cannot take whole (here a file-size limit; a full disk is the same) is a
// printing error that says why, and the file cut short is removed; with room the same print
// makes a whole PDF.
TEST_F(Printing, APdfTheDiskCannotTakeIsAnErrorAndIsRemoved)
{
  TVLMQEForm& form = startForm();
  QByteArray text;
  // Four hundred long lines make a PDF well over the 8 KiB limit.
  for (int i = 1; i <= 400; ++i)
    text += "<p>line " + QByteArray::number(i) + " of a page long enough for several printed pages</p>\n";
  openInFirstPane(writeFile("long.html", text));
  const QString pdf = path("home") + "/out.pdf";
  backend_.run = [pdf](QDialog& dialog) {
    QPrinter* printer = static_cast<QPrintDialog&>(dialog).printer();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
    return int(QDialog::Accepted);
  };
  const size_t before = dialogs().shown().size();
  {
    // The limit object lives only inside this block, so the second print below runs without it.
    vlmtest::FileSizeLimit limit(8 * 1024);
    ASSERT_TRUE(limit.set());
    FilePrintClick(form);
  }
  ASSERT_EQ(dialogs().shown().size(), before + 1);
  EXPECT_EQ(dialogs().last().title, u"Velmora: Printing Error");
  const QString said = QString::fromStdU16String(dialogs().last().content);
  EXPECT_TRUE(said.contains("could not be written whole: File too large")) << said.toStdString();
  EXPECT_FALSE(QFile::exists(pdf)) << "the file cut short is removed";

  // Without the limit, the same print adds no box. pdfFileFault finds no fault, and the file is
  // larger than the limit was.
  FilePrintClick(form);
  EXPECT_EQ(dialogs().shown().size(), before + 1) << "a print with room says nothing";
  EXPECT_EQ(vlm::pdfFileFault(pdf), QString());
  EXPECT_GT(QFileInfo(pdf).size(), 8 * 1024);
}

TEST_F(Printing, WithTheFocusInTheResultsListNothingHappens)
{
  TVLMQEForm& form = startForm();
  openInFirstPane(writeFile("a.html", "<p>a</p>\n"));
  // The results list and all its parents are shown, because a hidden widget cannot take the focus.
  for (QWidget* w = form.ResultsListView; w; w = w->parentWidget())
    w->show();
  form.ResultsListView->setFocus();
  ASSERT_EQ(form.focusWidget(), form.ResultsListView);
  FilePrintClick(form);
  FilePrintPreviewClick(form);
  // Neither print nor preview reached the backend or showed an error box.
  EXPECT_EQ(backend_.dialogs, 0);
  EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(Printing, PdfOutputFollowsTheOptionsAndCountsItsPages)
{
  startForm();
  QByteArray text;
  for (int i = 1; i <= 90; ++i)
    text += i >= 11 && i <= 20 ? "folded secret\n" : "plain words\n";
  const QString file = writeFile("long.html", text);
  vlm::EditView* view = openInFirstPane(file);
  view->SendScintilla(QsciScintillaBase::SCI_HIDELINES, 10ul, 19l);  // lines 11 to 20 folded away

  // This matches 37 as a whole number, at a line start or after a space, as a printed line number
  // appears.
  const QRegularExpression lineNumber37(QStringLiteral("(^|\\s)37\\s"), QRegularExpression::MultilineOption);
  prg->editorConfig->PrintFlags = 0x1;  // line numbers, folded text left out
  QString out = printToPdf();
  EXPECT_TRUE(out.contains(lineNumber37)) << out.toStdString();
  EXPECT_FALSE(out.contains("secret"));
  const std::u16string title = file.toStdU16String() + u" - Velmora Lite";
  // The 90 lines fill two pages. Each page footer names the page, the page count and the title.
  EXPECT_TRUE(out.contains("Page 1 of 2 - " + QString::fromStdU16String(title))) << out.toStdString();
  EXPECT_TRUE(out.contains("Page 2 of 2 - "));

  prg->editorConfig->PrintFlags = 0x2;  // no line numbers, folded text too
  out = printToPdf();
  EXPECT_FALSE(out.contains(lineNumber37)) << out.toStdString();
  // With folded text printed, all ten hidden lines appear.
  EXPECT_EQ(out.count("folded secret"), 10);
  EXPECT_EQ(view->SendScintilla(QsciScintillaBase::SCI_GETLINEVISIBLE, 15ul), 0) << "the user's view is unchanged";
}

// Print to PDF proposes a file named after the document in the document's folder (the print
// dialog proposes it in the working folder under the printer's document name), and the PDF's
// title is the document's name.
TEST_F(Printing, PdfFilesAreNamedAfterTheDocument)
{
  startForm();
  QDir().mkpath(path("home") + "/site");
  const QString file = writeFile("site/page.html", "<p>x</p>\n");
  openInFirstPane(file);
  // The working folder is saved so the test can check that printing puts it back.
  const QString before = QDir::currentPath();
  QString docName, folder;
  // The dialog is rejected, but the hook first reads the printer's document name and the working
  // folder as they are while the dialog runs.
  backend_.run = [&](QDialog& dialog) {
    docName = static_cast<QPrintDialog&>(dialog).printer()->docName();
    folder = QDir::currentPath();
    return int(QDialog::Rejected);
  };
  FilePrintClick(*form_);
  EXPECT_EQ(docName, QStringLiteral("page.html"));
  // Both sides are compared by canonicalPath, so symbolic links in the test folder do not make
  // them differ.
  EXPECT_EQ(QDir(folder).canonicalPath(), QDir(path("home") + "/site").canonicalPath());
  EXPECT_EQ(QDir::currentPath(), before) << "the working folder comes back";

  printToPdf();
  QProcess info;
  // pdfinfo reads the title stored in the PDF printed just above.
  info.start(QStringLiteral("pdfinfo"), {path("home") + "/out.pdf"});
  ASSERT_TRUE(info.waitForFinished(120000));
  EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Title:\\s+page.html")));

  // An untitled document: its name, proposed in the home folder.
  form_->Panes()->tabs().FileNewClick();
  form_->LMDEdit1->setFocus();
  form_->LMDEdit1->document()->setText(u"text");
  backend_.run = [&](QDialog& dialog) {
    docName = static_cast<QPrintDialog&>(dialog).printer()->docName();
    folder = QDir::currentPath();
    return int(QDialog::Rejected);
  };
  FilePrintClick(*form_);
  EXPECT_EQ(docName, QStringLiteral("Untitled"));
  EXPECT_EQ(folder, QDir::homePath());
}

// A document outside the home folder: printing to PDF proposes its name with ".pdf" beside it,
// not a file in the home folder; a file the user chose for this document is proposed again.
TEST_F(Printing, PrintToPdfProposesTheDocumentsFolderOutsideTheHomeFolderToo)
{
  startForm();
  const QString folder = path("elsewhere/site");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString file = folder + "/report.page.html";
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("<p>x</p>\n");
  }
  openInFirstPane(file);
  // The printer is switched to PDF output before the dialog runs, so the dialog starts with a
  // proposed output file name.
  FormPrinter(*form_).printer().setOutputFormat(QPrinter::PdfFormat);
  QString proposed;
  backend_.run = [&](QDialog& dialog) {
    proposed = static_cast<QPrintDialog&>(dialog).printer()->outputFileName();
    return int(QDialog::Rejected);
  };
  FilePrintClick(*form_);
  // Only the last extension is replaced: report.page.html becomes report.page.pdf in the same
  // folder.
  EXPECT_EQ(proposed, folder + "/report.page.pdf");

  // A file name already set on the printer is proposed again unchanged.
  FormPrinter(*form_).printer().setOutputFileName(folder + "/chosen.pdf");
  FilePrintClick(*form_);
  EXPECT_EQ(proposed, folder + "/chosen.pdf");
}

// The printer, paper and orientation chosen in File > Print or in the preview are the kept
// settings, as Page Setup's are; a cancelled print keeps nothing.
TEST_F(Printing, ThePaperChosenWhenPrintingIsKeptForTheNextStart)
{
  startForm();
  openInFirstPane(writeFile("kept.html", "<p>x</p>\n"));
  PrinterSettings* kept = prg->runState->GetPrinter();
  ASSERT_NE(kept, nullptr);
  const PrinterSettings before = *kept;
  const QString pdf = path("home") + "/kept.pdf";
  // choose builds a dialog answer that sets PDF output, the given paper and orientation, and then
  // returns the given answer.
  auto choose = [pdf](QPageSize::PageSizeId paper, QPageLayout::Orientation orientation, int answer) {
    return [=](QDialog& dialog) {
      QPrinter* printer = static_cast<QPrintDialog&>(dialog).printer();
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(pdf);
      printer->setPageSize(QPageSize(paper));
      printer->setPageOrientation(orientation);
      return answer;
    };
  };
  backend_.run = choose(QPageSize::A5, QPageLayout::Landscape, int(QDialog::Rejected));
  FilePrintClick(*form_);
  // The whole PrinterSettings record compares equal, so nothing in it changed on the rejected
  // print.
  EXPECT_EQ(*kept, before) << "a cancelled print keeps nothing";

  backend_.run = choose(QPageSize::A5, QPageLayout::Landscape, int(QDialog::Accepted));
  FilePrintClick(*form_);
  // An accepted print keeps the paper under its Qt page size name, and landscape is stored as
  // orientation 1.
  EXPECT_EQ(kept->paperName, QPageSize(QPageSize::A5).name().toStdU16String());
  EXPECT_EQ(kept->orientation, 1);

  // The preview's printer changes are kept even though the preview is rejected; portrait is stored
  // as 0.
  backend_.run = [](QDialog& dialog) {
    auto* preview = static_cast<QPrintPreviewDialog*>(&dialog);
    preview->printer()->setPageSize(QPageSize(QPageSize::Legal));
    preview->printer()->setPageOrientation(QPageLayout::Portrait);
    return int(QDialog::Rejected);
  };
  FilePrintPreviewClick(*form_);
  EXPECT_EQ(kept->paperName, QPageSize(QPageSize::Legal).name().toStdU16String());
  EXPECT_EQ(kept->orientation, 0);
}

} // namespace
