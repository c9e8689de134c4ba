// Shared set-up of the edit layer's tests: one QApplication for the whole test program.
#pragma once

#include <QApplication>
#include <QCoreApplication>

#include <string>

namespace vlm::test {

// Creates the QApplication on first use; it is deleted after the last test.
void ensureApplication();

inline std::u16string u16(const char *utf8)
{
  return QString::fromUtf8(utf8).toStdU16String();
}

} // namespace vlm::test
