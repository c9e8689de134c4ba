// Collects a job's messages up to the configured numbers; past them a message is only counted.
#include "engine/core/messagecollector.h"

#include <algorithm>
#include <climits>

namespace vlmengine {

void MessageCollector::add(Message message) {
  if (!wants(message.type)) {
    ++dropped_;
    return;
  }
  ++(message.type == kTypeError ? errors_ : others_);
  messages_.push_back(std::move(message));
}

std::vector<Message> MessageCollector::takeSorted() {
  std::stable_sort(messages_.begin(), messages_.end(), [](const Message& a, const Message& b) {
    const int32_t la = a.line > 0 ? a.line : INT32_MAX, lb = b.line > 0 ? b.line : INT32_MAX;
    if (la != lb) return la < lb;
    return a.character < b.character;
  });
  return std::move(messages_);
}

}  // namespace vlmengine
