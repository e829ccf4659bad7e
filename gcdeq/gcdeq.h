#pragma once

#include "frame/dialogue.h"

namespace gcdeq {

// One run: the Euclidean algorithm on two numbers, or the Diophantine
// equation Ax+By=C, from the opening to the closing.
void dialogue(frame::Run& run);

// What the frame steps write for it (texts.cpp).
extern const frame::ProgramTexts texts;

}  // namespace gcdeq
