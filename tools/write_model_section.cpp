// Writes the section "How the risk is calculated" (packaging/model_section.txt)
// with the model's constants from the core and the markers from the
// window's captions, so that what the page, the manual page, the README
// and the AppStream description say of the model cannot drift from what
// is computed: as HTML (a closed disclosure), roff, Markdown, or AppStream
// paragraphs (the section without its heading and table, which AppStream
// has no markup for).
//
// Usage: write_model_section FORMAT TEXT OUTPUT [TEMPLATE]
//   FORMAT is html, man, markdown or appstream. With TEMPLATE, OUTPUT is
//   the template with its line @MODEL_SECTION@ replaced by the section.
#include "number_writer.h"
#include "risk.h"
#include "window_layout.h"

#include <cmath>
#include <cstddef>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Row = std::vector<std::string>;

// Characters the formats all write as themselves or by a name of their own.
// The no-break space holds a term of z together: a line breaks only
// before a term's sign.
constexpr std::string_view minus = "\u2212";
constexpr std::string_view at_least = "\u2265";
constexpr std::string_view times = "\u00d7";
constexpr std::string_view no_break = "\u00a0";

[[noreturn]] void fail(const std::string& why)
{
    throw std::runtime_error(why);
}

// "x1" for prefix "x" and number 1. (GCC 12 takes a literal + a
// temporary string for an overlapping copy, and warns.)
std::string numbered(std::string_view prefix, std::size_t number)
{
    std::string out(prefix);
    out += std::to_string(number);
    return out;
}

// A constant as format_number writes it, with a minus sign for its sign.
std::string shown(double value)
{
    const std::string digits = risk::format_number(std::fabs(value));
    return value < 0 ? std::string(minus) + digits : digits;
}

// What z adds for marker `marker`'s 1: its coefficient, negated when z
// subtracts it.
double term(std::size_t marker)
{
    const double coefficient = risk::model::coefficients[marker];
    return risk::model::subtracted[marker] ? -coefficient : coefficient;
}

std::string z_sum()
{
    std::string sum = shown(risk::model::intercept);
    for (std::size_t marker = 0; marker < risk::model::coefficients.size(); ++marker) {
        const double added = term(marker);
        const std::string sign = added < 0 ? std::string(minus) : "+";
        sum += " " + sign + std::string(no_break) + shown(std::fabs(added)) + std::string(no_break) +
               std::string(times) + std::string(no_break) + numbered("x", marker + 1);
    }
    return sum;
}

// Caption 4 spells its gene with Cyrillic letters that look Latin, as the
// clinic's form does; the English text spells it in Latin.
std::string latin_gene(std::string_view gene)
{
    constexpr std::string_view cyrillic[] = {"\u0410", "\u0412", "\u0415", "\u041a", "\u041c", "\u041d",
                                             "\u041e", "\u0420", "\u0421", "\u0422", "\u0425"};
    constexpr std::string_view latin = "ABEKMHOPCTX";
    std::string out;
    for (std::size_t at = 0; at < gene.size();) {
        std::size_t k = 0;
        while (k < std::size(cyrillic) && gene.substr(at, cyrillic[k].size()) != cyrillic[k])
            ++k;
        if (k < std::size(cyrillic)) {
            out += latin[k];
            at += cyrillic[k].size();
        } else {
            out += gene[at++];
        }
    }
    for (const char c : out)
        if (static_cast<unsigned char>(c) >= 0x80)
            fail("a gene's name has letters that are not Latin: " + std::string(gene));
    return out;
}

// A caption reads "rsNUMBER\n(ген GENE)_ALLELE".
Row marker_row(std::size_t marker)
{
    const std::string_view caption = window_layout::x_labels[marker];
    constexpr std::string_view gene_opening = "(\u0433\u0435\u043d ";
    constexpr std::string_view allele_opening = ")_";
    const std::size_t line_end = caption.find('\n');
    const std::size_t gene_end = caption.find(allele_opening);
    if (line_end == std::string_view::npos || gene_end == std::string_view::npos ||
        caption.substr(line_end + 1, gene_opening.size()) != gene_opening)
        fail(numbered("caption ", marker + 1) + " is not \"rsNUMBER\\n(ген GENE)_ALLELE\"");
    const std::size_t gene_start = line_end + 1 + gene_opening.size();
    return {numbered("x", marker + 1), std::string(caption.substr(0, line_end)),
            latin_gene(caption.substr(gene_start, gene_end - gene_start)),
            std::string(caption.substr(gene_end + allele_opening.size())), shown(term(marker))};
}

