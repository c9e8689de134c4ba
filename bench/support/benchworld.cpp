// The world of the benchmarks that run the editor itself.
#include "support/benchworld.h"

#include "app/core/prgclass.h"
#include "app/core/programstart.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/mainformrun.h"

#include <QDir>
#include <QFile>

BenchHome::BenchHome(std::initializer_list<const char *> extraFolders)
{
  // Only environment variables are set here, so this must run before the application object reads
  // them.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  for (const char *sub : {"home", "config", "data", "run"})
    QDir(dir_.path()).mkpath(sub);
  for (const char *sub : extraFolders)
    QDir(dir_.path()).mkpath(sub);
  // The runtime folder is made readable, writable and searchable by its owner only, as
  // XDG_RUNTIME_DIR expects.
  QFile::setPermissions(dir_.path() + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("HOME", QFile::encodeName(dir_.path() + "/home"));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.path() + "/config"));
  qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.path() + "/data"));
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_.path() + "/run"));
}

BenchEditor::BenchEditor(const BenchHome &home)
{
  const QString prog = home.path() + "/prog";
  QDir().mkpath(prog);
  // Symbolic links to the built data make the program folder look like an installation without
  // copying anything. A link that fails is ignored.
  for (const char *shipped : {"ParserSchemes", "help", "validator", "vlmvalidatorliteV120.so"})
    QFile::link(QStringLiteral(VLM_BIN_DIR "/") + shipped, prog + "/" + shipped);
  // The hooks are installed before the root object and the form exist.
  installMainWindowHooks();
  root_ = std::make_unique<prgclass>(&prg, ProgramStart{(prog + "/velmora-lite").toStdU16String(), {}});
  form = new TVLMQEForm;
  // The constructor ends with the form's first idle call, so users get an editor that has already
  // started.
  form->ApplicationEvents1Idle();
}

BenchEditor::~BenchEditor()
{
  // The form is deleted before the root object is released.
  delete form;
  root_.reset();
}
