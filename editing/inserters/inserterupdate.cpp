// An inserter's toolbar through its life: built from the file when switched on, hidden when
// switched off, destroyed and rebuilt on reload; the commands of the Options and View menus.
#include "editing/inserters/inserterupdate.h"

#include "app/dialogs/taskdialog.h"
#include "editing/inserters/inserterfile.h"
#include "foundation/errorstorew.h"
#include "foundation/ui/windowcontrol.h"
#include "platform/qt/toolbars/insertertoolbar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>

namespace {

// Same length-based conversion as in the menu builder.
QString qs(const StrStoreW& s)
{
  return QString::fromUtf16(s.getBuffer(), static_cast<qsizetype>(s.getLength()));
}

// The message names the configuration path and, when the load recorded errors, adds their text.
void showLoadFailure(inserterclass& inserter, const ErrorStoreW& errors, InserterHost& host)
{
  std::u16string content = u"Failed to load inserter configuration file \"";
  content += inserter.configFile.view();
  content += u"\".\n\nMake sure that the file exists and that it is in the correct format.";
  if (errors.hasError()) {
    StrStoreW text;
    errors.getErrorText(text);
    content += u"\n\nError(s): ";
    content += text.view();
  }
  ShowTaskDialog(host.window(), content.c_str(), u"Velmora: Failed to Load Inserter Configuration", 0x10,
                 u"Error loading inserter configuration file.", nullptr);
}

// A file that loaded with damage worked around: named once, as a load failure would be.
void showLoadNotice(inserterclass& inserter, InserterHost& host)
{
  // Before the configuration handle exists, the notice stays stored so that a later show can
  // report it.
  if (inserter.loadNotice.isEmpty() || !host.configHandleExists())
    return;
  std::u16string content = u"The inserter configuration file \"";
  content += inserter.configFile.view();
  content += u"\" was loaded, but part of it could not be used as written.\n\nError(s): ";
  content += inserter.loadNotice.view();
  // Cleared so that the notice appears once, not on every later show of the toolbar.
  inserter.loadNotice.setString(u"");
  ShowTaskDialog(host.window(), content.c_str(), u"Velmora: Inserter Configuration File Damaged", 0x30,
                 u"Part of the inserter configuration file was not used as written.", nullptr);
}

// The file is loaded first; the toolbar is made and docked only when the load succeeds. On failure
// inserter.toolbar stays null, so the next show tries again.
void buildToolbar(inserterclass& inserter, unsigned flags, InserterHost& host)
{
  WindowControl hourglass(0x1, nullptr);
  hourglass.setScreenCursor(vlm::crHourGlass);
  ErrorStoreW errors;
  host.prepareConfigFile(inserter);
  // Any nonzero result of LoadInserterConfigFile (-1, -2 or -3) counts as a failure here.
  if (LoadInserterConfigFile(inserter.items, inserter.configFile.getBuffer(), &errors) != 0) {
    uint32_t* word = host.textInserterFlags();
    // Early in the start-up the failure stays silent and the next call tries again.
    if (host.configHandleExists() && word && (*word & static_cast<uint32_t>(inserter.kind))) {
      *word &= ~static_cast<uint32_t>(inserter.kind);
      // With its bit cleared, the inserter counts as switched off. Later kInserterShow calls then
      // hide it instead of retrying, so the dialog appears only once per failure.
      showLoadFailure(inserter, errors, host);
      host.updateToggleButtonStates();
    }
    return;
  }
  // A successful load can still carry a damage notice in errors. Storing it, even when it is
  // empty, replaces any older notice; showLoadNotice reports it once the toolbar is shown.
  StrStoreW notice;
  if (errors.hasError())
    errors.getErrorText(notice);
  inserter.loadNotice = notice;
  QMainWindow* window = host.window();
  // Repainting is switched off during the build and then set back to its previous state, not
  // forced on.
  const bool updates = window->updatesEnabled();
  window->setUpdatesEnabled(false);
  auto* toolbar = new InserterToolbar(qs(inserter.toolbarName), qs(inserter.title), window);
  window->addDockWidget(Qt::TopDockWidgetArea, toolbar);
  // The toolbar is set before ConstructMenu2 and the host callbacks run, so host.toolbarBuilt
  // finds it through the inserter.
  inserter.toolbar = toolbar;
  ConstructMenu2(toolbar, inserter.items.get(), 0, [&host](int image) { return host.image(image); });
  host.toolbarBuilt(inserter);
  // kInserterNoLayoutReload skips the saved layout, leaving the toolbar where addDockWidget put it
  // in the top area.
  if (!(flags & kInserterNoLayoutReload))
    host.loadToolbarLayout(toolbar);
  window->setUpdatesEnabled(updates);
}

} // namespace

