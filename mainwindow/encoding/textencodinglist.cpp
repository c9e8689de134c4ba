// The program's list of text encodings.
#include "mainwindow/encoding/textencodinglist.h"

#include "platform/base/codepage.h"

namespace {

// The list is a function-local static, so it is made on first use and needs no particular start-up
// order among files.
std::vector<TextEncodingEntry>& encodings()
{
  static std::vector<TextEncodingEntry> list;
  return list;
}

} // namespace

const std::vector<TextEncodingEntry>& TextEncodingList() { return encodings(); }

void BuildTextEncodingList()
{
  std::vector<TextEncodingEntry>& list = encodings();
  list.clear();
  for (const vlm::CodePageInfo& info : vlm::availableCodePages())
    if (vlm::isValidCodePage(info.codePage))
      list.push_back({info.codePage, std::u16string(info.name)});
}

void ClearTextEncodingList()
{
  // Swapping with an empty temporary releases the vector's storage, which clear() alone would
  // keep.
  std::vector<TextEncodingEntry>().swap(encodings());
}
