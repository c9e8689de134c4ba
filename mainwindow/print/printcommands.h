// File > Print, Print Preview, Page Setup, Printer Setup and the print options: the print title
// and options of a view, the printer object made from the kept printer settings, and one error
// box per failure.
#pragma once

#include <QString>

#include <cstdint>
#include <exception>
#include <string>

class TVLMQEForm;
class ZRTDInfo;
namespace vlm {
class EditView;
class PrintPrinter;
}

// "PrintFlags" bits of the editor configuration.
inline constexpr uint32_t kPrintFlagLineNumbers = 0x1;
inline constexpr uint32_t kPrintFlagHiddenText = 0x2;
inline constexpr uint32_t kPrintFlagSpecialChars = 0x10000;

// The title printed for a view: its document's name, or "Message from " and the current
// document's name for the message view, then " - Velmora Lite" (no leading " - " when empty).
std::u16string PrintTitle(TVLMQEForm& form, vlm::EditView* view);
// The printed document's file name (the PDF's title and proposed file name) and the folder a PDF
// is proposed in: the document's own, else the home folder.
struct PrintDocumentName {
  QString name;
  QString folder;
};
PrintDocumentName PrintedDocumentName(TVLMQEForm& form, vlm::EditView* view);
// The PDF file proposed for it: its name with ".pdf" for the extension, in its folder.
QString ProposedPdfFile(const PrintDocumentName& printed);
// Sets the printer's title and the print task's options for the view; nothing for null.
void PreparePrintJob(TVLMQEForm& form, vlm::EditView* view);
// The form's printer object, made from the kept printer settings on first use.
vlm::PrintPrinter& FormPrinter(TVLMQEForm& form);

void FilePrintClick(TVLMQEForm& form);
// Printing as File > Print does, for the given view (the message view's popup prints that view).
void PrintView(TVLMQEForm& form, vlm::EditView* view);
void FilePrintPreviewClick(TVLMQEForm& form);
void FilePageSetupClick(TVLMQEForm& form);
void FilePrinterSetupClick(TVLMQEForm& form);
void FilePrintOptionsSubmenuPopup(TVLMQEForm& form);
// Flips one "PrintFlags" bit; it takes effect at the next print or preview.
void TogglePrintFlag(uint32_t bit);

// ShowTaskDialog with a content it owns.
int ShowTaskDialogStr(TVLMQEForm& form, std::u16string content, const char16_t* caption, unsigned type,
                      const char16_t* title, ZRTDInfo* extras);
