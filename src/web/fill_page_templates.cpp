// Writes the page's markup and its font and position rules from the
// window's own layout (window_layout.h), into the page's templates: the
// page and the window then show the same texts at the same places.
//
// Usage: fill_page_templates PAGE STYLE MANIFEST PAGE_OUT STYLE_OUT MANIFEST_OUT
// In the page, the line @MARKUP@ becomes the window's elements, @TITLE@
// its title and @MARKERS@ the markers' numbers; in the style, the line
// @LAYOUT@ becomes the rules and @WINDOW_WIDTH@ the window's width in
// pixels; in all three, @WINDOW_GREY@ becomes the window's grey.
#include "window_layout.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace window_layout;

std::string escaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string lang_of(std::string_view text)
{
    return is_russian(text) ? " lang=\"ru\"" : "";
}

std::string font_class(int point_size)
{
    return "pt" + std::to_string(point_size);
}

struct Element {
    std::string id;
    Point position;
    int point_size;  // 0: the browser's default font, as the window's button
};

struct Page {
    std::ostringstream markup;
    std::vector<Element> elements;

    void text_element(const std::string& tag, const std::string& id, std::string_view text, int point_size,
                      Point position, const std::string& extra_classes = "",
                      const std::string& attributes = "")
    {
        markup << '<' << tag << " id=\"" << id << "\" class=\"" << extra_classes << font_class(point_size)
               << '"' << attributes << lang_of(text) << '>' << escaped(text) << "</" << tag << ">\n";
        elements.push_back({id, position, point_size});
    }
};

// The window's widgets in their order of creation, which is also the order
// the keyboard focus takes.
Page window_page()
{
    Page page;
    page.text_element("h1", "main_label", main_text, heading_point_size, main_label_position);
    for (int i = 0; i < static_cast<int>(x_labels.size()); ++i) {
        const std::string field = "entry" + std::to_string(i + 1);
        page.text_element("label", "caption" + std::to_string(i + 1), x_labels[static_cast<std::size_t>(i)],
                          caption_point_size, caption_position(i), "caption ",
                          " for=\"" + field + "\"");
        // A screen reader speaks the field's name, its caption, in the field's language.
        page.markup << "<input id=\"" << field << "\" class=\"" << font_class(field_point_size)
                    << "\" value=\"" << escaped(initial_field_text)
                    << "\" inputmode=\"numeric\" autocomplete=\"off\" spellcheck=\"false\""
                    << lang_of(x_labels[static_cast<std::size_t>(i)]) << ">\n";
        page.elements.push_back({field, field_position(i), field_point_size});
    }
    page.text_element("div", "category", category_text, category_point_size, category_position);
    page.text_element("div", "category_desc", category_desc_text, category_desc_point_size,
                      category_desc_position);
    page.markup << "<button id=\"calculate\" type=\"button\">" << escaped(button_text) << "</button>\n";
    page.elements.push_back({"calculate", button_position(), 0});
    const char* const result_ids[] = {"result_z", "result_p", "result_label"};
    for (int line = 0; line < 3; ++line)
        page.text_element("div", result_ids[line], "", result_point_size, result_position(line), "result ",
                          " aria-live=\"polite\"");
    return page;
}

// The markers' dbSNP numbers, each caption's first line, for the page's
// description.
std::string marker_numbers()
{
    std::string numbers;
    for (const std::string_view caption : x_labels)
        numbers += (numbers.empty() ? "" : ", ") + std::string(caption.substr(0, caption.find('\n')));
    return numbers;
}

std::string layout_rules(const Page& page)
{
    std::ostringstream rules;
    rules << "#window { width: " << window_width << "px; height: " << window_height << "px; }\n";
    std::set<int> sizes;
    for (const Element& element : page.elements) {
        rules << '#' << element.id << " { left: " << element.position.x << "px; top: " << element.position.y
              << "px; }\n";
        if (element.point_size)
            sizes.insert(element.point_size);
    }
    for (const int size : sizes)
        rules << '.' << font_class(size) << " { font-size: " << size << "pt; }\n";
    return rules.str();
}

void replace_all(std::string& text, const std::string& placeholder, const std::string& value)
{
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
}

bool read_file(const char* path, std::string& contents)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    contents = buffer.str();
    return static_cast<bool>(in);
}

bool write_file(const char* path, const std::string& contents)
{
    std::ofstream out(path, std::ios::binary);
    out << contents;
    return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 7) {
        std::cerr << "usage: fill_page_templates PAGE STYLE MANIFEST PAGE_OUT STYLE_OUT MANIFEST_OUT\n";
        return 2;
    }
    std::string page_text, style_text, manifest_text;
    if (!read_file(argv[1], page_text) || !read_file(argv[2], style_text) || !read_file(argv[3], manifest_text)) {
        std::cerr << "fill_page_templates: cannot read the templates\n";
        return 1;
    }
    const Page page = window_page();
    replace_all(page_text, "@MARKUP@\n", page.markup.str());
    replace_all(page_text, "@TITLE@", escaped(window_title));
    replace_all(page_text, "@MARKERS@", escaped(marker_numbers()));
    replace_all(style_text, "@LAYOUT@\n", layout_rules(page));
    replace_all(style_text, "@WINDOW_WIDTH@", std::to_string(window_width));
    for (std::string* text : {&page_text, &style_text, &manifest_text})
        replace_all(*text, "@WINDOW_GREY@", std::string(window_grey));
    if (!write_file(argv[4], page_text) || !write_file(argv[5], style_text) || !write_file(argv[6], manifest_text)) {
        std::cerr << "fill_page_templates: cannot write the page\n";
        return 1;
    }
    return 0;
}
