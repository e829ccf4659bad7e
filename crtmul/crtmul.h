#pragma once

#include "dialogue.h"

namespace crtmul {

// One run: a system of congruences solved by the Chinese remainder theorem,
// or the product of two numbers rebuilt from its residues, from the opening
// to the closing.
void dialogue(frame::Run& run);

}  // namespace crtmul
