// Validating a document in the running editor, offscreen: a generated 1 MB HTML document with
// about 10,000 messages opened in the wired main form and validated with F6 (job built from the
// document's lines, engine run, message list with bookmarks and line highlights, results list
// filled, first message selected), against `tidy -e -q` on the same file in the same run. Then
// the message list and the results list are rebuilt for growing message counts, to show that
// both stay linear in the number of messages. Usage: validate_document [runs]
#include "app/core/prgclass.h"
#include "app/core/programstart.h"
#include "app/dialogs/scripteddialogs.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/form/formhooks.h"
#include "mainwindow/mainformrun.h"
#include "mainwindow/results/resultspane.h"
#include "mainwindow/panes/documenttabs.h"
#include "mainwindow/wiring/formpanes.h"
#include "platform/qt/edit/editdocument.h"
#include "validation/documents/fileinfoclass.h"
#include "validation/messages/validatormessages.h"
#include "support/benchtiming.h"
#include "support/benchworld.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Ordinary markup whose first faultyBlocks blocks carry two warnings each (a proprietary
// attribute and an empty paragraph), repeated to the wanted size. The faults stay local, so the
// message count follows faultyBlocks.
QByteArray makeHtml(qsizetype bytes, int faultyBlocks)
{
  QByteArray html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Benchmark</title>\n"
                    "</head>\n<body>\n";
  int block = 0;
  while (html.size() < bytes) {
    ++block;
    html += "<div class=\"section\" id=\"s" + QByteArray::number(block) + "\">\n";
    html += "  <h2>Section " + QByteArray::number(block) + " \xe2\x80\x93 caf\xc3\xa9</h2>\n";
    html += "  <p>Lorem ipsum dolor sit amet, <a href=\"page" + QByteArray::number(block) + ".html\">consectetur</a> elit.</p>\n";
    if (block <= faultyBlocks)
      html += "  <p colour=\"red\">odd attribute</p>\n  <p></p>\n";
    html += "</div>\n";
  }
  html += "</body>\n</html>\n";
  return html;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The editor in its benchmark world, with what this benchmark does to it.
class Editor : public BenchEditor {
public:
  using BenchEditor::BenchEditor;

  fileinfoclass* open(const QString& path)
  {
    mainFormHooks().openDocument(path.toStdU16String());
    return form->Panes()->tabs().GetCurrentDocument();
  }
  void validate() { form->action("ToolsValidate")->trigger(); }
};

} // namespace

int main(int argc, char** argv)
{
  BenchHome dir;
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  ScriptedDialogs dialogs;  // the once-per-run bookmark notice is answered, not waited for

  Editor editor(dir);
  ResultsPane* pane = ResultsPane::of(*editor.form);
  if (!pane) {
    std::fprintf(stderr, "the results pane is not wired\n");
    return 1;
  }

  // 1 MB, about 10,000 messages: F6 in the editor against tidy.
  const QString path = dir.path() + "/home/bench-1mb.html";
  if (!writeFile(path, makeHtml(1 << 20, 4900)))
    return 1;
  fileinfoclass* document = editor.open(path);
  if (!document)
    return 1;
  const double editorMs = bestOf(runs, [&] { editor.validate(); });
  const int messages = document->messageCounters[kCounterInResult];
  const QString tidy = QStandardPaths::findExecutable(QStringLiteral("tidy"));
  double tidyMs = 0;
  if (tidy.isEmpty()) {
    std::fprintf(stderr, "tidy is not installed: only the editor is timed\n");
  } else {
    tidyMs = bestOf(runs, [&] {
      QProcess p;
      p.setStandardOutputFile(QProcess::nullDevice());
      p.setStandardErrorFile(QProcess::nullDevice());
      p.start(tidy, {QStringLiteral("-e"), QStringLiteral("-q"), path});
      p.waitForFinished(-1);
    });
  }
  std::printf("F6 on a %.2f MB document with %d lines and %d messages, %d rows listed (best of %d)\n",
              static_cast<double>(QFile(path).size()) / (1 << 20), document->editDocument->lineCount(), messages,
              pane->itemCount(), runs);
  std::printf("  editor, end to end    %9.1f ms\n", editorMs);
  std::printf("  tidy -e -q            %9.1f ms\n", tidyMs);
  if (tidyMs > 0)
    std::printf("  ratio editor / tidy   %9.2f (goal at most 1.5)\n", editorMs / tidyMs);

  // Linearity: the message list (messages read, bookmarks, highlights) and the results list
  // rebuilt from the same kept result, for growing message counts.
  std::printf("\n%9s %12s %10s %12s %10s\n", "messages", "list ms", "us/msg", "rows ms", "us/msg");
  for (const int faulty : {612, 1225, 2450, 4900}) {
    const QString sized = dir.path() + QStringLiteral("/home/bench-%1.html").arg(faulty);
    if (!writeFile(sized, makeHtml(1 << 20, faulty)))
      return 1;
    fileinfoclass* doc = editor.open(sized);
    editor.validate();
    const int count = doc->messageCounters[kCounterInResult];
    const double listMs = bestOf(runs, [&] {
      pane->ResultsCleared(*doc);  // the rows point at the messages about to be rebuilt
      doc->messagesUpToDate = 0;
      doc->UpdateMessages(8);
    });
    const double rowsMs = bestOf(runs, [&] { pane->FillMessageList(*doc, kResultsRefill); });
    std::printf("%9d %12.1f %10.2f %12.1f %10.2f\n", count, listMs, 1000.0 * listMs / std::max(1, count), rowsMs,
                1000.0 * rowsMs / std::max(1, count));
  }
  return 0;
}
