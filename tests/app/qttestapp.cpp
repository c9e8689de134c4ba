// The test program's QApplication and the test environment that deletes it.
#include "qttestapp.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// Set only when ensureQtTestApp made the application itself, so TearDown never deletes an
// application created elsewhere.
QApplication *ownApp = nullptr;

class QtAppEnvironment : public testing::Environment {
public:
  void TearDown() override
  {
    delete ownApp;
    ownApp = nullptr;
  }
};

// gtest takes ownership of the environment; the variable exists only so the registration runs
// during static initialisation.
const testing::Environment *const registered = testing::AddGlobalTestEnvironment(new QtAppEnvironment);

} // namespace

QApplication *ensureQtTestApp()
{
  // Hands back an application that already exists, because a process may have only one.
  if (auto *existing = qobject_cast<QApplication *>(QCoreApplication::instance()))
    return existing;
  // Static because QApplication keeps referring to argc and argv for as long as it lives.
  static int argc = 1;
  static char name[] = "test_app";
  static char *argv[] = {name, nullptr};
  ownApp = new QApplication(argc, argv);
  return ownApp;
}
