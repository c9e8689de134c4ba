// The QApplication of the edit layer's tests, deleted after the last test so that Qt's font and
// platform resources are released before the leak check runs.
#include "edittestsupport.h"

#include <gtest/gtest.h>

namespace vlm::test {

namespace {

QApplication *g_app = nullptr;

class ApplicationEnvironment : public ::testing::Environment {
public:
  void TearDown() override
  {
    delete g_app;
    g_app = nullptr;
  }
};

[[maybe_unused]] ::testing::Environment *const g_environment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

} // namespace

void ensureApplication()
{
  if (QCoreApplication::instance())
    return;
  static int argc = 1;
  static char name[] = "test_platform";
  static char *argv[] = {name, nullptr};
  g_app = new QApplication(argc, argv);
}

} // namespace vlm::test