std::vector<Row> table()
{
    std::vector<Row> rows = {{"Field", "Marker", "Gene", "Allele", "Coefficient"}};
    for (std::size_t marker = 0; marker < risk::model::coefficients.size(); ++marker)
        rows.push_back(marker_row(marker));
    rows.push_back({"", "intercept", "", "", shown(risk::model::intercept)});
    return rows;
}

constexpr std::string_view table_placeholder = "@TABLE@";

struct Section {
    std::string heading;
    std::vector<std::string> paragraphs;  // the table's as its placeholder
};

void replace_all(std::string& text, std::string_view placeholder, const std::string& value)
{
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
}

// Printable ASCII but what some format reads as markup, and the signs
// above: a text then means the same in every format, and needs no escape
// in any but roff.
void check_plain(const std::string& text)
{
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x80) {
            std::size_t k = 0;
            const std::string_view signs[] = {minus, at_least, times, no_break};
            while (k < std::size(signs) && text.compare(at, signs[k].size(), signs[k]) != 0)
                ++k;
            if (k == std::size(signs))
                fail("a character outside ASCII but the signs " + std::string(minus) + ", " +
                     std::string(at_least) + ", " + std::string(times) + " and the no-break space: " + text);
            at += signs[k].size();
            continue;
        }
        if (byte < 0x20 || byte == 0x7f || std::string_view("<>&\\*_`[]|@#").find(text[at]) != std::string_view::npos)
            fail(std::string("a character that a format reads as markup ('") + text[at] + "'): " + text);
        ++at;
    }
}

Section read_section(const std::string& text_file)
{
    std::ifstream in(text_file);
    if (!in)
        fail("cannot read " + text_file);
    std::vector<std::string> blocks(1);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with('#'))
            continue;
        if (line.empty()) {
            if (!blocks.back().empty())
                blocks.emplace_back();
        } else {
            blocks.back() += (blocks.back().empty() ? "" : " ") + line;
        }
    }
    if (blocks.back().empty())
        blocks.pop_back();
    if (blocks.size() < 2)
        fail(text_file + " has no heading and paragraphs");
    Section section{blocks.front(), {blocks.begin() + 1, blocks.end()}};
    check_plain(section.heading);
    for (const Row& row : table())
        for (const std::string& cell : row)
            check_plain(cell);
    for (std::string& paragraph : section.paragraphs) {
        if (paragraph == table_placeholder)
            continue;
        replace_all(paragraph, "@Z@", z_sum());
        replace_all(paragraph, "@THRESHOLD@", shown(risk::model::warning_value));
        check_plain(paragraph);
    }
    return section;
}

std::string html(const Section& section)
{
    std::ostringstream out;
    out << "<details id=\"model\">\n<summary>" << section.heading << "</summary>\n";
    for (const std::string& paragraph : section.paragraphs) {
        if (paragraph != table_placeholder) {
            out << "<p>" << paragraph << "</p>\n";
            continue;
        }
        out << "<table>\n";
        bool heading_row = true;
        for (const Row& row : table()) {
            const char* const cell = heading_row ? "th" : "td";
            out << "<tr>";
            for (const std::string& text : row)
                out << '<' << cell << '>' << text << "</" << cell << '>';
            out << "</tr>\n";
            heading_row = false;
        }
        out << "</table>\n";
    }
    out << "</details>\n";
    return out.str();
}

// roff's own names for the signs; a line must not begin with a control
// character. (A plain text has no backslash.)
std::string roff_escaped(std::string text)
{
    replace_all(text, minus, "\\-");
    replace_all(text, at_least, "\\(>=");
    replace_all(text, times, "\\(mu");
    replace_all(text, no_break, "\\~");
    if (text.starts_with('.') || text.starts_with('\''))
        text.insert(0, "\\&");
    return text;
}

