// Copy File Path to Clipboard and Open File Location.
#include "mainwindow/recent/pathcommands.h"

#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/wiring/formpanes.h"

#include "app/ui/shellopen.h"
#include "validation/documents/fileinfoclass.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>

namespace {

// GetName: the path, or the web address of a document from the web, never "[Untitled]".
constexpr unsigned kNamePathOrAddress = 0x40A;
// openDocument: the text is a file path ("file://" is put in front).
constexpr unsigned kOpenAsFile = 0x1;

std::u16string nameOf(const fileinfoclass& document)
{
  StrStoreW name;
  return document.GetName(name, kNamePathOrAddress).toU16String();
}

} // namespace

void CopyPathToClipboard(TVLMQEForm& form, const fileinfoclass* document)
{
  if (!document)
    return;
  const std::u16string name = nameOf(*document);
  if (name.empty()) {
    form.SetStatusText(u"Path NOT copied. Is a full path available?", 18);
    return;
  }
  QGuiApplication::clipboard()->setText(QString::fromStdU16String(name));
  form.SetStatusText(u"Path copied.", 4);
}

void OpenFileLocation(TVLMQEForm& form, const fileinfoclass* document)
{
  if (!document)
    return;
  const std::u16string name = nameOf(*document);
  if (name.empty()) {
    form.SetStatusText(u"Can't get the path. Is a full path available?", 18);
    return;
  }
  // Only an absolute local path has a folder the desktop can show.
  if (name.front() != u'/' || document->IsFromWeb()) {
    form.SetStatusText(u"Not a local file.", 18);
    return;
  }
  std::u16string folder = name.substr(0, name.rfind(u'/'));
  if (folder.empty())
    folder = u"/";
  // A failure has had its error box; the status line must not claim the folder was opened.
  if (!openDocument(&form, folder.c_str(), kOpenAsFile)) {
    const std::u16string status = u"Could not open \"" + folder + u"\".";
    form.SetStatusText(status.c_str(), 18);
    return;
  }
  const std::u16string status = u"Opened \"" + folder + u"\".";
  form.SetStatusText(status.c_str(), 0);
}

void MainFileSubmenuPopup(TVLMQEForm& form)
{
  FormPanes* panes = form.Panes();
  const fileinfoclass* document = panes ? panes->tabs().GetCurrentDocument() : nullptr;
  const bool enable = document && !document->path.isEmpty() && !document->IsFromWeb();
  form.SetCommandEnabled("FileOpenFileLocation", enable);
}
