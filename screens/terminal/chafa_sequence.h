// Appending the sequences that chafa's terminal database writes (chafa_term_info_emit_*) to a
// string of bytes, for the .cpp files that include chafa.h:
//
//   appendSequence(bytes, [&](gchar* to) { return chafa_term_info_emit_clear(terminal, to); });
#pragma once

#include <chafa.h>

#include <array>
#include <string>

namespace velmora {

// Appends what `emit` writes from the place it is given to the place it returns; each of chafa's
// emit functions writes at most CHAFA_TERM_SEQ_LENGTH_MAX bytes.
template <typename Emit>
void appendSequence(std::string& bytes, Emit emit) {
  std::array<gchar, CHAFA_TERM_SEQ_LENGTH_MAX + 1> sequence{};
  const gchar* end = emit(sequence.data());
  bytes.append(sequence.data(), static_cast<std::size_t>(end - sequence.data()));
}

}  // namespace velmora
