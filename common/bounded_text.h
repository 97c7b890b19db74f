// Bounded texts: every text field of the game's records has a maximum length.
// The text is held inline, so a record never allocates.
#pragma once

#include <algorithm>
#include <array>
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

}  // namespace common
