// The model's answers as bits and as the window writes them, one marker
// set a line, for comparing machines with diff.
#include "risk.h"

#include <bit>
#include <cstdint>
#include <cstdio>

int main()
{
    for (int set = 0; set < 16; ++set) {
        const int x1 = set >> 3 & 1, x2 = set >> 2 & 1, x3 = set >> 1 & 1, x4 = set & 1;
        const risk::RiskResult result = risk::evaluate_risk(x1, x2, x3, x4);
        const risk::DisplayUpdate texts = risk::display_update(risk::Indicators{x1, x2, x3, x4});
        std::printf("%d %d %d %d  z %016llx  p %016llx  %-25s %-24s %s\n", x1, x2, x3, x4,
                    static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(result.z)),
                    static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(result.p)),
                    texts.z_text->c_str(), texts.p_text->c_str(), texts.verdict_text->c_str());
    }
}
