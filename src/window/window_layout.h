// The window's texts, fonts and pixel positions, without any toolkit: the
// Qt window is built from them, and the page's markup and position rules
// are written from them when the page is built, so a text or a position
// changed here changes both.
#pragma once

#include <array>
#include <string_view>

namespace window_layout {

// Texts are UTF-8.
inline constexpr std::string_view window_title = "calc";
inline constexpr int window_width = 1300;
inline constexpr int window_height = 400;

inline constexpr std::string_view main_text =
    "Калькулятор вероятности развития ранних признаков нарушения функции миокарда у пациентов "
    "со злокачественными новообразованиями\n"
    "молочной железы групп среднего и низкого риска согласно HFA-ICOS получающих терапию "
    "доксорубицином";
inline constexpr std::string_view category_text = "Категория Б.";
inline constexpr std::string_view category_desc_text =
    "Ранние признаки дисфункции миокарда могут быть диагностированы через 12 месяцев с момента "
    "окончания всех курсов химиотерапии доксорубицином";
// Caption 4 spells its gene with Cyrillic М, М and Р, as the clinic's form does.
inline constexpr std::array<std::string_view, 4> x_labels = {
    "rs2232228\n(ген HAS3)_G",
    "rs35068180\n(ген MMP-3)_5A",
    "rs243866\n(ген MMP-2)_A",
    "rs3918242\n(ген \u041C\u041C\u0420-9)_T",
};
inline constexpr std::string_view button_text = "Calculate";
inline constexpr std::string_view initial_field_text = "0";

// A text with Cyrillic letters (UTF-8 lead bytes 0xD0 to 0xD4) is Russian,
// any other English: screen readers are told so, to choose their voice.
constexpr bool is_russian(std::string_view text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0xD0 && byte <= 0xD4)
            return true;
    }
    return false;
}

// The window's ground where the desktop's own is too dark for the black and
// red verdict (the toolkit's own light grey), and the page's ground always.
inline constexpr std::string_view window_grey = "#efefef";

inline constexpr std::string_view font_family = "Arial";
inline constexpr int heading_point_size = 12;
inline constexpr int caption_point_size = 8;
inline constexpr int field_point_size = 12;
inline constexpr int category_point_size = 12;
inline constexpr int category_desc_point_size = 10;
inline constexpr int result_point_size = 12;
inline constexpr int field_width_in_chars = 5;

struct Point {
    int x;
    int y;
};

// Top-left corner from which a group of widgets is placed.
struct BasePoint {
    int base_x_offset;
    int base_y_offset;
};
inline constexpr BasePoint input_row_base{20, 180};
inline constexpr BasePoint result_base{20, 300};
inline constexpr int column_spacing = 200;
inline constexpr int field_x_offset = 20;
inline constexpr int field_y_offset = 40;
inline constexpr int button_y_offset = 80;
inline constexpr int result_line_spacing = 20;
inline constexpr Point main_label_position{20, 20};
inline constexpr Point category_position{20, 100};
inline constexpr Point category_desc_position{20, 120};

// Caption and field `column` (0 to 3, marker order).
constexpr Point caption_position(int column)
{
    return {input_row_base.base_x_offset + column_spacing * column, input_row_base.base_y_offset};
}

constexpr Point field_position(int column)
{
    const Point caption = caption_position(column);
    return {caption.x + field_x_offset, caption.y + field_y_offset};
}

constexpr Point button_position()
{
    return {input_row_base.base_x_offset, input_row_base.base_y_offset + button_y_offset};
}

// Result line 0 (score or error), 1 (probability) or 2 (verdict).
constexpr Point result_position(int line)
{
    return {result_base.base_x_offset, result_base.base_y_offset + line * result_line_spacing};
}

}  // namespace window_layout
