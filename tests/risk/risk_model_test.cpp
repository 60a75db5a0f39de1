#include "known_answers.h"
#include "number_writer.h"
#include "risk.h"

#include <gtest/gtest.h>

#include <cstdlib>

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

}  // namespace
