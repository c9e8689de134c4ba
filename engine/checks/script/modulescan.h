// A light scan of a script's tokens for what the parser does not tell: whether it uses module
// syntax, exported names given twice within one `export { … }` clause (the parser catches a name
// exported by two clauses, not twice by the same one), and where a clause names a binding (the
// parser reports a missing one at the module's start).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vlmengine::script {

struct DuplicateExport {
  size_t offset = 0;  // the second export of the name
  std::u16string name;
};

// The first name exported twice by one clause of `source`, a module that parses.
std::optional<DuplicateExport> duplicateExportInClause(std::u16string_view source);

// Where `local` is named in an `export { … }` clause of its own module (not one with "from").
std::optional<size_t> exportedLocalAt(std::u16string_view source, std::u16string_view local);

// True when `source` has an import or export declaration, or import.meta (not import()).
bool hasModuleSyntax(std::u16string_view source);

// True when such syntax starts at `at`.
bool moduleSyntaxAt(std::u16string_view source, size_t at);

}  // namespace vlmengine::script
