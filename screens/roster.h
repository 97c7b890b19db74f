// The players' fields of the game state, as every screen and prompt takes
// them: names as typed and this game's scores, 1-based by player number.
#pragma once

#include <cstdint>
#include <type_traits>

#include "common/bounded_text.h"
#include "common/one_based.h"

namespace screens {

// Player numbers, player counts and rounds, each its own kind.
template <typename Kind>
using SmallNumber = common::Number<Kind, std::int8_t>;
using PlayerNumber = SmallNumber<struct PlayerNumberKind>;  // 1..playerCount
using PlayerCount = SmallNumber<struct PlayerCountKind>;    // 0 until asked, then 1..4
using RoundNumber = SmallNumber<struct RoundNumberKind>;    // 1..10
static_assert(!std::is_convertible_v<PlayerNumber, RoundNumber> &&
                  !std::is_convertible_v<RoundNumber, PlayerNumber> &&
                  !std::is_convertible_v<PlayerCount, PlayerNumber> &&
                  !std::is_convertible_v<int, PlayerNumber>,
              "a small number of one kind must not pass for another");

using PlayerName = common::BoundedText<30>;
using Names = common::OneBased<PlayerName, 4>;
using Scores = common::OneBased<std::int16_t, 4>;

}  // namespace screens
