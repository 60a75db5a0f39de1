#include "each_reader_path.h"
#include "known_answers.h"
#include "risk.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

class EvaluateFields : public OnEachReaderPath {};
INSTANTIATE_TEST_SUITE_P(, EvaluateFields, every_reader_path(), reader_path_name);

using Fields = std::array<std::string, 4>;

struct Outcome {
    Fields fields;
    std::optional<std::string> z_text, p_text, verdict_text, verdict_colour;  // nullopt: absent
};

Outcome accepted(const Fields& fields, const known::Answer& answer)
{
    return {fields, answer.z_line, answer.p_line, answer.verdict, answer.colour};
}

Outcome rejected(const Fields& fields)
{
    return {fields, known::table().rejected, std::nullopt, std::nullopt, std::nullopt};
}

std::vector<Outcome> all_cases()
{
    std::vector<Outcome> cases;
    for (const known::Answer& answer : known::table().accepted)
        cases.push_back(accepted(answer.fields, answer));
    cases.push_back(accepted({" +01 ", "-0", "0_0", "\u0660"}, known::answer({1, 0, 0, 0})));
    for (const Fields& fields : {Fields{"2", "0", "0", "0"}, Fields{"", "0", "0", "0"}, Fields{"0", "0", "0", "-1"},
                                 Fields{"0", "10", "0", "0"}, Fields{"0", "0", "1.0", "0"},
                                 Fields{"1", "1", "1", "one"}, Fields{"0", "0", "0", "99999999999999999999999"}})
        cases.push_back(rejected(fields));
    return cases;
}

const std::vector<Outcome> cases = all_cases();
const Outcome at_risk = accepted({"0", "0", "0", "1"}, known::answer({0, 0, 0, 1}));
const Outcome bad_input = rejected({"2", "0", "0", "0"});

void expect_outcome(const Outcome& c)
{
    SCOPED_TRACE(testing::PrintToString(c.fields));
    const risk::DisplayUpdate update = risk::evaluate_fields(c.fields);
    EXPECT_EQ(update.z_text, c.z_text);
    EXPECT_EQ(update.p_text, c.p_text);
    EXPECT_EQ(update.verdict_text, c.verdict_text);
    EXPECT_EQ(update.verdict_colour, c.verdict_colour);
}

TEST_P(EvaluateFields, GivesTheThreeOutcomesWithTheirExactTexts)
{
    for (const Outcome& c : cases)
        expect_outcome(c);
}

// Nothing is kept between calls: in the opposite order, each after a
// rejected call and after RISK, every case gives the same answer.
TEST_P(EvaluateFields, EveryCallStartsFromItsFourTextsAlone)
{
    for (auto c = std::rbegin(cases); c != std::rend(cases); ++c) {
        expect_outcome(bad_input);
        expect_outcome(at_risk);
        expect_outcome(*c);
    }
}

// The page shows its answers by these indicators, so their order is the
// fields' order, whatever form each field's 0 or 1 takes.
TEST_P(EvaluateFields, ReadsTheIndicatorsInFieldOrder)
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
    EXPECT_EQ(risk::display_update(std::nullopt).z_text, known::table().rejected);

    // The page's module hands over views of its buffers, which end where
    // the field's text ends, not at a NUL.
    const std::string_view held = "1001";
    EXPECT_EQ(risk::read_indicators(std::array<std::string_view, 4>{held.substr(0, 1), held.substr(1, 1),
                                                                    held.substr(2, 1), held.substr(3, 1)}),
              (risk::Indicators{1, 0, 0, 1}));
}

}  // namespace
