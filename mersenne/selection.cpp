#include "mersenne/selection.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "mersenne/failure.h"
#include "mersenne/is_prime.h"

namespace mersenne {

IntegerArray ArrayA;
IntegerArray MersenneNumbers;
std::int32_t MersenneCount = 0;
bool Searching = false;

bool IsMersenneNumber(std::int32_t x) {
  if (!IsPrime(x)) return false;
  bool selected = false;
  Searching = true;
  std::int32_t p = 2;
  while (Searching) {
    if (IsPrime(p)) {
      // Exact values: 2^31 and 2147483647 + 1 do not fit in 32 bits.
      const std::int64_t power = std::int64_t{1} << p;
      if (power == std::int64_t{x} + 1) {
        selected = true;
        Searching = false;
      } else {
        if (power > std::int64_t{x} - 1) Searching = false;
        ++p;
      }
    } else {
      ++p;
    }
  }
  return selected;
}

namespace {

// The elements of a block are looked at in parts of four side by side, as
// one vector register holds them (SSE2 on x86-64, NEON on arm64; on a
// processor without one, such as the Windows build's i686, the compiler
// makes each step four scalar ones). The steps are written with the
// compilers' own vector types, not left to their vectorisers: those made a
// loop over single elements, or the same steps written for one element at a
// time, into code of 2.1 instructions an element with g++ -O2, 3.75 with
// clang -O2 and 8.1 with g++ -O3. The vector sits in a struct, which is
// passed between functions as any struct is, where a bare vector's passing
// would hang on whether the processor has the registers.
constexpr std::int32_t kPartSize = 4;
static_assert(kSelectionBlock % kPartSize == 0);

struct Part {
  using Lanes = std::uint32_t
      __attribute__((vector_size(kPartSize * sizeof(std::uint32_t))));
  Lanes lanes;
};

Part LoadPart(const std::int32_t* elements) {
  Part part{};
  std::memcpy(&part.lanes, elements, sizeof part.lanes);
  return part;
}

// All ones in each place whose x is 2^k - 1 for a k from 0 to 31, the
// elements the search can select, and 0 in the others. With bits =
// uint32(x), adding 1 clears the trailing ones of bits and sets the zero bit
// above them, so bits & (bits + 1) is bits without its trailing ones: 0
// exactly when bits is 2^k - 1, for k from 0 to 32, where k = 32 is x = -1.
// The sign bit put into bits + 1 keeps bit 31 of bits in the result, which
// leaves it nonzero for every negative x, -1 included, and changes nothing
// for the others, whose bit 31 is clear. So it is all ones exactly for the
// elements that are not negative and whose x + 1 is a power of two, the
// only ones the search can select.
Part CandidateMasks(Part part) {
  constexpr std::uint32_t kSignBit = 0x80000000;
  const Part::Lanes& bits = part.lanes;
  return {(bits & ((bits + 1) | kSignBit)) == 0};
}

// Whether the kSelectionBlock elements from `block` on hold one for which
// CandidateMasks is all ones: the OR of the masks of every part, written out
// with no loop, and one test of the block at the end. On 10^7 elements none
// of which can be selected, callgrind counts 2.0 instructions an element
// with g++ -O2 and 2.5 with g++ -O3 and clang -O2 (2.5 with blocks of 16
// and 3.5 with a loop over the elements in a row, g++ -O2).
template <std::size_t... kPart>
bool HasCandidate(const std::int32_t* block, std::index_sequence<kPart...>) {
  const Part::Lanes any =
      (CandidateMasks(LoadPart(&block[kPart * kPartSize])).lanes | ...);
  std::array<std::uint64_t, sizeof any / sizeof(std::uint64_t)> words{};
  static_assert(sizeof words == sizeof any);
  std::memcpy(words.data(), &any, sizeof any);
  return std::ranges::any_of(words, [](std::uint64_t word) { return word; });
}

bool HasCandidate(const std::int32_t* block) {
  return HasCandidate(block,
                      std::make_index_sequence<kSelectionBlock / kPartSize>());
}

// For each element x of a block: x + 1 where CandidateMasks is all ones, the
// bit of 2^k for x = 2^k - 1, which is never 0; and 0 where x cannot be
// selected.
using Candidates = std::array<std::uint32_t, kSelectionBlock>;

Candidates CandidatesOf(const std::int32_t* block) {
  Candidates candidates{};
  for (std::int32_t first = 0; first < kSelectionBlock; first += kPartSize) {
    const Part part = LoadPart(block + first);
    const Part::Lanes next = (part.lanes + 1) & CandidateMasks(part).lanes;
    std::memcpy(&candidates[first], &next, sizeof next);
  }
  return candidates;
}

}  // namespace

// The search selects x only when 2^p equals x + 1, so an x that is negative
// or whose x + 1 is no power of two is passed over without it. Every other x
// is 2^k - 1 for one k from 0 to 31, and the search's answer for it depends
// on x alone: IsPrime keeps no state, and Searching is set before it is read.
// The first answer for a k is therefore the answer for every later element
// with that k, and is kept for the rest of the selection: as bit k of
// `unasked` cleared, and, when it selects, of `selected` set, where x + 1
// is that bit.
// A whole block with no such x has nothing for the loop over its elements
// to do, and is passed over whole; the others, and the elements after the
// last whole block, go through that loop.
std::optional<Failure> SelectMersenneNumbers(
    std::int32_t read, bool (*is_mersenne_number)(std::int32_t)) {
  if (auto failure = SetLength(MersenneNumbers, ArrayA.Length())) {
    return failure;
  }
  MersenneCount = 0;
  // With nothing read, the arrays may have no element to point at.
  if (read == 0) return std::nullopt;
  // Read once: the stores below cannot change where the arrays are.
  const std::int32_t* const elements = &ArrayA[0];
  std::int32_t* const kept = &MersenneNumbers[0];
  std::int32_t* const end_of_array = kept + MersenneNumbers.Length();
  // Where the elements are stored until a power of two is selected.
  std::int32_t not_kept = 0;
  std::int32_t* end_of_kept = &not_kept;
  std::uint32_t unasked = ~std::uint32_t{0};
  std::uint32_t selected = 0;
  // Every element is stored after those kept, and kept when it is
  // selected: the next one is stored over one that is not, and no branch
  // hangs on whether an element is selected, which words of a few digits,
  // many of them 2^k - 1, make a guess. Until a power of two is selected
  // they are stored in a local, so that a run that selects nothing leaves
  // the array untouched. The last element stored and not kept is cleared:
  // the array past the selected elements holds 0, as it did when it was
  // sized.
  // The first `count` elements from `block` on, of a block whose elements
  // are there to be read, all kSelectionBlock of them.
  const auto select_each = [&](const std::int32_t* block, std::int32_t count) {
    const Candidates candidates = CandidatesOf(block);
    for (std::int32_t i = 0; i < count; ++i) {
      const std::uint32_t candidate = candidates[i];
      if ((candidate & unasked) != 0) [[unlikely]] {
        unasked &= ~candidate;
        if (is_mersenne_number(block[i])) {
          if (selected == 0) end_of_kept = kept;
          selected |= candidate;
        }
      }
      *end_of_kept = block[i];
      end_of_kept += (candidate & selected) != 0 ? 1 : 0;
    }
    if (selected != 0 && end_of_kept != end_of_array) *end_of_kept = 0;
  };
  const std::int32_t whole_blocks_end = read - read % kSelectionBlock;
  for (std::int32_t first = 0; first < whole_blocks_end;
       first += kSelectionBlock) {
    if (HasCandidate(elements + first)) {
      select_each(elements + first, kSelectionBlock);
    }
  }
  if (whole_blocks_end != read) {
    // The elements after the last whole block, in a block of their own
    // whose places after them hold 0: the array may end before a block's
    // end.
    std::array<std::int32_t, kSelectionBlock> tail{};
    std::copy(elements + whole_blocks_end, elements + read, tail.begin());
    select_each(tail.data(), read - whole_blocks_end);
  }
  MersenneCount =
      selected == 0 ? 0 : static_cast<std::int32_t>(end_of_kept - kept);
  return std::nullopt;
}

}  // namespace mersenne
