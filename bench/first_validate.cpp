// Times the first and the second validation of a run (F6), through the engine's entry points as
// the editor calls them, beside `tidy -q -e` on the same page: 1 MB and 5 MB pages. Each engine
// figure comes from a fresh process that loads the engine and its HTML configuration (which starts
// the HTML worker process ahead) and then validates the page twice: once at once (no head start
// for the worker), once a second later (the editor's start is over and a page is open by then).
// Each side runs in fresh processes, alternating; medians of the rounds are printed, with the
// ratios to tidy. A validation counts only when it gave the page's HTML messages.
//
// Usage: first_validate [rounds]   (default 5)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/vlmengineapi.h"
#include "validation/engine/enginelibrary.h"

namespace api = vlm::engineapi;

extern char** environ;

namespace {

// Ordinary markup with a few faults per block, repeated to the wanted size.
QByteArray makeHtml(qsizetype bytes) {
  QByteArray html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Benchmark</title>\n"
                    "</head>\n<body>\n";
  for (int block = 1; html.size() < bytes; ++block) {
    html += "<div class=\"section\" id=\"s" + QByteArray::number(block) + "\">\n  <h2>Section " +
            QByteArray::number(block) + "</h2>\n  <p>Lorem ipsum dolor sit amet, <a href=\"page" +
            QByteArray::number(block) + ".html\">consectetur</a> adipiscing elit.</p>\n  <ul>\n    <li>One</li>\n"
            "    <li>Two</li>\n  </ul>\n  <img src=\"x.png\" alt=\"x\">\n";
    if (block % 10 == 0) html += "  <p>Some <b>bold text</p>\n";
    if (block % 25 == 0) html += "  <p colour=\"red\">odd attribute</p>\n";
    html += "</div>\n";
  }
  return html + "</body>\n</html>\n";
}

// One validation as the editor runs it; the milliseconds, or -1 when it gave no HTML messages.
double validate(const api::EntryPoints& e, int32_t config, const QByteArray& text) {
  QElapsedTimer timer;
  timer.start();
  const int32_t job = e.VLMGetNewHandle(api::kHandleJob);
  e.VLMSetInteger(job, api::kJobKind, api::kJobKindValidate);
  e.VLMSetTextUtf8(job, api::kJobTextDocument, text.constData(), static_cast<intptr_t>(text.size()));
  e.VLMSetFlag(job, api::kJobFlags, api::kJobFlagLinesSupplied, 1);
  const int32_t result = e.VLMRunJob(0, config, job, 0);
  e.VLMFreeHandle(job, 0);
  if (result < 0) return -1;
  bool html = false;
  const int32_t messages = e.VLMGetIntegerEZ(result, api::kResultMessages);
  for (int32_t i = 1; i <= messages; ++i) {
    html = html || e.VLMGetInteger2EZ(result, api::kMsgChecker, i) == 1;
    (void)e.VLMGetString2W(result, api::kTextMessage, i);
  }
  e.VLMFreeHandle(result, 0);
  const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  return html ? ms : -1;
}

struct EngineFigures {
  double first = -1, second = -1;
};

// A fresh process: engine and configuration loaded, `pause` ms idle, then two validations.
EngineFigures measureEngine(const QString& path, int pauseMs) {
  int ends[2];
  if (pipe(ends) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    EngineFigures f;
    vlm::EngineLibrary library;
    if (library.load(QStringLiteral(VLM_BIN_DIR)) && library.bind() == 0) {
      const api::EntryPoints& e = library.entries();
      QFile file(path);
      const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
      const int32_t config = e.VLMGetNewHandle(api::kHandleConfiguration);
      e.VLMHTMLConfiguration(0, config, api::kConfigLoadDefault);
      if (pauseMs > 0) usleep(static_cast<useconds_t>(pauseMs) * 1000);
      f.first = validate(e, config, text);
      f.second = validate(e, config, text);
    }
    if (write(ends[1], &f, sizeof f) != sizeof f) _exit(1);
    _exit(0);
  }
  close(ends[1]);
  EngineFigures f;
  if (read(ends[0], &f, sizeof f) != sizeof f) f = {};
  close(ends[0]);
  waitpid(child, nullptr, 0);
  return f;
}

// `tidy -q -e` on the page, a fresh process, its report thrown away; -1 when it did not run.
double measureTidy(const QString& tidy, const QString& path) {
  const QByteArray program = QFile::encodeName(tidy), file = QFile::encodeName(path);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>("-q"), const_cast<char*>("-e"),
                  const_cast<char*>(file.constData()), nullptr};
  QElapsedTimer timer;
  timer.start();
  pid_t pid = -1;
  int status = 0;
  const bool ran = posix_spawn(&pid, program.constData(), &actions, nullptr, argv, environ) == 0 &&
                   waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) <= 2;
  posix_spawn_file_actions_destroy(&actions);
  return ran ? static_cast<double>(timer.nsecsElapsed()) / 1e6 : -1;
}

double median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const QString tidy = QStandardPaths::findExecutable(QStringLiteral("tidy"));
  if (tidy.isEmpty()) {
    std::fprintf(stderr, "tidy is not installed (apt-get install tidy)\n");
    return 1;
  }
  QTemporaryDir folder;
  std::printf("%-10s %12s %8s %15s %8s %12s %8s %9s\n", "page", "first ms", "/tidy", "first 1 s on ms", "/tidy",
              "second ms", "/tidy", "tidy ms");
  for (const int megabytes : {1, 5}) {
    const QString path = folder.filePath(QStringLiteral("page.html"));
    {
      QFile file(path);
      const QByteArray html = makeHtml(qsizetype(megabytes) << 20);
      if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(html) != html.size()) return 1;
    }
    std::vector<double> first, firstLater, second, checker;
    for (int round = 0; round < rounds; ++round) {
      const EngineFigures atOnce = measureEngine(path, 0);
      const double tidyMs = measureTidy(tidy, path);
      const EngineFigures later = measureEngine(path, 1000);
      if (atOnce.first < 0 || atOnce.second < 0 || later.first < 0 || tidyMs < 0) {
        std::fprintf(stderr, "a validation gave no HTML messages, or tidy did not run\n");
        return 1;
      }
      first.push_back(atOnce.first);
      second.push_back(atOnce.second);
      firstLater.push_back(later.first);
      checker.push_back(tidyMs);
    }
    const double t = median(checker);
    std::printf("%-10s %12.0f %8.2f %15.0f %8.2f %12.0f %8.2f %9.0f\n", megabytes == 1 ? "1 MB" : "5 MB", median(first),
                median(first) / t, median(firstLater), median(firstLater) / t, median(second), median(second) / t, t);
    std::fflush(stdout);
  }
  return 0;
}
