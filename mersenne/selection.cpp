#include "mersenne/selection.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "mersenne/failure.h"
#include "mersenne/integer_array.h"
#include "mersenne/is_prime.h"
#include "mersenne/program_data.h"

namespace mersenne {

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
// processor without one, such as the Windows build's i686, each step is
// four scalar ones). The steps are written with the compilers' own vector
// types, and each part is written out with no loop over the parts, so that
// the code made of them is left to no vectoriser, and little to a choice of
// what to unroll or inline, whose outcome differs from one compiler and
// level to another (bench/README.md). The vector sits in a struct, which is
// passed between functions as any struct is, where a bare vector's passing
// would hang on whether the processor has the registers.
constexpr std::int32_t kPartSize = 4;
static_assert(kSelectionBlock % kPartSize == 0);
constexpr std::size_t kPartsOfABlock = kSelectionBlock / kPartSize;

struct Part {
  using Lanes = std::uint32_t
      __attribute__((vector_size(kPartSize * sizeof(std::uint32_t))));
  Lanes lanes;
};

// The parts of a block, or a value for each of its elements, kPartSize a
// part.
struct BlockParts {
  std::array<Part, kPartsOfABlock> parts;
};

// The value of element i of a block. Read from the parts' bytes, which
// takes fewer instructions than an element of a vector picked by a variable
// index or a copy of the whole block as an array of values.
std::uint32_t Lane(const BlockParts& block, std::int32_t i) {
  std::uint32_t lane = 0;
  std::memcpy(&lane,
              reinterpret_cast<const unsigned char*>(block.parts.data()) +
                  static_cast<std::size_t>(i) * sizeof lane,
              sizeof lane);
  return lane;
}

template <typename PerPart, std::size_t... kPart>
auto ForEachPartOf(PerPart part, std::index_sequence<kPart...> /*parts*/) {
  return part(kPart...);
}

// Runs `part(k)` for each part k of a block, in order, written out.
template <typename PerPart>
auto ForEachPart(PerPart part) {
  return ForEachPartOf(part, std::make_index_sequence<kPartsOfABlock>());
}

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
// for the others, whose bit 31 is clear. (Without it, a block of -1s would
// be looked at element by element, and come to the same: their x + 1 is 0.)
Part CandidateMasks(Part part) {
  constexpr std::uint32_t kSignBit = 0x80000000;
  const Part::Lanes& bits = part.lanes;
  return {(bits & ((bits + 1) | kSignBit)) == 0};
}

// For each x of a part: x + 1 where CandidateMasks is all ones, the bit of
// 2^k for x = 2^k - 1, which is never 0; and 0 in the others.
Part CandidatesOf(Part part) {
  return {(part.lanes + 1) & CandidateMasks(part).lanes};
}

BlockParts CandidatesOf(const std::int32_t* block) {
  return ForEachPart([&](auto... part) {
    return BlockParts{{CandidatesOf(LoadPart(&block[part * kPartSize]))...}};
  });
}

// The lanes of a part as two words of 64 bits.
std::array<std::uint64_t, 2> WordsOf(Part part) {
  std::array<std::uint64_t, 2> words{};
  static_assert(sizeof words == sizeof part.lanes);
  std::memcpy(words.data(), &part.lanes, sizeof part.lanes);
  return words;
}

// The OR of the lanes of a part.
std::uint32_t OrOfLanes(Part part) {
  const auto [low, high] = WordsOf(part);
  const std::uint64_t word = low | high;
  return static_cast<std::uint32_t>(word) |
         static_cast<std::uint32_t>(word >> 32);
}

// Whether the kSelectionBlock elements from `block` on hold one that can be
// selected: the OR of their CandidateMasks, and one test of the block at
// the end, so that no element costs a test of its own (bench/README.md).
bool HasCandidate(const std::int32_t* block) {
  const auto [low, high] = WordsOf(ForEachPart([&](auto... part) {
    return Part{
        (CandidateMasks(LoadPart(&block[part * kPartSize])).lanes | ...)};
  }));
  return (low | high) != 0;
}

// For each element of a block, 1 where its candidate bit is among
// `selected`, so that it is kept, and 0 where it is not.
BlockParts KeepsOf(const BlockParts& candidates, std::uint32_t selected) {
  // The comparison gives all ones, which 1 added makes 0, where the element
  // is not kept, and 0, made 1, where it is.
  const auto keeps = [&](std::size_t part) {
    return Part{((candidates.parts[part].lanes & selected) == 0) + 1};
  };
  return ForEachPart(
      [&](auto... part) { return BlockParts{{keeps(part)...}}; });
}

// Whether a block keeps every one of its elements: each has its candidate
// bit among `selected`.
bool KeepsAll(const BlockParts& candidates, std::uint32_t selected) {
  const auto [low, high] = WordsOf(ForEachPart([&](auto... part) {
    return Part{(((candidates.parts[part].lanes & selected) == 0) | ...)};
  }));
  return (low | high) == 0;
}

// Stores the elements of a whole block at `end_of_kept` and on, each after
// those that `keeps` keeps, and gives the end of the kept ones. The end is a
// local of its own, so that it is kept in a register rather than in the
// selection's memory. Unrolled by as much for every compiler, so that the
// loop's cost does not hang on a compiler's own choice.
std::int32_t* StoreEach(const std::int32_t* block, const BlockParts& keeps,
                        std::int32_t* end_of_kept) {
#pragma GCC unroll 8
  for (std::int32_t i = 0; i < kSelectionBlock; ++i) {
    *end_of_kept = block[i];
    end_of_kept += Lane(keeps, i);
  }
  return end_of_kept;
}

// What a selection has found so far, and where it stores the elements.
//
// The search selects x only when 2^p equals x + 1, so an x that is negative
// or whose x + 1 is no power of two is passed over without it. Every other x
// is 2^k - 1 for one k from 0 to 31, and the search's answer for it depends
// on x alone: IsPrime keeps no state, and Searching is set before it is read.
// The first answer for a k is therefore the answer for every later element
// with that k, and is kept for the rest of the selection: as bit k of
// `unasked` cleared, and, when it selects, of `selected` set, where x + 1
// is that bit.
//
// Every element is stored after those kept, and kept when it is selected:
// the next one is stored over one that is not, and no branch hangs on
// whether an element is selected, which words of a few digits, many of them
// 2^k - 1, make a guess. Until a power of two is selected they are stored in
// `not_kept`, so that a run that selects nothing leaves the array
// untouched. The last element stored and not kept is cleared: the array past
// the selected elements holds 0, as it did when it was sized.
//
// Never copied: end_of_kept may point at its own not_kept.
struct Selection {
  bool (*is_mersenne_number)(std::int32_t) = nullptr;
  std::int32_t* kept = nullptr;  // the first element of MersenneNumbers
  std::int32_t* end_of_array = nullptr;
  std::int32_t not_kept = 0;
  std::int32_t* end_of_kept = &not_kept;
  std::uint32_t unasked = ~std::uint32_t{0};
  std::uint32_t selected = 0;
};

// Asks about each of the first `count` elements from `block` on whose
// candidate bit is among those unasked, and stores each. Called for the
// elements after the last whole block and in no more blocks than there are
// powers of two, and not inlined, so that the blocks where it is not called
// keep no candidates in memory for it.
[[gnu::noinline]] void AskEach(Selection& selection, const std::int32_t* block,
                               std::int32_t count) {
  const BlockParts candidates = CandidatesOf(block);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint32_t candidate = Lane(candidates, i);
    if ((candidate & selection.unasked) != 0) {
      selection.unasked &= ~candidate;
      if (selection.is_mersenne_number(block[i])) {
        if (selection.selected == 0) selection.end_of_kept = selection.kept;
        selection.selected |= candidate;
      }
    }
    *selection.end_of_kept = block[i];
    selection.end_of_kept += (candidate & selection.selected) != 0 ? 1 : 0;
  }
}