// A copy is made only when configFile is exactly dataFolder + "/" + fileName, compared as written.
// Example: with dataFolder "/d" and fileName "html.xml", configFile must be "/d/html.xml"; a file
// configured anywhere else is left alone.
bool InstallDefaultInserterFile(const inserterclass& inserter, const StrStoreW& dataFolder, const StrStoreW& shippedFolder)
{
  if (inserter.fileName.isEmpty() || dataFolder.isEmpty())
    return false;
  StrStoreW defaultPath(dataFolder);
  defaultPath.append(u"/");
  defaultPath.append(inserter.fileName);
  if (inserter.configFile.view() != defaultPath.view())
    return false;
  const QString target = qs(defaultPath);
  // A dangling symlink makes exists() false, so isSymLink is checked too; that way no copy is made
  // at a link's place.
  if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
    return false;
  const QString source = qs(shippedFolder) + u'/' + qs(inserter.fileName);
  // mkpath creates any missing parent folders and also succeeds when the folder already exists.
  if (!QFileInfo(source).isFile() || !QDir().mkpath(qs(dataFolder)))
    return false;
  // QFile::copy never replaces an existing file.
  if (!QFile::copy(source, target))
    return false;
  // Owner read and write are added to whatever permissions the copy got, so the installed file can
  // be edited.
  QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  return true;
}

// Flags are handled in the order show, destroy, hide. A single call with both show and destroy
// would show the toolbar and then destroy it, which is why a rebuild makes two calls, destroy
// first.
void Update2(inserterclass& inserter, unsigned flags, InserterHost& host)
{
  // Showing needs a positive kind (the inserter's bit in the flags word), a window and the flags
  // word; without them the show part is skipped silently.
  if ((flags & kInserterShow) && inserter.kind > 0 && host.window() && host.textInserterFlags()) {
    if (!(*host.textInserterFlags() & static_cast<uint32_t>(inserter.kind))) {
      // When the inserter's bit is clear, it is hidden instead, so kInserterShow means show or
      // hide according to the setting.
      Update2(inserter, kInserterHide, host);
    } else {
      // The toolbar is built on first show; after a failed load it stays null and nothing is
      // shown.
      if (!inserter.toolbar)
        buildToolbar(inserter, flags, host);
      if (inserter.toolbar) {
        inserter.toolbar->show();
        showLoadNotice(inserter, host);
      }
    }
  }
  if ((flags & kInserterDestroy) && inserter.toolbar) {
    WindowControl hourglass(0x1, nullptr);
    hourglass.setScreenCursor(vlm::crHourGlass);
    // Destroying the toolbar must not switch the inserter off.
    uint32_t* word = host.textInserterFlags();
    // The whole word is saved and written back, so any change made to it while the toolbar is
    // deleted is undone, not only this inserter's bit.
    const uint32_t kept = word ? *word : 0;
    // The layout is saved while the toolbar still exists, so its place can be restored by the
    // rebuild.
    host.saveToolbarLayout();
    inserter.deleteToolbar();
    if (word)
      *word = kept;
  }
  if ((flags & kInserterHide) && inserter.toolbar)
    inserter.toolbar->hide();
}

// Only the NoLayoutReload bit is passed on. With both refresh and hide set, each inserter is first
// shown or hidden per its bit, then hidden.
void UpdateInserterToolbars(PointerArrayManagerT<inserterclass>& list, unsigned flags, InserterHost& host)
{
  if (!(flags & (kInserterRefresh | kInserterHide)) || (flags & kInserterSkipShowHide))
    return;
  const unsigned layout = flags & kInserterNoLayoutReload;
  for (unsigned i = 0; i < list.getCount(); ++i) {
    inserterclass* inserter = list.getPointer(i);
    if (!inserter)
      continue;
    if (flags & kInserterRefresh)
      Update2(*inserter, kInserterShow | layout, host);
    if (flags & kInserterHide)
      Update2(*inserter, kInserterHide | layout, host);
  }
}

