/*
 * Each character written reaches overflow one at a time, since the buffer sets no put area, and
 * collects in line_ until a newline sends the whole line out, prefixed, under the shared lock.
 */
#include "cli/SharedLines.h"

namespace cli {

SharedLines::SharedLines(std::ostream& target, std::mutex& lock, std::string prefix)
    : std::ostream(nullptr), buffer_(target, lock, std::move(prefix)) {
  rdbuf(&buffer_);
}

SharedLines::~SharedLines() { buffer_.Flush(); }

void SharedLines::Buffer::Flush() {
  if (line_.empty()) return;
  // A line cut short at destruction still ends with a newline, so the next session's prefix starts
  // a line of its own.
  if (line_.back() != '\n') line_ += '\n';
  std::scoped_lock hold(lock_);
  target_ << prefix_ << line_;
  target_.flush();
  line_.clear();
}

SharedLines::Buffer::int_type SharedLines::Buffer::overflow(int_type ch) {
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  line_ += traits_type::to_char_type(ch);
  if (ch == '\n') Flush();
  return ch;
}

}  // namespace cli
