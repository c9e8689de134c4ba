// Conversions that produce a StrStoreW: plural words, date and time texts, and file times.
#pragma once

#include "foundation/strstorew.h"
#include "platform/base/datetimeformat.h"
#include "platform/base/fileio.h"

// A copy of word with 's' appended unless count is 1 ("1 document", "2 documents"); a null word
// gives an empty string.
StrStoreW makePlural(const char16_t *word, int count);

// out receives time (null: now) formatted with a Windows date picture for the user's locale
// (null format: the locale's long date), at most 255 units; on failure the text
// "error getting date or in date format".
void formatDate(StrStoreW &out, const char16_t *format, const vlm::SystemTime *time = nullptr);
// The same with a time picture (null format: the locale's time format); on failure
// "error getting time or in time format".
void formatTime(StrStoreW &out, const char16_t *format, const vlm::SystemTime *time = nullptr);

// The last-write time of a file (all zero when it cannot be read). size (optional) receives the
// low 32 bits of its size in bytes; ok (optional) false when the file cannot be read, else true.
vlm::FileTime getFileWriteTime(const char16_t *path, unsigned *size = nullptr, bool *ok = nullptr);
