// Checks the field reader and evaluate_fields on every input, on each of
// the reader's paths this machine has in turn: the input is split at 0xFF
// bytes (never part of UTF-8) into four fields, each read as a plain
// reading of the rules reads it, and with the properties that reading
// cannot check (views, exact-size copies, the bytes after a view).
#include "field_reader.h"
#include "four_fields.h"
#include "number_writer.h"
#include "plain_field_reader.h"
#include "reader_paths.h"
#include "risk.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

const char* const white_space[] = {
    " ", "\t", "\n", "\v", "\f", "\r", "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001",
    "\u2002", "\u2003", "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009",
    "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000",
};

// Zero of a few decimal digit sets, BMP and beyond: Arabic-Indic,
// Devanagari, full-width, mathematical bold, Osmanya.
constexpr char32_t other_zeros[] = {0x0660, 0x0966, 0xFF10, 0x1D7CE, 0x104A0};

std::string utf8(char32_t c)
{
    std::string out;
    if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (c & 0x3F));
    return out;
}

std::string with_digits_of(std::string_view text, char32_t zero)
{
    std::string out;
    for (char c : text)
        out += (c >= '0' && c <= '9') ? utf8(zero + static_cast<char32_t>(c - '0')) : std::string(1, c);
    return out;
}

// The reader's path the input is being checked on, for the message.
risk::reader_paths::Path checked_path;

void require(bool property, const char* what)
{
    if (!property) {
        std::fprintf(stderr, "property broken on the reader's %s path: %s\n",
                     std::string(risk::reader_paths::name(checked_path)).c_str(), what);
        std::abort();
    }
}

void check_field(std::string_view text, std::size_t seed)
{
    const auto value = risk::parse_field_integer(text);
    require(value == plain::read_field(text), "the reader reads as the rules do");
    require(value == risk::parse_field_integer(text), "reading is repeatable");

    // Only the view's own bytes are read: a copy of exactly its size (where
    // AddressSanitizer stops any read past it) and the same bytes with
    // digits and blanks behind them in memory read alike.
    const auto exact = std::make_unique<char[]>(text.size());
    std::copy(text.begin(), text.end(), exact.get());
    require(risk::parse_field_integer({exact.get(), text.size()}) == value,
            "an exact-size copy reads as the text");
    const std::string followed = std::string(text) + "1" + std::string(80, ' ') + "0";
    require(risk::parse_field_integer(std::string_view(followed).substr(0, text.size())) == value,
            "the bytes after the view change nothing");

    const std::string space = white_space[seed % std::size(white_space)];
    require(risk::parse_field_integer(space + std::string(text) + space) == value,
            "white space at both ends changes nothing");
    require(risk::parse_field_integer(std::string(text) + space + space) == value,
            "trailing white space changes nothing");

    const char32_t zero = other_zeros[seed % std::size(other_zeros)];
    require(risk::parse_field_integer(with_digits_of(text, zero)) == value,
            "another script's digits read as their ASCII twins");
}

void check_number_writer(std::string_view bytes)
{
    if (bytes.size() < sizeof(double))
        return;
    double value;
    std::memcpy(&value, bytes.data(), sizeof value);
    const std::string text = risk::format_number(value);
    if (std::isfinite(value))
        require(std::strtod(text.c_str(), nullptr) == value,
                "written numbers read back as the same double");
}

void check_fields(std::string_view input)
{
    const std::array<std::string, 4> fields = split_into_fields(input);

    bool all_zero_or_one = true;
    for (std::size_t k = 0; k < 4; ++k) {
        check_field(fields[k], input.size() + k);
        const auto value = risk::parse_field_integer(fields[k]);
        all_zero_or_one = all_zero_or_one && value && (*value == 0 || *value == 1);
    }

    const risk::DisplayUpdate update = risk::evaluate_fields(fields);
    const risk::DisplayUpdate again = risk::evaluate_fields(fields);
    require(update.z_text == again.z_text && update.p_text == again.p_text &&
                update.verdict_text == again.verdict_text &&
                update.verdict_colour == again.verdict_colour,
            "the same texts give the same update");

    const bool accepted = update.p_text.has_value();
    require(accepted == all_zero_or_one, "accepted exactly when all four values are 0 or 1");
    require(accepted == update.verdict_text.has_value() && accepted == update.verdict_colour.has_value(),
            "an update is whole or carries the first line alone");
    if (!accepted)
        require(update.z_text == "Error: Enter only 0 or 1", "the rejected update carries the one message");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const risk::reader_paths::Path chosen = risk::reader_paths::current();
    for (const risk::reader_paths::Path path : risk::reader_paths::available()) {
        risk::reader_paths::force(path);
        checked_path = path;
        check_fields(input);
    }
    risk::reader_paths::force(chosen);
    checked_path = chosen;
    check_number_writer(input);
    return 0;
}
