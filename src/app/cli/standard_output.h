#pragma once
// Standard output of lumbo-cli, held in a buffer until flushed: a write that
// fails (a full disk, /dev/full) is found at a flush, and its reason is kept
// there for the closing message, even when nothing is left to write at the
// end.
#include <string>

namespace lumbo::cli {

// Flushes standard output; false when it has failed, now or before. The
// reason of the first failure is kept.
bool FlushStandardOutput();

// ": No space left on device" for the first failure seen, or empty when no
// reason is known.
std::string StandardOutputFailureReason();

}  // namespace lumbo::cli
