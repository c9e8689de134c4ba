// Loading a 50 MB HTML file into an edit document shown by a view, against a bare QsciScintilla
// given the same text with setText; then 1 million random UTF-16 offset <-> position mappings.
// Each measurement runs in its own child process so that its memory figures stand alone.
// Usage: editload [megabytes]  (default 50). Prints times in ms and resident memory in MB.
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Measured on the steady clock, so a change to the wall clock does not distort the figure.
double msSince(Clock::time_point t)
{
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// The second field of statm is the resident page count; it is multiplied by the page size and
// converted to MB. For example, 25,600 pages of 4096 bytes give 100 MB. A missing file or a failed
// parse gives 0.
double residentMb()
{
  long pages = 0, resident = 0;
  if (FILE *f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
      resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// On Linux, ru_maxrss is in kilobytes and is the peak over the whole process life, which is why
// each measurement runs in a child of its own.
double peakMb()
{
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// An HTML page repeated to the size asked for: mixed line ends, accents and a few emoji.
void writeTestFile(const QString &path, long megabytes)
{
  // The first line ends in CR LF and the second in LF. The escapes are two-byte accented letters
  // and a four-byte emoji, which becomes a surrogate pair in UTF-16.
  const std::string block =
      "<div class=\"item\"><p>Caf\xC3\xA9 cr\xC3\xA8me &amp; na\xC3\xAFve text \xF0\x9F\x98\x80 in a paragraph</p>\r\n"
      "  <a href=\"page.html?x=1&amp;y=2\">a link</a> <!-- a comment --></div>\n";
  std::string all;
  all.reserve(static_cast<std::size_t>(megabytes) << 20);
  all = "<!DOCTYPE html>\n<html><head><title>t</title></head><body>\n";
  // Blocks are appended until the size is reached, so the file ends slightly larger: the last
  // block plus the closing tags. 50 MB aims at 52,428,800 bytes.
  while (all.size() < (static_cast<std::size_t>(megabytes) << 20))
    all += block;
  all += "</body></html>\n";
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(all.data(), static_cast<qint64>(all.size())) < 0)
    std::exit(2);
}

void showAndPaint(QWidget &w)
{
  w.resize(800, 600);
  w.show();
  QApplication::processEvents();
}

int runBare(const QString &path)
{
  // Taken inside the child after its QApplication exists, so the difference counts only the file
  // and the editor.
  const double before = residentMb();
  const auto t = Clock::now();
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return 2;
  QsciScintilla editor;
  editor.setUtf8(true);
  editor.setText(QString::fromUtf8(f.readAll()));
  showAndPaint(editor);
  std::printf("bare QsciScintilla::setText    %9.1f ms   +%7.1f MB resident   peak %7.1f MB\n", msSince(t),
              residentMb() - before, peakMb());
  return 0;
}

int runLayer(const QString &path)
{
  const double before = residentMb();
  const auto t = Clock::now();
  vlm::EditDocument doc;
  std::u16string error;
  if (!doc.loadFromFile(path.toStdU16String(), 0, error))
    return 2;
  // The load alone is measured before the view exists; the printed total also includes attaching
  // the view and the first show.
  const double loaded = msSince(t);
  vlm::EditView view;
  view.attachDocument(&doc);
  showAndPaint(view);
  std::printf("EditDocument load + view       %9.1f ms   +%7.1f MB resident   peak %7.1f MB   (load alone %.1f ms)\n",
              msSince(t), residentMb() - before, peakMb(), loaded);

  const int length = doc.length();
  // The fixed seed gives every run the same offsets. The range includes length itself, the
  // document's end.
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> pick(0, length);
  constexpr int kCalls = 1000000;
  // Summed and printed modulo 10, so the results of the mapping calls are used.
  long long sink = 0;
  auto m = Clock::now();
  for (int i = 0; i < kCalls; ++i)
    sink += doc.positionFromOffset(pick(random));
  const double toPos = msSince(m);
  // Positions range from 0 to the position of the document's end.
  std::uniform_int_distribution<long> pickPos(0, doc.positionFromOffset(length));
  m = Clock::now();
  for (int i = 0; i < kCalls; ++i)
    sink += doc.offsetFromPosition(pickPos(random));
  const double toOffset = msSince(m);
  // Microseconds per call are ms × 1000 / calls: 250 ms over 1,000,000 calls is 0.250 µs.
  std::printf("offset -> position  %d calls  %8.1f ms  (%.3f us/call)\n", kCalls, toPos, toPos * 1000.0 / kCalls);
  std::printf("position -> offset  %d calls  %8.1f ms  (%.3f us/call)   [%lld]\n", kCalls, toOffset,
              toOffset * 1000.0 / kCalls, sink % 10);
  return 0;
}

int runChild(const char *mode, const QString &path)
{
  // Without this flush, output still buffered before the fork would be written by both parent and
  // child.
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    int argc = 1;
    char name[] = "editload";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    const int rc = std::string(mode) == "bare" ? runBare(path) : runLayer(path);
    std::fflush(stdout);
    // _exit does not flush stdio or run static destructors inherited from the parent, hence the
    // flush above it.
    _exit(rc);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal counts as failure 1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace

int main(int argc, char **argv)
{
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  const long megabytes = argc > 1 ? std::atol(argv[1]) : 50;
  QTemporaryDir dir;
  const QString path = dir.filePath("big.html");
  writeTestFile(path, megabytes);
  std::printf("file: %ld MB of HTML\n", megabytes);
  // Both children always run; the codes are ORed, so 2 from one and 1 from the other give 3.
  int rc = runChild("bare", path);
  rc |= runChild("layer", path);
  return rc;
}
