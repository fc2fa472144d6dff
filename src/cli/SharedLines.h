#pragma once

// A stream for one of several sessions writing to one shared stream: each whole line
// goes out at once with the session's prefix, under a lock the sessions share, so lines
// of two ports never interleave.

#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>

namespace cli {

class SharedLines : public std::ostream {
 public:
  SharedLines(std::ostream& target, std::mutex& lock, std::string prefix);
  ~SharedLines() override;  // an unfinished line goes out as it is

 private:
  class Buffer : public std::streambuf {
   public:
    Buffer(std::ostream& target, std::mutex& lock, std::string prefix)
        : target_(target), lock_(lock), prefix_(std::move(prefix)) {}
    void Flush();

   protected:
    int_type overflow(int_type ch) override;

   private:
    std::ostream& target_;
    std::mutex& lock_;
    std::string prefix_;
    std::string line_;
  };
  Buffer buffer_;
};

}  // namespace cli
