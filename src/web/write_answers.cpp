// Writes, as a JavaScript array, every answer the core can give: the page
// shows them by the index its module's read_fields returns, and answers
// fields of plain 0s and 1s from them before the module is ready. Built
// from the same core for the build machine, so the page's texts are the
// desktop program's to the last digit.
// Each stands at its answer_index (answer_index.h) and is [z_text, p_text,
// verdict_text, verdict_colour], null where the update leaves a line as it
// was.
// Also the style rules that colour the verdict: the page names the
// answer's colour in the verdict's data-colour attribute, which browsers
// apply at once, where setting the element's own style held back the first
// answer by a few milliseconds.
//
// Usage: write_answers ANSWERS_JS COLOURS_CSS
#include "answer_index.h"
#include "risk.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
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

// Every answer, each at its index.
std::string answers()
{
    std::string out;
    for (std::uint32_t index = 0; index < web::answer_count; ++index)
        out += (out.empty() ? "[" : ",") + entry(web::indicators_at(index));
    return out + "]\n";
}

// A colour is written into the style as it is: a name or a #rgb form, and
// nothing that could end the rule.
bool plain_colour(const std::string& colour)
{
    return !colour.empty() && colour.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789#") == std::string::npos;
}

// One rule for each colour a verdict can have; none when a colour is not plain.
std::optional<std::string> colour_rules()
{
    std::set<std::string> colours;
    for (std::uint32_t index = 0; index < web::answer_count; ++index)
        if (const auto colour = risk::display_update(web::indicators_at(index)).verdict_colour)
            colours.insert(*colour);
    std::string out;
    for (const std::string& colour : colours) {
        if (!plain_colour(colour))
            return std::nullopt;
        out += "#result_label[data-colour=\"" + colour + "\"] {\n    color: " + colour + ";\n}\n";
    }
    return out;
}

bool write(const char* path, const std::string& text)
{
    std::ofstream out(path);
    out << text;
    out.close();
    if (!out)
        std::cerr << "write_answers: cannot write " << path << '\n';
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: write_answers ANSWERS_JS COLOURS_CSS\n";
        return 2;
    }
    const std::optional<std::string> rules = colour_rules();
    if (!rules) {
        std::cerr << "write_answers: a verdict colour is not a plain colour name\n";
        return 1;
    }
    return write(argv[1], answers()) && write(argv[2], *rules) ? 0 : 1;
}
