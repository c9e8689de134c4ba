// Finding, loading and binding the validator engine library.
#include "validation/engine/enginelibrary.h"

#include <dlfcn.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Every required name is looked up even after one fails, so the table keeps whatever did resolve.
// Optional names are bound the same way but never count as missing.
int BindEngineEntryPoints(void* module, vlm::engineapi::EntryPoints& table) {
  if (!module) return -1;
  int missing = 0;
#define VLM_BIND_ENTRY(name, result, params)                               \
  table.name = reinterpret_cast<name##Fn>(dlsym(module, #name));           \
  if (!table.name) ++missing;
  VLM_ENGINE_REQUIRED_ENTRY_POINTS(VLM_BIND_ENTRY)
#undef VLM_BIND_ENTRY
  // An engine without these is still used: its callers send the document the older way.
#define VLM_BIND_OPTIONAL_ENTRY(name, result, params) table.name = reinterpret_cast<name##Fn>(dlsym(module, #name));
  VLM_ENGINE_OPTIONAL_ENTRY_POINTS(VLM_BIND_OPTIONAL_ENTRY)
#undef VLM_BIND_OPTIONAL_ENTRY
  return missing == 0 ? 0 : -1;
}

namespace vlm {

// The version is printed with four decimals, so 120110 gives 12.011 and prints as "12.0110".
QString engineVersionText(int version) { return QString::asprintf("%.4f", version / 10000.0); }

EngineLibrary::~EngineLibrary() { unload(); }

bool EngineLibrary::load(const QStringList& folders) {
  // Unloading first means a second load never leaks the earlier handle and always starts unbound
  // and unaccepted.
  unload();
  QStringList errors;
  for (const char* fileName : vlm::engineapi::kLibraryFileNames) {
    // The given folders first, then the system's search order (bare file name).
    QStringList candidates;
    for (const QString& folder : folders) {
      if (folder.isEmpty()) continue;
      const QString inFolder = QDir(folder).filePath(QString::fromLatin1(fileName));
      // Only files that exist are tried, so an absent folder adds no dlopen error to the report.
      if (QFileInfo::exists(inFolder)) candidates << inFolder;
    }
    candidates << QString::fromLatin1(fileName);
    for (const QString& candidate : candidates) {
      // This clears any stale message, so the dlerror read after a failure belongs to this dlopen.
      dlerror();
      // With RTLD_NOW, unresolved dependencies fail here rather than at a first call, and
      // RTLD_LOCAL keeps the library's symbols out of later lookups.
      module_ = dlopen(QFile::encodeName(candidate).constData(), RTLD_NOW | RTLD_LOCAL);
      if (module_) {
        loadedPath_ = candidate;
        loadError_.clear();
        return true;
      }
      const char* why = dlerror();
      // When dlerror gives nothing, the candidate itself is recorded, so every failed attempt
      // leaves one line.
      errors << (why ? QString::fromLocal8Bit(why) : candidate);
    }
  }
  loadError_ = errors.join(QLatin1Char('\n'));
  return false;
}

int EngineLibrary::bind() {
  // The table is emptied so that pointers from an earlier bind never survive a failed one.
  entries_ = {};
  bound_ = module_ && BindEngineEntryPoints(module_, entries_) == 0;
  // Each bind needs a fresh version check before isUsable can be true again.
  accepted_ = false;
  return bound_ ? 0 : -1;
}

void EngineLibrary::unload() {
  if (module_) dlclose(module_);
  module_ = nullptr;
  bound_ = accepted_ = false;
  entries_ = {};
  loadedPath_.clear();
}

}  // namespace vlm
