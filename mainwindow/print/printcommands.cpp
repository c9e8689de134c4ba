// The print commands over the print layer.
#include "mainwindow/print/printcommands.h"

#include "mainwindow/form/runstate.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/wiring/formpanes.h"

#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/dialogs/errorreports.h"
#include "app/dialogs/taskdialog.h"
#include "app/settings/interfaceclass.h"
#include "app/settings/prgconfigclass.h"
#include "app/ui/placement.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "app/print/printtask.h"
#include "validation/documents/fileinfoclass.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>

#include <cstdio>
#include <optional>

namespace {

// GetName: the path, web address or "[Untitled]", never the modified mark.
constexpr unsigned kNameForTitle = 0x10A;
constexpr unsigned kErrorBoxType = 0x10010;  // error icon, window to the foreground

std::u16string nameOf(const fileinfoclass& document)
{
  StrStoreW name;
  return document.GetName(name, kNameForTitle).toU16String();
}

uint32_t printFlags()
{
  return prg && prg->editorConfig ? prg->editorConfig->PrintFlags : 0;
}

// The active control when it is an edit view (a pane's view or the message view).
vlm::EditView* activeEditView(TVLMQEForm& form)
{
  return qobject_cast<vlm::EditView*>(form.focusWidget());
}

void applySettings(const PrinterSettings& settings, vlm::PrintPrinter& printer)
{
  QPrinter& qt = printer.printer();
  if (!settings.printerName.empty())
    qt.setPrinterName(QString::fromStdU16String(settings.printerName));
  if (!settings.paperName.empty()) {
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
      const QPageSize size(static_cast<QPageSize::PageSizeId>(id));
      if (size.name() == QString::fromStdU16String(settings.paperName)) {
        qt.setPageSize(size);
        break;
      }
    }
  }
  qt.setPageOrientation(settings.orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
  qt.setPageMargins(QMarginsF(settings.marginLeft, settings.marginTop, settings.marginRight, settings.marginBottom),
                    settings.units == 1 ? QPageLayout::Inch : QPageLayout::Millimeter);
  printer.headerTemplate = settings.headerTemplate;
  printer.footerTemplate = settings.footerTemplate;
}

// A set-up dialog's choice becomes the kept settings (stored at shut-down).
void keepSettings(vlm::PrintPrinter& printer)
{
  PrinterSettings* settings = prg && prg->runState ? prg->runState->GetPrinter() : nullptr;
  if (!settings)
    return;
  const QPrinter& qt = printer.printer();
  const QPageLayout layout = qt.pageLayout();
  const QMarginsF margins = layout.margins(settings->units == 1 ? QPageLayout::Inch : QPageLayout::Millimeter);
  settings->marginLeft = margins.left();
  settings->marginTop = margins.top();
  settings->marginRight = margins.right();
  settings->marginBottom = margins.bottom();
  settings->orientation = layout.orientation() == QPageLayout::Landscape ? 1 : 0;
  settings->printerName = qt.outputFormat() == QPrinter::NativeFormat ? qt.printerName().toStdU16String() : u"";
  settings->paperName = layout.pageSize().name().toStdU16String();
}

// One box per failure. Only the missing printer is explained by a footer; any other failure is
// also written to standard error, as the application's own handling would have.
void reportFailure(TVLMQEForm& form, const std::exception& error, const char16_t* content, const char16_t* caption,
                   const char16_t* title)
{
  StrStoreW text(content);
  ZRTDInfo extras;
  if (AppendErrorText(error, text, &extras))
    std::fprintf(stderr, "Velmora Lite: %s: %s\n", QString::fromUtf16(title).toLocal8Bit().constData(),
                 QString::fromStdU16String(exceptionMessage(error)).toLocal8Bit().constData());
  ShowTaskDialogStr(form, text.toU16String(), caption, kErrorBoxType, title, &extras);
}

vlm::PrintTask& formPrintTask(TVLMQEForm& form)
{
  if (!form.PrintTask)
    form.PrintTask = prg->runState->GetPrintTask(FormPrinter(form));
  return *form.PrintTask;
}

bool commandsAllowed()
{
  return formstate::startupFinished() && !formstate::closing() && prg && prg->runState;
}

} // namespace

int ShowTaskDialogStr(TVLMQEForm& form, std::u16string content, const char16_t* caption, unsigned type,
                      const char16_t* title, ZRTDInfo* extras)
{
  return ShowTaskDialog(&form, content.c_str(), caption, type, title, extras);
}

