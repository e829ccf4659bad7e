#pragma once

#include "frame/dialogue.h"

namespace remdiv {

// One run: the long division p(x) = q(x)*s(x) + r(x) of two polynomials with
// real coefficients, every step shown, from the opening to the closing.
void dialogue(frame::Run& run);

// What the frame steps write for it (texts.cpp).
extern const frame::ProgramTexts texts;

}  // namespace remdiv
