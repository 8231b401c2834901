#ifndef MERSENNE_MERSENNE_BULK_READER_WALK_H_
#define MERSENNE_MERSENNE_BULK_READER_WALK_H_

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "mersenne/bulk_reader.h"
#include "mersenne/bulk_reader/classify.h"
#include "mersenne/bulk_reader/slots.h"
#include "mersenne/input_bytes.h"

namespace mersenne::bulk {

// Stage 1 of the kernel, its second part: the walk over the classified
// windows, from the lowest bit of the mask of word ends up, taking each word
// into a slot of its own.
//
// An offset in a window counts from its first byte; `end_before` is the
// offset of the separator that ends the word before, where the next word's
// gap starts, and lies before the window when that word ended in one
// before it.
inline constexpr std::uint64_t kAllBits = ~std::uint64_t{0};
// A window has at most one word for two of its bytes (a digit and a
// separator each).
inline constexpr std::size_t kWordsPerWindow = kWindow / 2;

// The lowest `count` bits of `bits`.
inline std::uint64_t LowestBits(std::uint64_t bits, std::size_t count) {
  std::uint64_t lowest = 0;
  for (; count != 0 && bits != 0; --count) {
    lowest |= bits & (~bits + 1);
    bits &= bits - 1;
  }
  return lowest;
}

// Why a walk stops: the slots are full, the next word is one that a bulk
// read does not take, or it is one of more than a slot's bytes that the
// conversion cannot take.
enum class Stop { kSlotsFull, kWordNotTaken, kLongWordNotTaken };

// Any other window, a word at a time: takes the words that end in the
// window at `walk` below its lowest stop into the slots from `slot` up to
// `slots_end` (one past the last), and gives how the walk stops, if it
// stops in this window. `saw_long_word` tells whether the window has a
// word longer than a slot.
template <class V>
[[gnu::always_inline]] inline std::optional<Stop> WalkWordByWord(
    BulkCursor& walk, std::ptrdiff_t& end_before, Slot*& slot,
    const Slot* const slots_end, bool& saw_long_word) {
  // The ends below the lowest stop, ~stops & (stops - 1).
  std::uint64_t take = walk.ends & ~walk.stops & (walk.stops - 1);
  bool full = false;
  if (const auto room = static_cast<std::size_t>(slots_end - slot);
      room < kWordsPerWindow) {
    full = static_cast<std::size_t>(std::popcount(take)) >= room;
    take = LowestBits(take, room);
  }
  const std::uint64_t taken = take;
  for (; take != 0; take &= take - 1) {
    const std::ptrdiff_t end = std::countr_zero(take);
    const auto distance = static_cast<std::size_t>(end - end_before);
    if (IsLongerThanASlot(walk.window + end, distance)) {
      saw_long_word = true;
      if (!TakeLongWord<V>(walk.window + end, walk.window + end_before,
                           *slot)) {
        walk.ends &= kAllBits << end;
        return Stop::kLongWordNotTaken;
      }
      ++slot;
      end_before = end;
      continue;
    }
    TakeSlot<V>(walk.window + end, std::min(distance, kFarthest), *slot++);
    end_before = end;
  }
  if (full || walk.stops != 0) {
    walk.ends &= ~taken;
    return full ? Stop::kSlotsFull : Stop::kWordNotTaken;
  }
  return std::nullopt;
}

// Whether a word of `ends` in the window at `window` is longer than a slot.
inline bool HasWordLongerThanASlot(const char* window, std::uint64_t ends,
                                   std::ptrdiff_t end_before) {
  for (; ends != 0; ends &= ends - 1) {
    const std::ptrdiff_t end = std::countr_zero(ends);
    if (IsLongerThanASlot(window + end,
                          static_cast<std::size_t>(end - end_before))) {
      return true;
    }
    end_before = end;
  }
  return false;
}

// How the walk of whole windows meets a word longer than a slot: kChecked looks
// for one in each window, and leaves that window to the walk a word at a time;
// kUnchecked takes its last 16 bytes as if it were a word of 16, whose slot
// has a digit first, which a slot of a shorter word has only when the word
// is of 16 bytes: the conversion of an unchecked batch finds a value out
// of the range there (convert.h), and the batch is walked again, checked.
// Most input has no word of 16 bytes or more, and the unchecked walk keeps
// no count of the gaps.
enum class LongWords { kChecked, kUnchecked };

// Whether V permutes the bytes of its whole register, as the walk of a
// window's words at once needs.
template <class V>
constexpr bool PermutesBytes() {
  if constexpr (requires { V::kPermutesBytes; }) {
    return V::kPermutesBytes;
  } else {
    return false;
  }
}

// The byte tables of that walk, a byte for each of a window's: the offsets
// themselves; for each offset the one before it, the first from a table
// of its own; the word of each slot's byte, for a register of slots; and
// the byte's place in its slot, counted from the slot's end.
struct PermutedWalkTables {
  std::array<std::int8_t, kWindow> offsets;
  std::array<std::int8_t, kWindow> offsets_before;
  std::array<std::int8_t, kWindow> slot_words;
  std::array<std::int8_t, kWindow> slot_places;
};
constexpr PermutedWalkTables MakePermutedWalkTables() {
  PermutedWalkTables tables{};
  for (std::size_t i = 0; i < kWindow; ++i) {
    tables.offsets[i] = static_cast<std::int8_t>(i);
    tables.offsets_before[i] =
        static_cast<std::int8_t>(i == 0 ? kWindow : i - 1);
    tables.slot_words[i] = static_cast<std::int8_t>(i / kSlot);
    tables.slot_places[i] = static_cast<std::int8_t>(i % kSlot - kSlot);
  }
  return tables;
}
inline constexpr PermutedWalkTables kPermutedWalkTables =
    MakePermutedWalkTables();

// A window's words at once, for a type that permutes the bytes of its whole
// register: the slots of every word that ends in the window at `here`, from
// `next` on, four a register, and the offset of the window's last end.
// One compression of the offsets by the mask of ends gives the words' ends,
// and the same moved up a byte, `end_before` first, the separators before
// them. Byte j of the slot of the word that ends at `end` is the input's
// byte at q = end - 16 + j when q lies after the separator before, and 0
// otherwise, as TakeSlot's gap mask keeps them. q lies from -16 to 62: as
// a byte, its lower 7 bits index the window and then a register of the
// 16 bytes before it in its last lane, q's own byte there. A register of
// slots goes whole: it writes up to three slots past the last word, which
// hold no word.
template <class V>
[[gnu::always_inline]] inline void TakeWindowsWordsPermuted(
    const BulkCursor& here, std::ptrdiff_t end_before, Slot*& next,
    std::ptrdiff_t& last_end) {
  static_assert(V::kSize == kWindow, "a register holds a window's offsets");
  constexpr std::size_t kSlotsPerRegister = V::kSize / kSlot;
  const auto& tables = kPermutedWalkTables;
  const V ends = V::Compress(here.ends, V::Load(tables.offsets.data()));
  const V ends_before =
      V::PermuteTwoKept(kAllBits, ends, V::Load(tables.offsets_before.data()),
                        V::Splat8(static_cast<char>(end_before)));
  const V window = V::Load(here.window);
  const V bytes_before = V::LoadLastLane(here.window - kSlot);
  const V slot_places = V::Load(tables.slot_places.data());
  const auto count = static_cast<std::size_t>(std::popcount(here.ends));
  V words = V::Load(tables.slot_words.data());
  for (std::size_t taken = 0; taken < count; taken += kSlotsPerRegister) {
    const V offsets = V::Add8(V::Permute(ends, words), slot_places);
    const std::uint64_t kept =
        V::LessSignedMask(V::Permute(ends_before, words), offsets);
    V::Store(next + taken,
             V::PermuteTwoKept(kept, window, offsets, bytes_before));
    words = V::Add8(words, V::Splat8(static_cast<char>(kSlotsPerRegister)));
  }
  next += count;
  last_end = static_cast<std::ptrdiff_t>(std::bit_width(here.ends)) - 1;
}

// A window's words two a step, with no test between them: the slots of
// every word that ends in the window at `here`, from `next` on, and the
// offset of the window's last end. When the second of a step is none, its
// end is past the window (countr_zero of 0 is 64), and what it takes goes
// to a slot after the last. A word longer than a slot has a gap of more
// than kFarthest bytes from the separator before, which `gaps` shows when
// checked; only then are the window's gaps looked at one by one, and when
// one of them is such a word, false: the window's words are given back.
template <class V, LongWords kLongWords>
[[gnu::always_inline]] inline bool TakeWindowsWordsInPairs(
    const BulkCursor& here, const std::ptrdiff_t window_end_before, Slot*& next,
    std::ptrdiff_t& last_end) {
  std::uint64_t take = here.ends;
  std::ptrdiff_t first = 0;
  std::ptrdiff_t second = 0;
  // The second's gap joins `gaps` in the next step, or after the last
  // when it is a word's.
  std::ptrdiff_t second_gap = 0;
  std::ptrdiff_t gaps = 0;
  Slot* pair = next;
  std::ptrdiff_t pair_end_before = window_end_before;
  // The first word is taken before the second is found: g++ then finds
  // the second in the register that held the separator before, where it
  // kept a copy of that separator a step (bench/history.md).
  do {
    first = std::countr_zero(take);
    take &= take - 1;
    const std::ptrdiff_t first_gap = first - pair_end_before;
    TakeSlot<V>(here.window + first, static_cast<std::size_t>(first_gap),
                pair[0]);
    if constexpr (kLongWords == LongWords::kChecked) {
      gaps |= second_gap | (first_gap + kGapBias);
    }
    second = std::countr_zero(take);
    take &= take - 1;
    second_gap = second - first;
    TakeSlot<V>(here.window + second, static_cast<std::size_t>(second_gap),
                pair[1]);
    second_gap += kGapBias;
    pair += 2;
    pair_end_before = second;
  } while (take != 0);
  if (second == static_cast<std::ptrdiff_t>(kWindow)) {
    --pair;
    pair_end_before = first;
  } else {
    gaps |= second_gap;
  }
  if constexpr (kLongWords == LongWords::kChecked) {
    if (gaps >= kLongGap &&
        HasWordLongerThanASlot(here.window, here.ends, window_end_before))
        [[unlikely]] {
      return false;
    }
  }
  next = pair;
  last_end = pair_end_before;
  return true;
}

// The common windows, from the one at `walk` on: each with a word's end, no
// stop, and room for every word. An unchecked walk over a type that
// permutes the bytes of its whole register takes a window's words at once,
// any other walk two a step. A window whose words a checked walk gives
// back, for a word longer than a slot, is left to the walk a word at a
// time. Leaves `walk` at the first window that is not taken so.
template <class V, LongWords kLongWords>
[[gnu::always_inline]] inline void WalkWholeWindows(BulkCursor& walk,
                                                    std::ptrdiff_t& end_before,
                                                    Slot*& slot,
                                                    const Slot* const slots_end,
                                                    std::uint64_t& signs_seen) {
  // Locals of their own, which the compiler holds in registers over the
  // loop: `here` is the window being walked.
  BulkCursor here = walk;
  // A separator before farther back than a window counts as one a window
  // back: the first word's gap is long all the same, and its mask is there.
  // From the second window on, the separator before is within the one
  // before it.
  std::ptrdiff_t window_end_before =
      std::max(end_before, -static_cast<std::ptrdiff_t>(kWindow));
  Slot* next = slot;
  // The last slot from which a window's words have room.
  if (static_cast<std::size_t>(slots_end - next) < kWordsPerWindow) return;
  const Slot* const roomy = slots_end - kWordsPerWindow;
  while (here.ends != 0 && here.stops == 0 && next <= roomy) {
    // The offset of the window's last end.
    std::ptrdiff_t last_end = 0;
    if constexpr (PermutesBytes<V>() && kLongWords == LongWords::kUnchecked) {
      TakeWindowsWordsPermuted<V>(here, window_end_before, next, last_end);
    } else if (!TakeWindowsWordsInPairs<V, kLongWords>(here, window_end_before,
                                                       next, last_end)) {
      break;
    }
    window_end_before = last_end - static_cast<std::ptrdiff_t>(kWindow);
    here.window += kWindow;
    Classify<V>(here);
    signs_seen |= here.signs;
  }
  walk = here;
  if (next != slot) {
    end_before = window_end_before;
    slot = next;
  }
}

// The slots that a batch's walk may fill: none at `end` or after it, and
// no more once a window starts with the slots up to `enough` filled.
struct SlotRoom {
  const Slot* enough;
  const Slot* end;
};

// The whole of stage 1: takes the words from `cursor` on into the slots
// from `next` up to `room`, and gives why it stops: on
// kLongWordNotTaken, the separator of that word is the lowest of the
// cursor's ends. `last_end` is the separator of the last word taken, or the
// byte before the first the read looks at. `whole_windows` tells whether
// the next window's words are taken whole: a window with a word longer
// than a slot is walked a word at a time, and so is the next, until a
// window has none.
template <class V, LongWords kLongWords>
[[gnu::always_inline]] inline Stop Walk(BulkCursor& cursor,
                                        const char*& last_end, Slot*& next,
                                        const SlotRoom room,
                                        std::uint64_t& signs,
                                        bool& whole_windows) {
  // The walk keeps its state in locals, which the slots' stores of bytes
  // cannot reach: the compiler holds them in registers.
  BulkCursor walk = cursor;
  auto end_before = static_cast<std::ptrdiff_t>(last_end - walk.window);
  Slot* slot = next;
  std::uint64_t signs_seen = signs;
  const auto leave = [&](Stop stop) {
    cursor = walk;
    last_end = walk.window + end_before;
    next = slot;
    signs = signs_seen;
    return stop;
  };
  for (;;) {
    if (whole_windows) {
      WalkWholeWindows<V, kLongWords>(walk, end_before, slot, room.end,
                                      signs_seen);
      if (slot >= room.enough) return leave(Stop::kSlotsFull);
    }
    bool saw_long_word = false;
    if (const auto stop = WalkWordByWord<V>(walk, end_before, slot, room.end,
                                            saw_long_word)) {
      return leave(*stop);
    }
    whole_windows = !saw_long_word;
    walk.window += kWindow;
    end_before -= static_cast<std::ptrdiff_t>(kWindow);
    Classify<V>(walk);
    signs_seen |= walk.signs;
  }
}

// Where a read starts: in the window that a read before it stopped in, when
// the word before the start has ended there (the start is a separator, or
// follows one), or else in a window of its own that starts there. The byte
// before the start is taken for a separator, as ReadInteger takes it, and is
// no part of the first word's gap; gives it, as the separator of the word
// before.
//
// A read starts again inside the window the read before stopped in: at the
// separator after the last word that read took, or after the word that
// stopped it, which ReadInteger read; a word's end is the separator after
// it, so both lie in the window where the read before found them. A start
// anywhere else, the window's end among them, classifies a window of its
// own there, which gives the same ends and stops.
template <class V>
[[gnu::always_inline]] inline const char* StartWalk(const char* start,
                                                    BulkCursor& cursor) {
  const bool resumes =
      cursor.window != nullptr && start >= cursor.window &&
      start < cursor.window + kWindow &&
      (IsSeparatorOrCtrlZ(static_cast<unsigned char>(start[-1])) ||
       IsSeparatorOrCtrlZ(static_cast<unsigned char>(start[0])));
  if (!resumes) {
    cursor = {start};
    Classify<V>(cursor);
  } else {
    // What lies before the start has been read; a stop at the start stays.
    const auto offset = static_cast<int>(start - cursor.window);
    cursor.ends &= kAllBits << offset << 1;
    cursor.stops &= kAllBits << offset;
  }
  return start - 1;
}

}  // namespace mersenne::bulk

#endif  // MERSENNE_MERSENNE_BULK_READER_WALK_H_
