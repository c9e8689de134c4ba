// The run-time state: construction (temporary folder check, the five inserters, engine names),
// tear-down order and the printer settings.
#include "app/core/volatileclass.h"
#include "app/core/apphooks.h"
#include "app/core/prgclass.h"
#include "app/dialogs/taskdialog.h"
#include "foundation/settings/zrregistryexw.h"
#include "app/print/printtask.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <sys/utsname.h>

namespace {

// One row of the built-in inserter defaults: the kind value, the starting top and left position,
// and the four names the inserter keeps.
struct InserterDefault {
  int32_t kind, top, left;
  const char16_t *title, *toolbarName, *id, *fileName;
};

// The rows' order is the order of the inserters list; each row starts 50 lower and 10 further
// right than the one before, so the five windows start staggered.
const InserterDefault kInserters[] = {
  {0x1, 100, 10, u"HTML Inserter", u"TagInserterMenuSPX", u"TagInserter", u"taginsertercfg.txt"},
  {0x2, 150, 20, u"CSS Inserter", u"CSSInserterMenuSPX", u"CSSInserter", u"cssinsertercfg.txt"},
  {0x2000, 200, 30, u"User Inserter", u"UserInserterMenuSPX", u"UserInserter", u"userinsertercfg.txt"},
  {0x4000, 250, 40, u"JavaScript Inserter", u"JavaScriptInserterMenuSPX", u"JavaScriptInserter", u"javascriptinsertercfg.txt"},
  {0x1000, 300, 50, u"PHP Inserter", u"PHPInserterMenuSPX", u"PHPInserter", u"phpinsertercfg.txt"},
};

constexpr const char16_t* kOptionsKey = u"Software\\Corvanel\\Velmora Lite v6\\Editor\\Options";
constexpr const char16_t* kPrinterValue = u"PrinterOptionsV1101";

// Only the first two numbers of the kernel release are read; for example, "6.5.0" gives 6 and 5.
// When uname fails, or the text does not start with a number, the fields stay 0; a release of just
// "6" sets only major.
OsVersion readOsVersion()
{
  OsVersion v;
  struct utsname u {};
  if (::uname(&u) == 0)
    std::sscanf(u.release, "%d.%d", &v.major, &v.minor);
  return v;
}

} // namespace

volatileclass::volatileclass()
{
  // These three lists own their items; the destructor and deleteFinishedDialogs rely on this when
  // they call deleteAll.
  commandQueue.setOwnsItems(true);
  parkedDialogs.setOwnsItems(true);
  inserters.setOwnsItems(true);

  QString temp = QDir::tempPath();
  // Trailing slashes are cut, but a lone "/" is kept: "/tmp//" becomes "/tmp", and "/" stays "/".
  while (temp.size() > 1 && temp.endsWith(u'/'))
    temp.chop(1);
  tempFolder.setString(reinterpret_cast<const char16_t*>(temp.utf16()));
  // A missing folder only brings a warning; construction goes on with the path as it is.
  if (!QFileInfo(temp).isDir()) {
    const std::u16string instruction = u"The temporary folder \"" + temp.toStdU16String() + u"\" does not exist.";
    ShowTaskDialog(nullptr, u"This may cause miscellaneous problems and should be fixed.",
                   u"Velmora: Temporary Folder Does Not Exist", 0x10010, instruction.c_str(), nullptr);
  }

  engineFileName.setString(u"vlmvalidatorliteV120.so");
  engineFileName2.setString(u"vlmvalidator.so");

  for (const InserterDefault& d : kInserters) {
    auto* ins = new inserterclass;
    ins->kind = d.kind;
    ins->top = d.top;
    ins->left = d.left;
    // Every inserter starts 300 wide; only the kind, the position and the names differ by row.
    ins->width = 300;
    ins->title.setString(d.title);
    ins->toolbarName.setString(d.toolbarName);
    ins->id.setString(d.id);
    ins->fileName.setString(d.fileName);
    inserters.addPointer(ins);
  }

  osVersion = readOsVersion();
  // The optional hook creates the shared parts (documents, panes, network and others); without it
  // those pointers stay null.
  if (appHooks().createRunStateParts)
    appHooks().createRunStateParts(*this);
}

volatileclass::~volatileclass()
{
  // The hook runs before any list is reset, so it still finds the parts it made in place.
  if (appHooks().deleteRunStateParts)
    appHooks().deleteRunStateParts(*this);
  documents.reset();
  panes.reset();
  fileTypes.reset();
  inserters.deleteAll();
  messageWindowName.reset();
  flashLines.reset();
  autoCloseElements.reset();
  network.reset();
  parkedDialogs.deleteAll();
  printer_.reset();
  // The engine library goes last: everything above may still hold its handles.
  engineLibrary.reset();
}

void volatileclass::deleteFinishedDialogs() { parkedDialogs.deleteAll(); }

bool volatileclass::storePrinterOptions(int flag)
{
  // Nothing can be stored before GetPrinter has made the settings, or without a settings store;
  // the result is then false.
  if (!printer_ || !prg || !prg->settingsStore)
    return false;
  ZRRegistryExW& store = *prg->settingsStore;
  store.Reset(false);
  store.SetRootKey(vlm::HKEY_CURRENT_USER);
  bool ok = store.OpenKey(kOptionsKey, true);
  if (ok)
    ok = store.WriteUnicodeString(kPrinterValue, flag == 1 ? std::u16string() : printer_->toText(), 0);
  // The key is closed even when opening or writing failed; the result is false if either of the
  // two failed.
  return store.CloseKeyAndFlush() && ok;
}

std::unique_ptr<vlm::PrintTask> volatileclass::GetPrintTask(vlm::PrintPrinter& printer)
{
  return std::make_unique<vlm::PrintTask>(printer);
}

PrinterSettings* volatileclass::GetPrinter()
{
  // The settings are made once per run; every later call gives the same object.
  if (printer_)
    return printer_.get();
  printer_ = std::make_unique<PrinterSettings>();
  // Without a settings store, the defaults are kept and nothing is read.
  if (!prg || !prg->settingsStore)
    return printer_.get();
  ZRRegistryExW& store = *prg->settingsStore;
  StrStoreW text;
  store.Reset(true);
  store.SetRootKey(vlm::HKEY_CURRENT_USER);
  if (store.OpenKey(kOptionsKey, true))
    store.ReadString(kPrinterValue, text, 0);
  store.CloseKeyAndFlush();
  // A text that cannot be read is forgotten once and the defaults used; it is never read again
  // in this run, so a store that cannot be emptied does not make this loop.
  if (!text.isEmpty() && !PrinterSettings::fromText(text.view(), *printer_)) {
    storePrinterOptions(1);
    *printer_ = PrinterSettings();
  }
  return printer_.get();
}
