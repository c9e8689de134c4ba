// Collects a job's messages up to the configured numbers; past them a message is only counted,
// so a page with a million faults costs the memory of the numbers kept.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/records.h"

namespace vlmengine {

class MessageCollector {
 public:
  MessageCollector(int32_t maxErrors, int32_t maxOthers) : maxErrors_(maxErrors), maxOthers_(maxOthers) {}

  // False when a message of this type would only be counted (its text need not be built).
  bool wants(int32_t type) const { return type == kTypeError ? errors_ < maxErrors_ : others_ < maxOthers_; }
  void add(Message message);
  void countDropped(int64_t count = 1) { dropped_ += count; }
  // How many more messages of each kind are kept.
  int32_t errorsLeft() const { return maxErrors_ - errors_; }
  int32_t othersLeft() const { return maxOthers_ - others_; }

  int64_t dropped() const { return dropped_; }
  // The kept messages in document order (messages without a line last).
  std::vector<Message> takeSorted();

 private:
  int32_t maxErrors_, maxOthers_;
  int32_t errors_ = 0, others_ = 0;
  int64_t dropped_ = 0;
  std::vector<Message> messages_;
};

}  // namespace vlmengine
