// The little of Unicode the field reader needs, with no library behind it:
// strict UTF-8 decoding, White_Space and decimal digit values. The tables
// come from ICU through tools/make_unicode_tables.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

namespace risk::unicode {

// Marks a byte sequence that is not well-formed UTF-8.
inline constexpr char32_t invalid = 0xFFFFFFFF;

// Decodes the code point at s[i] and moves i past it. Invalid bytes,
// overlong forms, surrogates, values above U+10FFFF and sequences cut short
// give `invalid`, and i is then left where it was.
char32_t next_code_point(const unsigned char* s, std::size_t& i, std::size_t n);

bool is_white_space(char32_t c);

// 0 to 9 for a character of general category Nd, else -1.
int decimal_digit_value(char32_t c);

}  // namespace risk::unicode
