// The Edit and Validate verbs for web documents: written under the current user's classes key
// (the registry data other parts and stored files know) and, for the Linux desktop, as our own
// XDG desktop entries. Entry points of the options dialog, the queued "-6" and "-x" and the
// command-line "-X" job.
#pragma once

#include <string>

class QWidget;

// The extension's ProgID (an existing one kept; else defaultProgId with description), the
// description where the ProgID has none, the verb's caption and command. True when all held.
bool WriteFileAssociation(const std::u16string& extension, const std::u16string& verbCaption,
                          const std::u16string& commandPath, const std::u16string& arguments,
                          const std::u16string& defaultProgId, const std::u16string& verb,
                          const std::u16string& description);

// Asks first (explain adds how to do it later); writes every group, one error box per failed
// group or desktop file, and with summary (or when the paths are missing and there is an owner)
// the summary box. False when the paths were not found or, with a summary, every group failed.
bool AddFileAssociations(QWidget* owner, bool explain, bool summary);

// Deletes the verb keys (and secondVerb's when not empty) of the extension's ProgID for the
// current user; the merged classes view is cleaned too but not counted. False when the
// extension names no ProgID or a deletion failed.
bool DeleteFileAssociation(const std::u16string& extension, const std::u16string& verb,
                           const std::u16string& secondVerb = std::u16string());

// Removes every verb adding writes and our desktop files. True only when nothing of ours is left;
// with showResult the success box or the "Not all" box listing what is left.
bool RemoveFileAssociations(QWidget* owner, bool showResult);

// What of ours is left (verb keys as "ext: verb", desktop files and entries).
std::u16string AssociationsLeft();
