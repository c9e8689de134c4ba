// The program's entry point: sits above every layer, as it wires the main window to the application.
#include "app/core/commandlinetext.h"
#include "app/core/graphicalsession.h"
#include "app/core/winmain.h"
#include "mainwindow/app/vlmapplication.h"
#include "mainwindow/mainformrun.h"
#include "platform/base/fileio.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
  vlm::ignoreFileSizeSignal(); // a write over the size limit fails and is reported, the program goes on
  if (const std::string missing = missingGraphicalSession(argc, argv, std::getenv); !missing.empty()) {
    std::fprintf(stderr, "%s\n", missing.c_str());
    return 1;
  }
  VlmApplication application(argc, argv);
  installMainWindowHooks();
  return WinMain(ProgramStart::current(argc, argv), commandLineFromArguments(argc, argv));
}
