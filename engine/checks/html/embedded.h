// Finds the style sheets and scripts written inside an HTML document, for the own checks.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vlmengine {

struct EmbeddedBlock {
  bool script = false;  // false: a style element's content
  size_t begin = 0;     // offsets into the text: the element's content
  size_t end = 0;
  bool module = false;  // a script of type "module"
  bool json = false;    // a JSON data block ("application/json", "importmap", ...)
};

// Content of every <style> element and of every <script> element that holds a script (no
// "type" or a JavaScript, module or JSON type). HTML comments are skipped.
std::vector<EmbeddedBlock> findEmbeddedBlocks(const std::u16string& text);

}  // namespace vlmengine
