// Adding, loading, saving and reopening the kept lists of paths.
#include "mainwindow/recent/recentlists.h"

#include "mainwindow/files/documentfiles.h"
#include "mainwindow/form/formhooks.h"
#include "mainwindow/form/runstate.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/panes/panelinks.h"
#include "mainwindow/recent/recentmenus.h"
#include "mainwindow/wiring/formpanes.h"

#include "app/core/prgclass.h"
#include "app/settings/interfaceclass.h"
#include "foundation/settings/stringarraystorew.h"
#include "foundation/settings/zrregistryexw.h"
#include "validation/documents/fileinfoclass.h"

#include <QTabBar>

namespace {

// addStringEx2: drop every other equal entry, compare exactly (paths are case-sensitive here).
constexpr flags_t kAddUniqueExact = 0x002 | 0x004;
// findString: case-sensitive, the index of the entry.
constexpr flags_t kFindExactIndex = 0x1 | 0x4;
// loadFromRegistry / saveToRegistry: paths in the store's portable form.
constexpr flags_t kListPortablePaths = 0x1;
// Recent-list requests of the refresh dispatcher after reopening.
constexpr unsigned kInterfaceAfterReopen = 0x4008;
// AddNewFileTab flags of a reopened document: no type question, no validation, quiet selection,
// no selection, not added to the recent files.
constexpr unsigned kReopenFlags = kAddNoTypeQuestion | kAddNoValidate | kAddSelectQuietly | kAddNoSelect | kAddNotRecent;
// selectTabWithIndex flag passed by reopening.
constexpr unsigned kSelectReopened = 0x4;

interfaceclass* interfaceSettings()
{
  return prg ? prg->interfaceSettings : nullptr;
}

ZRRegistryExW* settingsStore()
{
  return prg ? prg->settingsStore : nullptr;
}

} // namespace

bool AddRecentEntry(StringArrayStoreW& list, const std::u16string& text, int codePage)
{
  if (text.empty())
    return false;
  int at = -1;
  if (!list.addStringEx2(text.c_str(), StringArrayStoreW::kWideText, &at, kAddUniqueExact) || at < 0)
    return false;
  if (codePage > 0)
    list.setNumber(static_cast<unsigned>(at), 0, codePage);
  return true;
}

std::u16string RecentFolderOf(const std::u16string& path)
{
  const size_t slash = path.rfind(u'/');
  if (slash == std::u16string::npos)
    return {};
  // A file in the root folder has "/" as its folder, not an empty one.
  return slash == 0 ? std::u16string(u"/") : path.substr(0, slash);
}

void AddToRecent(const std::u16string& path, int codePage)
{
  interfaceclass* settings = interfaceSettings();
  if (path.empty() || !settings)
    return;
  AddRecentEntry(settings->Reopen, path, codePage);
  if (VLMQEForm)
    BuildRecentFilesMenu(*VLMQEForm);
  AddRecentEntry(settings->ReopenFolders, RecentFolderOf(path), -1);
}

bool SetRecentEntryCodePage(StringArrayStoreW& list, const std::u16string& path, int codePage)
{
  const int at = path.empty() ? -1 : list.findString(path.c_str(), kFindExactIndex);
  if (at < 0)
    return false;
  // -1 in every number drops them from the stored entry: the bare path, opened with detection.
  list.setNumber(static_cast<unsigned>(at), 0, codePage > 0 ? codePage : -1);
  return true;
}

void RecentFileEncodingChanged(const std::u16string& path, int codePage)
{
  if (interfaceclass* settings = interfaceSettings())
    SetRecentEntryCodePage(settings->Reopen, path, codePage);
}

void LoadRecentLists(TVLMQEForm& form)
{
  interfaceclass* settings = interfaceSettings();
  ZRRegistryExW* store = settingsStore();
  if (!settings || !store)
    return;
  settings->Reopen.loadFromRegistry(store, vlm::HKEY_CURRENT_USER, kRecentFilesKey, kRecentListMax, kListPortablePaths);
  SetUpRecentMenus(form);
  BuildRecentFilesMenu(form);
  settings->ReopenFolders.loadFromRegistry(store, vlm::HKEY_CURRENT_USER, kRecentFoldersKey, kRecentListMax,
                                           kListPortablePaths);
}

