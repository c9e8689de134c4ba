// The main window's refresh and reloading, on a window as the program builds it:
// 1. with 40 open documents of 100 KB, UpdateInterface 0x1 followed by ApplyViewOptions 0, the
//    median of 50 runs against one frame (16 ms);
// 2. Reload All of 20 changed 1 MB documents end to end, beside opening the same 20 files fresh
//    in the same run (goal: at most 1.2 times as long).
// Runs in a private temporary home; needs a display or QT_QPA_PLATFORM=offscreen.
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/mainformrun.h"
#include "mainwindow/reload/diskchanges.h"
#include "mainwindow/view/mainview.h"
#include "mainwindow/wiring/formpanes.h"

#include "app/core/prgclass.h"
#include "app/core/programstart.h"
#include "app/core/volatileclass.h"
#include "app/dialogs/scripteddialogs.h"
#include "app/settings/prgconfigclass.h"
#include "mainwindow/form/formhooks.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t)
{
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

void writePage(const QString& path, std::size_t bytes, char variant)
{
  std::string block = "<div class=\"item\"><p>Caf\xC3\xA9 text in a paragraph</p> <a href=\"x.html\">link</a></div>\n";
  block[1] = variant;
  std::string all = "<!DOCTYPE html>\n<html><body>\n";
  while (all.size() < bytes)
    all += block;
  all += "</body></html>\n";
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly))
    std::exit(2);
  f.write(all.data(), static_cast<qint64>(all.size()));
  f.setFileTime(QDateTime::currentDateTime().addSecs(variant), QFileDevice::FileModificationTime);
}

double median(std::vector<double> v)
{
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
  QApplication app(argc, argv);
  QTemporaryDir dir;
  for (const char* sub : {"home", "config", "data", "run", "machine", "prog", "docs"})
    QDir(dir.path()).mkpath(sub);
  for (const auto& [name, sub] : {std::pair{"HOME", "home"}, {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"},
                                  {"XDG_RUNTIME_DIR", "run"}, {"VLM_MACHINE_REGISTRY_DIR", "machine"}})
    qputenv(name, QFile::encodeName(dir.path() + "/" + sub));
  for (const char* shipped : {"ParserSchemes", "help", "validator", "vlmvalidatorliteV120.so"})
    QFile::link(QStringLiteral(VLM_BIN_DIR "/") + shipped, dir.path() + "/prog/" + shipped);
  ScriptedDialogs dialogs;  // nothing here may wait for a person
  installMainWindowHooks();
  prgclass root(&prg, ProgramStart{(dir.path() + "/prog/velmora-lite").toStdU16String(), {}});
  prg->editorConfig->DocChangeAction = 2;
  auto* form = new TVLMQEForm;
  form->ApplicationEvents1Idle();

  // 1. The refresh with 40 documents of 100 KB.
  for (int i = 0; i < 40; ++i) {
    const QString path = dir.path() + QStringLiteral("/docs/small%1.html").arg(i);
    writePage(path, 100 * 1024, 'd');
    mainFormHooks().openDocument(path.toStdU16String());
  }
  QApplication::processEvents();
  MainWindowView& view = mainWindowView(*form);
  std::vector<double> runs;
  for (int i = 0; i < 50; ++i) {
    const auto t = Clock::now();
    view.UpdateInterface(0x1);
    view.ApplyViewOptions(0);
    runs.push_back(msSince(t));
  }
  std::printf("refresh (UpdateInterface 0x1 + ApplyViewOptions 0, 40 x 100 KB): median %.2f ms of 50 runs, "
              "limit 16 ms\n",
              median(runs));

  // 2. Reload All of 20 changed 1 MB documents, against opening them fresh.
  std::vector<QString> big;
  for (int i = 0; i < 20; ++i) {
    big.push_back(dir.path() + QStringLiteral("/docs/big%1.html").arg(i));
    writePage(big.back(), 1024 * 1024, 'd');
  }
  auto t = Clock::now();
  for (const QString& path : big)
    mainFormHooks().openDocument(path.toStdU16String());
  const double openMs = msSince(t);
  for (const QString& path : big)
    writePage(path, 1024 * 1024, 'e');
  t = Clock::now();
  ReloadAllDocuments(*form, nullptr, kReloadAllChangedOnly);
  const double reloadMs = msSince(t);
  std::printf("Reload All of 20 changed 1 MB documents: %.0f ms; opening them fresh: %.0f ms; ratio %.2f (goal <= "
              "1.2)\n",
              reloadMs, openMs, reloadMs / openMs);
  std::printf("status: %s\n", QString::fromStdU16String(form->StatusCaption()).toUtf8().constData());
  delete form;
  return 0;
}
