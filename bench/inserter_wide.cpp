// Builds wide inserter files into a toolbar on an offscreen window: N top menus of one item each,
// and one menu of N submenus of one item each, for N from 1,250 to 20,000. Prints the build time
// (ConstructMenu2 only: the file is read before the clock starts) and the time per menu; a linear
// build keeps the time per menu about the same as N grows, so the last column, the time per menu
// over that of the smallest N, stays near 1 (a quadratic build doubles it with each step).
#include "editing/inserters/inserterfile.h"
#include "editing/inserters/insertermenus.h"
#include "platform/qt/toolbars/insertertoolbar.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

QByteArray generated(int count, bool topMenus)
{
  QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vlmtaginserterconfiguration>\n";
  for (int i = 0; i < count; ++i) {
    const QString menu = topMenus ? QStringLiteral("Menu %1").arg(i) : QStringLiteral("Menu");
    const QString submenu = topMenus ? QString() : QStringLiteral(" submenu=\"Group %1\"").arg(i);
    out += QStringLiteral("  <tag menu=\"%1\"%2 caption=\"item %3\" flags=\"32\" inserttext=\"x%3\" />\n")
               .arg(menu, submenu)
               .arg(i)
               .toUtf8();
  }
  return out + "</vlmtaginserterconfiguration>\n";
}

// The fastest of rounds builds, in seconds.
double buildSeconds(const QString& file, QMainWindow& window, int rounds)
{
  const std::u16string path = file.toStdU16String();
  InserterItemsPtr items;
  if (LoadInserterConfigFile(items, path.c_str(), nullptr) != 0) {
    std::fprintf(stderr, "load failed\n");
    return -1;
  }
  double best = 1e9;
  for (int r = 0; r < rounds; ++r) {
    auto* toolbar = new InserterToolbar("BenchInserterMenuSPX", "Bench", &window);
    window.addDockWidget(Qt::TopDockWidgetArea, toolbar);
    const auto start = Clock::now();
    ConstructMenu2(toolbar, items.get(), 0);
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    delete toolbar;
  }
  return best;
}

} // namespace

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QMainWindow window;
  window.show();
  QTemporaryDir dir;
  for (bool topMenus : {true, false}) {
    std::printf("%s\n%8s %12s %14s %10s\n", topMenus ? "top menus" : "submenus of one menu", "menus", "build ms",
                "us per menu", "vs first");
    double first = 0;
    for (int count : {1250, 2500, 5000, 10000, 20000}) {
      const QString file = dir.path() + QStringLiteral("/wide%1.txt").arg(count);
      QFile out(file);
      if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
      out.write(generated(count, topMenus));
      out.close();
      const double s = buildSeconds(file, window, count >= 10000 ? 1 : 3);
      const double perMenu = s * 1e6 / count;
      if (first == 0)
        first = perMenu;
      std::printf("%8d %12.1f %14.2f %10.2f\n", count, s * 1e3, perMenu, perMenu / first);
      std::fflush(stdout);
    }
  }
  return 0;
}
