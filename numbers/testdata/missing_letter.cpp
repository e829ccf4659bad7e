// Compiled by a test that expects the build to fail: "€" is in code page
// 1250 but not in code page 852.
#include "numbers/codepage.h"

using namespace numbers;
constexpr Text price = "ár: 5 €"_t;
