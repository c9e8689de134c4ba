// A private world for one main-window test: the application tests' temporary folders and
// scripted dialogs, a root object for a temporary program folder, and the main form's hooks put
// back afterwards. A form is made after the root object and deleted before it, as the program
// does.
#pragma once

#include "app/appenv.h"
#include "mainwindow/form/formhooks.h"

class FormWorld : public AppEnvironment {
protected:
  void SetUp() override
  {
    AppEnvironment::SetUp();
    savedHooks_ = mainFormHooks();
    makeRoot();
  }

  void TearDown() override
  {
    mainFormHooks() = savedHooks_;
    AppEnvironment::TearDown();
  }

  prgclass& root() { return *prg; }

private:
  MainFormHooks savedHooks_;
};
