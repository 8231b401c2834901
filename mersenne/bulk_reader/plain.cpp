#include "mersenne/bulk_reader/levels.h"

namespace mersenne::bulk {

// Takes no word, so that ReadInteger reads each.
BulkRead ReadNoWords(std::span<const char> /*input*/,
                     std::span<std::int32_t> /*values*/,
                     BulkCursor& /*cursor*/) {
  last_level_read = ReaderLevel::kPlain;
  return {};
}

}  // namespace mersenne::bulk
