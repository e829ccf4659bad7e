#include "sqmult/power.h"

#include "numbers/checked.h"

namespace sqmult {

using numbers::int_mod;

Powering power_by_squaring(std::int64_t u, std::int64_t k, std::int64_t m) {
  Powering p;
  // The table grows while 2^(top+1) <= k, tested as 2^top <= k/2 so that
  // the power of two never doubles past 2^62.
  p.square[0] = int_mod(u, m);
  for (std::int64_t power = 1; power <= k / 2; power *= 2) {
    ++p.top;
    p.square[p.top] = int_mod(p.square[p.top - 1] * p.square[p.top - 1], m);
  }
  for (int i = 0; i <= p.top; ++i) {
    p.digit[i] = (k >> i & 1) != 0;
    if (!p.digit[i]) continue;
    p.result = int_mod(p.result * p.square[i], m);
    p.product[i] = p.result;
  }
  return p;
}

}  // namespace sqmult
