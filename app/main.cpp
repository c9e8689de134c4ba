// The program's entry point.
#include "app/core/commandlinetext.h"
#include "app/core/winmain.h"

#include <QApplication>

int main(int argc, char** argv)
{
  QApplication application(argc, argv);
  return WinMain(ProgramStart::current(argc, argv), commandLineFromArguments(argc, argv));
}
