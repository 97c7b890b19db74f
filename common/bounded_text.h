// Bounded texts and 1-based arrays: the two plain shapes every record of the
// game is built from. Both hold their data inline, so a record never allocates.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <span>
#include <string_view>

namespace common {

// A text of at most N single-byte characters (CP437 codes). Assigning a longer
// text keeps its first N characters.
template <std::size_t N>
class BoundedText {
 public:
  static constexpr std::size_t kMaxLength = N;

  constexpr BoundedText() = default;
  constexpr BoundedText(std::string_view text) { Assign(text); }  // NOLINT: a text is a text
  constexpr BoundedText& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }

  constexpr std::string_view View() const { return {data_.data(), size_}; }
  constexpr operator std::string_view() const { return View(); }  // NOLINT
  constexpr std::size_t Size() const { return size_; }
  constexpr bool Empty() const { return size_ == 0; }
  // The characters in place, for conversions that keep the length.
  constexpr std::span<char> Chars() { return {data_.data(), size_}; }

  friend constexpr bool operator==(const BoundedText& a, const BoundedText& b) {
    return a.View() == b.View();
  }
  friend constexpr bool operator==(const BoundedText& a, std::string_view b) {
    return a.View() == b;
  }

 private:
  constexpr void Assign(std::string_view text) {
    size_ = std::min(text.size(), N);
    std::copy_n(text.data(), size_, data_.begin());
  }

  std::array<char, N> data_{};
  std::size_t size_ = 0;
};

// An array indexed 1..N, so code reads like the rules: player 1..4, column 1..3.
template <typename T, std::size_t N>
class OneBased {
 public:
  static constexpr std::size_t kSize = N;

  constexpr T& operator[](std::size_t index) {
    assert(index >= 1 && index <= N);
    return items_[index - 1];
  }
  constexpr const T& operator[](std::size_t index) const {
    assert(index >= 1 && index <= N);
    return items_[index - 1];
  }
  constexpr auto begin() { return items_.begin(); }
  constexpr auto end() { return items_.end(); }
  constexpr auto begin() const { return items_.begin(); }
  constexpr auto end() const { return items_.end(); }
  friend constexpr bool operator==(const OneBased&, const OneBased&) = default;

 private:
  std::array<T, N> items_{};
};

}  // namespace common
