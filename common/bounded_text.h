// Bounded texts and 1-based arrays: the two plain shapes every record of the
// game is built from. Both hold their data inline, so a record never allocates.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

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

// A class that reads as an integer, such as a player number.
template <typename I>
concept NumberClass = std::is_class_v<I> && std::convertible_to<I, std::int64_t>;
// What a 1-based array may be indexed with.
template <typename I>
concept Index = std::integral<I> || NumberClass<I>;

// An array indexed 1..N, so code reads like the rules: player 1..4, column 1..3.
template <typename T, std::size_t N>
class OneBased {
 public:
  static constexpr std::size_t kSize = N;

  // Any integer type, as the rules count in int, int8_t and int16_t alike, or
  // a number type that reads as an integer (a player number).
  template <Index I>
  constexpr T& operator[](I index) {
    return items_[Offset(index)];
  }
  template <Index I>
  constexpr const T& operator[](I index) const {
    return items_[Offset(index)];
  }
  constexpr auto begin() { return items_.begin(); }
  constexpr auto end() { return items_.end(); }
  constexpr auto begin() const { return items_.begin(); }
  constexpr auto end() const { return items_.end(); }
  friend constexpr bool operator==(const OneBased&, const OneBased&) = default;

 private:
  template <Index I>
  static constexpr std::size_t Offset(I index) {
    if constexpr (std::integral<I>) {
      assert(std::cmp_greater_equal(index, 1) && std::cmp_less_equal(index, N));
      return static_cast<std::size_t>(index) - 1;
    } else {
      return Offset(static_cast<std::int64_t>(index));
    }
  }

  std::array<T, N> items_{};
};

}  // namespace common
