// A private world for one main-window test: the application tests' temporary folders and
// scripted dialogs, a root object for a temporary program folder, and the main form's hooks put
// back afterwards. A form is made after the root object and deleted before it, as the program
// does.
#pragma once

#include "app/appenv.h"
#include "app/core/apphooks.h"
#include "mainwindow/form/formhooks.h"
#include "mainwindow/lifecycle/lifecyclehooks.h"
#include "app/settings/settingsio.h"
#include "mainwindow/mainformrun.h"
#include "platform/base/settings/storechangeset.h"

#include <QFile>

#include <dlfcn.h>

class FormWorld : public AppEnvironment {
protected:
  void SetUp() override
  {
    AppEnvironment::SetUp();
    savedHooks_ = mainFormHooks();
    savedAppHooks_ = appHooks();
    savedLifecycleHooks_ = lifecycleHooks();
    makeRoot();
  }

  void TearDown() override
  {
    // The run's end, as the program has it: a shut-down's last writes are over, nothing is kept
    // for the next test.
    vlm::saveStoreChangesAtExit();
    AppEnvironment::TearDown();
    mainFormHooks() = savedHooks_;
    appHooks() = savedAppHooks_;
    lifecycleHooks() = savedLifecycleHooks_;
  }

  prgclass& root() { return *prg; }

  // The program's own wiring of the main form (panes, documents, engine, shut-down, validation),
  // with a root object made after it so its run state has the lists the wiring creates.
  prgclass& wireProgram()
  {
    pinEngineLibrary();
    // The program folder gets the built program's data and engine library, as installed.
    for (const char* shipped : {"ParserSchemes", "help", "validator", "vlmvalidatorliteV120.so", "taginsertercfg.txt",
                                "cssinsertercfg.txt", "userinsertercfg.txt", "javascriptinsertercfg.txt",
                                "phpinsertercfg.txt"})
      QFile::link(QStringLiteral(VLM_BIN_DIR "/") + shipped, path("prog") + "/" + shipped);
    installMainWindowHooks();
    prgclass& made = makeRoot();
    // As the settings load does: the inserters' files default to the data folder.
    UpdateInserters(0x01);
    return made;
  }

  // A file of this world's home folder with these bytes; its path.
  QString writeFile(const char* name, const QByteArray& bytes)
  {
    const QString file = path("home") + "/" + name;
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return file;
  }

  static QByteArray readFile(const QString& file)
  {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  }

private:
  // The engine library, once loaded, stays for the rest of the process, and it finds its data
  // beside the path it was first loaded from. Loaded first where it is built, it keeps finding
  // its data after a world's program folder is deleted; a world's link to it reaches the same
  // loaded library, so each world still loads it from its own program folder.
  static void pinEngineLibrary()
  {
    [[maybe_unused]] static void* const pinned = dlopen(VLM_BIN_DIR "/vlmvalidatorliteV120.so", RTLD_NOW | RTLD_LOCAL);
  }

  MainFormHooks savedHooks_;
  AppHooks savedAppHooks_;
  LifecycleHooks savedLifecycleHooks_;
};
