// Fuzz target: an inserter configuration file, read and built into a toolbar's menus as the
// editor builds it, then the toolbar deleted. Whatever the file holds, a read that succeeds
// builds menus no deeper than the submenu cap.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "editing/inserters/inserterfile.h"
#include "editing/inserters/insertermenus.h"
#include "foundation/errorstorew.h"
#include "platform/qt/toolbars/insertertoolbar.h"
#include "fuzzsupport.h"

namespace {

QApplication& application() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "inserterfile_fuzz";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);  // lives as long as the process
  return *app;
}

int deepestMenu(const QMenu& menu, int depth) {
  int deepest = depth;
  for (const QAction* a : menu.actions())
    if (a->menu()) deepest = std::max(deepest, deepestMenu(*a->menu(), depth + 1));
  return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  application();
  const std::string path = fuzzsupport::scratchFolder() + "/inserter.txt";
  fuzzsupport::writeScratchFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
  const std::u16string widePath(path.begin(), path.end());
  InserterItemsPtr items;
  ErrorStoreW errors;
  if (LoadInserterConfigFile(items, widePath.c_str(), &errors) != 0) {
    if (!errors.hasError()) std::abort();  // every failure says why
    return 0;
  }
  {
    InserterToolbar toolbar("FuzzInserter", "Fuzz Inserter", nullptr);
    ConstructMenu2(&toolbar, items.get(), 0);
    for (const QAction* top : toolbar.menuBar()->actions())
      if (top->menu() && deepestMenu(*top->menu(), 0) > kInserterMaxSubmenuDepth) std::abort();
  }
  return 0;
}
