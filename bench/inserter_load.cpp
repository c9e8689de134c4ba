// Reads and builds generated inserter files (nested submenus) into a toolbar on an offscreen
// window, timed beside ZRNodeClassW::loadNodeTreeFromFile of the same file alone (the reader's
// floor). Prints both, their ratio (the goal: at most 5) and the time per item at 1,250, 2,500
// and 5,000 items (the goal: linear, so about the same per item).
#include "editing/inserters/inserterfile.h"
#include "editing/inserters/insertermenus.h"
#include "foundation/xml/zrnodeclassw.h"
#include "platform/qt/toolbars/insertertoolbar.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// count items in 10 menus, each with submenus two levels deep of 25 items.
QByteArray generated(int count)
{
  QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vlmtaginserterconfiguration>\n";
  for (int i = 0; i < count; ++i) {
    const int menu = i % 10, group = (i / 10) % 20, sub = (i / 200) % 5;
    out += QStringLiteral("  <tag menu=\"Menu %1\" submenu=\"Group %2->Part %3\" caption=\"item %4\" hint=\"Item "
                          "%4 &amp; more\" flags=\"32\" inserttext=\"&lt;p class=&quot;c%4&quot;&gt;|&lt;/p&gt;\\r\" />\n")
             .arg(menu)
             .arg(group)
             .arg(sub)
             .arg(i)
             .toUtf8();
  }
  return out + "</vlmtaginserterconfiguration>\n";
}

struct Figures {
  double reader = 1e9, full = 1e9;
};

Figures measure(const QString& file, QMainWindow& window, int rounds)
{
  const std::u16string path = file.toStdU16String();
  Figures f;
  for (int r = 0; r < rounds; ++r) {
    auto start = Clock::now();
    {
      ZRNodeClassW top;
      top.loadNodeTreeFromFile(path.c_str(), ZRN_FROM_START | ZRN_AS_CHILDREN);
    }
    f.reader = std::min(f.reader, secondsSince(start));

    start = Clock::now();
    InserterItemsPtr items;
    if (LoadInserterConfigFile(items, path.c_str(), nullptr) != 0) {
      std::fprintf(stderr, "load failed\n");
      return f;
    }
    auto* toolbar = new InserterToolbar("BenchInserterMenuSPX", "Bench", &window);
    window.addDockWidget(Qt::TopDockWidgetArea, toolbar);
    ConstructMenu2(toolbar, items.get(), 0);
    toolbar->show();
    f.full = std::min(f.full, secondsSince(start));
    delete toolbar;
  }
  return f;
}

} // namespace

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QMainWindow window;
  window.show();
  QTemporaryDir dir;
  std::printf("%8s %12s %12s %8s %14s\n", "items", "reader ms", "full ms", "ratio", "full us/item");
  for (int count : {1250, 2500, 5000}) {
    const QString file = dir.path() + QStringLiteral("/items%1.txt").arg(count);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
      return 1;
    out.write(generated(count));
    out.close();
    const Figures f = measure(file, window, 5);
    std::printf("%8d %12.2f %12.2f %8.2f %14.2f\n", count, f.reader * 1e3, f.full * 1e3, f.full / f.reader,
                f.full * 1e6 / count);
  }
  return 0;
}
