// Files dropped on the drag-and-drop window, offscreen: 200 small pages run with the validator on
// and the engine's no-pause flag set (the drop run with its status item, current path and engine
// jobs), against the same 200 files validated through the engine's file-mode jobs in a plain loop
// (the floor). Usage: drop_run [runs]
#include "app/core/prgclass.h"
#include "app/core/programstart.h"
#include "app/core/volatileclass.h"
#include "app/dialogs/scripteddialogs.h"
#include "app/settings/interfaceclass.h"
#include "app/settings/prgconfigclass.h"
#include "engine/vlmengineapi.h"
#include "mainwindow/dragdrop/dragdropcommands.h"
#include "mainwindow/dragdrop/dragdropform.h"
#include "mainwindow/dragdrop/droprun.h"
#include "mainwindow/form/runstate.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/mainformrun.h"
#include "validation/engine/enginecalls.h"
#include "validation/engine/engineloader.h"
#include "validation/jobs/validationjob.h"
#include "support/benchtiming.h"
#include "support/benchworld.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The page's number appears in its title and heading, so each of the 200 files differs, and each
// holds an unclosed paragraph for the validator to see.
QByteArray page(int i)
{
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Page " + QByteArray::number(i) +
         "</title>\n</head>\n<body>\n<h1>Page " + QByteArray::number(i) +
         "</h1>\n<p>Some <a href=\"next.html\">text</a> and <p>an open paragraph.\n</body>\n</html>\n";
}

} // namespace

int main(int argc, char** argv)
{
  BenchHome dir({"pages"});
  QApplication app(argc, argv);
  // The first argument, raised to at least 1 (so "0" or a non-number also gives one round);
  // without an argument, 7 rounds.
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  ScriptedDialogs dialogs;

  BenchEditor editor(dir);
  TVLMQEForm* form = editor.form;
  // If the editor setup left the engine unloaded or without a configuration handle, it is loaded
  // through the run state when one exists; the check below still ends the run if that load also
  // failed.
  if (!formstate::engineLoaded() || formstate::configHandle() < 0) {
    if (prg->runState)
      loadDLLConfig(*prg->runState);
  }
  const vlm::engineapi::EntryPoints* engine = UsableEngine();
  if (!engine || formstate::configHandle() < 0) {
    std::fprintf(stderr, "the engine is not loaded\n");
    return 1;
  }
  // The no-pause flag, validator on and tool off, and the drag-and-drop window bit are all set
  // before the window is shown; if no window results, the run exits with 1.
  EngineSetFlag(formstate::configHandle(), vlm::engineapi::kFlagDropPause, 1, 1);
  prg->editorConfig->Flags40 = (prg->editorConfig->Flags40 | kDropUseValidator) & ~kDropUseTool;
  prg->interfaceSettings->Flags40 |= kF40DragDropWindow;
  ShowDragDropWindow(*form);
  if (!DragDropForm)
    return 1;

  // Every page is written before anything is timed; any open or write failure ends the run with 1.
  std::vector<std::u16string> files;
  for (int i = 0; i < 200; ++i) {
    const QString path = dir.path() + QStringLiteral("/pages/page%1.html").arg(i);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(page(i)) < 0)
      return 1;
    files.push_back(path.toStdU16String());
  }

  const intptr_t window = static_cast<intptr_t>(DragDropForm->winId());
  const auto floorLoop = [&] {
    for (const std::u16string& file : files) {
      ValidationRequest request;
      // Mode 0 with the file-mode flag and only a path: the job gets the file name, not its text.
      // The result handle is freed only when the job reports kValidated.
      request.mode = 0;
      request.flags = kValidateFileMode;
      request.filePath = file;
      int result = -1;
      if (RunValidationJob(*engine, [] { return formstate::configHandle(); }, window, request, result) == kValidated)
        engine->VLMFreeHandle(result, 0);
    }
  };
  // The two alternate, so a busy machine slows both alike; the best of each is kept.
  double dropMs = 1e300, floorMs = 1e300;
  // Each round times one drop run and then one floor loop, and the minimum of each is kept: rounds
  // of 410, 395 and 402 ms keep 395.
  for (int i = 0; i < runs; ++i) {
    dropMs = std::min(dropMs, bestOf(1, [&] { RunDroppedFiles(*form, *DragDropForm, files); }));
    floorMs = std::min(floorMs, bestOf(1, floorLoop));
  }
  std::printf("200 small pages dropped with the validator on, no pauses (best of %d)\n", runs);
  std::printf("  drop run              %9.1f ms\n", dropMs);
  std::printf("  file-mode jobs alone  %9.1f ms\n", floorMs);
  // With a drop run of 250 ms against a floor of 220 ms, the ratio is 1.14, within the goal.
  std::printf("  ratio drop / floor    %9.2f (goal at most 1.25)\n", dropMs / floorMs);
  // The number of entries in the scripted dialogs' record after every round.
  std::printf("  messages shown        %9zu\n", dialogs.shown().size());
  return 0;
}
