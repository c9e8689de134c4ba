// Times validation of HTML pages through the engine's entry points, the page's UTF-8 bytes handed
// over at once as the editor does, against `tidy -e -q` on the same file in the same run, and compares
// peak memory: the engine's is what a validation adds to a process that already holds the
// document's lines; tidy's is its whole process.
//
// Usage: engine_validate [page-name-fragment]   (all pages without an argument)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/vlmengineapi.h"
#include "validation/engine/enginelibrary.h"

namespace api = vlm::engineapi;

extern char** environ;

namespace {

// A page of ordinary markup with a few faults per block, repeated to the wanted size.
QByteArray makeHtml(qsizetype bytes) {
  QByteArray html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Benchmark</title>\n"
                    "<style>\n  body { margin: 0; colr: red; }\n</style>\n</head>\n<body>\n";
  int block = 0;
  while (html.size() < bytes) {
    ++block;
    html += "<div class=\"section\" id=\"s" + QByteArray::number(block) + "\">\n";
    html += "  <h2>Section " + QByteArray::number(block) + " \xe2\x80\x93 caf\xc3\xa9 \xf0\x9f\x98\x80</h2>\n";
    html += "  <p>Lorem ipsum dolor sit amet, <a href=\"page" + QByteArray::number(block) +
            ".html\">consectetur</a> adipiscing elit, sed do <em>eiusmod</em> tempor.</p>\n";
    html += "  <ul>\n    <li>One</li>\n    <li>Two</li>\n    <li>Three</li>\n  </ul>\n";
    html += "  <table>\n    <tr><td>a</td><td>b</td></tr>\n  </table>\n";
    html += "  <img src=\"x.png\" alt=\"x\">\n";
    if (block % 10 == 0) html += "  <p>Some <b>bold text</p>\n";          // missing end tag
    if (block % 25 == 0) html += "  <p colour=\"red\">odd attribute</p>\n";  // proprietary attribute
    if (block % 50 == 0) html += "  <blink2>unknown</blink2>\n";            // unknown element
    html += "</div>\n";
  }
  html += "</body>\n</html>\n";
  return html;
}

// A minified page: one line of images without alt text, one warning each.
QByteArray makeOneLine(qsizetype bytes) {
  QByteArray html = "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>One line</title></head><body><p>";
  const QByteArray image = "<img src=\"a.png\">";
  html.reserve(bytes + 64);
  while (html.size() < bytes) html += image;
  html += "</p></body></html>";
  return html;
}

// One element on each line, with a fault now and then.
QByteArray makeOneElementPerLine(qsizetype bytes) {
  QByteArray html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Lines</title>\n</head>\n<body>\n";
  html.reserve(bytes + 64);
  for (int row = 1; html.size() < bytes; ++row) {
    if (row % 100 == 0) html += "<div class=\"row\" id=\"r" + QByteArray::number(row) + "\"><b>item</div>\n";
    else html += "<div class=\"row\" id=\"r" + QByteArray::number(row) + "\">item " + QByteArray::number(row) + "</div>\n";
  }
  html += "</body>\n</html>";
  return html;
}

struct Page {
  const char* name;
  std::function<QByteArray()> make;
  int runs;  // the best time of this many runs
};

bool loadEngine(api::EntryPoints& e) {
  static vlm::EngineLibrary library;  // stays loaded for the whole run
  if (!library.load(QStringLiteral(VLM_BIN_DIR)) || library.bind() != 0) {
    std::fprintf(stderr, "cannot load the engine: %s\n", qPrintable(library.loadError()));
    return false;
  }
  e = library.entries();
  return true;
}

// One validation as the editor runs it: the text handed over, job run, every message read.
int validate(const api::EntryPoints& e, int32_t config, const QByteArray& text) {
  const int32_t job = e.VLMGetNewHandle(api::kHandleJob);
  e.VLMSetInteger(job, api::kJobKind, api::kJobKindValidate);
  e.VLMSetTextUtf8(job, api::kJobTextDocument, text.constData(), static_cast<intptr_t>(text.size()));
  e.VLMSetFlag(job, api::kJobFlags, api::kJobFlagLinesSupplied, 1);
  const int32_t result = e.VLMRunJob(0, config, job, 0);
  e.VLMFreeHandle(job, 0);
  if (result < 0) return result;
  const int messages = e.VLMGetIntegerEZ(result, api::kResultMessages);
  for (int32_t i = 1; i <= messages; ++i) {
    volatile int32_t sink = e.VLMGetInteger2EZ(result, api::kMsgType, i) + e.VLMGetInteger2EZ(result, api::kMsgLine, i) +
                            e.VLMGetInteger2EZ(result, api::kMsgCharacter, i);
    (void)sink;
    (void)e.VLMGetString2W(result, api::kTextMessage, i);
  }
  e.VLMFreeHandle(result, 0);
  return messages;
}

long statusKilobytes(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(field)) return line.mid(static_cast<qsizetype>(std::strlen(field))).trimmed().split(' ')[0].toLong();
  }
  return 0;
}