inserterclass* FindInserterByKind(PointerArrayManagerT<inserterclass>* list, int32_t kind, unsigned flags)
{
  // The first inserter of that kind in list order is returned.
  if (!list || !(flags & kFindInserterByKind))
    return nullptr;
  for (unsigned i = 0; i < list->getCount(); ++i)
    if (inserterclass* inserter = list->getPointer(i); inserter && inserter->kind == kind)
      return inserter;
  return nullptr;
}

// This returns 0 on every path. The file is opened first; a rebuild then returns at once, so it
// skips the switch-off.
int InserterCommand(PointerArrayManagerT<inserterclass>* list, int32_t kind, unsigned flags, InserterHost& host)
{
  if (!host.commandsAllowed())
    return 0;
  inserterclass* inserter = FindInserterByKind(list, kind, kFindInserterByKind);
  if (!inserter)
    return 0;
  if (flags & kInserterCommandOpenFile) {
    // A default file not read yet (its inserter never shown) is installed first, so there is
    // a file to edit.
    host.prepareConfigFile(*inserter);
    host.openDocument(inserter->configFile);
  }
  if (flags & kInserterCommandRebuild) {
    // Show follows the inserter's bit, so a switched-off inserter stays unbuilt after the destroy.
    Update2(*inserter, kInserterDestroy, host);
    Update2(*inserter, kInserterShow, host);
    return 0;
  }
  if (flags & kInserterCommandSwitchOff) {
    // Only the bits of this kind are cleared. The toggle buttons are then brought in line, and the
    // focus goes back to the editor.
    if (uint32_t* word = host.textInserterFlags())
      *word &= ~static_cast<uint32_t>(kind);
    Update2(*inserter, kInserterHide, host);
    host.updateToggleButtonStates();
    host.focusEditor();
  }
  return 0;
}

inserterclass* FindInserterOfAction(PointerArrayManagerT<inserterclass>* list, const QAction* action)
{
  if (!list || !action)
    return nullptr;
  for (unsigned i = 0; i < list->getCount(); ++i) {
    inserterclass* inserter = list->getPointer(i);
    // Hidden toolbars are not searched, so an action on a hidden toolbar gives null.
    if (inserter && inserter->toolbar && inserter->toolbar->isVisible() && inserter->toolbar->containsAction(action))
      return inserter;
  }
  return nullptr;
}

InserterInsertion PrepareInserterInsertion(const ticlass& item, bool xhtml, bool shiftHeld)
{
  InserterInsertion out;
  // Only the line-break, no-upper-case and blank-before flags reach the insertion. In XHTML
  // documents, an item with kInserterXhtmlNoUpperCase also gets no-upper-case.
  out.flags = static_cast<unsigned>(item.flags) & (kInserterLineBreak | kInserterNoUpperCase | kInserterBlankBefore);
  if (xhtml && (item.flags & kInserterXhtmlNoUpperCase))
    out.flags |= kInserterNoUpperCase;
  StrStoreW text;
  // The Shift text goes before the insert text only when Shift is held and the item has such a
  // text.
  if (shiftHeld && item.shiftprependtext && !item.shiftprependtext->isEmpty())
    text = *item.shiftprependtext;
  text.append(item.inserttext);
  const bool emptyEnd = xhtml && (item.flags & kInserterXhtmlEmptyEnd);
  // Only the first '|' splits the text. Example: "<b>|</b>" gives start "<b>" and end "</b>"; any
  // later '|' stays in end.
  const int bar = text.find(u"|", 0);
  if (bar < 0) {
    // Without a '|', everything becomes start, end stays empty and withItem stays false. With
    // XHTML empty-end, "<br>" becomes "<br />".
    if (emptyEnd)
      text.replaceLastNoCase(u">", u" />");
    out.start = text;
    return out;
  }
  out.start.setStringAndStringLength(text.getBuffer(), bar);
  out.end.setStringAndStringLength(text.getBuffer() + bar + 1, static_cast<int>(text.getLength()) - bar - 1);
  // The " />" goes into end when end holds a '>', otherwise into start. Example: "<img src=\"|\">"
  // gives start "<img src=\"" and end "\" />".
  if (emptyEnd) {
    if (out.end.containsChar(u'>'))
      out.end.replaceLastNoCase(u">", u" />");
    else
      out.start.replaceLastNoCase(u">", u" />");
  }
  out.withItem = true;
  return out;
}
