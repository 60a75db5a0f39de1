// Where each of the page's answers stands in the list the page carries:
// the module returns this index for the fields it reads, and write_answers
// puts each answer at it, so the two cannot disagree.
#pragma once

#include "risk.h"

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

}  // namespace web
