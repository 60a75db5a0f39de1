#include "number_writer.h"
#include "risk.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct ModelRow {
    int x1, x2, x3, x4;
    const char* z;
    const char* p;
    bool at_risk;
};

// Every input the model can get, with z and p as their shortest decimals.
// The last digits pin the order of operations: regrouping the sum or
// rewriting the logistic function changes several of them.
constexpr ModelRow all_inputs[] = {
    {0, 0, 0, 0, "-2.6776", "0.06430813973242154", false},
    {0, 0, 0, 1, "0.35329999999999995", "0.5874175909210541", true},
    {0, 0, 1, 0, "-4.6373", "0.009590931895934622", false},
    {0, 0, 1, 1, "-1.6063999999999998", "0.16708902632156977", false},
    {0, 1, 0, 0, "-0.5815999999999999", "0.35856451684254237", false},
    {0, 1, 0, 1, "2.4493", "0.9205102460975396", true},
    {0, 1, 1, 0, "-2.5412999999999997", "0.07301313768241026", false},
    {0, 1, 1, 1, "0.48960000000000026", "0.6200121980391243", true},
    {1, 0, 0, 0, "-1.7346", "0.1500001345620333", false},
    {1, 0, 0, 1, "1.2963", "0.7852116205509889", true},
    {1, 0, 1, 0, "-3.6943", "0.02426159204998142", false},
    {1, 0, 1, 1, "-0.6634000000000002", "0.33997626278864274", false},
    {1, 1, 0, 0, "0.36140000000000017", "0.5893792922839451", true},
    {1, 1, 0, 1, "3.3923", "0.9674630227286044", true},
    {1, 1, 1, 0, "-1.5982999999999998", "0.16821934743880212", false},
    {1, 1, 1, 1, "1.4326", "0.8073061026559082", true},
};

TEST(RiskModel, AllSixteenInputsGiveTheirExactScoreProbabilityAndVerdict)
{
    for (const ModelRow& row : all_inputs) {
        SCOPED_TRACE(testing::Message() << row.x1 << row.x2 << row.x3 << row.x4);
        const risk::RiskResult result = risk::evaluate_risk(row.x1, row.x2, row.x3, row.x4);
        EXPECT_EQ(result.z, std::strtod(row.z, nullptr));
        EXPECT_EQ(result.p, std::strtod(row.p, nullptr));
        EXPECT_EQ(risk::format_number(result.z), row.z);
        EXPECT_EQ(risk::format_number(result.p), row.p);
        EXPECT_EQ(result.at_risk, row.at_risk);
    }
}

}  // namespace