vlm::PrintPrinter& FormPrinter(TVLMQEForm& form)
{
  if (!form.Printer) {
    form.Printer = std::make_unique<vlm::PrintPrinter>();
    if (PrinterSettings* settings = prg && prg->runState ? prg->runState->GetPrinter() : nullptr)
      applySettings(*settings, *form.Printer);
  }
  return *form.Printer;
}

namespace {

// The document a view prints: its own, or for the message view the current one.
const fileinfoclass* printedDocument(TVLMQEForm& form, vlm::EditView* view)
{
  const vlm::EditDocument* edit = view ? view->document() : nullptr;
  if (const auto* document = edit ? static_cast<const fileinfoclass*>(edit->tag) : nullptr)
    return document;
  if (view && view == form.LMDResultsMessageEdit && form.Panes())
    return form.Panes()->tabs().GetCurrentDocument();
  return nullptr;
}

// While a print dialog is open the working folder is the printed document's (else the home
// folder): the dialog proposes its PDF file there, named after the printer's document name.
class PdfFolderGuard {
public:
  explicit PdfFolderGuard(const QString& folder) : saved_(QDir::currentPath())
  {
    if (!folder.isEmpty())
      QDir::setCurrent(folder);
  }
  ~PdfFolderGuard() { QDir::setCurrent(saved_); }
  PdfFolderGuard(const PdfFolderGuard&) = delete;
  PdfFolderGuard& operator=(const PdfFolderGuard&) = delete;

private:
  QString saved_;
};

} // namespace

PrintDocumentName PrintedDocumentName(TVLMQEForm& form, vlm::EditView* view)
{
  PrintDocumentName out;
  out.folder = QDir::homePath();
  const fileinfoclass* document = printedDocument(form, view);
  if (!document)
    return out;
  const QString name = QString::fromStdU16String(nameOf(*document));
  if (document->localFile) {
    const QFileInfo file(name);
    out.name = file.fileName();
    out.folder = file.absolutePath();
  } else {
    // A web address's last part, or the untitled name without its brackets.
    out.name = name.section(QLatin1Char('/'), -1);
    out.name.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
  }
  return out;
}

QString ProposedPdfFile(const PrintDocumentName& printed)
{
  QString base = printed.name.isEmpty() ? QStringLiteral("print") : printed.name;
  const int dot = base.lastIndexOf(QLatin1Char('.'));
  if (dot > 0)
    base.truncate(dot);
  return QDir(printed.folder).filePath(base + QStringLiteral(".pdf"));
}

std::u16string PrintTitle(TVLMQEForm& form, vlm::EditView* view)
{
  std::u16string title;
  const vlm::EditDocument* edit = view ? view->document() : nullptr;
  const auto* document = edit ? static_cast<const fileinfoclass*>(edit->tag) : nullptr;
  if (document) {
    title = nameOf(*document);
  } else if (view && view == form.LMDResultsMessageEdit && form.Panes()) {
    if (const fileinfoclass* current = form.Panes()->tabs().GetCurrentDocument())
      title = u"Message from " + nameOf(*current);
  }
  if (!title.empty())
    title += u" - ";
  return title + u"Velmora Lite";
}

void PreparePrintJob(TVLMQEForm& form, vlm::EditView* view)
{
  if (!view)
    return;
  vlm::PrintPrinter& printer = FormPrinter(form);
  printer.title = PrintTitle(form, view);
  // The document's name is the PDF's title. Printing to PDF proposes the document's name with
  // ".pdf" in the document's folder (the print dialog itself would propose the home folder for a
  // document outside it); a file chosen for another document is not proposed again, one chosen
  // for this document is.
  const PrintDocumentName printed = PrintedDocumentName(form, view);
  QPrinter& qt = printer.printer();
  const bool otherDocument = qt.docName() != printed.name;
  if (otherDocument)
    qt.setDocName(printed.name);
  if (qt.outputFormat() == QPrinter::PdfFormat && (otherDocument || qt.outputFileName().isEmpty()))
    qt.setOutputFileName(ProposedPdfFile(printed));
  if (form.PrintTask) {
    const uint32_t flags = printFlags();
    unsigned options = 0;
    if (flags & kPrintFlagLineNumbers)
      options |= vlm::PrintTask::kPrintLineNumbers;
    if (flags & kPrintFlagHiddenText)
      options |= vlm::PrintTask::kPrintHiddenText;
    if (flags & kPrintFlagSpecialChars)
      options |= vlm::PrintTask::kPrintSpecialChars;
    form.PrintTask->options = options;
  }
}

