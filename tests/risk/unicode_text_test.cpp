// The reader's own Unicode functions against ICU, the authority they were
// generated from: every code point, and every short byte sequence.
#include "unicode_tables.h"
#include "unicode_text.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <unicode/uversion.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <set>
#include <string>

namespace {

constexpr char32_t last_code_point = 0x10FFFF;

// Digit sets of the tables that are newer than some supported release's
// ICU (Debian 12's ICU 72 has Unicode 15.0, Debian 13's ICU 76 has 16.0);
// where this ICU has their version they are checked against it like every
// other code point.
struct NewerDigitSet {
    char32_t zero;
    UVersionInfo unicode;
    const char* name;
};
constexpr NewerDigitSet newer_digit_sets[] = {
    {0x11DE0, {17, 0}, "Tolong Siki"},
    {0x10D40, {16, 0}, "Garay"},
    {0x116D0, {16, 0}, "Myanmar Pao"},
    {0x116DA, {16, 0}, "Myanmar Eastern Pwo Karen"},
    {0x11BF0, {16, 0}, "Sunuwar"},
    {0x16130, {16, 0}, "Gurung Khema"},
    {0x16D70, {16, 0}, "Kirat Rai"},
    {0x1CCF0, {16, 0}, "Outlined"},
    {0x1E5F1, {16, 0}, "Ol Onal"},
};

bool icu_knows(const UVersionInfo unicode)
{
    UVersionInfo icu;
    u_getUnicodeVersion(icu);
    return std::memcmp(unicode, icu, sizeof icu) <= 0;
}

// The newer set that holds c and that this ICU does not know yet, if any.
const NewerDigitSet* set_unknown_to_icu(char32_t c)
{
    for (const NewerDigitSet& set : newer_digit_sets)
        if (c >= set.zero && c - set.zero < 10 && !icu_knows(set.unicode))
            return &set;
    return nullptr;
}

// Whether ICU's character c was assigned in a later Unicode than the
// tables follow: an ICU newer than the tables knows it, the tables not.
bool newer_than_the_tables(UChar32 c)
{
    UVersionInfo age;
    u_charAge(c, age);
    const int* tables = risk::unicode_tables::unicode_version;
    return age[0] > tables[0] || (age[0] == tables[0] && age[1] > tables[1]);
}

// Every code point this ICU assigns reads as ICU says; those it does not
// assign are neither white space nor digits, except in the named newer sets.
// Where this ICU is newer than the tables, what it assigned since is not
// theirs: those code points read as nothing, as unassigned ones do.
TEST(UnicodeText, WhiteSpaceAndDigitValuesAgreeWithIcuOnEveryCodePointItAssigns)
{
    std::set<std::string> taken_from_tables;
    int newer_than_tables = 0;
    for (char32_t c = 0; c <= last_code_point; ++c) {
        const auto icu = static_cast<UChar32>(c);
        if (newer_than_the_tables(icu)) {
            ASSERT_FALSE(risk::unicode::is_white_space(c)) << "U+" << std::hex << static_cast<std::uint32_t>(c);
            ASSERT_EQ(risk::unicode::decimal_digit_value(c), -1) << "U+" << std::hex << static_cast<std::uint32_t>(c);
            newer_than_tables += u_charType(icu) == U_DECIMAL_DIGIT_NUMBER;
            continue;
        }
        const int icu_digit = u_charType(icu) == U_DECIMAL_DIGIT_NUMBER ? u_charDigitValue(icu) : -1;
        ASSERT_EQ(risk::unicode::is_white_space(c), static_cast<bool>(u_isUWhiteSpace(icu)))
            << "U+" << std::hex << static_cast<std::uint32_t>(c);
        if (const NewerDigitSet* set = set_unknown_to_icu(c);
            set != nullptr && u_charType(icu) == U_UNASSIGNED) {
            ASSERT_EQ(risk::unicode::decimal_digit_value(c), static_cast<int>(c - set->zero));
            taken_from_tables.insert(set->name);
            continue;
        }
        ASSERT_EQ(risk::unicode::decimal_digit_value(c), icu_digit)
            << "U+" << std::hex << static_cast<std::uint32_t>(c);
    }
    EXPECT_EQ(risk::unicode::decimal_digit_value(risk::unicode::invalid), -1);
    EXPECT_FALSE(risk::unicode::is_white_space(risk::unicode::invalid));
    for (const std::string& name : taken_from_tables)
        std::cout << "newer than this ICU " << U_ICU_VERSION << ", from the tables only: " << name
                  << " digits\n";
    if (newer_than_tables > 0)
        std::cout << "newer than the tables (Unicode " << risk::unicode_tables::unicode_version[0] << '.'
                  << risk::unicode_tables::unicode_version[1] << "), in this ICU " << U_ICU_VERSION
                  << " only: " << newer_than_tables << " digits\n";
}

// Both decoders on the same bytes: the same code point and length, or both
// refuse. Where they refuse, how far ICU would skip does not matter.
void expect_same_decoding(const unsigned char* bytes, std::size_t n)
{
    std::size_t ours_end = 0;
    const char32_t ours = risk::unicode::next_code_point(bytes, ours_end, n);
    std::size_t icu_end = 0;
    UChar32 icu;
    U8_NEXT(bytes, icu_end, n, icu);
    if (icu < 0) {
        ASSERT_EQ(ours, risk::unicode::invalid) << std::hex << int(bytes[0]) << ' ' << int(bytes[1])
                                                << ' ' << int(bytes[2]) << ' ' << int(bytes[3]);
        ASSERT_EQ(ours_end, 0u);
    } else {
        ASSERT_EQ(ours, static_cast<char32_t>(icu));
        ASSERT_EQ(ours_end, icu_end);
    }
}

TEST(UnicodeText, DecodesUtf8ExactlyAsIcuDoes)
{
    // Every sequence of one, two and three bytes, each also cut short.
    std::array<unsigned char, 4> b{};
    for (unsigned first = 0; first < 256; ++first)
        for (unsigned second = 0; second < 256; ++second)
            for (unsigned third = 0; third < 256; ++third) {
                b = {static_cast<unsigned char>(first), static_cast<unsigned char>(second),
                     static_cast<unsigned char>(third), 0};
                for (std::size_t n = 1; n <= 3; ++n)
                    expect_same_decoding(b.data(), n);
            }
    // Four-byte sequences: every lead and second byte, the later bytes at
    // the borders of the continuation range.
    const unsigned char later[] = {0x00, 0x41, 0x7F, 0x80, 0x81, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xF4, 0xFF};
    for (unsigned first = 0xF0; first < 256; ++first)
        for (unsigned second = 0; second < 256; ++second)
            for (unsigned char third : later)
                for (unsigned char fourth : later) {
                    b = {static_cast<unsigned char>(first), static_cast<unsigned char>(second), third, fourth};
                    expect_same_decoding(b.data(), 4);
                }
}

}  // namespace
