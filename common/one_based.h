// 1-based arrays and the index types they take: player 1..4, column 1..3,
// word 1..N, so that code reads like the rules. The data is held inline, so a
// record never allocates.
#pragma once

#include <array>
#include <cassert>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace common {

// A class that reads as an integer, such as a player number.
template <typename I>
concept NumberClass = std::is_class_v<I> && std::convertible_to<I, std::int64_t>;
// A number of one kind, such as a player number or a word number. Numbers of
// different kinds stand side by side in the game's calls: each is its own
// type, so passing one for another does not compile. It reads as the number
// it holds, but is made from a plain number only by name, as in
// PlayerNumber{1}.
template <typename Kind, std::integral Rep>
struct Number {
  Rep value = 0;

  constexpr Number() = default;
  constexpr explicit Number(std::integral auto number) : value(static_cast<Rep>(number)) {}
  constexpr operator Rep() const { return value; }  // NOLINT: reads as a number
  constexpr Number& operator++() {
    value = static_cast<Rep>(value + 1);
    return *this;
  }
};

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