void FilePrintClick(TVLMQEForm& form)
{
  PrintView(form, activeEditView(form));
}

void PrintView(TVLMQEForm& form, vlm::EditView* view)
{
  if (!commandsAllowed() || !view)
    return;
  try {
    FormPrinter(form).renewIfBroken();
    vlm::PrintTask& task = formPrintTask(form);
    PreparePrintJob(form, view);
    task.setView(view);
    task.preparePages();
    PdfFolderGuard folder(PrintedDocumentName(form, view).folder);
    // The printer and paper chosen for this print are the ones the next start offers.
    if (task.print(&form))
      keepSettings(FormPrinter(form));
    task.finalizePages();
  } catch (const std::exception& error) {
    if (form.PrintTask)
      form.PrintTask->finalizePages();
    reportFailure(form, error, u"An error occurred while trying to print the document.", u"Velmora: Printing Error",
                  u"A printing error occurred.");
  }
}

void FilePrintPreviewClick(TVLMQEForm& form)
{
  if (!commandsAllowed())
    return;
  vlm::EditView* view = activeEditView(form);
  if (!view)
    return;
  try {
    FormPrinter(form).renewIfBroken();
    vlm::PrintTask& task = formPrintTask(form);
    vlm::PrintPrinter& printer = FormPrinter(form);
    QPrintPreviewDialog preview(&printer.printer(), &form);
    preview.setObjectName("LMDPrintPreviewDialog1");
    // A failure while the preview paints is raised again once the dialog is closed.
    std::optional<Exception> paintFailure;
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&task, &paintFailure](QPrinter* target) {
      try {
        task.printTo(*target);
      } catch (const Exception& error) {
        paintFailure.emplace(error);
      }
    });
    PreparePrintJob(form, view);
    task.setView(view);
    task.preparePages();
    interfaceclass* settings = prg->interfaceSettings;
    if (settings)
      restoreFormPlacement(settings->PrintPreviewFormPosition, &preview);
    {
      PdfFolderGuard folder(PrintedDocumentName(form, view).folder);
      vlm::printBackend().runDialog(preview);
    }
    if (settings)
      saveFormPlacement(settings->PrintPreviewFormPosition, &preview, 0);
    // The preview prints with the form's printer: a printer, paper or orientation chosen there
    // is kept as one chosen in Page Setup is.
    keepSettings(printer);
    task.finalizePages();
    if (paintFailure)
      throw *paintFailure;
  } catch (const std::exception& error) {
    if (form.PrintTask)
      form.PrintTask->finalizePages();
    reportFailure(form, error, u"An error occurred while trying to preview the document.", u"Velmora: Previewing Error",
                  u"A previewing error occurred.");
  }
}

namespace {

// Page Setup and Printer Setup: one of the form's printer dialogs, whose OK keeps the settings.
void runPrinterDialog(TVLMQEForm& form, bool (vlm::PrintPrinter::*dialog)(QWidget*), const char16_t* content,
                      const char16_t* caption, const char16_t* title)
{
  if (!commandsAllowed())
    return;
  try {
    vlm::PrintPrinter& printer = FormPrinter(form);
    printer.renewIfBroken();
    if ((printer.*dialog)(&form))
      keepSettings(printer);
  } catch (const std::exception& error) {
    reportFailure(form, error, content, caption, title);
  }
}

} // namespace

void FilePageSetupClick(TVLMQEForm& form)
{
  runPrinterDialog(form, &vlm::PrintPrinter::pageSetupDialog, u"An error occurred during page setup.",
                   u"Velmora: Page Setup Error", u"A page setup error occurred.");
}

void FilePrinterSetupClick(TVLMQEForm& form)
{
  runPrinterDialog(form, &vlm::PrintPrinter::printerSetupDialog, u"An error occurred during printer setup.",
                   u"Velmora: Printer Setup Error", u"A printer setup error occurred.");
}

void FilePrintOptionsSubmenuPopup(TVLMQEForm& form)
{
  const uint32_t flags = printFlags();
  const std::pair<const char*, uint32_t> marks[] = {{"FilePrintLineNumbers", kPrintFlagLineNumbers},
                                                    {"FilePrintHiddenText", kPrintFlagHiddenText},
                                                    {"FilePrintSpecialChars", kPrintFlagSpecialChars}};
  for (const auto& [name, bit] : marks)
    if (QAction* item = form.action(name))
      item->setChecked((flags & bit) != 0);
}

void TogglePrintFlag(uint32_t bit)
{
  if (prg && prg->editorConfig)
    prg->editorConfig->PrintFlags ^= bit;
}
