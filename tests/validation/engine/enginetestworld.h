// A private world for the engine loader tests: the application tests' temporary folders and
// scripted dialogs, a root object whose program folder is pointed at a stand-in library (or the
// real engine), and the application hooks put back afterwards.
#pragma once

#include "app/appenv.h"
#include "app/core/apphooks.h"
#include "app/core/volatileclass.h"
#include "app/dialogs/dialogseam.h"

#include <QString>

#include <vector>

class EngineWorld : public AppEnvironment {
protected:
  void SetUp() override
  {
    AppEnvironment::SetUp();
    savedHooks_ = appHooks();
    makeRoot();
  }

  void TearDown() override
  {
    dropRoot();  // the run-time state closes its engine library
    appHooks() = savedHooks_;
    AppEnvironment::TearDown();
  }

  volatileclass& run() { return *prg->runState; }

  // The libraries are looked for in this folder first (the program's folder).
  void programFolderIs(const QString& folder) { prg->programFolder.setString(reinterpret_cast<const char16_t*>(folder.utf16())); }
  void useStub(const char* variant) { programFolderIs(QStringLiteral(VLM_BIN_DIR "/enginestubs/") + QLatin1String(variant)); }
  void useRealEngine() { programFolderIs(QStringLiteral(VLM_BIN_DIR)); }

  bool quitQueued()
  {
    return (run().runFlags & kRunQuitAtFirstIdle) && run().commandQueue.getCount() == 1 &&
           run().commandQueue.getPointer(0)->text.toU16String() == u"-Quit";
  }

private:
  AppHooks savedHooks_;
};

// Records the window each task dialog was given, and passes the dialog on to the seam before it.
class DialogOwners : public DialogSeam {
public:
  DialogOwners() : inner_(installDialogSeam(this)) {}
  ~DialogOwners() override { installDialogSeam(inner_); }

  TaskDialogAnswer showTaskDialog(const TaskDialogSpec& desc, QWidget* parent,
                                  const std::function<void(bool)>& verifyClicked) override
  {
    owners.push_back(parent);
    return inner_->showTaskDialog(desc, parent, verifyClicked);
  }
  int runModal(QDialog& dialog) override { return inner_->runModal(dialog); }
  bool openUrl(const QUrl& url) override { return inner_->openUrl(url); }

  std::vector<QWidget*> owners;

private:
  DialogSeam* inner_;
};