// The bytes of a UTF-8 file, as the editor holds a document.
QByteArray readText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

struct Figures {
  double ms = 0;
  long peakKb = 0;
  long lines = 0;
  long messages = 0;
};

// Runs the engine in a child process so each page's peak memory is its own.
Figures measureEngine(const QString& path, int runs) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    Figures f;
    api::EntryPoints e;
    if (loadEngine(e)) {
      const int32_t config = e.VLMGetNewHandle(api::kHandleConfiguration);
      e.VLMHTMLConfiguration(0, config, api::kConfigLoadDefault);
      validate(e, config, QByteArray("<p>warm-up"));
      const QByteArray text = readText(path);
      f.lines = static_cast<long>(text.count('\n') + 1);
      // The peak is measured from here: the document's text is held already.
      QFile clear(QStringLiteral("/proc/self/clear_refs"));
      if (clear.open(QIODevice::WriteOnly)) clear.write("5");
      clear.close();
      const long before = statusKilobytes("VmRSS:");
      f.ms = 1e300;
      for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f.messages = validate(e, config, text);
        f.ms = std::min(f.ms, t.nsecsElapsed() / 1e6);
      }
      f.peakKb = statusKilobytes("VmHWM:") - before;
    }
    if (write(pipeEnds[1], &f, sizeof f) != sizeof f) _exit(1);
    _exit(0);
  }
  close(pipeEnds[1]);
  Figures f;
  if (read(pipeEnds[0], &f, sizeof f) != sizeof f) f = {};
  close(pipeEnds[0]);
  waitpid(child, nullptr, 0);
  return f;
}

// `tidy -e -q` with its messages on standard error (unbuffered: one write per byte), or with
// "-f" into a file (buffered), which shows libtidy's own cost on pages with many messages.
Figures measureTidy(const QString& tidy, const QString& path, int runs, bool errorFile) {
  Figures f;
  f.ms = 1e300;
  const QByteArray program = QFile::encodeName(tidy), file = QFile::encodeName(path);
  for (int i = 0; i < runs; ++i) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv = {const_cast<char*>(program.constData()), const_cast<char*>("-e"), const_cast<char*>("-q")};
    if (errorFile) {
      argv.push_back(const_cast<char*>("-f"));
      argv.push_back(const_cast<char*>("/dev/null"));
    }
    argv.push_back(const_cast<char*>(file.constData()));
    argv.push_back(nullptr);
    QElapsedTimer t;
    t.start();
    pid_t pid;
    if (posix_spawn(&pid, program.constData(), &actions, nullptr, argv.data(), environ) != 0) return {};
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    f.ms = std::min(f.ms, t.nsecsElapsed() / 1e6);
    f.peakKb = std::max(f.peakKb, usage.ru_maxrss);
    posix_spawn_file_actions_destroy(&actions);
  }
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  const QString tidy = QStandardPaths::findExecutable(QStringLiteral("tidy"));
  if (tidy.isEmpty()) std::fprintf(stderr, "tidy is not installed (apt-get install tidy): only the engine is measured\n");
  QTemporaryDir dir;
  const Page pages[] = {
      {"1 MB page", [] { return makeHtml(1 << 20); }, 3},
      {"5 MB page", [] { return makeHtml(5 << 20); }, 3},
      {"20 MB one line", [] { return makeOneLine(20 << 20); }, 1},  // libtidy alone takes minutes
      {"5 MB one element per line", [] { return makeOneElementPerLine(5 << 20); }, 3},
  };
  std::printf("%-28s %8s %9s %10s %10s %6s %11s %6s %10s %10s %6s\n", "page", "lines", "messages", "engine ms",
              "tidy ms", "time", "tidy -f ms", "time", "engine MB", "tidy MB", "memory");
  for (const Page& page : pages) {
    if (!only.isEmpty() && !QString::fromUtf8(page.name).contains(only)) continue;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    {
      const QByteArray html = page.make();
      QFile file(path);
      if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(html) != html.size()) return 1;
    }
    const Figures engine = measureEngine(path, page.runs);
    const Figures checker = tidy.isEmpty() ? Figures{} : measureTidy(tidy, path, page.runs, false);
    const Figures buffered = tidy.isEmpty() ? Figures{} : measureTidy(tidy, path, page.runs, true);
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("%-28s %8ld %9ld %10.0f %10.0f %6.2f %11.0f %6.2f %10.1f %10.1f %6.2f\n", page.name, engine.lines,
                engine.messages, engine.ms, checker.ms, ratio(engine.ms, checker.ms), buffered.ms,
                ratio(engine.ms, buffered.ms), engine.peakKb / 1024.0, checker.peakKb / 1024.0,
                ratio(double(engine.peakKb), double(checker.peakKb)));
    std::fflush(stdout);
  }
  return 0;
}
