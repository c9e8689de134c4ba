// Paths and URLs held in StrStoreW: full paths, links resolved against a base document, the
// query, fragment and file-name parts of URLs, file: URLs, and "." / ".." segments.
//
// Paths are POSIX: "/" separates the segments of file paths (mode 1) as of URLs (mode 2), there
// are no drive letters, and an absolute local path (one starting at the root "/") takes the place
// of a path that starts at a drive's root. Out strings may be the same object as an input.
//
// Result codes of the resolving functions: 0 done; -1 a leading "../" of the link climbs above
// the base's first segment; -2 a ".." climbs above the start; -3 the final collapse failed.
#pragma once

#include "foundation/strstorew.h"

namespace pathflags {
constexpr flags_t kFileMode = 0x01;       // file-path mode
constexpr flags_t kUrlMode = 0x02;        // URL mode (file-path mode wins when both are set)
constexpr flags_t kBaseIsDocument = 0x04; // the base's last segment is dropped first
constexpr flags_t kLinkAsFilePath = 0x08; // a relative link is taken as a file path (forces mode 1)
constexpr flags_t kKeepBase = 0x10;       // a relative link is not resolved: out = the base
constexpr flags_t kFragmentKeepsDocument = 0x20; // with 0x04: a "#" link stays on the base document
} // namespace pathflags

// Makes path absolute against the working folder and removes "." and ".." segments lexically
// (links are not followed); path is replaced only when the full form differs.
void makeFullPath(StrStoreW& path);
// out = the part after the last "/" (urlMode: the last "/" or ":"); false (out = the whole text)
// when there is none; a null text gives an empty out and false.
bool getFileNamePart(StrStoreW& out, const char16_t* text, bool urlMode);
// out = the last path segment of url without its query; a URL ending in "/" gives the segment
// before it with that "/". flags 0x2: also without a "#" fragment.
void getUrlFileName(StrStoreW& out, const char16_t* url, flags_t flags);
// out = url cut at its last "#".
void removeUrlFragment(StrStoreW& out, const char16_t* url);
// out = url cut at its first "?".
void stripUrlQuery(StrStoreW& out, const char16_t* url);
// After trimming: a ":" before any "/" or "\" (a scheme such as "file:").
bool hasSchemeOrDrive(const char16_t* text);
// An absolute local path: starts at the root "/" (flags 0x1 or 0x2; false without either).
bool isDrivePath(const char16_t* text, flags_t flags);
// "file:" followed by "/" (any case): the slashes after "file:" become one leading "/" and the rest
// is percent-decoded (UTF-8), so file:///home/a%20b.htm gives /home/a b.htm. False otherwise.
bool fileUrlToPath(StrStoreW& text);
// Removes "./" segments and applies "../" ones (flags: the mode); code 0, or -2 with an empty out.
void collapseDotSegments(StrStoreW& out, const char16_t* text, flags_t flags, int& code);
// For a link starting with "//": "file:" + link after an absolute local base, the base's scheme
// + link after a scheme://host base; true when one of these applied (out then holds the result,
// or is empty with code -2 when its collapse failed), else false with an empty out.
bool resolveNetworkPathLink(StrStoreW& out, const char16_t* base, const char16_t* link, int& code);
// Resolves link against base by the flags above; returns the code. Raises Exception
// "2012121100: flag 1 or 2 is required" without a mode.
int resolveRelativeLink(StrStoreW& out, const char16_t* base, const char16_t* link, flags_t flags);
