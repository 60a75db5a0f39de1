#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace risk {

// Reads a UTF-8 field text as a whole number: white space (Unicode
// White_Space) at either end, an optional ASCII sign, then decimal digits of
// any script with single underscores between them, at most 4300 of them
// counting leading zeros. Anything else, malformed UTF-8 and NUL included,
// is not a number (empty result). A number beyond the range of
// std::int64_t gives the nearest end of that range.
// Linear in the text's length; allocates nothing.
std::optional<std::int64_t> parse_field_integer(std::string_view text);

}  // namespace risk
