// Writes, as a JavaScript array, the core's answers to the sixteen inputs
// typed as plain 0s and 1s, so that the page can answer them before its
// module is ready. Built from the same core for the build machine.
// Entry k is the answer for the fields holding the bits of k, field 1 the
// highest; each is [z_text, p_text, verdict_text, verdict_colour], null
// where the update leaves a line as it was.
//
// Usage: write_plain_answers OUTPUT
#include "risk.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

namespace {

std::string quoted(const std::optional<std::string>& member)
{
    if (!member)
        return "null";
    std::string out = "\"";
    for (const char c : *member) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
        } else {
            out += c;  // UTF-8 passes through: the page is UTF-8
        }
    }
    return out + '"';
}

std::string plain_answers()
{
    std::string out = "[";
    for (int bits = 0; bits < 16; ++bits) {
        std::array<std::string, 4> fields;
        for (int field = 0; field < 4; ++field)
            fields[field] = (bits >> (3 - field)) & 1 ? "1" : "0";
        const risk::DisplayUpdate update = risk::evaluate_fields(fields);
        out += (bits ? "," : "") + std::string("[") + quoted(update.z_text) + ',' + quoted(update.p_text) +
               ',' + quoted(update.verdict_text) + ',' + quoted(update.verdict_colour) + ']';
    }
    return out + "]\n";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: write_plain_answers OUTPUT\n";
        return 2;
    }
    std::ofstream out(argv[1]);
    out << plain_answers();
    out.close();
    if (!out) {
        std::cerr << "write_plain_answers: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
