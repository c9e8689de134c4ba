// Start-up time of the editor: the program started with "-Quit" runs to its first idle call and
// ends cleanly; repeated, the median is printed. Under an X display (xvfb-run) it also times the
// same start on the real window system and, when FeatherPad is installed, FeatherPad's start
// until its window maps, for comparison. Usage: startup [runs]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A fresh per-user world, so no running instance or stored settings change the figures.
QProcessEnvironment privateWorld(const QTemporaryDir& dir, const QString& platform)
{
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* sub : {"home", "config", "data", "run", "cache"})
    QDir(dir.path()).mkpath(sub);
  QFile::setPermissions(dir.path() + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  env.insert("HOME", dir.path() + "/home");
  env.insert("XDG_CONFIG_HOME", dir.path() + "/config");
  env.insert("XDG_DATA_HOME", dir.path() + "/data");
  env.insert("XDG_CACHE_HOME", dir.path() + "/cache");
  env.insert("XDG_RUNTIME_DIR", dir.path() + "/run");
  env.insert("QT_QPA_PLATFORM", platform);
  return env;
}

// Milliseconds from start to a clean exit; -1 when the run failed.
double timedRun(const QString& program, const QStringList& args, const QProcessEnvironment& env)
{
  QProcess p;
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QElapsedTimer clock;
  clock.start();
  p.start(program, args);
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    return -1;
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// Whether a top-level window of this class (WM_CLASS name) whose title begins with titleStart is
// mapped (viewable) on the display.
bool windowMapped(const QString& windowClass, const QString& titleStart)
{
  QProcess tree;
  tree.start("xwininfo", {"-root", "-tree"});
  tree.waitForFinished(5000);
  const QString needle = "\"" + titleStart;
  const QString classNeedle = "(\"" + windowClass + "\"";
  for (const QString& line : QString::fromLocal8Bit(tree.readAllStandardOutput()).split('\n')) {
    if (!line.contains(needle) || !line.contains(classNeedle))
      continue;
    const QString id = line.trimmed().section(' ', 0, 0);
    QProcess info;
    info.start("xwininfo", {"-id", id});
    info.waitForFinished(5000);
    if (info.readAllStandardOutput().contains("IsViewable"))
      return true;
  }
  return false;
}

// Milliseconds from start until the program's window maps (the program is then ended).
double timedUntilMapped(const QString& program, const QStringList& args, const QString& windowClass,
                        const QString& titleStart, const QProcessEnvironment& env)
{
  QProcess p;
  p.setProcessEnvironment(env);
  p.setStandardOutputFile(QProcess::nullDevice());
  p.setStandardErrorFile(QProcess::nullDevice());
  QElapsedTimer clock;
  clock.start();
  p.start(program, args);
  double result = -1;
  while (clock.elapsed() < 30000) {
    if (windowMapped(windowClass, titleStart)) {
      result = static_cast<double>(clock.nsecsElapsed()) / 1e6;
      break;
    }
    QThread::msleep(5);
  }
  p.kill();
  p.waitForFinished(5000);
  return result;
}

void report(const char* what, const std::vector<double>& times)
{
  if (times.empty()) {
    std::printf("%-52s failed\n", what);
    return;
  }
  std::printf("%-52s median %8.1f ms  (min %.1f, max %.1f, %zu runs)\n", what, median(times),
              *std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end()),
              times.size());
}

template <typename Run>
std::vector<double> repeat(int runs, Run run)
{
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const double t = run();
    if (t < 0)
      return {};
    times.push_back(t);
  }
  return times;
}

} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
  const QString editor = QCoreApplication::applicationDirPath() + "/velmora-lite";
  if (!QFileInfo::exists(editor)) {
    std::fprintf(stderr, "velmora-lite is not beside this program (%s)\n", qPrintable(editor));
    return 1;
  }
  QTemporaryDir dir;
  const auto offscreen = privateWorld(dir, "offscreen");
  // The first start writes the settings of a new user; it is not counted.
  timedRun(editor, {"-Quit"}, offscreen);
  report("velmora-lite -Quit, offscreen (first idle, exit)",
         repeat(runs, [&] { return timedRun(editor, {"-Quit"}, offscreen); }));

  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::printf("No X display: run under xvfb-run for the window-system figures.\n");
    return 0;
  }
  const auto xcb = privateWorld(dir, "xcb");
  report("velmora-lite -Quit, X display (first idle, exit)",
         repeat(runs, [&] { return timedRun(editor, {"-Quit"}, xcb); }));
  report("velmora-lite, X display (window mapped)",
         repeat(runs, [&] { return timedUntilMapped(editor, {}, "velmora-lite", "Velmora Lite v12.01", xcb); }));
  const QString featherpad = QStandardPaths::findExecutable("featherpad");
  if (featherpad.isEmpty()) {
    std::printf("FeatherPad is not installed: no comparison.\n");
    return 0;
  }
  report("featherpad, X display (window mapped)",
         repeat(runs, [&] { return timedUntilMapped(featherpad, {"--standalone"}, "featherpad", "Untitled", xcb); }));
  return 0;
}
