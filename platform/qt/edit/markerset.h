// Named markers at text offsets that follow the edits of their document (bookmarks, message
// marks, line highlights). A marker set belongs to one EditDocument.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vlm {

class EditDocument;

struct NamedMarker {
  std::u16string name;
  std::intptr_t data = 0; // the owner's value (a message, a highlight kind)
  long position = 0;      // byte position in the edit buffer; use MarkerSet::offsetOf
};

class MarkerSet {
public:
  // caretLike: a marker stays before text inserted at its position and before the replacement of
  // a range that starts there, as a caret does (the places views keep); otherwise it goes with
  // the text after it.
  explicit MarkerSet(EditDocument &doc, bool caretLike = false) : doc_(doc), caretLike_(caretLike) {}
  MarkerSet(const MarkerSet &) = delete;
  MarkerSet &operator=(const MarkerSet &) = delete;

  // Adds a marker at a UTF-16 offset (clamped into the text). Names need not be unique; lookups
  // by name find the first added.
  NamedMarker *add(std::u16string_view name, int offset, std::intptr_t data = 0);
  // The same at a byte position of the edit buffer (clamped at 0).
  NamedMarker *addAtPosition(std::u16string_view name, long position, std::intptr_t data = 0);
  NamedMarker *find(std::u16string_view name) const;
  // Removes the first marker of that name; false when there is none.
  bool remove(std::u16string_view name);
  bool remove(const NamedMarker *marker);
  void clear();
  int count() const { return static_cast<int>(markers_.size()); }
  // Markers in order of position.
  NamedMarker *at(int index) const { return markers_.at(static_cast<std::size_t>(index)).get(); }
  int offsetOf(const NamedMarker &marker) const;
  int lineOf(const NamedMarker &marker) const;
  // The markers whose offset lies on a line (0-based), in order of position.
  std::vector<NamedMarker *> onLine(int line) const;

  // Index of the first marker at or after a byte position (count() when none).
  int firstAtOrAfter(long position) const { return static_cast<int>(lowerBound(position)); }
  bool caretLike() const { return caretLike_; }

  // Puts the markers in order again after their positions were set one by one.
  void sortByPosition();
  // Keeps the positions in step with an edit of the buffer (called by the document).
  void textInserted(long position, long length);
  void textDeleted(long position, long length);

private:
  void changed();
  std::size_t lowerBound(long position) const;
  EditDocument &doc_;
  bool caretLike_;
  std::vector<std::unique_ptr<NamedMarker>> markers_; // sorted by position
};

} // namespace vlm
