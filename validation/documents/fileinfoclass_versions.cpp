// The version chain of major changes: a processing tool's output keeps the document it replaced
// as its previous version, an undo of it keeps the output as the next version. Each record owns
// its previous and next version; only the version shown in the panes holds the document list.
#include "validation/documents/fileinfoclass.h"

namespace {

// Previous versions kept behind the current one; older ones are deleted.
constexpr int kKeptPreviousVersions = 3;

} // namespace

int fileinfoclass::SetPreviousVersion(fileinfoclass *older, const char16_t *description)
{
  if (older == previousVersion)
    previousVersion = nullptr; // taken over again, not deleted
  delete previousVersion;
  previousVersion = older;
  if (!older)
    return 0;
  documents = older->documents;
  older->documents = nullptr;
  if (older->nextVersion == this)
    older->nextVersion = nullptr;
  if (description) {
    older->changeDescription.setString(description);
    changeDescription.setString(nullptr);
  } else if (!changeDescription.isEmpty()) {
    older->changeDescription.setString(changeDescription);
    changeDescription.setString(nullptr);
  }

  fileinfoclass *third = this;
  for (int i = 0; i < kKeptPreviousVersions && third; ++i)
    third = third->previousVersion;
  if (third) {
    // The fourth goes with all it owns; so does a redo branch the third still holds, which
    // nothing could reach once the chain is cut here.
    delete third->previousVersion;
    third->previousVersion = nullptr;
    delete third->nextVersion;
    third->nextVersion = nullptr;
  }
  return 0;
}

int fileinfoclass::SetNextVersion(fileinfoclass *newer)
{
  if (newer == nextVersion)
    nextVersion = nullptr;
  delete nextVersion;
  nextVersion = newer;
  if (!newer)
    return 0;
  documents = newer->documents;
  newer->documents = nullptr;
  if (newer->previousVersion == this)
    newer->previousVersion = nullptr;
  if (!changeDescription.isEmpty()) {
    newer->changeDescription.setString(changeDescription);
    changeDescription.setString(nullptr);
  }
  return 0;
}

fileinfoclass *VersionFor(const fileinfoclass &document, VersionStep step)
{
  return step == VersionStep::Undo ? document.previousVersion : document.nextVersion;
}

fileinfoclass *StepDocumentVersion(DocumentList &documents, fileinfoclass &document, VersionStep step)
{
  fileinfoclass *version = VersionFor(document, step);
  const int at = documents.findPointer(&document);
  if (!version || at < 0)
    return nullptr;
  // Checked before any link moves, so a refusal leaves list and chain as they were.
  if (!documents.setPointer(version, static_cast<unsigned>(at), false, 1))
    return nullptr;
  if (step == VersionStep::Undo)
    version->SetNextVersion(&document);
  else
    version->SetPreviousVersion(&document, nullptr);
  return version;
}