void SaveRecentLists(unsigned flags)
{
  interfaceclass* settings = interfaceSettings();
  ZRRegistryExW* store = settingsStore();
  if (!settings || !store)
    return;
  // Write failures are the store's to report.
  const flags_t save = kListPortablePaths | (flags & kSaveListNoFlush);
  settings->Reopen.saveToRegistry(store, vlm::HKEY_CURRENT_USER, kRecentFilesKey, kRecentListMax, save);
  settings->ReopenFolders.saveToRegistry(store, vlm::HKEY_CURRENT_USER, kRecentFoldersKey, kRecentListMax, save);
}

bool SaveOpenFileList(TVLMQEForm& form, unsigned flags)
{
  ZRRegistryExW* store = settingsStore();
  if (!store || !(formstate::editorOptions() & kOptionReopenLastDocuments))
    return false;
  auto list = std::make_unique<StringArrayStoreW>();
  if (QTabBar* tabs = form.LMDTabControl1) {
    for (int i = 0; i < tabs->count(); ++i) {
      const fileinfoclass* document = tabDocument(tabs, i);
      if (!document || document->localFile != 1 || document->path.isEmpty())
        continue;
      // Appended as they stand: two tabs of one file are both listed.
      int at = -1;
      list->addStringEx2(&document->path, StringArrayStoreW::kStrStore, &at, 0x020 | 0x040);
      if (at >= 0 && document->saveCodePage > 0)
        list->setNumber(static_cast<unsigned>(at), 0, document->saveCodePage);
    }
  }
  if (!form.LastSavedOpenFiles)
    form.LastSavedOpenFiles = std::make_unique<StringArrayStoreW>();
  else if (*form.LastSavedOpenFiles == *list)
    return false;
  list->saveToRegistry(store, vlm::HKEY_CURRENT_USER, kLastOpenFilesKey, -2,
                       kListPortablePaths | (flags & kSaveListNoFlush));
  form.LastSavedOpenFiles = std::move(list);
  return true;
}

void ReopenLastDocuments(TVLMQEForm& form)
{
  ZRRegistryExW* store = settingsStore();
  FormPanes* panes = form.Panes();
  if (!store || !panes)
    return;
  // Every entry written comes back: the count read from the store is not cut to a maximum.
  StringArrayStoreW list;
  list.loadFromRegistry(store, vlm::HKEY_CURRENT_USER, kLastOpenFilesKey, -2, kListPortablePaths);
  const size_t n = list.getCount();
  if (n > 0) {
    const std::u16string text = u"Reopening " + QString::number(n).toStdU16String() + u" last opened document" +
                                (n == 1 ? u"" : u"s") + u"...";
    form.SetStatusText(text.c_str(), 4);
  }
  for (size_t i = 0; i < n; ++i) {
    const StringArrayStoreObject* entry = list.getPointer(i);
    if (!entry || entry->text.isEmpty())
      continue;
    const int codePage = list.getNumber(static_cast<unsigned>(i), 0);
    panes->addNewFileTab(nullptr, entry->text.toU16String(), codePage < 0 ? -1 : codePage, kReopenFlags);
  }
  for (QTabBar* tabs : {form.LMDTabControl1, form.LMDTabControl2})
    if (tabs && tabs->count() > 0)
      panes->tabs().selectTabWithIndex(tabs, 0, nullptr, kSelectReopened);
  if (n > 0)
    form.SetStatusText(u"Done reopening documents.", 4);
  if (mainFormHooks().updateInterface)
    mainFormHooks().updateInterface(form, kInterfaceAfterReopen);
}

void FiveMinuteTimerTimer(TVLMQEForm& form)
{
  ZRRegistryExW* store = settingsStore();
  if (!store || formstate::closing())
    return;
  SaveRecentLists(kSaveListNoFlush);
  SaveOpenFileList(form, kSaveListNoFlush);
  store->CloseKeyAndFlush();
}
