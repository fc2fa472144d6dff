/*
 * Tests the terminal frame codec: an 8-bit checksum, encoding of address, command and payload into
 * wire bytes, and a stateful receiver that turns arriving chunks back into frame content. The
 * examples show the wire form: an FF start mark, then the content with each FF followed by FE,
 * then an FF FF end mark, where content is address, command, payload and CRC. Collector drives the
 * receiver as the poll cycle does, and FeedStream cuts one stream three ways to show results do
 * not depend on chunk boundaries. Further tables pin noise skipping, stuffing, one frame per
 * chunk, overflow from 248 content bytes, and recovery by reset.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "terminal/FrameCodec.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using terminal::EncodeTerminalFrame;
using terminal::FrameCrc8;
using terminal::FrameCrcValid;
using terminal::SplitTerminalFrame;
using terminal::TerminalDecodeResult;
using terminal::TerminalFrameReceiver;
using terminal::WrapTerminalContent;

// Turns bytes into upper-case hex pairs split by spaces, e.g. {0x01, 0xFD} gives "01 FD".
// Comparisons go through it so failures print readable bytes.
std::string Hex(std::span<const std::uint8_t> bytes) {
  static const char* const kDigits = "0123456789ABCDEF";
  std::string text;
  for (const std::uint8_t byte : bytes) {
    if (!text.empty()) text += ' ';
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

// Uses the receiver as the poll cycle does: keeps every complete frame and resets after it.
struct Collector {
  TerminalFrameReceiver receiver;
  std::vector<Bytes> frames;
  int overflows = 0;

  void Feed(std::span<const std::uint8_t> chunk) {
    // The content is copied into frames before ResetTerminalReceiver, so the kept bytes do not
    // depend on what the receiver holds afterwards.
    switch (receiver.DecodeTerminalBytes(chunk)) {
      case TerminalDecodeResult::FrameComplete: {
        const auto content = receiver.Content();
        frames.emplace_back(content.begin(), content.end());
        receiver.ResetTerminalReceiver();
        break;
      }
      // An overflow is only counted here; the receiver itself is already back in Idle, as the
      // overflow tests check.
      case TerminalDecodeResult::Overflow:
        ++overflows;
        break;
      case TerminalDecodeResult::Pending:
        break;
    }
  }
};

// The trace labels print these as 0, 1 and 2.
enum class Split { Whole, ByteByByte, Random };

// Feeds a stream as one chunk, one byte per chunk, or in chunks of 1 to 9 bytes.
Collector FeedStream(const Bytes& stream, Split split, unsigned seed = 1) {
  Collector collector;
  // A fixed seed makes the random cuts repeatable, so a failing split can be replayed.
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> piece(1, 9);
  std::size_t at = 0;
  while (at < stream.size()) {
    // Whole takes the rest, ByteByByte forces 1, and Random draws 1 to 9 but never past the end.
    // For example, a 10-byte stream with draws 4 and 9 is fed as chunks of 4 and 6.
    std::size_t size = stream.size() - at;
    if (split == Split::ByteByByte) size = 1;
    if (split == Split::Random) size = std::min(size, piece(random));
    collector.Feed(std::span(stream).subspan(at, size));
    at += size;
  }
  return collector;
}

// Joins byte vectors in the order given.
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// ---- Checksum -------------------------------------------------------------------------------

TEST(FrameCrc8, KnownAnswers) {
  // The last two rows produce CRCs of 0xFF and 0xFE, which the worked examples reuse to show that
  // only an FF checksum is stuffed.
  const struct {
    Bytes message;
    std::uint8_t crc;
  } cases[] = {
      {{}, 0x00},
      {{0x01}, 0x69},  // a lone low bit comes out as the polynomial itself
      {{0x80}, 0xB5},
      {{0x01, 0xFD}, 0xF7},
      {{0x01, 0xA1}, 0xA8},
      {{0x01, 0x71}, 0x7C},
      {{0x01, 0xA1, 0x00, 0xFF, 0x10}, 0xB4},
      {{0x01, 0xFD, 0x56, 0x31, 0x2E, 0x32}, 0x75},
      {{0x01, 0xAC}, 0xFF},
      {{0x01, 0x8B}, 0xFE},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FrameCrc8(c.message), c.crc) << Hex(c.message);
  }
}

// Every single-bit flip, including flips in the CRC byte itself, must be caught: 24 damaged copies
// for the three-byte content, 56 for the seven-byte one.
TEST(FrameCrcValid, AcceptsIntactContentAndRejectsEveryBitError) {
  const Bytes contents[] = {
      {0x01, 0xFD, 0xF7},
      {0x01, 0xA1, 0x00, 0xFF, 0x10, 0xB4},
      {0x01, 0xFD, 0x56, 0x31, 0x2E, 0x32, 0x75},
  };
  for (const Bytes& content : contents) {
    SCOPED_TRACE(Hex(content));
    EXPECT_TRUE(FrameCrcValid(content));
    for (std::size_t i = 0; i < content.size(); ++i) {
      for (int bit = 0; bit < 8; ++bit) {
        Bytes damaged = content;
        damaged[i] ^= static_cast<std::uint8_t>(1u << bit);
        EXPECT_FALSE(FrameCrcValid(damaged)) << "byte " << i << " bit " << bit;
      }
    }
  }
}

TEST(FrameCrcValid, RejectsContentTooShortForACommand) {
  // CRC of nothing is 0 and CRC of 01 is 69: these would pass a bare CRC comparison.
  EXPECT_FALSE(FrameCrcValid(Bytes{}));
  EXPECT_FALSE(FrameCrcValid(Bytes{0x00}));
  // Two bytes are refused even though 0x69 is the CRC of 0x01, so validity needs at least address,
  // command and CRC.
  EXPECT_FALSE(FrameCrcValid(Bytes{0x01, 0x69}));
}

// ---- Worked examples, both ways --------------------------------------------------------------

struct Example {
  const char* name;
  std::uint8_t address;
  std::uint8_t command;
  Bytes payload;
  // Address, command, payload and the CRC over them, with nothing stuffed.
  Bytes content;
  // The content framed for the line: start mark, stuffed content, two end marks.
  Bytes wire;
};

// The fourth row carries an FF in its payload and the sixth an FF checksum; both gain an FE on the
// wire. An FE checksum in the last row passes unchanged.
const Example kExamples[] = {
    {"version request", 0x01, 0xFD, {}, {0x01, 0xFD, 0xF7}, {0xFF, 0x01, 0xFD, 0xF7, 0xFF, 0xFF}},
    {"serial number request", 0x01, 0xA1, {}, {0x01, 0xA1, 0xA8},
     {0xFF, 0x01, 0xA1, 0xA8, 0xFF, 0xFF}},
    {"pass-through request", 0x01, 0x71, {}, {0x01, 0x71, 0x7C},
     {0xFF, 0x01, 0x71, 0x7C, 0xFF, 0xFF}},
    {"serial number reply with 0xFF in it", 0x01, 0xA1, {0x00, 0xFF, 0x10},
     {0x01, 0xA1, 0x00, 0xFF, 0x10, 0xB4},
     {0xFF, 0x01, 0xA1, 0x00, 0xFF, 0xFE, 0x10, 0xB4, 0xFF, 0xFF}},
    {"version reply V1.2", 0x01, 0xFD, {0x56, 0x31, 0x2E, 0x32},
     {0x01, 0xFD, 0x56, 0x31, 0x2E, 0x32, 0x75},
     {0xFF, 0x01, 0xFD, 0x56, 0x31, 0x2E, 0x32, 0x75, 0xFF, 0xFF}},
    {"CRC 0xFF is stuffed", 0x01, 0xAC, {}, {0x01, 0xAC, 0xFF},
     {0xFF, 0x01, 0xAC, 0xFF, 0xFE, 0xFF, 0xFF}},
    {"CRC 0xFE goes as it is", 0x01, 0x8B, {}, {0x01, 0x8B, 0xFE},
     {0xFF, 0x01, 0x8B, 0xFE, 0xFF, 0xFF}},
};

TEST(EncodeTerminalFrame, WorkedExamples) {
  for (const Example& e : kExamples) {
    SCOPED_TRACE(e.name);
    // Building from fields and wrapping ready content are two entry points that must give
    // identical wire bytes.
    EXPECT_EQ(Hex(EncodeTerminalFrame(e.address, e.command, e.payload)), Hex(e.wire));
    EXPECT_EQ(Hex(WrapTerminalContent(e.content)), Hex(e.wire));
  }
}

TEST(TerminalFrameReceiver, WorkedExamplesComeBackWholeByteByByteAndInRandomSplits) {
  for (const Example& e : kExamples) {
    for (const Split split : {Split::Whole, Split::ByteByByte, Split::Random}) {
      SCOPED_TRACE(std::string(e.name) + " split " + std::to_string(static_cast<int>(split)));
      const Collector got = FeedStream(e.wire, split, 7);
      ASSERT_EQ(got.frames.size(), 1u);
      EXPECT_EQ(Hex(got.frames[0]), Hex(e.content));
      EXPECT_EQ(got.overflows, 0);
      EXPECT_TRUE(FrameCrcValid(got.frames[0]));
      // The content is split into fields: first byte address, second command, last byte CRC, and
      // the bytes between as payload.
      const auto fields = SplitTerminalFrame(got.frames[0]);
      ASSERT_TRUE(fields.has_value());
      EXPECT_EQ(fields->address, e.address);
      EXPECT_EQ(fields->command, e.command);
      EXPECT_EQ(Hex(fields->payload), Hex(e.payload));
      EXPECT_EQ(fields->crc, e.content.back());
    }
  }
}

TEST(TerminalFrameReceiver, FrameIsHandedOnAtTheSecondEndMarkWhereverTheChunksBreak) {
  const Example& e = kExamples[3];  // holds a stuffed 0xFF
  // Each cut leaves at least one byte on both sides, so the second end mark always comes in the
  // second call, which must report FrameComplete.
  for (std::size_t cut = 1; cut < e.wire.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    TerminalFrameReceiver receiver;
    const std::span wire(e.wire);
    const auto first = receiver.DecodeTerminalBytes(wire.first(cut));
    EXPECT_EQ(first, cut == e.wire.size() ? TerminalDecodeResult::FrameComplete
                                          : TerminalDecodeResult::Pending);
    ASSERT_EQ(receiver.DecodeTerminalBytes(wire.subspan(cut)),
              TerminalDecodeResult::FrameComplete);
    // The stuffed FF FE pair comes back as a single FF in the content.
    EXPECT_EQ(Hex(receiver.Content()), Hex(e.content));
  }
}

// ---- Streams that hold at most one frame: the split does not matter ---------------------------

TEST(TerminalFrameReceiver, StreamTable) {
  // The rows fix the rule for a byte after FF inside a frame. FE yields one FF in the content, and
  // another FF ends the frame. Any other byte is kept while the FF is dropped. That is why a half
  // frame absorbs the start mark of the next one. Right after a start mark, FE cancels the start
  // and further FF bytes are skipped.
  const struct {
    const char* name;
    Bytes stream;
    std::vector<Bytes> frames;
  } cases[] = {
      {"leading marks are skipped",
       {0xFF, 0xFF, 0xFF, 0x01, 0xFD, 0xF7, 0xFF, 0xFF},
       {{0x01, 0xFD, 0xF7}}},
      {"noise before the start mark is skipped",
       {0x00, 0x12, 0xFE, 0x34, 0xFF, 0x01, 0xFD, 0xF7, 0xFF, 0xFF},
       {{0x01, 0xFD, 0xF7}}},
      {"0xFE after a mark starts nothing",
       {0xFF, 0xFE, 0x01, 0xFD, 0xF7, 0xFF, 0xFF},
       {}},
      {"a mark after 0xFE starts again",
       {0xFF, 0xFE, 0xFF, 0x01, 0xFD, 0xF7, 0xFF, 0xFF},
       {{0x01, 0xFD, 0xF7}}},
      {"no start mark, no frame", {0x01, 0xFD, 0xF7, 0xFF, 0xFF}, {}},
      {"FF FE inside is one 0xFF",
       {0xFF, 0x01, 0xA1, 0x00, 0xFF, 0xFE, 0x10, 0xB4, 0xFF, 0xFF},
       {{0x01, 0xA1, 0x00, 0xFF, 0x10, 0xB4}}},
      {"0xFE alone inside stays 0xFE",
       {0xFF, 0x01, 0xA1, 0xFE, 0x10, 0xFF, 0xFF},
       {{0x01, 0xA1, 0xFE, 0x10}}},
      {"FF FE FE is 0xFF then 0xFE",
       {0xFF, 0x01, 0xFF, 0xFE, 0xFE, 0x05, 0xFF, 0xFF},
       {{0x01, 0xFF, 0xFE, 0x05}}},
      {"a lone 0xFF inside is lost",
       {0xFF, 0x01, 0xA1, 0xFF, 0x10, 0xB4, 0xFF, 0xFF},
       {{0x01, 0xA1, 0x10, 0xB4}}},
      {"a lone 0xFF does not count toward the end mark",
       {0xFF, 0x01, 0xFF, 0x10, 0xFF, 0xFE, 0x20, 0xFF, 0xFF},
       {{0x01, 0x10, 0xFF, 0x20}}},
      {"two stuffed 0xFF in a row",
       {0xFF, 0x01, 0xFF, 0xFE, 0xFF, 0xFE, 0x05, 0xFF, 0xFF},
       {{0x01, 0xFF, 0xFF, 0x05}}},
      {"a one-byte frame is handed on", {0xFF, 0x01, 0xFF, 0xFF}, {{0x01}}},
      {"a frame without its last mark waits",
       {0xFF, 0x01, 0xFD, 0xF7, 0xFF},
       {}},
      {"a half frame swallows the next one",
       {0xFF, 0x01, 0xFD, 0xFF, 0x01, 0xA1, 0xA8, 0xFF, 0xFF},
       {{0x01, 0xFD, 0x01, 0xA1, 0xA8}}},
      {"a third end mark is skipped",
       {0xFF, 0x01, 0xFD, 0xF7, 0xFF, 0xFF, 0xFF},
       {{0x01, 0xFD, 0xF7}}},
  };
  for (const auto& c : cases) {
    for (const Split split : {Split::Whole, Split::ByteByByte, Split::Random}) {
      SCOPED_TRACE(std::string(c.name) + " split " + std::to_string(static_cast<int>(split)));
      const Collector got = FeedStream(c.stream, split, 3);
      // The count is asserted first so the loop below never indexes past the frames received.
      ASSERT_EQ(got.frames.size(), c.frames.size());
      for (std::size_t i = 0; i < c.frames.size(); ++i) {
        EXPECT_EQ(Hex(got.frames[i]), Hex(c.frames[i]));
      }
      EXPECT_EQ(got.overflows, 0);
    }
  }
}

// The receiver does not check the CRC, so damaged content is still handed on; each row must then
// fail FrameCrcValid, which is the caller's guard.
TEST(TerminalFrameReceiver, DamagedFramesAreHandedOnButFailTheChecks) {
  const Bytes streams[] = {
      {0xFF, 0x01, 0xA1, 0xFF, 0x10, 0xB4, 0xFF, 0xFF},              // lone 0xFF lost
      {0xFF, 0x01, 0xFD, 0xFF, 0x01, 0xA1, 0xA8, 0xFF, 0xFF},        // two frames merged
      {0xFF, 0x01, 0xFF, 0xFF},                                      // no command
      {0xFF, 0x01, 0xA1, 0x00, 0xFE, 0x10, 0xB4, 0xFF, 0xFF},        // 0xFF sent unstuffed as FE
  };
  for (const Bytes& stream : streams) {
    SCOPED_TRACE(Hex(stream));
    const Collector got = FeedStream(stream, Split::Whole);
    ASSERT_EQ(got.frames.size(), 1u);
    EXPECT_FALSE(FrameCrcValid(got.frames[0]));
  }
  // Content shorter than three bytes cannot hold address, command and CRC, so no fields are
  // returned.
  EXPECT_FALSE(SplitTerminalFrame(Bytes{0x01}).has_value());
  EXPECT_FALSE(SplitTerminalFrame(Bytes{0x01, 0xFD}).has_value());
}

// A flipped bit may lose the frame, merge it or cut it short. Whatever passes the CRC must still
// equal the sent content. For example, a flip in an end mark leaves the frame waiting, and nothing
// is handed on.
TEST(TerminalFrameReceiver, NoSingleBitErrorOnTheWireYieldsAFalseFrame) {
  for (const Example& e : kExamples) {
    for (std::size_t i = 0; i < e.wire.size(); ++i) {
      for (int bit = 0; bit < 8; ++bit) {
        Bytes wire = e.wire;
        wire[i] ^= static_cast<std::uint8_t>(1u << bit);
        SCOPED_TRACE(std::string(e.name) + ": " + Hex(wire));
        const Collector got = FeedStream(wire, Split::Whole);
        // When no frame comes out at all, there is nothing to check for that flip.
        for (const Bytes& frame : got.frames) {
          if (FrameCrcValid(frame)) {
            EXPECT_EQ(Hex(frame), Hex(e.content));
          }
        }
      }
    }
  }
}

// ---- One frame per chunk ---------------------------------------------------------------------

TEST(TerminalFrameReceiver, OnlyTheFirstFrameOfAChunkIsHandedOn) {
  const Bytes version = kExamples[0].wire;
  const Bytes serial = kExamples[1].wire;
  const Bytes both = Concat({version, serial});

  // Fed as one chunk, the receiver stops at the first FrameComplete and the serial frame in the
  // same chunk is lost.
  const Collector whole = FeedStream(both, Split::Whole);
  ASSERT_EQ(whole.frames.size(), 1u);
  EXPECT_EQ(Hex(whole.frames[0]), Hex(kExamples[0].content));

  // Byte by byte, the serial frame starts in a later chunk, after the reset, so both arrive.
  const Collector bytewise = FeedStream(both, Split::ByteByByte);
  ASSERT_EQ(bytewise.frames.size(), 2u);
  EXPECT_EQ(Hex(bytewise.frames[1]), Hex(kExamples[1].content));

  Collector separate;
  // The first call yields only the version frame; the serial frame needs a chunk of its own.
  separate.Feed(both);
  separate.Feed(serial);
  ASSERT_EQ(separate.frames.size(), 2u);
  EXPECT_EQ(Hex(separate.frames[1]), Hex(kExamples[1].content));
}

TEST(TerminalFrameReceiver, ContentStaysUntilTheNextChunkWhichStartsAfresh) {
  TerminalFrameReceiver receiver;
  ASSERT_EQ(receiver.DecodeTerminalBytes(kExamples[0].wire), TerminalDecodeResult::FrameComplete);
  EXPECT_EQ(receiver.CurrentState(), TerminalFrameReceiver::State::Complete);
  EXPECT_EQ(Hex(receiver.Content()), Hex(kExamples[0].content));

  // Without a reset by the caller the next chunk still needs its own start mark.
  const Bytes unmarked = {0x01, 0xA1, 0xA8, 0xFF, 0xFF};
  // The receiver left Complete holds no start mark, so this chunk without one stays Pending and
  // clears the old content.
  EXPECT_EQ(receiver.DecodeTerminalBytes(unmarked), TerminalDecodeResult::Pending);
  EXPECT_TRUE(receiver.Content().empty());
  EXPECT_EQ(receiver.DecodeTerminalBytes(kExamples[1].wire), TerminalDecodeResult::FrameComplete);
  EXPECT_EQ(Hex(receiver.Content()), Hex(kExamples[1].content));
}

TEST(TerminalFrameReceiver, ResetForgetsAFrameBegun) {
  TerminalFrameReceiver receiver;
  const Bytes half = {0xFF, 0x01, 0xFD, 0x56};
  EXPECT_EQ(receiver.DecodeTerminalBytes(half), TerminalDecodeResult::Pending);
  EXPECT_EQ(receiver.CurrentState(), TerminalFrameReceiver::State::InFrame);
  receiver.ResetTerminalReceiver();
  EXPECT_EQ(receiver.CurrentState(), TerminalFrameReceiver::State::Idle);
  ASSERT_EQ(receiver.DecodeTerminalBytes(kExamples[1].wire), TerminalDecodeResult::FrameComplete);
  EXPECT_EQ(Hex(receiver.Content()), Hex(kExamples[1].content));

  // The reset also forgets a trailing mark: the first byte after it cannot start a frame.
  receiver.ResetTerminalReceiver();
  const Bytes mark = {0xFF};
  EXPECT_EQ(receiver.DecodeTerminalBytes(mark), TerminalDecodeResult::Pending);
  receiver.ResetTerminalReceiver();
  const Bytes rest = {0x01, 0xFD, 0xF7, 0xFF, 0xFF};
  // Split-independence shows these two chunks would complete if fed without a reset between them;
  // the reset dropped the mark.
  EXPECT_EQ(receiver.DecodeTerminalBytes(rest), TerminalDecodeResult::Pending);
}

// ---- Overflow --------------------------------------------------------------------------------

// A content of the given length, with 0xFF and 0xFE in it, so that the wire is longer than
// the content and the limit must count de-stuffed bytes.
Bytes LongContent(std::size_t length) {
  Bytes content(length);
  // The multiplier 37 is odd, so successive bytes step through distinct values; the test's
  // assertion confirms at least one FF lands in the content.
  for (std::size_t i = 0; i < length; ++i) content[i] = static_cast<std::uint8_t>(i * 37 + 1);
  content[0] = 0x01;
  return content;
}

// 247 content bytes are still handed on and 248 are not. Lengths are counted after de-stuffing, so
// the longer wire does not change the limit. An overlong frame is reported exactly once.
TEST(TerminalFrameReceiver, ContentOf248BytesIsNeverHandedOn) {
  const struct {
    std::size_t length;
    bool handed_on;
  } cases[] = {{246, true}, {247, true}, {248, false}, {249, false}, {600, false}};
  for (const auto& c : cases) {
    const Bytes content = LongContent(c.length);
    const Bytes wire = WrapTerminalContent(content);
    // Start mark plus two end marks add 3 bytes, so anything longer proves an FF was stuffed.
    ASSERT_GT(wire.size(), content.size() + 3);  // some stuffing is in the way
    for (const Split split : {Split::Whole, Split::ByteByByte, Split::Random}) {
      SCOPED_TRACE("length " + std::to_string(c.length) + " split " +
                   std::to_string(static_cast<int>(split)));
      const Collector got = FeedStream(wire, split, 11);
      if (c.handed_on) {
        ASSERT_EQ(got.frames.size(), 1u);
        EXPECT_EQ(Hex(got.frames[0]), Hex(content));
        EXPECT_EQ(got.overflows, 0);
      } else {
        EXPECT_TRUE(got.frames.empty());
        EXPECT_EQ(got.overflows, 1);
      }
    }
  }
}

// After the overflow the receiver is Idle and discards the rest of that chunk, including the good
// frame; fed again on its own, that frame arrives.
TEST(TerminalFrameReceiver, OverflowResetsAndDropsTheRestOfTheChunk) {
  const Bytes overlong = WrapTerminalContent(LongContent(300));
  const Bytes good = kExamples[2].wire;

  Collector collector;
  collector.Feed(Concat({overlong, good}));
  EXPECT_EQ(collector.overflows, 1);
  EXPECT_TRUE(collector.frames.empty());
  EXPECT_EQ(collector.receiver.CurrentState(), TerminalFrameReceiver::State::Idle);

  collector.Feed(good);
  ASSERT_EQ(collector.frames.size(), 1u);
  EXPECT_EQ(Hex(collector.frames[0]), Hex(kExamples[2].content));
}

// Once the overflow resets the receiver, the remaining 0x55 bytes are noise. The closing FF FF
// only looks like leading start marks, so no frame follows in any split.
TEST(TerminalFrameReceiver, EndlessFrameOverflowsOnceAndLeavesNoFrame) {
  Bytes stream = {0xFF};
  stream.insert(stream.end(), 5000, 0x55);
  stream.push_back(0xFF);
  stream.push_back(0xFF);
  for (const Split split : {Split::Whole, Split::ByteByByte, Split::Random}) {
    const Collector got = FeedStream(stream, split, 5);
    EXPECT_TRUE(got.frames.empty());
    EXPECT_EQ(got.overflows, 1);
  }
}

// ---- Random frames and noise -----------------------------------------------------------------

std::uint8_t RandomByte(std::mt19937& random) {
  // Marks and stuffing bytes are what the receiver gets wrong, so they come often.
  static const std::uint8_t kTricky[] = {0xFF, 0xFE, 0x00, 0x01};
  // Each tricky value comes with probability 1/8, and the other half of the draws are uniform over
  // 0 to 255.
  std::uniform_int_distribution<int> pick(0, 7);
  std::uniform_int_distribution<int> any(0, 255);
  const int choice = pick(random);
  return choice < 4 ? kTricky[choice] : static_cast<std::uint8_t>(any(random));
}

TEST(TerminalFrameReceiver, RandomFramesSurviveTheRoundTripInRandomSplits) {
  std::mt19937 random(2024);
  std::uniform_int_distribution<int> address(1, 159);
  // Address, command and CRC add 3 bytes, so this payload range keeps every content within
  // kMaxFrameContent.
  std::uniform_int_distribution<std::size_t> payload_length(0, terminal::kMaxFrameContent - 3);
  for (int round = 0; round < 300; ++round) {
    Bytes payload(payload_length(random));
    for (auto& byte : payload) byte = RandomByte(random);
    const auto a = static_cast<std::uint8_t>(address(random));
    const std::uint8_t command = RandomByte(random);
    const Bytes wire = EncodeTerminalFrame(a, command, payload);

    SCOPED_TRACE("round " + std::to_string(round));
    const Collector got = FeedStream(wire, Split::Random, static_cast<unsigned>(round));
    ASSERT_EQ(got.frames.size(), 1u);
    EXPECT_TRUE(FrameCrcValid(got.frames[0]));
    const auto fields = SplitTerminalFrame(got.frames[0]);
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ(fields->address, a);
    EXPECT_EQ(fields->command, command);
    EXPECT_EQ(Hex(fields->payload), Hex(payload));
  }
}

TEST(TerminalFrameReceiver, NoiseNeverBreaksTheReceiverAndAResetRecoversIt) {
  std::mt19937 random(99);
  std::uniform_int_distribution<std::size_t> noise_length(0, 700);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Bytes noise(noise_length(random));
    for (auto& byte : noise) byte = RandomByte(random);

    const Collector got = FeedStream(noise, Split::Random, static_cast<unsigned>(round));
    for (const Bytes& frame : got.frames) {
      ASSERT_GE(frame.size(), 1u);
      ASSERT_LE(frame.size(), terminal::kMaxFrameContent);
      // A first content byte of FF would end or skip the frame, and FE cancels the start, so
      // neither can begin delivered content.
      EXPECT_NE(frame[0], 0xFF);
      EXPECT_NE(frame[0], 0xFE);
    }

    // What the poll cycle does after a reply time-out: reset, then the next frame is whole.
    Collector after = got;
    after.frames.clear();
    after.receiver.ResetTerminalReceiver();
    after.Feed(kExamples[4].wire);
    ASSERT_EQ(after.frames.size(), 1u);
    EXPECT_EQ(Hex(after.frames[0]), Hex(kExamples[4].content));
  }
}

TEST(TerminalFrameReceiver, NoiseWithoutMarksYieldsNothing) {
  std::mt19937 random(5);
  // The range stops at 0xFE, so no start mark ever appears and the receiver must stay Idle.
  std::uniform_int_distribution<int> any(0, 0xFE);
  Bytes noise(3000);
  for (auto& byte : noise) byte = static_cast<std::uint8_t>(any(random));
  for (const Split split : {Split::Whole, Split::ByteByByte, Split::Random}) {
    const Collector got = FeedStream(noise, split, 8);
    EXPECT_TRUE(got.frames.empty());
    EXPECT_EQ(got.overflows, 0);
    EXPECT_EQ(got.receiver.CurrentState(), TerminalFrameReceiver::State::Idle);
  }
}

}  // namespace
