// Times Quick Lowercase Tags and Quick Quote Attribute Values on a 5 MB page end to end (job,
// engine, new document version, tab switch) beside `tidy -q` on the same file in the same run.
//
// Usage: quick_tools
#include <QApplication>
#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "engine/vlmengineapi.h"
#include "platform/qt/edit/editdocument.h"
#include "validation/documents/fileinfoclass.h"
#include "validation/engine/enginelibrary.h"
#include "validation/messages/messageengine.h"
#include "validation/tools/processingjob.h"

namespace api = vlm::engineapi;

namespace {

// Appends rows until the page reaches bytes, so it overshoots by less than one row plus the
// closing tags; every row carries uppercase tag names and unquoted attribute values, so both tools
// find work on each line, and n % 50 cycles the class names.
std::string makePage(size_t bytes)
{
  std::string page = "<!DOCTYPE html>\n<HTML><HEAD><TITLE>Tools</TITLE></HEAD><BODY>\n";
  for (int n = 0; page.size() < bytes; ++n)
    page += "<P ALIGN=CENTER CLASS=Row" + std::to_string(n % 50) +
            "><A HREF=\"/page" + std::to_string(n) + ".html\">Link <B>text</B></A> <IMG SRC=a.png WIDTH=10></P>\n";
  return page + "</BODY></HTML>\n";
}

// Host for RunProcessingJob with no window or view: only the current document, the configuration
// handle and the switch to a new version keep state, and every other call returns an empty value
// or does nothing.
class BenchHost : public ProcessingHost {
public:
  void setStatusText(const char16_t *, unsigned) override {}
  fileinfoclass *currentDocument() override { return current; }
  vlm::EditView *currentEditView() override { return nullptr; }
  int configuration() override { return config; }
  intptr_t mainWindow() override { return 0; }
  std::u16string fileToProcess() override { return {}; }
  void setLastToolFile(const std::u16string &) override {}
  // Recording the new version lets main tell whether the tool applied its result, and which
  // document to free afterwards.
  void switchToNewVersion(fileinfoclass *newVersion, fileinfoclass *) override { current = newVersion; }
  fileinfoclass *current = nullptr;
  int config = -1;
};

double seconds(std::chrono::steady_clock::time_point since)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

int main(int argc, char **argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  static vlm::EngineLibrary library;
  if (!library.load(QStringLiteral(VLM_BIN_DIR)) || library.bind() != 0) {
    std::fprintf(stderr, "cannot load the engine\n");
    return 1;
  }
  const api::EntryPoints engine = library.entries();
  SetMessageEngine(&engine);
  BenchHost host;
  host.config = engine.VLMGetNewHandle(api::kHandleConfiguration);
  engine.VLMHTMLConfiguration(0, host.config, api::kConfigLoadDefault);
  // 5 << 20 is 5,242,880 bytes.
  const std::string page = makePage(5 << 20);
  const std::string file = "/tmp/vlm-quick-tools.html";
  std::ofstream(file) << page;

  std::printf("quick_tools: 5 MB page\n");
  double tidy = 1e9;
  for (int round = 0; round < 3; ++round) {
    const auto start = std::chrono::steady_clock::now();
    // Only a shell that cannot start gives a negative result; tidy's own exit status is not
    // checked.
    if (std::system(("tidy -q " + file + " > /dev/null 2>&1").c_str()) < 0)
      return 1;
    tidy = std::min(tidy, seconds(start));
  }
  for (const int tool : {1, 11}) {
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
      // A fresh document each round, so every run starts from the unprocessed page and not from
      // the previous round's output.
      auto *document = new fileinfoclass(nullptr);
      document->editDocument->setText(QString::fromStdString(page).toStdU16String());
      host.current = document;
      const auto start = std::chrono::steady_clock::now();
      const int answer = RunProcessingJob(host, 0, tool, kProcessApply | kProcessSilent);
      best = std::min(best, seconds(start));
      // After a successful apply, host.current has moved to the new version; an unchanged pointer
      // means nothing was switched in.
      if (answer != kProcessed || host.current == document)
        std::fprintf(stderr, "tool %d: answer %d, applied %d\n", tool, answer, host.current != document);
      delete host.current; // with the old version behind it
    }
    std::printf("  tool %2d end to end: %.3f s   tidy -q: %.3f s   ratio %.2fx (goal at most 1x)\n", tool, best,
                tidy, best / tidy);
  }
  std::remove(file.c_str());
  // Freed only after both tools ran, since every job reads the same configuration handle through
  // the host.
  engine.VLMFreeHandle(host.config, 0);
  SetMessageEngine(nullptr);
  return 0;
}
