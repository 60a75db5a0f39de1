#include "risk.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(EvaluateFields, GivesTheThreeOutcomesWithTheirExactTexts)
{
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
    for (const Outcome& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.fields));
        const risk::DisplayUpdate update = risk::evaluate_fields(c.fields);
        EXPECT_EQ(update.z_text, member(c.z_text));
        EXPECT_EQ(update.p_text, member(c.p_text));
        EXPECT_EQ(update.verdict_text, member(c.verdict_text));
        EXPECT_EQ(update.verdict_colour, member(c.verdict_colour));
    }
}

TEST(EvaluateFields, SameTextsGiveTheSameUpdateEveryTime)
{
    const Fields fields = {"1", "0", "1", "0"};
    const risk::DisplayUpdate first = risk::evaluate_fields(fields);
    const risk::DisplayUpdate second = risk::evaluate_fields(fields);
    EXPECT_EQ(first.z_text, second.z_text);
    EXPECT_EQ(first.p_text, "P: 0.02426159204998142");
    EXPECT_EQ(first.p_text, second.p_text);
    EXPECT_EQ(first.verdict_text, second.verdict_text);
}

}  // namespace