std::string upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The table is tbl's: the page's first line asks man to run it.
std::string man(const Section& section)
{
    std::ostringstream out;
    out << ".SH " << roff_escaped(upper(section.heading)) << '\n';
    for (const std::string& paragraph : section.paragraphs) {
        if (paragraph != table_placeholder) {
            out << ".PP\n" << roff_escaped(paragraph) << '\n';
            continue;
        }
        const std::vector<Row> rows = table();
        out << ".PP\n.TS\nlB lB lB lB lB\nl l l l n.\n";
        for (std::size_t k = 0; k < rows.size(); ++k) {
            for (std::size_t cell = 0; cell < rows[k].size(); ++cell)
                out << (cell ? "\t" : "") << roff_escaped(rows[k][cell]);
            out << (k == 0 ? "\n_\n" : "\n");
        }
        out << ".TE\n";
    }
    return out.str();
}

std::size_t characters(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    return count;
}

// Lines of at most 72 characters where the words allow, broken only
// before a word that begins with a letter: no line begins with a sign or
// a number, which Markdown could read as a list. No-break spaces become
// plain ones.
std::string wrapped(const std::string& paragraph)
{
    constexpr std::size_t width = 72;
    std::vector<std::string> chunks;  // each a line may begin with
    std::istringstream words(paragraph);
    for (std::string word; words >> word;) {
        const bool letter = (word[0] >= 'a' && word[0] <= 'z') || (word[0] >= 'A' && word[0] <= 'Z');
        if (letter || chunks.empty())
            chunks.push_back(word);
        else
            chunks.back() += ' ' + word;
    }
    std::string out, line;
    for (const std::string& chunk : chunks) {
        if (!line.empty() && characters(line) + 1 + characters(chunk) > width) {
            out += line + '\n';
            line.clear();
        }
        line += (line.empty() ? "" : " ") + chunk;
    }
    out += line + '\n';
    replace_all(out, no_break, " ");
    return out;
}

std::string markdown(const Section& section)
{
    std::ostringstream out;
    out << "## " << section.heading << '\n';
    for (const std::string& paragraph : section.paragraphs) {
        out << '\n';
        if (paragraph != table_placeholder) {
            out << wrapped(paragraph);
            continue;
        }
        const std::vector<Row> rows = table();
        for (std::size_t k = 0; k < rows.size(); ++k) {
            out << '|';
            for (const std::string& text : rows[k])
                out << (text.empty() ? " |" : ' ' + text + " |");
            out << '\n';
            if (k == 0)
                out << "|---|---|---|---|---:|\n";
        }
    }
    return out.str();
}

std::string appstream(const Section& section)
{
    std::ostringstream out;
    for (const std::string& paragraph : section.paragraphs)
        if (paragraph != table_placeholder) {
            std::string text = paragraph;
            replace_all(text, no_break, " ");
            out << "    <p>\n      " << text << "\n    </p>\n";
        }
    return out.str();
}

std::string formatted(const std::string& format, const Section& section)
{
    if (format == "html")
        return html(section);
    if (format == "man")
        return man(section);
    if (format == "markdown")
        return markdown(section);
    if (format == "appstream")
        return appstream(section);
    fail("unknown format " + format + " (html, man, markdown or appstream)");
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (!in)
        fail("cannot read " + path);
    return buffer.str();
}

// The template with its one placeholder line (leading blanks allowed)
// replaced by the section.
std::string filled(const std::string& template_text, const std::string& section)
{
    constexpr std::string_view placeholder = "@MODEL_SECTION@";
    std::istringstream lines(template_text);
    std::string out;
    int found = 0;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line.substr(first) == placeholder) {
            out += section;
            ++found;
        } else {
            out += line + '\n';
        }
    }
    if (found != 1)
        fail("the template has " + std::to_string(found) + " lines " + std::string(placeholder) + ", not one");
    return out;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 4 && argc != 5) {
        std::cerr << "usage: write_model_section html|man|markdown|appstream TEXT OUTPUT [TEMPLATE]\n";
        return 2;
    }
    try {
        std::string text = formatted(argv[1], read_section(argv[2]));
        if (argc == 5)
            text = filled(read_file(argv[4]), text);
        std::ofstream out(argv[3], std::ios::binary);
        out << text;
        if (!out.flush())
            fail(std::string("cannot write ") + argv[3]);
    } catch (const std::exception& error) {
        std::cerr << "write_model_section: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
