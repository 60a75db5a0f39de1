// The byte format the fuzzer, its seed corpus and the parity test share:
// four field texts separated by 0xFF bytes (never part of UTF-8). Missing
// fields are empty; anything after the third separator is field 4.
#pragma once

#include <array>
#include <string>
#include <string_view>

inline std::array<std::string, 4> split_into_fields(std::string_view input)
{
    std::array<std::string, 4> fields;
    std::size_t start = 0;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const std::size_t end = k + 1 < fields.size() ? input.find('\xFF', start) : std::string_view::npos;
        fields[k] = std::string(input.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return fields;
}
