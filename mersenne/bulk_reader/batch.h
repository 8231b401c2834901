#ifndef MERSENNE_MERSENNE_BULK_READER_BATCH_H_
#define MERSENNE_MERSENNE_BULK_READER_BATCH_H_

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "mersenne/bulk_reader.h"
#include "mersenne/bulk_reader/convert.h"
#include "mersenne/bulk_reader/levels.h"
#include "mersenne/bulk_reader/slots.h"
#include "mersenne/bulk_reader/vector_widths.h"
#include "mersenne/bulk_reader/walk.h"

namespace mersenne::bulk {

// The kernel of the vector levels, which reads in two stages. Stage 1
// classifies a window of 64 bytes at a time, one bit of a mask each, and walks
// the words that end in it, from the lowest bit of the mask of word ends up,
// copying each word into a slot of its own (classify.h, walk.h, slots.h).
// Stage 2 converts the slots of a batch of words together (convert.h). Both are
// written once, over a vector type of each instruction set (a header each,
// named for it): its registers are one or more lanes of 16 bytes, and stage 2
// works on a slot a lane. Each level's entry (a .cpp file each) is ReadWords
// over its type, in a function with the level's instruction set, into which all
// of it is inlined.

// Stage 1 ends a batch at the first window it meets with kBatchSlots words
// or more taken. It takes a window's words whole while it has room for
// them, so that only the last batch of a read, which the room in its
// values limits, takes the words of its last windows one by one: a batch
// has room for kBatchSlots - 1 words and a window's more.
inline constexpr std::size_t kBatchSlots = 1024;
inline constexpr std::size_t kBatchRoom = kBatchSlots - 1 + kWordsPerWindow;

// The slots of a batch and their values, for a type of so many slots a
// step. They stand outside the stack, whose room may be as small as 16 KiB,
// and serve one read at a time: the program reads in one thread.
template <std::size_t kSlotsPerStep>
struct Batch {
  std::array<Slot, kBatchRoom + kSlotsPerStep - 1> slots;
  std::array<std::int32_t, kBatchRoom + kSlotsPerStep - 1> values;
};

// The conversion of a batch's `found` slots into `values`, signed when the
// batch's windows have a sign: whether every value is in the range.
template <class V, SlotFirstBytes kFirstBytes>
[[gnu::always_inline]] inline bool ConvertBatch(const Slot* slots,
                                                std::size_t found,
                                                std::uint64_t signs,
                                                std::int32_t* values) {
  return signs != 0 ? Convert<V, true, kFirstBytes>(slots, found, values)
                    : Convert<V, false, kFirstBytes>(slots, found, values);
}

// Whether a '-' lies after `from` and before `to`.
inline bool HasMinusBetween(const char* from, const char* to) {
  return from < to && std::find(from + 1, to, '-') != to;
}

// The offset of the separator of the long word that a walk stopped before.
inline std::size_t LongWordEnd(const BulkCursor& cursor,
                               std::span<const char> input) {
  return static_cast<std::size_t>(cursor.window +
                                  std::countr_zero(cursor.ends) - input.data());
}

// Stage 2 after stage 1, a batch at a time. A batch walked unchecked with a
// value out of the range is walked again, checked: the value may be that of
// a word of 16 bytes or more. A checked batch with one, which the reader
// then fails on, is read again by the scalar level from its start.
template <class V>
[[gnu::always_inline]] inline BulkRead ReadWords(std::span<const char> input,
                                                 std::span<std::int32_t> values,
                                                 BulkCursor& cursor) {
  static_assert(HasAVectorWidth<V>());
  last_level_read = V::kLevel;
  constexpr std::size_t kSlotsPerStep = 4 * V::kSize / kSlot;
  static Batch<kSlotsPerStep> batch;
  auto& [slots, numbers] = batch;
  auto& [checked, checked_batches] = walk_guess;
  BulkRead read;
  const char* last_end = StartWalk<V>(input.data(), cursor);
  bool whole_windows = true;
  for (;;) {
    const BulkCursor batch_cursor = cursor;
    const char* const batch_last_end = last_end;
    const bool batch_whole_windows = whole_windows;
    // Whether the batch's words hold a sign: the windows it starts in and
    // classifies, and the bytes before the first of them from the end of
    // the last word taken, where its first word starts when the batch
    // before it stopped at that window's first byte.
    std::uint64_t signs =
        cursor.signs | std::uint64_t{HasMinusBetween(last_end, cursor.window)};
    Slot* next = slots.data();
    const SlotRoom room{
        next + kBatchSlots,
        next + std::min(kBatchRoom, values.size() - read.taken)};
    const Stop stop =
        checked ? Walk<V, LongWords::kChecked>(cursor, last_end, next, room,
                                               signs, whole_windows)
                : Walk<V, LongWords::kUnchecked>(cursor, last_end, next, room,
                                                 signs, whole_windows);
    const auto found = static_cast<std::size_t>(next - slots.data());
    if (found == 0) {
      if (stop == Stop::kLongWordNotTaken) {
        read.long_word_end = LongWordEnd(cursor, input);
      }
      return read;
    }
    // The slots up to the next step hold no word, and give 0.
    for (std::size_t i = found; i % kSlotsPerStep != 0; ++i) slots[i] = {};
    const bool fit = checked ? ConvertBatch<V, SlotFirstBytes::kChecked>(
                                   slots.data(), found, signs, numbers.data())
                             : ConvertBatch<V, SlotFirstBytes::kUnchecked>(
                                   slots.data(), found, signs, numbers.data());
    if (!fit && !checked) {
      cursor = batch_cursor;
      last_end = batch_last_end;
      whole_windows = batch_whole_windows;
      checked = true;
      continue;
    }
    if (checked && ++checked_batches % kCheckedBatchesPerLook == 0) {
      checked = HasSlotWithAWordByteFirst(slots.data(), found);
    }
    if (stop == Stop::kLongWordNotTaken) {
      read.long_word_end = LongWordEnd(cursor, input);
    }
    if (!fit) {
      cursor = {};
      return ReadWordsAfter(read, input, values, cursor);
    }
    std::copy_n(numbers.begin(), found, values.subspan(read.taken).begin());
    read.taken += found;
    read.consumed = static_cast<std::size_t>(last_end - input.data());
    if (stop != Stop::kSlotsFull || read.taken == values.size()) return read;
  }
}

}  // namespace mersenne::bulk

#endif  // MERSENNE_MERSENNE_BULK_READER_BATCH_H_
