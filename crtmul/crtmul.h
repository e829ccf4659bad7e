#pragma once

#include <variant>

#include "crtmul/euclid.h"
#include "frame/dialogue.h"

namespace crtmul {

// One run: a system of congruences solved by the Chinese remainder theorem,
// or the product of two numbers rebuilt from its residues, from the opening
// to the closing.
void dialogue(frame::Run& run);

// What the frame steps write for it (texts.cpp).
extern const frame::ProgramTexts texts;

// What the dialogue makes of a Euclid routine's outcome: its result or, when
// the routine stopped for whatever reason, the console line " túl sok lépés"
// and the end of the run at once with exit code 0: no closing, and an open
// report is left unclosed.
[[noreturn]] void too_many_steps(frame::Run& run);
template <class Value>
Value result_or_end(frame::Run& run, const Outcome<Value>& outcome) {
  if (const Value* value = std::get_if<Value>(&outcome)) return *value;
  too_many_steps(run);
}

}  // namespace crtmul
