// The program's entry point.
#include "app/core/commandlinetext.h"
#include "app/core/winmain.h"
#include "mainwindow/app/vlmapplication.h"
#include "mainwindow/mainformrun.h"

int main(int argc, char** argv)
{
  VlmApplication application(argc, argv);
  installMainWindowHooks();
  return WinMain(ProgramStart::current(argc, argv), commandLineFromArguments(argc, argv));
}
