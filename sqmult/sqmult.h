#pragma once

#include "frame/dialogue.h"

namespace sqmult {

// One run: u^k (mod m) by repeated squaring, from the opening to the closing.
void dialogue(frame::Run& run);

// What the frame steps write for it (texts.cpp).
extern const frame::ProgramTexts texts;

}  // namespace sqmult
