// Whole numbers of 128 bits, for the results that can leave 64 bits: the
// coefficients and solutions of gcdeq, crtmul's sums of terms.
#pragma once

namespace numbers {

using Wide = __int128;

}  // namespace numbers
