#pragma once

#include <string>

namespace risk {

// The shortest decimal that reads back as the same double; fixed notation
// for decimal exponents -4 to 15, otherwise d.ddde+XX ("1e-05", "1.5e+16").
// Whole values keep a ".0" so a score never looks like a count.
std::string format_number(double value);

}  // namespace risk
