#pragma once

#include "dialogue.h"

namespace sqmult {

// One run: u^k (mod m) by repeated squaring, from the opening to the closing.
void dialogue(frame::Run& run);

}  // namespace sqmult
