#ifndef MERSENNE_MERSENNE_TEXT_CONSOLE_H_
#define MERSENNE_MERSENNE_TEXT_CONSOLE_H_

#include "host_console/standard_streams.h"
#include "mersenne/console_failure.h"
#include "mersenne/reader_levels.h"
#include "mersenne/text_input.h"
#include "mersenne/text_output.h"

namespace mersenne {

// The console operations of the dialogue over the standard streams: its
// buffered output and its reading of integers, which keep one failure
// between them, so that the check after a step sees a failure of either.
struct TextConsole {
  explicit TextConsole(host_console::StandardStreams& streams,
                       ReaderLevel level = ChosenLevel())
      : output(streams, failure), input(streams, level, failure) {}

  ConsoleFailure failure{TextOutput::kBufferSize};
  TextOutput output;
  TextInput input;
};

}  // namespace mersenne

#endif  // MERSENNE_MERSENNE_TEXT_CONSOLE_H_
