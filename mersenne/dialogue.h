#ifndef MERSENNE_MERSENNE_DIALOGUE_H_
#define MERSENNE_MERSENNE_DIALOGUE_H_

#include <optional>

#include "mersenne/failure.h"
#include "mersenne/text_console.h"

namespace mersenne {

// The whole run: asks for the count and the numbers, writes those of them
// that are Mersenne numbers or says there are none, waits for Enter, and
// closes standard output once everything is delivered.
// Every step is checked as it ends; the first that fails ends the run and is
// given back, for the failure stop.
[[nodiscard]] std::optional<Failure> RunDialogue(TextConsole& console);

}  // namespace mersenne

#endif  // MERSENNE_MERSENNE_DIALOGUE_H_