// The array past the selected elements holds 0, as it did when it was
// sized: the last element stored there and not kept is cleared.
void ClearPastKept(const Selection& selection) {
  if (selection.selected != 0 &&
      selection.end_of_kept != selection.end_of_array) {
    *selection.end_of_kept = 0;
  }
}

// The elements of a whole block with a candidate. They are asked about in
// no more blocks than there are powers of two; in every other block, what is
// kept follows from `selected` alone, for the whole block at once. Not
// inlined, so that the test of every block keeps its own steps in registers,
// whatever the compiler and the code around it.
[[gnu::noinline]] void SelectEach(Selection& selection,
                                  const std::int32_t* block) {
  const BlockParts candidates = CandidatesOf(block);
  const std::uint32_t candidate_bits = ForEachPart([&](auto... part) {
    return OrOfLanes({(candidates.parts[part].lanes | ...)});
  });
  if ((candidate_bits & selection.unasked) != 0) {
    AskEach(selection, block, kSelectionBlock);
  } else if (KeepsAll(candidates, selection.selected)) {
    // What StoreEach stores when it keeps each: the block as it stands.
    std::memcpy(selection.end_of_kept, block, kSelectionBlock * sizeof *block);
    selection.end_of_kept += kSelectionBlock;
  } else {
    selection.end_of_kept = StoreEach(
        block, KeepsOf(candidates, selection.selected), selection.end_of_kept);
  }
  ClearPastKept(selection);
}

}  // namespace

// A whole block with no element that can be selected has nothing to keep or
// ask about, and is passed over whole; the others, and the elements after
// the last whole block, are looked at element by element.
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
  Selection selection{
      .is_mersenne_number = is_mersenne_number,
      .kept = &MersenneNumbers[0],
      .end_of_array = &MersenneNumbers[0] + MersenneNumbers.Length()};
  const std::int32_t whole_blocks_end = read - read % kSelectionBlock;
  for (std::int32_t first = 0; first < whole_blocks_end;
       first += kSelectionBlock) {
    if (HasCandidate(elements + first)) {
      SelectEach(selection, elements + first);
    }
  }
  if (whole_blocks_end != read) {
    // The elements after the last whole block, in a block of their own
    // whose places after them hold 0: the array may end before a block's
    // end.
    std::array<std::int32_t, kSelectionBlock> last_elements{};
    std::copy(elements + whole_blocks_end, elements + read,
              last_elements.begin());
    AskEach(selection, last_elements.data(), read - whole_blocks_end);
    ClearPastKept(selection);
  }
  MersenneCount =
      selection.selected == 0
          ? 0
          : static_cast<std::int32_t>(selection.end_of_kept - selection.kept);
  return std::nullopt;
}

}  // namespace mersenne
