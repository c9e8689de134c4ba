// The world of the benchmarks that run the editor itself, offscreen: a private per-user home and
// the program as it is built at start-up, with the shipped data linked beside it.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <initializer_list>
#include <memory>

class TVLMQEForm;
class prgclass;

// Offscreen, with home, settings, data and runtime folders of its own (and any extra folders).
// Make it before the QApplication: it sets the environment the application reads.
class BenchHome {
public:
  explicit BenchHome(std::initializer_list<const char *> extraFolders = {});
  QString path() const { return dir_.path(); }

private:
  QTemporaryDir dir_;
};

// The root object and the main form, with the program's folder under home/prog; the form has had
// its first idle call. Destroyed form first, then the root object.
class BenchEditor {
public:
  explicit BenchEditor(const BenchHome &home);
  ~BenchEditor();

  TVLMQEForm *form = nullptr;

private:
  std::unique_ptr<prgclass> root_;
};
