// The queue of typed bytes: the break empties it, Ctrl+Z leaves the stream,
// and a flood beyond its size is cut.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/terminal/input_queue.h"

namespace {

using console::InputQueue;

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string Queued(const InputQueue& queue) {
  const std::span<const std::uint8_t> front = queue.Front(queue.Size());
  return {front.begin(), front.end()};
}

TEST(InputQueueTest, TheBreakAndCtrlZActOutOfTheirTurn) {
  const struct {
    const char* name;
    const char* before;  // queued first
    const char* added;
    bool takeSuspend;
    bool breakTyped;
    bool suspendTyped;
    const char* queued;
  } cases[] = {
      {"keys", "ab", "cd", true, false, false, "abcd"},
      {"a break drops what came before and with it", "ab",
       "c\x03"
       "d",
       true, true, false, ""},
      {"Ctrl+Z leaves the stream", "a", "\x1b\x1a[A", true, false, true, "a\x1b[A"},
      {"Ctrl+Z stays a key where it cannot stop", "a",
       "\x1a"
       "b",
       false, false, false,
       "a\x1a"
       "b"},
      {"a break after Ctrl+Z", "", "\x1a\x03", true, true, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InputQueue queue;
    queue.Add(Bytes(c.before), c.takeSuspend);
    const InputQueue::Arrival arrival = queue.Add(Bytes(c.added), c.takeSuspend);
    EXPECT_EQ(arrival.breakTyped, c.breakTyped);
    EXPECT_EQ(arrival.suspendTyped, c.suspendTyped);
    EXPECT_EQ(Queued(queue), c.queued);
  }
}

// Bytes beyond the capacity are dropped; taking from the front makes room
// again, and the order holds across the queue's compaction.
TEST(InputQueueTest, AFloodIsCutAtTheCapacityAndTheOrderHolds) {
  InputQueue queue;
  std::string flood;
  for (std::size_t i = 0; flood.size() < InputQueue::kCapacity + 1000; ++i) {
    flood += static_cast<char>('a' + i % 26);
  }
  queue.Add(Bytes(flood), true);
  EXPECT_EQ(queue.Size(), InputQueue::kCapacity);
  EXPECT_FALSE(queue.Add(Bytes("\x1a"), true).breakTyped) << "Ctrl+Z still counts when full";

  std::string taken;
  while (taken.size() < InputQueue::kCapacity / 2 + 7) {
    const std::span<const std::uint8_t> front = queue.Front(32);
    ASSERT_EQ(front.size(), 32u);
    taken.append(front.begin(), front.end());
    queue.Drop(front.size());
  }
  queue.Add(Bytes("XYZ"), true);
  const std::string rest = Queued(queue);
  EXPECT_EQ(taken + rest, flood.substr(0, InputQueue::kCapacity) + "XYZ");
  queue.Drop(rest.size());
  EXPECT_TRUE(queue.Empty());
}

}  // namespace
