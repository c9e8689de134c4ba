// StrStoreExW: a StrStoreW with a read position and optional attachments: sub-strings, child
// extended strings, integers, and the source location of the text (whole, or per code unit).
//
// Locations describe the text as it was read: every change through this class first drops
// them (invalidateLocations), so a text never carries locations that no longer match it; the
// previous location still tells where a changed text started out. A user that edits the text
// in place through StrStoreW must call invalidateLocations first.
#pragma once

#include "foundation/intstorew.h"
#include "foundation/pointerarraymanager.h"
#include "foundation/strstorew.h"
#include "foundation/text/sourcelocation.h"

class StrStoreExW : public StrStoreW {
public:
  StrStoreExW();
  // Copies the text (as StrStoreW(const StrStoreW &, flags) does), the three values, the read
  // position, the numbers, the current location (not the previous one), every child, every
  // sub-string and the locations (at most the text's length + 1 of them).
  StrStoreExW(const StrStoreExW &other, flags_t flags = 0);
  ~StrStoreExW();
  StrStoreExW &operator=(const StrStoreExW &) = delete;
  // This string becomes a copy of other as the copy constructor makes it (flags 0); the
  // previous location and the old attachments go. Unchanged when the copy fails.
  void copyFrom(const StrStoreExW &other);

  // The previous location is deleted, the current one becomes the previous one, and the
  // per-unit locations are deleted.
  void invalidateLocations();
  // Empties the text, clears the three values and the read position and drops the locations;
  // flags 1 also sets the numbers' count to 0 and deletes every sub-string and child.
  void reset(flags_t flags = 0);

  // line receives the text from the read position up to the next CR, LF or CR LF, and the read
  // position moves past that line break. False (line empty) at the end of the text.
  bool readLine(StrStoreW &line);
  // The index of the next target at or after the read position that lies outside quoted runs
  // ('...' and "..."), or -1. state keeps the quote state between calls (bit 1: inside an
  // apostrophe run, bit 2: inside a quotation-mark run), so a scan may span several texts.
  int findCharOutsideQuotes(char16_t target, unsigned &state);
  // Reads the text "1,count,n1,n2,...," into numbers: the count, or -1 when malformed.
  int parseIntList(IntStoreW &numbers);
  // The text becomes "1,count,n1,n2,...,"; returns true.
  bool setIntList(const IntStoreW &numbers);

  // Attachments: null until first use; the make... members create them (owning) when missing.
  PointerArrayManagerT<StrStoreW> *subStrings() const { return subStrings_; }
  PointerArrayManagerT<StrStoreExW> *children() const { return children_; }
  PointerArrayManagerT<SpecificLocationW> *locations() const { return locations_; }
  IntStoreW *numbers() const { return numbers_; }
  PointerArrayManagerT<StrStoreW> &makeSubStrings();
  PointerArrayManagerT<StrStoreExW> &makeChildren();
  PointerArrayManagerT<SpecificLocationW> &makeLocations();
  IntStoreW &makeNumbers();
  // Where the whole text came from; setCurrentLocation takes ownership (null clears it).
  SpecificLocationW *currentLocation() const { return currentLocation_; }
  void setCurrentLocation(SpecificLocationW *location);
  // The location the text had before it was last changed.
  SpecificLocationW *previousLocation() const { return previousLocation_; }

  int firstValue = 0;
  int secondValue = 0;
  int readPosition = 0; // index of the next code unit a reader will look at
  int thirdValue = 0;

private:
  void freeAttachments();

  PointerArrayManagerT<StrStoreW> *subStrings_ = nullptr;
  PointerArrayManagerT<StrStoreExW> *children_ = nullptr;
  PointerArrayManagerT<SpecificLocationW> *locations_ = nullptr;
  IntStoreW *numbers_ = nullptr;
  SpecificLocationW *currentLocation_ = nullptr;
  SpecificLocationW *previousLocation_ = nullptr;
};
