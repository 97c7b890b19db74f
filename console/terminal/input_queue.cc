// The bounded queue of typed bytes, and the two bytes that skip it.

#include "console/terminal/input_queue.h"

#include <algorithm>

namespace console {

InputQueue::Arrival InputQueue::Add(std::span<const std::uint8_t> bytes, bool takeSuspend) {
  Arrival arrival;
  for (const std::uint8_t byte : bytes) {
    if (byte == kBreakByte) {
      Clear();
      arrival.breakTyped = true;
      return arrival;
    }
    if (takeSuspend && byte == kSuspendByte) {
      arrival.suspendTyped = true;
    } else if (Size() < kCapacity) {
      bytes_.push_back(byte);
    }
  }
  return arrival;
}

std::span<const std::uint8_t> InputQueue::Front(std::size_t count) const {
  return {bytes_.data() + head_, std::min(count, Size())};
}

// What was taken is moved out once it is half the queue, so that taking the
// front stays cheap however long the queue.
void InputQueue::Drop(std::size_t count) {
  head_ += std::min(count, Size());
  if (head_ == bytes_.size()) return Clear();
  if (head_ < kCapacity / 2) return;
  bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(head_));
  head_ = 0;
}

void InputQueue::Clear() {
  bytes_.clear();
  head_ = 0;
}

}  // namespace console
