// A private world for one application test: temporary HOME, XDG folders, machine registry,
// runtime folder and program folder; dialogs answered by a script. Restores the environment.
#pragma once

#include "app/core/prgclass.h"
#include "app/dialogs/scripteddialogs.h"
#include "qttestapp.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

class AppEnvironment : public ::testing::Test {
protected:
  void SetUp() override
  {
    ensureQtTestApp();
    ASSERT_TRUE(dir_.isValid());
    for (const char* sub : {"home", "config", "data", "run", "machine", "prog"})
      QDir(dir_.path()).mkpath(sub);
    setEnv("HOME", "home");
    setEnv("XDG_CONFIG_HOME", "config");
    setEnv("XDG_DATA_HOME", "data");
    setEnv("XDG_RUNTIME_DIR", "run");
    setEnv("VLM_MACHINE_REGISTRY_DIR", "machine");
    saved_["VLM_ENGINE_USER_DIR"] = qgetenv("VLM_ENGINE_USER_DIR");  // a portable root sets it
    dialogs_ = std::make_unique<ScriptedDialogs>();
  }

  void TearDown() override
  {
    root_.reset();
    dialogs_.reset();
    for (const auto& [name, value] : saved_)
      if (value.isNull())
        qunsetenv(name.c_str());
      else
        qputenv(name.c_str(), value);
  }

  QString path(const char* sub) const { return dir_.path() + "/" + sub; }
  std::u16string programFolder() const { return path("prog").toStdU16String(); }

  ProgramStart start(std::vector<std::u16string> arguments = {}) const
  {
    return ProgramStart{programFolder() + u"/velmora-lite", std::move(arguments)};
  }

  // Builds the root object (stored in prg) for this world.
  prgclass& makeRoot(std::vector<std::u16string> arguments = {})
  {
    root_.reset();
    root_ = std::make_unique<prgclass>(&prg, start(std::move(arguments)));
    return *root_;
  }
  void dropRoot() { root_.reset(); }

  ScriptedDialogs& dialogs() { return *dialogs_; }

private:
  void setEnv(const char* name, const char* sub)
  {
    if (!saved_.count(name))
      saved_[name] = qgetenv(name);
    qputenv(name, QFile::encodeName(path(sub)));
  }

  QTemporaryDir dir_;
  std::map<std::string, QByteArray> saved_;
  std::unique_ptr<ScriptedDialogs> dialogs_;
  std::unique_ptr<prgclass> root_;
};
