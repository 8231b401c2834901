#ifndef MERSENNE_FUZZ_INPUT_MODEL_H_
#define MERSENNE_FUZZ_INPUT_MODEL_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The input rules and the dialogue spelled out plainly, apart from the
// program's code, for the fuzz targets to hold the program to.
namespace fuzz_model {

// The input as the rules read it: a byte 26 ends it where it stands.
class ModelInput {
 public:
  explicit ModelInput(std::string_view bytes) : bytes_(bytes) {}

  struct Integer {
    std::int32_t value = 0;
    bool valid = true;    // false: "Invalid numeric input"
    bool at_end = false;  // the input ended before a word
  };
  Integer ReadInteger();
  void SkipLine();

 private:
  static constexpr int kEnd = -1;
  int Peek() const;

  std::string_view bytes_;
  std::size_t position_ = 0;
};

struct Expected {
  std::string output;  // what standard output holds
  std::optional<std::string> failure_class;
  std::string message;
};

// The largest count a fuzz run goes through: beyond it the selection's work
// over the zero-filled elements would slow the fuzzing to a crawl.
inline constexpr std::int32_t kLargestModelledCount = 4096;

// What a whole run on this input gives, or nothing for a count above
// kLargestModelledCount that the program would accept.
std::optional<Expected> ModelDialogue(std::string_view input);

}  // namespace fuzz_model

#endif  // MERSENNE_FUZZ_INPUT_MODEL_H_
