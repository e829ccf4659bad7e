// The numbers' vocabulary, which the frame speaks, and with it every program
// that uses the frame: Extended, Text and its "..."_t texts, fail with the
// error kinds and messages. The frame's headers take it from here alone.
#pragma once

#include "numbers/codepage.h"
#include "numbers/extended.h"
#include "numbers/failure.h"

namespace frame {

using namespace numbers;

}  // namespace frame
