#include "known_answers.h"
#include "number_writer.h"
#include "risk.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// Every input the model can get, with z and p as their shortest decimals.
// The last digits pin the order of operations: regrouping the sum or
// rewriting the logistic function changes several of them.
TEST(RiskModel, AllSixteenInputsGiveTheirExactScoreProbabilityAndVerdict)
{
    for (const known::Answer& row : known::table().accepted) {
        const auto [x1, x2, x3, x4] = row.markers;
        SCOPED_TRACE(testing::Message() << x1 << x2 << x3 << x4);
        const std::string z = known::number_of(row.z_line);
        const std::string p = known::number_of(row.p_line);
        const risk::RiskResult result = risk::evaluate_risk(x1, x2, x3, x4);
        EXPECT_EQ(result.z, std::strtod(z.c_str(), nullptr));
        EXPECT_EQ(result.p, std::strtod(p.c_str(), nullptr));
        EXPECT_EQ(risk::format_number(result.z), z);
        EXPECT_EQ(risk::format_number(result.p), p);
        EXPECT_EQ(result.at_risk, row.verdict == "RISK");
    }
}

// The model's constants as tests/oracle/model.tsv records them: by name,
// the literal and how z takes it ("adds", "subtracts" or "-").
std::map<std::string, std::vector<std::string>> recorded_constants()
{
    std::ifstream file(CARDIO_MODEL_TABLE);
    std::map<std::string, std::vector<std::string>> constants;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line.front() == '#')
            continue;
        const std::vector<std::string> row = known::cells(line);
        if (row.size() == 3)
            constants[row[0]] = {row[1], row[2]};
    }
    return constants;
}

// The constants are the authors' literals, as doubles and, written by
// format_number, with the literals' own digits: what the section "How the
// risk is calculated" shows, written from these constants.
TEST(RiskModel, ConstantsAreTheAuthorsLiteralsWrittenWithTheirDigits)
{
    auto constants = recorded_constants();
    ASSERT_EQ(constants.size(), 6u) << CARDIO_MODEL_TABLE;
    const auto expect_literal = [](double constant, const std::string& literal) {
        EXPECT_EQ(constant, std::strtod(literal.c_str(), nullptr)) << literal;
        EXPECT_EQ(risk::format_number(constant), literal);
    };
    expect_literal(risk::model::intercept, constants["intercept"][0]);
    expect_literal(risk::model::warning_value, constants["threshold"][0]);
    for (std::size_t marker = 0; marker < risk::model::coefficients.size(); ++marker) {
        const std::vector<std::string>& recorded = constants["marker" + std::to_string(marker + 1)];
        ASSERT_EQ(recorded.size(), 2u) << "marker " << marker + 1;
        expect_literal(risk::model::coefficients[marker], recorded[0]);
        EXPECT_EQ(risk::model::subtracted[marker], recorded[1] == "subtracts") << "marker " << marker + 1;
    }
}

}  // namespace
