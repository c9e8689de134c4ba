// Named markers kept sorted by buffer position and moved along with the document's edits.
#include "platform/qt/edit/markerset.h"

#include "platform/qt/edit/editdocument.h"

#include <algorithm>

namespace vlm {

// Binary search that relies on markers_ staying sorted; inserts, the edit handlers and
// sortByPosition keep that order.
std::size_t MarkerSet::lowerBound(long position) const
{
  auto it = std::lower_bound(markers_.begin(), markers_.end(), position,
                             [](const std::unique_ptr<NamedMarker> &m, long p) { return m->position < p; });
  return static_cast<std::size_t>(it - markers_.begin());
}

NamedMarker *MarkerSet::add(std::u16string_view name, int offset, std::intptr_t data)
{
  return addAtPosition(name, doc_.positionFromOffset(offset), data);
}

NamedMarker *MarkerSet::addAtPosition(std::u16string_view name, long position, std::intptr_t data)
{
  auto marker = std::make_unique<NamedMarker>();
  marker->name = name;
  marker->data = data;
  // Only the lower end is clamped here; a negative position becomes 0.
  marker->position = std::max(0L, position);
  // After the markers already at that position, so the first added stays first.
  auto it = std::upper_bound(markers_.begin(), markers_.end(), marker->position,
                             [](long p, const std::unique_ptr<NamedMarker> &m) { return p < m->position; });
  NamedMarker *raw = marker.get();
  markers_.insert(it, std::move(marker));
  // Every change in membership is reported to the document, but position shifts from edits are
  // not.
  changed();
  return raw;
}

NamedMarker *MarkerSet::find(std::u16string_view name) const
{
  for (const auto &m : markers_)
    if (m->name == name)
      return m.get();
  return nullptr;
}

bool MarkerSet::remove(std::u16string_view name)
{
  return remove(find(name));
}

bool MarkerSet::remove(const NamedMarker *marker)
{
  if (!marker)
    return false;
  // Matched by address, so a marker from another set or one already removed gives false.
  auto it = std::find_if(markers_.begin(), markers_.end(), [&](const auto &m) { return m.get() == marker; });
  if (it == markers_.end())
    return false;
  markers_.erase(it);
  changed();
  return true;
}

void MarkerSet::clear()
{
  markers_.clear();
  changed();
}

void MarkerSet::changed()
{
  doc_.markerSetChanged(*this);
}

int MarkerSet::offsetOf(const NamedMarker &marker) const
{
  return doc_.offsetFromPosition(marker.position);
}

int MarkerSet::lineOf(const NamedMarker &marker) const
{
  return doc_.lineFromOffset(offsetOf(marker));
}

std::vector<NamedMarker *> MarkerSet::onLine(int line) const
{
  std::vector<NamedMarker *> result;
  const int start = doc_.lineStart(line);
  if (start < 0)
    return result;
  const long from = doc_.positionFromOffset(start);
  const int next = doc_.lineStart(line + 1);
  // The last line has no next line start, so the range runs one past the buffer's end position and
  // takes in a marker sitting at the very end.
  const long to = next < 0 ? doc_.positionFromOffset(doc_.length()) + 1 : doc_.positionFromOffset(next);
  for (std::size_t i = lowerBound(from); i < markers_.size() && markers_[i]->position < to; ++i)
    result.push_back(markers_[i].get());
  return result;
}

void MarkerSet::sortByPosition()
{
  // Stable, so markers that share a position keep the relative order they were inserted in.
  std::stable_sort(markers_.begin(), markers_.end(),
                   [](const std::unique_ptr<NamedMarker> &a, const std::unique_ptr<NamedMarker> &b) {
                     return a->position < b->position;
                   });
}

void MarkerSet::textInserted(long position, long length)
{
  // A marker at the insertion point stays with the text after it (before it when caret-like).
  std::size_t i = lowerBound(position);
  // Caret-like markers exactly at the insertion point are passed over and stay before the new
  // text. E.g. inserting 3 at 10: a marker at 10 stays at 10 when caret-like, else becomes 13.
  while (caretLike_ && i < markers_.size() && markers_[i]->position == position)
    ++i;
  for (; i < markers_.size(); ++i)
    markers_[i]->position += length;
}

void MarkerSet::textDeleted(long position, long length)
{
  for (std::size_t i = lowerBound(position); i < markers_.size(); ++i) {
    NamedMarker &m = *markers_[i];
    // Markers inside the deleted range collapse to its start and later ones move back. E.g.
    // deleting 4 at 10: 12 becomes 10 and 20 becomes 16. The mapping never decreases, so sorted
    // order holds.
    m.position = m.position >= position + length ? m.position - length : position;
  }
}

} // namespace vlm
