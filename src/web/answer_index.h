// Where each of the page's answers stands in the list the page carries:
// the module returns this index for the fields it reads, and write_answers
// puts each answer at it, so the two cannot disagree.
#pragma once

#include "risk.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace web {

// 0 to 15: the four indicators as bits, field 1 the highest (the page's
// script reads plain 0s and 1s the same way); 16: fields that do not all
// hold a 0 or a 1.
constexpr std::uint32_t answer_count = 17;

constexpr std::uint32_t answer_index(const std::optional<risk::Indicators>& indicators)
{
    if (!indicators)
        return answer_count - 1;
    std::uint32_t bits = 0;
    for (const int indicator : *indicators)
        bits = bits << 1 | static_cast<std::uint32_t>(indicator);
    return bits;
}

// The indicators that answer_index maps to `index`: its inverse.
constexpr std::optional<risk::Indicators> indicators_at(std::uint32_t index)
{
    if (index >= answer_count - 1)
        return std::nullopt;
    risk::Indicators indicators{};
    for (int field = 3; field >= 0; --field, index >>= 1)
        indicators[static_cast<std::size_t>(field)] = static_cast<int>(index & 1);
    return indicators;
}

static_assert([] {
    for (std::uint32_t index = 0; index < answer_count; ++index)
        if (answer_index(indicators_at(index)) != index)
            return false;
    return true;
}());

}  // namespace web
