// Records the error boxes the foundation shows, in place of the main window, for the test's life.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "foundation/ui/errorboxhost.h"

namespace vlmtest {

class ErrorBoxRecorder : public vlm::ErrorBoxHost {
public:
  ErrorBoxRecorder() { vlm::setErrorBoxHost(this); }
  ~ErrorBoxRecorder() override { vlm::setErrorBoxHost(nullptr); }
  void showErrorBox(const std::u16string& text, const std::u16string& caption) override
  {
    boxes.emplace_back(text, caption);
  }
  std::vector<std::pair<std::u16string, std::u16string>> boxes; // text, caption
};

} // namespace vlmtest
