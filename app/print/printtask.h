// The print pack: a printer object (a Qt printer with a title and header and footer templates,
// its page-setup and printer-setup dialogs) and a print task that prints one edit view through a
// print-only view sharing the view's document, so the user's views never change.
#pragma once

#include <QPrinter>

#include <memory>
#include <string>

class QDialog;
class QWidget;
class QsciScintilla;

namespace vlm {

class EditView;

// The message raised when output must go to a printer and there is none.
inline constexpr const char16_t* kNoDefaultPrinterMessage = u"Invalid (or not set) default system printer";

// What the print layer asks of its surroundings: running its dialogs and whether a printer
// can be had. Tests install a fake.
class PrintBackend {
public:
  virtual ~PrintBackend() = default;
  virtual int runDialog(QDialog& dialog) = 0;
  virtual bool printerAvailable(const QPrinter& printer) = 0;
};
PrintBackend& printBackend();
// Installs a back end (not owned); null goes back to the real one. Returns the one replaced.
PrintBackend* installPrintBackend(PrintBackend* backend);

class PrintPrinter {
public:
  PrintPrinter();
  ~PrintPrinter();
  PrintPrinter(const PrintPrinter&) = delete;
  PrintPrinter& operator=(const PrintPrinter&) = delete;

  QPrinter& printer() { return *printer_; }
  std::u16string title;
  std::u16string headerTemplate;
  std::u16string footerTemplate;

  // A template with [Page], [PagesCount] and [Title] filled in.
  std::u16string expand(const std::u16string& text, int page, int pages) const;
  // The dialogs change the printer's page layout, printer, paper and orientation; nothing is
  // printed. True when accepted. Failures throw Exception.
  bool pageSetupDialog(QWidget* parent);
  bool printerSetupDialog(QWidget* parent);
  // Throws Exception(kNoDefaultPrinterMessage) when output goes to a printer and none exists.
  void checkPrinter();
  // Qt's PDF writer writes nothing more once one of its writes failed (every later PDF would be
  // empty): after a PDF cut short the printer is made again with the same settings, before the
  // next print. No dialog may hold the printer then.
  void markBroken() { broken_ = true; }
  void renewIfBroken();

private:
  std::unique_ptr<QPrinter> printer_;
  bool broken_ = false;
};

class PrintTask {
public:
  enum Option : unsigned {
    kPrintLineNumbers = 0x1,
    kPrintHiddenText = 0x2,     // folded lines too
    kPrintSpecialChars = 0x4,   // white space and line ends shown
  };

  explicit PrintTask(PrintPrinter& printer);
  ~PrintTask();
  PrintTask(const PrintTask&) = delete;
  PrintTask& operator=(const PrintTask&) = delete;

  void setView(EditView* view) { view_ = view; }
  EditView* view() const { return view_; }
  unsigned options = kPrintLineNumbers | kPrintHiddenText;

  // Sets up the print-only view from the options and counts the pages.
  void preparePages();
  // Runs the print dialog and prints: false when the dialog was cancelled.
  bool print(QWidget* parent);
  // Prints every page to target (counting the pages for it first); the page count.
  int printTo(QPrinter& target);
  // Drops the print-only view.
  void finalizePages();
  int pageCount() const { return pages_; }

private:
  int layoutPages(QPrinter& target, bool draw, int pages);

  PrintPrinter& printer_;
  EditView* view_ = nullptr;
  std::unique_ptr<QsciScintilla> printView_;
  int pages_ = 0;
};

} // namespace vlm
