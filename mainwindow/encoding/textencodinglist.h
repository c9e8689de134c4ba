// The program's list of text encodings: every code page this system can convert, with its
// description. Built once after the main form is made, emptied by the form's destructor;
// documents look their code page's description up in it.
#pragma once

#include "validation/documents/documentservices.h"

#include <vector>

// The list as built (empty before BuildTextEncodingList and after ClearTextEncodingList).
const std::vector<TextEncodingEntry>& TextEncodingList();
// Fills the list from the code-page layer, in its order, leaving out code pages that cannot be
// converted here. A list already built is replaced.
void BuildTextEncodingList();
void ClearTextEncodingList();
