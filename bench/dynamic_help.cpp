// Times one dynamic-help tick with the caret at the end of a 1 MB single-line minified style
// sheet and of a 1 MB single-line page: the caret's line taken from the edit document and the
// widening search with the engine's name lookups, as the one-second timer runs it on the
// user-interface thread. Beside it, the floor: one plain scan of the same line for ':' and '<'.
// Goal: under 10 ms per tick and at most 5 times the plain scan.
// Run: QT_QPA_PLATFORM=offscreen ./bin/dynamic_help

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "engine/vlmengineapi.h"
#include "mainwindow/dynamichelp/helpkeyword.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "validation/engine/enginelibrary.h"
#include "support/benchtiming.h"

namespace api = vlm::engineapi;

namespace {

// The fixture on one line, white space runs folded, repeated to 1 MB.
QString oneLine(const char* fixture) {
  QString text = QString::fromUtf8(readFixture(fixture));
  text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
  QString out;
  while (out.size() < (1 << 20)) out += text;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  vlm::EngineLibrary library;
  if (!library.load(QStringLiteral(VLM_BIN_DIR)) || library.bind() != 0) {
    std::fprintf(stderr, "cannot load the engine: %s\n", qPrintable(library.loadError()));
    return 1;
  }
  const api::EntryPoints& e = library.entries();
  const int32_t config = e.VLMGetNewHandle(api::kHandleConfiguration);
  e.VLMHTMLConfiguration(0, config, api::kConfigLoadDefault);
  const HelpLookups engineLookups{
      [&](const std::u16string& name) { return e.VLMGetInteger4EZW(config, api::kLookupCssProperty, name.c_str()) > 0; },
      [&](const std::u16string& name) { return e.VLMGetInteger4EZW(config, api::kLookupElement, name.c_str()) > 0; }};

  struct Input {
    const char* name;
    const char* fixture;
  } inputs[] = {{"minified style sheet", "bootstrap.css"}, {"single-line page", "bad_attribute.html"}};
  for (const Input& input : inputs) {
    const QString line = oneLine(input.fixture);
    vlm::EditDocument document;
    document.setText(line.toStdU16String());
    vlm::EditView view;
    view.attachDocument(&document);
    view.setCaretOffset(document.length());

    HelpKeyword found;
    bool ok = false;
    // The tick after the caret moved: its line and column, the line copied, the search.
    const double tick = bestOf(10, [&] {
      const int caret = view.caretOffset();
      const int lineNumber = document.lineFromOffset(caret);
      const int column = caret - document.lineStart(lineNumber);
      const std::u16string text = document.lineText(lineNumber);
      ok = FindHelpKeyword(text, column, engineLookups, found);
    });
    const double copy = bestOf(10, [&] { (void)document.lineText(0); });
    const std::u16string text = document.lineText(0);
    const double search = bestOf(10, [&] { ok = FindHelpKeyword(text, static_cast<int>(text.size()), engineLookups, found); });
    long long marks = 0;
    const double scan = bestOf(10, [&] {
      marks = std::count_if(text.begin(), text.end(), [](char16_t c) { return c == u':' || c == u'<'; });
    });
    std::printf("%-22s %5.2f M units  tick %7.3f ms (line copy %7.3f, search %7.3f)  plain scan %7.3f ms  "
                "ratio %5.1f  keyword \"%s\" (%lld marks)\n",
                input.name, text.size() / 1048576.0, tick, copy, search, scan, tick / scan,
                ok ? QString::fromStdU16String(found.keyword).toUtf8().constData() : "", marks);
  }
  return 0;
}
