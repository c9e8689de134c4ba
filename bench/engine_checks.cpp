// Times the engine's CSS and script checks through its entry points on 1 MB and 4 MB inputs
// built from real style sheets and scripts (the test fixtures), reporting milliseconds per MB:
// linear cost shows as the same figure at both sizes. Style sheets are timed twice, each side in
// a fresh process of this program on the same input: with the engine's full checks and with its
// deeper checks (math functions, ranges, at-rule preludes, selector names) switched off, the cost
// the check had before them; both figures and their ratio are printed.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "engine/vlmengineapi.h"
#include "validation/engine/enginelibrary.h"
#include "support/benchtiming.h"

namespace api = vlm::engineapi;

namespace {

// The pieces repeated until the text holds `bytes`.
QByteArray repeated(const std::vector<QByteArray>& pieces, const QByteArray& separator, qsizetype bytes) {
  QByteArray out;
  for (size_t i = 0; out.size() < bytes; ++i) out += pieces[i % pieces.size()] + separator;
  return out;
}

// One check as the editor runs it: lines handed over, job run, the messages counted.
int check(const api::EntryPoints& e, int32_t config, int32_t kind, const std::vector<std::u16string>& lines) {
  const int32_t job = e.VLMGetNewHandle(api::kHandleJob);
  e.VLMSetInteger(job, api::kJobKind, kind);
  e.VLMSetInteger(job, api::kJobLines, 0);
  for (const auto& line : lines) e.VLMSetStringW(job, api::kJobTextLine, line.c_str());
  e.VLMSetFlag(job, api::kJobFlags, api::kJobFlagLinesSupplied, 1);
  const int32_t result = e.VLMRunJob(0, config, job, 0);
  e.VLMFreeHandle(job, 0);
  if (result < 0) return result;
  const int messages = e.VLMGetIntegerEZ(result, api::kResultMessages);
  e.VLMFreeHandle(result, 0);
  return messages;
}

double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The best of `runs`: wall-clock milliseconds, or with `cpu` the process's CPU milliseconds (on a
// shared machine the wall clock measures the neighbours as much as the work).
double bestOf(int runs, const std::function<void()>& work, bool cpu = false) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    const double cpuStart = cpuMs();
    work();
    best = std::min(best, cpu ? cpuMs() - cpuStart : t.nsecsElapsed() / 1e6);
  }
  return best;
}

struct Input {
  const char* name;
  int32_t kind;
  std::vector<QByteArray> pieces;
  QByteArray separator;
};

// Times one input at 1 MB and 4 MB; prints a row per size, or with `quiet` just the figures.
void timeInput(const api::EntryPoints& e, int32_t config, const Input& input, bool quiet) {
  for (const qsizetype megabytes : {1, 4}) {
    const QByteArray text = repeated(input.pieces, input.separator, megabytes << 20);
    std::vector<std::u16string> lines;
    for (const QString& line : QString::fromUtf8(text).split(u'\n')) lines.push_back(line.toStdU16String());
    int messages = 0;
    const double ms = bestOf(5, [&] { messages = check(e, config, input.kind, lines); }, quiet);
    const double mb = static_cast<double>(text.size()) / (1 << 20);
    if (quiet) std::printf("%.4f %zu %d %.3f\n", mb, lines.size(), messages, ms);
    else std::printf("%-12s %6.2f %9zu %9d %10.1f %10.1f\n", input.name, mb, lines.size(), messages, ms, ms / mb);
  }
}

// Runs this program for the style sheets alone in a fresh process; `baseline` switches the
// deeper checks off. Returns its rows: MB, lines, messages, ms.
std::vector<std::vector<double>> styleSheetSide(bool baseline) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("VLM_ENGINE_CSS_BASELINE"));
  if (baseline) env.insert(QStringLiteral("VLM_ENGINE_CSS_BASELINE"), QStringLiteral("1"));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--style-sheets-only")});
  child.waitForFinished(-1);
  std::vector<std::vector<double>> rows;
  for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
    std::vector<double> row;
    for (const QByteArray& field : line.simplified().split(' '))
      if (!field.isEmpty()) row.push_back(field.toDouble());
    if (row.size() == 4) rows.push_back(row);
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const bool styleSheetsOnly = argc > 1 && std::string(argv[1]) == "--style-sheets-only";
  vlm::EngineLibrary library;
  if (!library.load(QStringLiteral(VLM_BIN_DIR)) || library.bind() != 0) {
    std::fprintf(stderr, "cannot load the engine: %s\n", qPrintable(library.loadError()));
    return 1;
  }
  const api::EntryPoints& e = library.entries();
  const int32_t config = e.VLMGetNewHandle(api::kHandleConfiguration);
  e.VLMHTMLConfiguration(0, config, api::kConfigLoadDefault);

  const Input styleSheets{"style sheet",
                          api::kJobKindCss,
                          {readFixture("bootstrap.css"), readFixture("normalize.css"), readFixture("bulma.css"),
                           readFixture("foundation.css"), readFixture("bootstrap3.css"), readFixture("fontawesome.css")},
                          "\n"};
  if (styleSheetsOnly) {
    timeInput(e, config, styleSheets, true);
    e.VLMFreeHandle(config, 0);
    return 0;
  }
  const auto before = styleSheetSide(true), now = styleSheetSide(false);
  if (before.size() != 2 || now.size() != 2) {
    std::fprintf(stderr, "a style sheet run failed\n");
    return 1;
  }
  std::printf("style sheets, each side a fresh process on the same input, CPU time of the process\n");
  std::printf("%6s %9s %14s %14s %12s %12s %7s\n", "MB", "lines", "messages old", "messages new", "old ms/MB",
              "new ms/MB", "ratio");
  for (size_t k = 0; k < 2; ++k) {
    const double oldPerMb = before[k][3] / before[k][0], newPerMb = now[k][3] / now[k][0];
    std::printf("%6.2f %9.0f %14.0f %14.0f %12.1f %12.1f %7.2f\n", now[k][0], now[k][1], before[k][2], now[k][2], oldPerMb,
                newPerMb, newPerMb / oldPerMb);
  }
  std::printf("\n%-12s %6s %9s %9s %10s %10s\n", "input", "MB", "lines", "messages", "ms", "ms per MB");
  timeInput(e, config, {"script", api::kJobKindScript, {readFixture("jquery.js"), readFixture("lodash.js")}, "\n;\n"},
            false);
  e.VLMFreeHandle(config, 0);
  return 0;
}
