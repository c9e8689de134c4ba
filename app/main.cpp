// The program's entry point.
#include "app/core/commandlinetext.h"
#include "app/core/winmain.h"
#include "mainwindow/app/vlmapplication.h"
#include "mainwindow/mainformrun.h"
#include "platform/base/fileio.h"

int main(int argc, char** argv)
{
  vlm::ignoreFileSizeSignal(); // a write over the size limit fails and is reported, the program goes on
  VlmApplication application(argc, argv);
  installMainWindowHooks();
  return WinMain(ProgramStart::current(argc, argv), commandLineFromArguments(argc, argv));
}
