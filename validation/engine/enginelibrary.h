// Finding, loading and binding the validator engine library: the file names in order, beside
// the program first, then in the installed layout, then by the system's library search, and
// every entry point by name.
#pragma once

#include <QString>
#include <QStringList>

#include "engine/vlmengineapi.h"

// Resolves the entry points of `module` (a dlopen handle) in binding order into `table`. 0 when
// each of the 57 required ones resolved (an optional one missing stays null); -1 otherwise, the
// table then holding whatever was found.
int BindEngineEntryPoints(void* module, vlm::engineapi::EntryPoints& table);

namespace vlm {

// The lowest engine version this editor accepts: too old when version + 50 < 120110.
inline constexpr int kEngineVersionWanted = 120110;
inline bool isEngineTooOld(int version) { return version + 50 < kEngineVersionWanted; }

// The engine's version as the too-old report prints it: version / 10000 with four decimals.
QString engineVersionText(int version);

// Owns the dlopen handle of the engine library. The entry points are usable only after a
// successful bind (and the caller's version check): a library that failed either is kept
// loaded but no entry point of it is ever called.
class EngineLibrary {
 public:
  EngineLibrary() = default;
  ~EngineLibrary();
  EngineLibrary(const EngineLibrary&) = delete;
  EngineLibrary& operator=(const EngineLibrary&) = delete;

  // Loads the first file name, else the second: each from the given folders in order, then by
  // the standard search order. A library already loaded is freed first. False when none loads.
  bool load(const QStringList& folders);
  bool load(const QString& programFolder) { return load(QStringList{programFolder}); }
  // BindEngineEntryPoints on the loaded library: 0 bound, -1 an entry point is missing (or
  // nothing is loaded).
  int bind();
  // Marks the bound library as accepted (version checked) or not.
  void setAccepted(bool accepted) { accepted_ = accepted && bound_; }
  void unload();

  bool isLoaded() const { return module_ != nullptr; }
  bool isBound() const { return bound_; }
  // True only when bound and accepted: the one condition under which entry points are called.
  bool isUsable() const { return bound_ && accepted_; }
  QString loadedPath() const { return loadedPath_; }
  QString loadError() const { return loadError_; }
  const vlm::engineapi::EntryPoints& entries() const { return entries_; }

 private:
  void* module_ = nullptr;
  bool bound_ = false;
  bool accepted_ = false;
  QString loadedPath_;
  QString loadError_;
  vlm::engineapi::EntryPoints entries_;
};

}  // namespace vlm
