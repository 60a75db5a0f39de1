#include "risk.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <string_view>

namespace {

using Fields = std::array<std::string, 4>;

struct Outcome {
    Fields fields;
    const char* z_text;
    const char* p_text;       // nullptr: absent
    const char* verdict_text; // nullptr: absent
    const char* verdict_colour;
};

std::optional<std::string> member(const char* text)
{
    return text ? std::optional<std::string>(text) : std::nullopt;
}

const Outcome cases[] = {
        {{"0", "0", "0", "0"}, "Z: -2.6776", "P: 0.06430813973242154", "NORMAL", "black"},
        {{"0", "0", "0", "1"}, "Z: 0.35329999999999995", "P: 0.5874175909210541", "RISK", "red"},
        {{"1", "1", "0", "0"}, "Z: 0.36140000000000017", "P: 0.5893792922839451", "RISK", "red"},
        {{"0", "0", "1", "0"}, "Z: -4.6373", "P: 0.009590931895934622", "NORMAL", "black"},
        {{"1", "1", "1", "1"}, "Z: 1.4326", "P: 0.8073061026559082", "RISK", "red"},
        {{" +01 ", "-0", "0_0", "\u0660"}, "Z: -1.7346", "P: 0.1500001345620333", "NORMAL", "black"},
        {{"2", "0", "0", "0"}, "Error: Enter only 0 or 1", nullptr, nullptr, nullptr},
        {{"", "0", "0", "0"}, "Error: Enter only 0 or 1", nullptr, nullptr, nullptr},
        {{"0", "0", "0", "-1"}, "Error: Enter only 0 or 1", nullptr, nullptr, nullptr},
        {{"0", "10", "0", "0"}, "Error: Enter only 0 or 1", nullptr, nullptr, nullptr},
        {{"0", "0", "1.0", "0"}, "Error: Enter only 0 or 1", nullptr, nullptr, nullptr},
        {{"1", "1", "1", "one"}, "Error: Enter only 0 or 1", nullptr, nullptr, nullptr},
        {{"0", "0", "0", "99999999999999999999999"}, "Error: Enter only 0 or 1", nullptr, nullptr, nullptr},
};

void expect_outcome(const Outcome& c)
{
    SCOPED_TRACE(testing::PrintToString(c.fields));
    const risk::DisplayUpdate update = risk::evaluate_fields(c.fields);
    EXPECT_EQ(update.z_text, member(c.z_text));
    EXPECT_EQ(update.p_text, member(c.p_text));
    EXPECT_EQ(update.verdict_text, member(c.verdict_text));
    EXPECT_EQ(update.verdict_colour, member(c.verdict_colour));
}

TEST(EvaluateFields, GivesTheThreeOutcomesWithTheirExactTexts)
{
    for (const Outcome& c : cases)
        expect_outcome(c);
}

// Nothing is kept between calls: in the opposite order, each after a
// rejected call and after RISK, every case gives the same answer.
TEST(EvaluateFields, EveryCallStartsFromItsFourTextsAlone)
{
    for (auto c = std::rbegin(cases); c != std::rend(cases); ++c) {
        expect_outcome(cases[6]);
        expect_outcome(cases[1]);
        expect_outcome(*c);
    }
}

// The page shows its answers by these indicators, so their order is the
// fields' order, whatever form each field's 0 or 1 takes.
TEST(EvaluateFields, ReadsTheIndicatorsInFieldOrder)
{
    const struct {
        Fields fields;
        std::optional<risk::Indicators> indicators;
    } reads[] = {
            {{"1", "0", "0", "0"}, risk::Indicators{1, 0, 0, 0}},
            {{"0", " +01 ", "\u0660", "1_"}, std::nullopt},
            {{"0", " +01 ", "\u0660", "0_1"}, risk::Indicators{0, 1, 0, 1}},
            {{"1", "1", "1", "2"}, std::nullopt},
    };
    for (const auto& read : reads) {
        SCOPED_TRACE(testing::PrintToString(read.fields));
        EXPECT_EQ(risk::read_indicators(read.fields), read.indicators);
    }
    EXPECT_EQ(risk::display_update(std::nullopt).z_text, "Error: Enter only 0 or 1");

    // The page's module hands over views of its buffers, which end where
    // the field's text ends, not at a NUL.
    const std::string_view held = "1001";
    EXPECT_EQ(risk::read_indicators(std::array<std::string_view, 4>{held.substr(0, 1), held.substr(1, 1),
                                                                    held.substr(2, 1), held.substr(3, 1)}),
              (risk::Indicators{1, 0, 0, 1}));
}

}  // namespace
