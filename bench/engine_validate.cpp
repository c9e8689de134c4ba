// Times validation of 1 MB and 5 MB HTML documents through the engine's entry points, the lines
// handed over one by one as the editor does, against `tidy -e -q` on the same file in the same run.
#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/vlmengineapi.h"

namespace api = vlm::engineapi;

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

struct Engine {
  api::EntryPoints e;
  bool load() {
    const std::string path = std::string(VLM_BIN_DIR) + "/" + api::kLibraryFileNames[0];
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
      return false;
    }
#define VLM_BIND(name, result, params) e.name = reinterpret_cast<name##Fn>(dlsym(module, #name));
    VLM_ENGINE_ENTRY_POINTS(VLM_BIND)
#undef VLM_BIND
    return e.VLMRunJob != nullptr;
  }
};

// One validation as the editor runs it: lines handed over, job run, every message read.
int validate(const api::EntryPoints& e, int32_t config, const std::vector<std::u16string>& lines, int& messages) {
  const int32_t job = e.VLMGetNewHandle(api::kHandleJob);
  e.VLMSetInteger(job, api::kJobKind, api::kJobKindValidate);
  e.VLMSetInteger(job, api::kJobLines, 0);
  for (const auto& line : lines) e.VLMSetStringW(job, api::kJobTextLine, line.c_str());
  e.VLMSetFlag(job, api::kJobFlags, api::kJobFlagLinesSupplied, 1);
  const int32_t result = e.VLMRunJob(0, config, job, 0);
  e.VLMFreeHandle(job, 0);
  if (result < 0) return result;
  messages = e.VLMGetIntegerEZ(result, api::kResultMessages);
  for (int32_t i = 1; i <= messages; ++i) {
    volatile int32_t sink = e.VLMGetInteger2EZ(result, api::kMsgType, i) + e.VLMGetInteger2EZ(result, api::kMsgLine, i) +
                            e.VLMGetInteger2EZ(result, api::kMsgCharacter, i);
    (void)sink;
    (void)e.VLMGetString2W(result, api::kTextMessage, i);
  }
  e.VLMFreeHandle(result, 0);
  return 0;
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
  Engine engine;
  if (!engine.load()) return 1;
  const api::EntryPoints& e = engine.e;
  const QString tidy = QStandardPaths::findExecutable(QStringLiteral("tidy"));
  if (tidy.isEmpty()) std::fprintf(stderr, "tidy is not installed: only the engine is timed\n");
  QTemporaryDir dir;
  const int32_t config = e.VLMGetNewHandle(api::kHandleConfiguration);
  e.VLMHTMLConfiguration(0, config, api::kConfigLoadDefault);

  std::printf("%-6s %10s %8s %12s %12s %8s\n", "size", "lines", "messages", "engine ms", "tidy ms", "ratio");
  for (const qsizetype megabytes : {1, 5}) {
    const QByteArray html = makeHtml(megabytes << 20);
    const QString path = dir.filePath(QStringLiteral("bench-%1mb.html").arg(megabytes));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(html) != html.size()) return 1;
    file.close();

    std::vector<std::u16string> lines;
    for (const QString& line : QString::fromUtf8(html).split(u'\n')) lines.push_back(line.toStdU16String());
    int messages = 0;
    const double engineMs = bestOf(3, [&] { validate(e, config, lines, messages); });
    double tidyMs = 0;
    if (!tidy.isEmpty()) {
      tidyMs = bestOf(3, [&] {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start(tidy, {QStringLiteral("-e"), QStringLiteral("-q"), path});
        p.waitForFinished(-1);
      });
    }
    std::printf("%-6s %10zu %8d %12.1f %12.1f %8.2f\n", (std::to_string(megabytes) + " MB").c_str(), lines.size(),
                messages, engineMs, tidyMs, tidyMs > 0 ? engineMs / tidyMs : 0.0);
  }
  e.VLMFreeHandle(config, 0);
  return 0;
}
