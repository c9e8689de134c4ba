// Interface settings: defaults from the screen, and the file-open filters.
#include "app/settings/interfaceclass.h"
#include "app/core/volatileclass.h"
#include "app/settings/filefilters.h"
#include "foundation/settings/zrregistryexw.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
constexpr const char16_t* kFileFiltersKey = u"Software\\Corvanel\\Velmora Lite v6\\Editor\\Shell\\FileFilters";
}

// Each axis is decided on its own: past 1023 by 767 pixels the window fills the work area less a
// 20-pixel margin per side, else it keeps 780 by 580 at 10,10. A 1920x1080 screen with a 1920x1040
// work area gives {20, 20, 1880, 1000}.
MainFormRect defaultMainFormRect(int screenWidth, int screenHeight, int workWidth, int workHeight)
{
  MainFormRect r{10, 10, 780, 580};
  if (screenWidth > 1023) {
    r.left = 20;
    r.width = workWidth - 2 * r.left;
  }
  if (screenHeight > 767) {
    r.top = 20;
    r.height = workHeight - 2 * r.top;
  }
  return r;
}

interfaceclass::interfaceclass(ZRRegistryExW*, volatileclass*)
{
  Reopen.maxCount = 15;
  OpenFromWeb.maxCount = 30;
  OpenFromWebAgents.maxCount = 30;
  OpenFromWebAcceptLanguages.maxCount = 30;
  OpenFromWebUsernames.maxCount = 20;
  OpenFromWebPasswords.maxCount = 20;
  OpenFromWebPasswords.setMemoryOnly(true);  // passwords are kept for the run only
  ReopenFolders.maxCount = 15;
  FileFilters.maxCount = kMaxFileFilters;

  // The screen is asked for only when a GUI application object exists; otherwise the member
  // defaults stay.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect all = screen->geometry(), work = screen->availableGeometry();
      const MainFormRect r = defaultMainFormRect(all.width(), all.height(), work.width(), work.height());
      MainFormLeft = r.left;
      MainFormTop = r.top;
      MainFormWidth = r.width;
      MainFormHeight = r.height;
    }
  // Fills the stored list and the open dialog's text and index from the defaults alone.
  takeFileFilters({});
}

void interfaceclass::takeFileFilters(std::vector<std::u16string> list)
{
  mergeDefaultFileFilters(list);
  // The store is emptied first, so the merged list replaces what it held rather than adding to it.
  FileFilters.deleteFrom(0);
  for (const std::u16string& f : list)
    FileFilters.addStringEx2(f.c_str(), StringArrayStoreW::kWideText, nullptr, 0x260);
  const OpenFilter filter = buildOpenFilter(list);
  openFilterText.setString(filter.text.c_str());
  openFilterIndex = filter.index;
}

bool interfaceclass::setUpFileFilters(ZRRegistryExW* store, volatileclass* runState)
{
  if (store)
    FileFilters.loadFromRegistry(store, vlm::HKEY_CURRENT_USER, kFileFiltersKey, -1, 0);
  std::vector<std::u16string> list;
  FileFilters.toStrings(list, 0x1);
  takeFileFilters(std::move(list));
  // Without a store nothing is saved, so the result is false and a quit is queued whenever a run
  // state is given.
  const bool saved = store && FileFilters.saveToRegistry(store, vlm::HKEY_CURRENT_USER, kFileFiltersKey, -1, 0);
  if (!saved && runState)
    runState->queueQuit();
  return saved;
}
