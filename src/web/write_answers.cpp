// Writes, as a JavaScript array, every answer the core can give: the page
// shows them by the index its module's read_fields returns, and answers
// fields of plain 0s and 1s from them before the module is ready. Built
// from the same core for the build machine, so the page's texts are the
// desktop program's to the last digit.
// Each stands at its answer_index (answer_index.h) and is [z_text, p_text,
// verdict_text, verdict_colour], null where the update leaves a line as it
// was.
//
// Usage: write_answers OUTPUT
#include "answer_index.h"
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

std::string entry(const std::optional<risk::Indicators>& indicators)
{
    const risk::DisplayUpdate update = risk::display_update(indicators);
    return '[' + quoted(update.z_text) + ',' + quoted(update.p_text) + ',' + quoted(update.verdict_text) +
           ',' + quoted(update.verdict_colour) + ']';
}

// Every set of indicators, and none, each at its index.
std::string answers()
{
    std::array<std::string, web::answer_count> entries;
    entries[web::answer_index(std::nullopt)] = entry(std::nullopt);
    for (int bits = 0; bits < 16; ++bits) {
        risk::Indicators indicators{};
        for (int field = 0; field < 4; ++field)
            indicators[field] = (bits >> field) & 1;
        entries[web::answer_index(indicators)] = entry(indicators);
    }
    std::string out;
    for (const std::string& answer : entries)
        out += (out.empty() ? "[" : ",") + answer;
    return out + "]\n";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: write_answers OUTPUT\n";
        return 2;
    }
    std::ofstream out(argv[1]);
    out << answers();
    out.close();
    if (!out) {
        std::cerr << "write_answers: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
