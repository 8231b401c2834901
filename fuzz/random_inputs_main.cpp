// Runs a fuzz target on random inputs where libFuzzer is missing, as in a
// cross build under qemu-user. No coverage guides it, so the inputs are
// made to reach what the readers tell apart: numbers of every length, with
// signs and leading zeros, between runs of separators, over many windows
// and full batches, and now and then a word that stops the reader.
//
//   TARGET [--inputs N | --seconds S] [--seed SEED]
//
// The inputs follow from the seed. The one that a target stops on (abort)
// is written to random-input-crash in the working folder.

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size);

namespace {

constexpr std::size_t kLongestInput = 16384;
constexpr std::size_t kLongestWord = 40;
constexpr std::int64_t kLargest = 2147483647;
constexpr std::int64_t kMagnitudeOfSmallest = kLargest + 1;

std::vector<std::uint8_t> current_input;

// A target stops by abort, in this thread, from its own code: the C
// library's streams are in no state that a signal has cut short.
void KeepTheInput(int /*signal*/) {
  std::FILE* kept = std::fopen("random-input-crash", "wb");
  if (kept != nullptr) {
    std::fwrite(current_input.data(), 1, current_input.size(), kept);
    std::fclose(kept);
    std::fputs("the input is in random-input-crash\n", stderr);
  }
  std::signal(SIGABRT, SIG_DFL);
}

// A byte the reader takes for a separator: mostly a blank or a line end.
char Separator(std::mt19937_64& random) {
  constexpr std::array<char, 8> kSeparators = {' ',  ' ',  ' ',  '\n',
                                               '\t', '\r', '\0', 31};
  return kSeparators[random() % kSeparators.size()];
}

// A number that the reader takes: of any length, with a sign now and then,
// and leading zeros, up to words longer than the bulk reader takes.
std::string Number(std::mt19937_64& random) {
  std::uint64_t below = 10;  // 10 to the power of the count of digits
  for (auto digits = random() % 10; digits != 0; --digits) below *= 10;
  auto value = static_cast<std::int64_t>(random() % below);
  const bool negative = random() % 4 == 0;
  value =
      std::min<std::int64_t>(value, negative ? kMagnitudeOfSmallest : kLargest);
  std::string word = negative ? "-" : random() % 8 == 0 ? "+" : "";
  if (random() % 8 == 0) word.append(random() % kLongestWord, '0');
  return word + std::to_string(value);
}

// A word that stops the reader: a value out of the range, a byte that
// belongs to no number, a sign alone or in a word, byte 26, or a word
// longer than any number.
std::string BadWord(std::mt19937_64& random) {
  std::string word = Number(random);
  switch (random() % 6) {
    case 0:
      return word + "0000000000";
    case 1:
      word.insert(random() % (word.size() + 1), 1,
                  static_cast<char>(33 + random() % 223));
      return word;
    case 2:
      return random() % 2 == 0 ? "-" : "+";
    case 3:
      return word + "-";
    case 4:
      word.insert(random() % (word.size() + 1), 1, '\x1A');
      return word;
    default:
      return std::string(kLongestWord, '0') + word;
  }
}

void MakeInput(std::mt19937_64& random, std::vector<std::uint8_t>& input) {
  input.clear();
  input.push_back(static_cast<std::uint8_t>(random()));  // the stream setup
  const std::size_t size = 1 + random() % kLongestInput;
  // Some inputs are read to their end, the others stop at a bad word.
  constexpr std::array<std::uint64_t, 4> kWordsPerBadWord = {0, 0, 2000, 50};
  const std::uint64_t per_bad_word =
      kWordsPerBadWord[random() % kWordsPerBadWord.size()];
  std::string text = std::to_string(random() % 4096) + "\n";
  while (text.size() < size) {
    const std::size_t separators =
        1 + random() % (random() % 8 == 0 ? kLongestWord : 2);
    for (std::size_t i = 0; i < separators; ++i) text += Separator(random);
    const bool bad = per_bad_word != 0 && random() % per_bad_word == 0;
    text += bad ? BadWord(random) : Number(random);
  }
  input.insert(input.end(), text.begin(), text.end());
}

struct Options {
  std::uint64_t inputs = 0;  // 0: until the time is up
  std::chrono::seconds time{0};
  std::uint64_t seed = 1;
};

Options ReadOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view name = argv[i];
    const std::uint64_t value = std::strtoull(argv[i + 1], nullptr, 10);
    if (name == "--inputs") options.inputs = value;
    if (name == "--seconds") options.time = std::chrono::seconds(value);
    if (name == "--seed") options.seed = value;
  }
  if (options.inputs == 0 && options.time.count() == 0) options.inputs = 1000;
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ReadOptions(argc, argv);
  std::signal(SIGABRT, KeepTheInput);
  std::mt19937_64 random(options.seed);
  const auto until = std::chrono::steady_clock::now() + options.time;
  std::uint64_t runs = 0;
  std::uint64_t bytes = 0;
  while (options.inputs != 0 ? runs < options.inputs
                             : std::chrono::steady_clock::now() < until) {
    MakeInput(random, current_input);
    LLVMFuzzerTestOneInput(current_input.data(), current_input.size());
    ++runs;
    bytes += current_input.size();
  }
  std::printf("%llu random inputs, %llu bytes, seed %llu: no mismatch\n",
              static_cast<unsigned long long>(runs),
              static_cast<unsigned long long>(bytes),
              static_cast<unsigned long long>(options.seed));
  return 0;
}
