// What the terminal sent that the key decoder has not taken yet. The console
// reads everything the terminal holds as soon as it arrives, so that Ctrl+C
// and Ctrl+Z act at once wherever they are in what was typed ahead, not after
// the keys before them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "console/key.h"

namespace console {

class InputQueue {
 public:
  // As much as the page holds; what a flood brings beyond it is dropped.
  static constexpr std::size_t kCapacity = 65536;

  // What came in that acts at once, out of its turn.
  struct Arrival {
    bool breakTyped = false;
    bool suspendTyped = false;
  };

  // Bytes as read. A break empties the queue, the bytes that came with it
  // included: it ends the game, and everything typed ahead of it is dropped,
  // as the key decoder drops it. With takeSuspend, Ctrl+Z leaves the stream
  // as the terminal's own job control would take it, and the bytes on both
  // sides of it join.
  Arrival Add(std::span<const std::uint8_t> bytes, bool takeSuspend);
  // The oldest bytes, at most count of them; they stay until Drop.
  std::span<const std::uint8_t> Front(std::size_t count) const;
  void Drop(std::size_t count);
  std::size_t Size() const { return bytes_.size() - head_; }
  bool Empty() const { return Size() == 0; }
  void Clear();

 private:
  // Grown only as far as input needs: no memory is taken before a flood.
  std::vector<std::uint8_t> bytes_;
  std::size_t head_ = 0;  // bytes_ before it are taken
};

}  // namespace console
