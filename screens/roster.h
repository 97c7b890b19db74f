// The players' fields of the game state, as every screen and prompt takes
// them: names as typed and this game's scores, 1-based by player number.
#pragma once

#include <cstdint>

#include "common/bounded_text.h"

namespace screens {

using PlayerName = common::BoundedText<30>;
using Names = common::OneBased<PlayerName, 4>;
using Scores = common::OneBased<std::int16_t, 4>;

}  // namespace screens
