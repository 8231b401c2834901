#include "mersenne/selection.h"

#include <cstdint>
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

// All ones when x is 2^k - 1 for a k from 0 to 31, the elements the search
// can select, and 0 otherwise. With bits = uint32(x), adding 1 clears the
// trailing ones of bits and sets the zero bit above them, so bits & (bits + 1)
// is bits without its trailing ones: 0 exactly when bits is 2^k - 1, for k
// from 0 to 32, where k = 32 is x = -1. The sign bit put into bits + 1 keeps
// bit 31 of bits in the result, which leaves it nonzero for every negative x,
// -1 included, and changes nothing for the others, whose bit 31 is clear.
// So it is all ones exactly for the elements that the loop over single
// elements in SelectMersenneNumbers does not pass over: not negative, and
// (bits & next) == 0.
std::uint32_t CandidateMask(std::int32_t x) {
  constexpr std::uint32_t kSignBit = 0x80000000;
  const auto bits = static_cast<std::uint32_t>(x);
  return (bits & ((bits + 1) | kSignBit)) == 0 ? ~std::uint32_t{0} : 0;
}

// Whether the kSelectionBlock elements from `block` on hold one for which
// CandidateMask is all ones. The same branch-free test of every element, with
// no early exit, the block read as parts of four elements side by side: the
// OR over the parts of each place in a part is written out, with no loop,
// so that g++ -O2 makes it a vector step for each part (SSE2 is x86-64's
// least) and one test of the block at the end, where a loop over the
// elements in a row takes more instructions an element (bench/README.md).
constexpr std::int32_t kPartSize = 4;
static_assert(kSelectionBlock % kPartSize == 0);

template <std::size_t... kPart>
std::uint32_t CandidateMaskOfParts(const std::int32_t* block,
                                   std::int32_t place,
                                   std::index_sequence<kPart...>) {
  return (CandidateMask(
              block[static_cast<std::int32_t>(kPart) * kPartSize + place]) |
          ...);
}

bool HasCandidate(const std::int32_t* block) {
  std::uint32_t any = 0;
  for (std::int32_t place = 0; place < kPartSize; ++place) {
    any |= CandidateMaskOfParts(
        block, place, std::make_index_sequence<kSelectionBlock / kPartSize>());
  }
  return any != 0;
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
  const auto select_each = [&](std::int32_t first, std::int32_t end) {
    for (std::int32_t i = first; i < end; ++i) {
      const std::int32_t x = elements[i];
      // x + 1 fits in 32 unsigned bits, 2147483647 + 1 as well.
      const std::uint32_t next = static_cast<std::uint32_t>(x) + 1;
      const std::uint32_t candidate = CandidateMask(x) & next;
      if ((candidate & unasked) != 0) [[unlikely]] {
        unasked &= ~next;
        if (is_mersenne_number(x)) {
          if (selected == 0) end_of_kept = kept;
          selected |= next;
        }
      }
      *end_of_kept = x;
      end_of_kept += (candidate & selected) != 0 ? 1 : 0;
    }
    if (selected != 0 && end_of_kept != end_of_array) *end_of_kept = 0;
  };
  const std::int32_t whole_blocks_end = read - read % kSelectionBlock;
  for (std::int32_t first = 0; first < whole_blocks_end;
       first += kSelectionBlock) {
    if (HasCandidate(elements + first)) {
      select_each(first, first + kSelectionBlock);
    }
  }
  if (whole_blocks_end != read) select_each(whole_blocks_end, read);
  MersenneCount =
      selected == 0 ? 0 : static_cast<std::int32_t>(end_of_kept - kept);
  return std::nullopt;
}

}  // namespace mersenne
