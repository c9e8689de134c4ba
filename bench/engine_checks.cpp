// Times the engine's CSS and script checks through its entry points on 1 MB and 4 MB inputs
// built from real style sheets and scripts (the test fixtures), reporting milliseconds per MB:
// linear cost shows as the same figure at both sizes.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/vlmengineapi.h"
#include "validation/engine/enginelibrary.h"

namespace api = vlm::engineapi;

namespace {

QByteArray readFixture(const char* name) {
  QFile file(QString::fromUtf8(VLM_FIXTURE_DIR) + u'/' + QString::fromUtf8(name));
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read fixture %s\n", name);
    return {};
  }
  return file.readAll();
}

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

double bestOf(int runs, const std::function<void()>& work) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    work();
    best = std::min(best, t.nsecsElapsed() / 1e6);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  vlm::EngineLibrary library;
  if (!library.load(QStringLiteral(VLM_BIN_DIR)) || library.bind() != 0) {
    std::fprintf(stderr, "cannot load the engine: %s\n", qPrintable(library.loadError()));
    return 1;
  }
  const api::EntryPoints& e = library.entries();
  const int32_t config = e.VLMGetNewHandle(api::kHandleConfiguration);
  e.VLMHTMLConfiguration(0, config, api::kConfigLoadDefault);

  struct Input {
    const char* name;
    int32_t kind;
    std::vector<QByteArray> pieces;
    QByteArray separator;
  };
  const Input inputs[] = {
      {"style sheet", api::kJobKindCss, {readFixture("bootstrap.css"), readFixture("normalize.css")}, "\n"},
      {"script", api::kJobKindScript, {readFixture("jquery.js"), readFixture("lodash.js")}, "\n;\n"},
  };
  std::printf("%-12s %6s %9s %9s %10s %10s\n", "input", "MB", "lines", "messages", "ms", "ms per MB");
  for (const Input& input : inputs) {
    for (const qsizetype megabytes : {1, 4}) {
      const QByteArray text = repeated(input.pieces, input.separator, megabytes << 20);
      std::vector<std::u16string> lines;
      for (const QString& line : QString::fromUtf8(text).split(u'\n')) lines.push_back(line.toStdU16String());
      int messages = 0;
      const double ms = bestOf(3, [&] { messages = check(e, config, input.kind, lines); });
      const double mb = static_cast<double>(text.size()) / (1 << 20);
      std::printf("%-12s %6.2f %9zu %9d %10.1f %10.1f\n", input.name, mb, lines.size(), messages, ms, ms / mb);
    }
  }
  e.VLMFreeHandle(config, 0);
  return 0;
}
