// Our sender against our receiver over a line in memory, with hooks that break chosen blocks and
// answers; and our receiver against sessions written out byte by byte.

#include "ymodem/ymodem.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/memory_channel.h"
#include "ymodem/block.h"

namespace carousix::ymodem {
namespace {

using serial::Milliseconds;
using testing::MemoryLine;

// Quick answers for the receiver, patient ones for the sender: the receiver's NAK on a timeout
// comes before the sender would send again by itself, which keeps each case's course fixed.
Options receiverOptions() {
  Options options;
  options.answerTimeout = Milliseconds{100};
  options.startTimeout = Milliseconds{2'000};
  options.triesPerBlock = 10;
  return options;
}

Options senderOptions() {
  Options options;
  options.answerTimeout = Milliseconds{1'000};
  options.startTimeout = Milliseconds{2'000};
  options.triesPerBlock = 10;
  return options;
}

// Byte i is i * 7 + i / 251, cut to 8 bits. The first term alone repeats every 256 bytes, which
// would make all full blocks alike; the second shifts them, so block 1 starts with 0 and block 2
// (i = 1024) with 4. A block swapped, lost or stored twice then shows in the comparison.
File patterned(std::size_t size, std::string name = "pronto.ccf") {
  File file{std::move(name), {}};
  file.bytes.reserve(size);
  for (std::size_t i = 0; i < size; ++i)
    file.bytes.push_back(static_cast<unsigned char>(i * 7 + i / 251));
  return file;
}

// Tells a block from the short answers and cancels by its exact length and its first byte
// together. The length is compared first, so bytes[0] is never read from an empty write, and a
// block that was cut short no longer counts as a frame.
bool isFrame(const std::vector<unsigned char>& bytes) {
  return (bytes.size() == kFrameHead + kShortBlock + kFrameTail && bytes[0] == kSoh) ||
         (bytes.size() == kFrameHead + kLongBlock + kFrameTail && bytes[0] == kStx);
}

// Both ends of one run, with the file as the receiver built it. The sender's thread fills `sent`
// and the calling thread the rest, so it is read only after the join.
struct Session {
  Result sent;
  Result received;
  File file;
};

// Runs both ends at once, since each waits for the other's answers: the sender on its own thread,
// the receiver on the caller's. The join comes before the return because the thread writes into
// the local session, and the callers' hooks refer to locals that must outlive it.
Session runBoth(MemoryLine& line, const File& file, const Options& forSender = senderOptions(),
                const Options& forReceiver = receiverOptions()) {
  Session session;
  std::thread sender([&] { session.sent = sendFile(line.a, file, forSender, {}); });
  session.received = receiveFile(line.b, session.file, forReceiver, {});
  sender.join();
  return session;
}

// A tail of up to 128 bytes goes in a short block and a longer one in a padded 1024-byte block:
// 2100 leaves 2100 - 2048 = 52 and ends short, 2200 leaves 152 and ends long. 300'000 bytes need
// 292 full blocks and a tail of 992, 293 in all, so the one-byte number wraps.
TEST(Transfer, CarriesFilesOfEverySizeWholeInTheExpectedBlocks) {
  struct Case {
    std::size_t size;
    std::vector<std::size_t> blocks;  // the data blocks' sizes, when the case pins them
  };
  const std::vector<Case> cases{
      {0, {}},
      {1, {128}},
      {127, {128}},
      {128, {128}},
      {129, {1024}},
      {1023, {1024}},
      {1024, {1024}},
      {1025, {1024, 128}},
      {2200, {1024, 1024, 1024}},
      {2100, {1024, 1024, 128}},
      {300'000, {}},  // block numbers wrap past 255
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    MemoryLine line;
    std::vector<std::size_t> blocks;
    line.a.setWriteHook([&](std::vector<unsigned char>& bytes) {
      // Number 0 marks block 0 and the end of the batch, neither of which carries file data. It is
      // also the number of data block 256, so this list would miss one in the longest case, which
      // pins no sizes.
      if (isFrame(bytes) && bytes[1] != 0) blocks.push_back(bytes.size() - kFrameHead - kFrameTail);
      return true;
    });
    const File file = patterned(c.size);
    const Session session = runBoth(line, file);
    EXPECT_EQ(session.sent.outcome, Outcome::kDone) << session.sent.detail;
    EXPECT_EQ(session.received.outcome, Outcome::kDone) << session.received.detail;
    EXPECT_EQ(session.file.name, "pronto.ccf");
    EXPECT_TRUE(session.file.bytes == file.bytes);
    EXPECT_EQ(session.sent.bytesDone, c.size);
    EXPECT_EQ(session.received.bytesDone, c.size);
    // An empty list means no data blocks for size 0 but an unpinned case for any other size, so
    // the size has to tell the two apart.
    if (c.size == 0 || !c.blocks.empty()) {
      EXPECT_EQ(blocks, c.blocks);
    }
  }
}

// The last report is the file's size, not the 3072 bytes that three long blocks carry. The
// receiver reports once more than the sender: a 0 before any data has come in.
TEST(Transfer, ReportsProgressUpToTheWhole) {
  MemoryLine line;
  const File file = patterned(3000);
  std::vector<std::size_t> sent;
  std::vector<std::size_t> received;
  std::size_t receivedTotal = 0;
  File got;
  std::thread sender([&] {
    (void)sendFile(line.a, file, senderOptions(), [&](std::size_t done, std::size_t total) {
      EXPECT_EQ(total, 3000U);
      sent.push_back(done);
    });
  });
  (void)receiveFile(line.b, got, receiverOptions(), [&](std::size_t done, std::size_t total) {
    receivedTotal = total;
    received.push_back(done);
  });
  // The sender's thread fills `sent`, so the join has to come before the list is compared.
  sender.join();
  EXPECT_EQ(sent, (std::vector<std::size_t>{1024, 2048, 3000}));
  EXPECT_EQ(received, (std::vector<std::size_t>{0, 1024, 2048, 3000}));
  EXPECT_EQ(receivedTotal, 3000U);
}

// Breaks the `nth` write (counted from 1) that `matches` picks, once, with `breakIt`; false
// from `breakIt` drops the write.
template <typename Match, typename Break>
testing::WriteHook breakOnce(int nth, Match matches, Break breakIt) {
  // Shared, because copying a hook copies what it captured: the case tables copy their entries out
  // of an initializer list, and all copies must go on with one count. The count is never reset, so
  // a hook serves a single run.
  auto seen = std::make_shared<int>(0);
  return [=](std::vector<unsigned char>& bytes) {
    // The count rises only for writes that match, since || stops before the increment otherwise.
    // With nth = 3 the first two matches pass, the third is broken, and a repeat of it counts as 4
    // and passes again.
    if (!matches(bytes) || ++*seen != nth) return true;
    return breakIt(bytes);
  };
}

// Compares the number byte alone, so 2 would also match block 258, and 0 matches block 0, block
// 256 and the end of the batch. The files used with it here are short enough for a number to mean
// one block.
auto dataBlock(unsigned char number) {
  return [number](const std::vector<unsigned char>& bytes) {
    return isFrame(bytes) && bytes[1] == number;
  };
}

// Takes only a write of exactly one byte, so the same value inside a block's data is not mistaken
// for an answer.
auto singleByte(unsigned char byte) {
  return [byte](const std::vector<unsigned char>& bytes) {
    return bytes.size() == 1 && bytes[0] == byte;
  };
}

// Each case breaks one write and pins how often block 2 and the EOT go out. An undisturbed run
// sends block 2 once and the EOT twice, as the receiver refuses the first EOT with a NAK and
// acknowledges the second. Comparing the bytes also shows that a block sent again after a lost ACK
// is not stored twice.
TEST(Transfer, RecoversFromABrokenBlockOrALostAnswer) {
  const auto flip = [](std::size_t at) {
    return [at](std::vector<unsigned char>& bytes) {
      // Flips one bit, so the byte is sure to differ: number 2 becomes 66. A position past the end
      // falls on the last byte instead of outside the buffer.
      bytes[at < bytes.size() ? at : bytes.size() - 1] ^= 0x40;
      return true;
    };
  };
  const auto drop = [](std::vector<unsigned char>&) { return false; };
  const auto cutInHalf = [](std::vector<unsigned char>& bytes) {
    bytes.resize(bytes.size() / 2);
    return true;
  };
  const auto strayRequest = [](std::vector<unsigned char>& bytes) {
    // The C goes in front of the ACK in the same write, so the sender meets it first; it must pass
    // over it without sending block 2 again.
    bytes.insert(bytes.begin(), kCrcRequest);
    return true;
  };
  struct Case {
    const char* name;
    testing::WriteHook senderHook;
    testing::WriteHook receiverHook;
    // Counts sends as the sender made them, including one that the hook then breaks or drops.
    int sendsOfBlock2;
    int endOfFiles;
  };
  // The first of the CRC's bytes, just behind the header and 1024 data bytes. It holds for block 2
  // because 5000 bytes make four full blocks and a tail of 904, which is also sent long.
  const std::size_t crcAt = kFrameHead + kLongBlock;
  const std::vector<Case> cases{
      {"a data byte changed", breakOnce(1, dataBlock(2), flip(500)), {}, 2, 2},
      {"the number changed", breakOnce(1, dataBlock(2), flip(1)), {}, 2, 2},
      {"the complement changed", breakOnce(1, dataBlock(2), flip(2)), {}, 2, 2},
      {"the CRC changed", breakOnce(1, dataBlock(2), flip(crcAt + 1)), {}, 2, 2},
      {"the block lost", breakOnce(1, dataBlock(2), drop), {}, 2, 2},
      {"the block cut short", breakOnce(1, dataBlock(2), cutInHalf), {}, 2, 2},
      // ACKs: block 0, block 1, block 2.
      {"the ACK of block 2 lost", {}, breakOnce(3, singleByte(kAck), drop), 2, 2},
      {"the first C lost", {}, breakOnce(1, singleByte(kCrcRequest), drop), 1, 2},
      {"a stray C before the ACK of block 2",
       {},
       breakOnce(3, singleByte(kAck), strayRequest),
       1,
       2},
      // The receiver asks again before the sender would repeat the EOT by itself.
      {"the NAK of the first EOT lost", {}, breakOnce(1, singleByte(kNak), drop), 1, 2},
      // ACKs: block 0, blocks 1 to 5, the EOT.
      {"the ACK of the EOT lost", {}, breakOnce(7, singleByte(kAck), drop), 1, 3},
      {"the ACK of block 0 lost", {}, breakOnce(1, singleByte(kAck), drop), 1, 2},
  };
  const File file = patterned(5000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryLine line;
    int sendsOfBlock2 = 0;
    int endOfFiles = 0;
    line.a.setWriteHook([&](std::vector<unsigned char>& bytes) {
      // Counted before the case's hook runs: afterwards the block may have another number or half
      // its length and would no longer match.
      if (dataBlock(2)(bytes)) ++sendsOfBlock2;
      if (singleByte(kEot)(bytes)) ++endOfFiles;
      // A case without a sender hook lets every write through.
      return !c.senderHook || c.senderHook(bytes);
    });
    if (c.receiverHook) line.b.setWriteHook(c.receiverHook);
    const Session session = runBoth(line, file);
    EXPECT_EQ(session.sent.outcome, Outcome::kDone) << session.sent.detail;
    EXPECT_EQ(session.received.outcome, Outcome::kDone) << session.received.detail;
    EXPECT_TRUE(session.file.bytes == file.bytes);
    EXPECT_EQ(sendsOfBlock2, c.sendsOfBlock2);
    EXPECT_EQ(endOfFiles, c.endOfFiles);
  }
}

// Every part shortens the timeouts or tries of the side that should give up first, so that the
// test stays quick and it is settled which side ends the session and which one sees the cancel.
TEST(Transfer, GivesUpWhenTheOtherSideIsMissingOrABlockNeverArrives) {
  {
    SCOPED_TRACE("no receiver");
    MemoryLine line;
    Options options = senderOptions();
    options.startTimeout = Milliseconds{300};
    const Result sent = sendFile(line.a, patterned(10), options, {});
    EXPECT_EQ(sent.outcome, Outcome::kNoReceiver);
  }
  {
    SCOPED_TRACE("no sender");
    MemoryLine line;
    int requests = 0;
    line.b.setWriteHook([&](std::vector<unsigned char>& bytes) {
      requests += singleByte(kCrcRequest)(bytes) ? 1 : 0;
      return true;
    });
    Options options = receiverOptions();
    // The receiver asks every 100 ms, its answerTimeout, as that is shorter than 3 s. In 400 ms it
    // asks at 0, 100, 200 and 300 ms, which gives the four requests expected below.
    options.startTimeout = Milliseconds{400};
    File file;
    EXPECT_EQ(receiveFile(line.b, file, options, {}).outcome, Outcome::kNoSender);
    EXPECT_EQ(requests, 4);
  }
  {
    SCOPED_TRACE("block 3 always lost");
    MemoryLine line;
    // Drops every copy of block 3, the repeats too, unlike breakOnce.
    line.a.setWriteHook([](std::vector<unsigned char>& bytes) { return !dataBlock(3)(bytes); });
    Options forSender = senderOptions();
    // Fewer than the receiver's 10, so the sender runs out of tries first and cancels, and the
    // receiver reports the cancel instead of giving up by itself. Blocks 1 and 2 are through by
    // then, hence 2048 bytes on both sides.
    forSender.triesPerBlock = 3;
    const Session session = runBoth(line, patterned(5000), forSender);
    EXPECT_EQ(session.sent.outcome, Outcome::kTooManyTries);
    EXPECT_EQ(session.sent.bytesDone, 2048U);
    EXPECT_EQ(session.received.outcome, Outcome::kCancelled);
    EXPECT_EQ(session.received.bytesDone, 2048U);
  }
  {
    SCOPED_TRACE("every answer to block 2 lost");
    MemoryLine line;
    auto acks = std::make_shared<int>(0);
    line.b.setWriteHook([acks](std::vector<unsigned char>& bytes) {
      // Only ACKs are counted and dropped, from the third on: those of block 0 and block 1 pass,
      // and no answer to block 2 gets through however often it is repeated.
      return !(singleByte(kAck)(bytes) && ++*acks >= 3);
    });
    Options forSender = senderOptions();
    // Three tries of 50 ms are over long before the receiver's 1'000 ms, so no NAK from a timeout
    // comes in between and the sender gives up on silence alone.
    forSender.answerTimeout = Milliseconds{50};
    forSender.triesPerBlock = 3;
    Options forReceiver = receiverOptions();
    forReceiver.answerTimeout = Milliseconds{1'000};
    const Session session = runBoth(line, patterned(5000), forSender, forReceiver);
    EXPECT_EQ(session.sent.outcome, Outcome::kTooManyTries);
    // Block 2 reached the receiver, but the sender counts only what was acknowledged to it, which
    // is block 1.
    EXPECT_EQ(session.sent.bytesDone, 1024U);
    EXPECT_EQ(session.received.outcome, Outcome::kCancelled);
  }
}

// The file is whole once the EOT is acknowledged: the answer to the empty block 0 that ends the
// batch is waited for briefly, not for the answer timeout, and a NAK or a C still gets the block
// again.
TEST(Transfer, EndsTheBatchWithoutWaitingOutAnAnswerThatNeverComes) {
  // Changes the ACK on its way, so the receiver takes the batch as ended while the sender reads a
  // refusal. The block sent again then finds nobody to answer it.
  const auto toNak = [](std::vector<unsigned char>& bytes) {
    bytes[0] = kNak;
    return true;
  };
  const auto toRequest = [](std::vector<unsigned char>& bytes) {
    bytes[0] = kCrcRequest;
    return true;
  };
  const auto drop = [](std::vector<unsigned char>&) { return false; };
  struct Case {
    const char* name;
    testing::WriteHook receiverHook;
    int sendsOfTheEnd;
  };
  // ACKs: block 0, block 1, the EOT, the empty block 0.
  const std::vector<Case> cases{
      {"answered", {}, 1},
      {"its answer lost", breakOnce(4, singleByte(kAck), drop), 1},
      {"NAKed, then unanswered", breakOnce(4, singleByte(kAck), toNak), 2},
      {"asked for again with C, then unanswered", breakOnce(4, singleByte(kAck), toRequest), 2},
  };
  Options forSender = senderOptions();
  // Set far above endOfBatchTimeout, so that the time taken shows which of the two waits was used
  // at the end.
  forSender.answerTimeout = Milliseconds{10'000};
  forSender.endOfBatchTimeout = Milliseconds{300};
  const std::vector<unsigned char> theEnd = endOfBatchFrame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryLine line;
    int sendsOfTheEnd = 0;
    line.a.setWriteHook([&](std::vector<unsigned char>& bytes) {
      // Compares the whole frame, as the number alone would not do: the block 0 that opens the
      // session has number 0 as well.
      if (bytes == theEnd) ++sendsOfTheEnd;
      return true;
    });
    if (c.receiverHook) line.b.setWriteHook(c.receiverHook);
    const auto began = std::chrono::steady_clock::now();
    const Session session = runBoth(line, patterned(100), forSender);
    const auto took = std::chrono::steady_clock::now() - began;
    EXPECT_EQ(session.sent.outcome, Outcome::kDone) << session.sent.detail;
    EXPECT_EQ(session.received.outcome, Outcome::kDone) << session.received.detail;
    EXPECT_EQ(session.sent.bytesDone, 100U);
    EXPECT_EQ(sendsOfTheEnd, c.sendsOfTheEnd);
    // The limit is 5 s. Waiting out the answer timeout even once would take 10 s, while the short
    // wait costs about 300 ms, which leaves ample room for a slow machine.
    EXPECT_LT(took, forSender.answerTimeout / 2);
  }
}

// The stop is asked from inside a write hook, which ties it to a point in the session rather than
// to a clock. In both cases that point is block 2, so both sides end with 2 * 1024 = 2048 bytes.
TEST(Transfer, StopOnEitherSideCancelsTheOther) {
  struct Case {
    const char* name;
    bool senderStops;
  };
  for (const Case& c : {Case{"the sender stops", true}, Case{"the receiver stops", false}}) {
    SCOPED_TRACE(c.name);
    MemoryLine line;
    int cancels = 0;
    line.a.setWriteHook([&](std::vector<unsigned char>& bytes) {
      // The block being written still goes out, since the hook returns true, and it counts as done
      // on both sides.
      if (c.senderStops && dataBlock(2)(bytes)) line.a.requestStop();
      // Frames are left out because their data may hold the value of CAN by chance.
      for (const unsigned char byte : bytes) cancels += !isFrame(bytes) && byte == kCan ? 1 : 0;
      return true;
    });
    line.b.setWriteHook([&](std::vector<unsigned char>& bytes) {
      // ACKs: block 0, block 1, block 2.
      static_cast<void>(bytes);
      for (const unsigned char byte : bytes) cancels += byte == kCan ? 1 : 0;
      return true;
    });
    auto acks = std::make_shared<int>(0);
    if (!c.senderStops) {
      line.b.setWriteHook([&, acks](std::vector<unsigned char>& bytes) {
        // The third ACK answers block 2, so the receiver already has that block, and the ACK
        // itself still goes out for the sender to count.
        if (singleByte(kAck)(bytes) && ++*acks == 3) line.b.requestStop();
        for (const unsigned char byte : bytes) cancels += byte == kCan ? 1 : 0;
        return true;
      });
    }
    const Session session = runBoth(line, patterned(5000));
    const Result& stopped = c.senderStops ? session.sent : session.received;
    const Result& cancelled = c.senderStops ? session.received : session.sent;
    EXPECT_EQ(stopped.outcome, Outcome::kStopped);
    EXPECT_EQ(cancelled.outcome, Outcome::kCancelled);
    EXPECT_EQ(stopped.bytesDone, 2048U);
    EXPECT_EQ(cancelled.bytesDone, 2048U);
    // A cancel is two CANs; more are accepted.
    EXPECT_GE(cancels, 2);
  }
}

// The stop is set before the call and nobody is at the other end, so whatever is written comes
// from the start of the transfer itself: no C from the receiver and no block 0 from the sender may
// slip out ahead of the cancel.
TEST(Transfer, AStopAskedBeforeTheStartSendsNothingButTheCancel) {
  for (const bool sending : {true, false}) {
    SCOPED_TRACE(sending ? "sender" : "receiver");
    MemoryLine line;
    std::vector<unsigned char> written;
    line.a.setWriteHook([&](std::vector<unsigned char>& bytes) {
      written.insert(written.end(), bytes.begin(), bytes.end());
      return true;
    });
    line.a.requestStop();
    File file = patterned(100);
    const Result result = sending ? sendFile(line.a, file, senderOptions(), {})
                                  : receiveFile(line.a, file, receiverOptions(), {});
    EXPECT_EQ(result.outcome, Outcome::kStopped);
    // Without this the loop below would pass on no bytes at all, although a cancel is due.
    ASSERT_FALSE(written.empty());
    for (const unsigned char byte : written) EXPECT_EQ(byte, kCan);
  }
}

// A session written out in advance, as a sender would send it whatever the answers.
class ScriptedSender {
 public:
  // Block 0 is padded with zeros, unlike the data blocks, so a last field without its own NUL is
  // still ended by the padding. The data comes as a string_view because it holds NULs inside.
  ScriptedSender& header(std::string_view data) {
    return block(0, std::vector<unsigned char>(data.begin(), data.end()), kShortBlock, 0);
  }
  // Data longer than the block is cut to `size`: 1024 bytes given with kShortBlock put 128 on the
  // line. Returning the object lets a session be written as one chain.
  ScriptedSender& block(unsigned char number, const std::vector<unsigned char>& data,
                        std::size_t size = kLongBlock, unsigned char padding = kFilePadding) {
    const std::vector<unsigned char> frame = frameBlock(number, data, size, padding);
    bytes_.insert(bytes_.end(), frame.begin(), frame.end());
    return *this;
  }
  ScriptedSender& raw(std::initializer_list<unsigned char> bytes) {
    bytes_.insert(bytes_.end(), bytes);
    return *this;
  }
  // Two EOTs in advance, since the receiver answers the first with a NAK and takes only the second
  // as the end of the file.
  ScriptedSender& endOfFile() { return raw({kEot, kEot}); }
  // The length is given because a string_view made from the literal alone would stop at the NUL
  // and be empty.
  ScriptedSender& endOfBatch() { return header(std::string_view("\0", 1)); }
  const std::vector<unsigned char>& bytes() const { return bytes_; }

 private:
  std::vector<unsigned char> bytes_;
};

std::vector<unsigned char> repeated(std::size_t count, unsigned char byte) {
  return std::vector<unsigned char>(count, byte);
}

struct Scripted {
  Result result;
  File file;
  std::vector<unsigned char> answers;
};

// Puts the whole session on the line before the receiver starts, so no second thread is needed and
// the answers cannot change what comes next. Once the script is used up the line stays silent, and
// the short timeouts and two tries keep that wait brief.
Scripted receiveScript(const ScriptedSender& script) {
  MemoryLine line;
  line.toB.push(script.bytes());
  Scripted scripted;
  Options options = receiverOptions();
  options.answerTimeout = Milliseconds{50};
  options.startTimeout = Milliseconds{200};
  options.triesPerBlock = 2;
  scripted.result = receiveFile(line.b, scripted.file, options, {});
  std::array<unsigned char, 256> buffer{};
  // The receiver has returned, so all its answers are already queued: no wait is needed, and a
  // count of 0 ends the loop.
  while (const std::size_t count = line.toA.pop(buffer, Milliseconds{0})) {
    scripted.answers.insert(scripted.answers.end(), buffer.begin(), buffer.begin() + count);
  }
  return scripted;
}

// Each word ends in a space, the last one too, so expected texts must end in one. An unforeseen
// byte becomes a question mark and spoils the comparison instead of vanishing.
std::string named(const std::vector<unsigned char>& answers) {
  std::string text;
  for (const unsigned char byte : answers) {
    text += byte == kAck   ? "ACK "
            : byte == kNak ? "NAK "
            : byte == kCan ? "CAN "
            : byte == 'C'  ? "C "
                           : "? ";
  }
  return text;
}

// The answers in order: C asks for block 0, ACK takes it, C asks for the data, three ACKs take the
// blocks, NAK and ACK answer the two EOTs, C asks for the next block 0 and ACK takes the empty
// one.
TEST(Receive, AnswersASessionAsTheProtocolHasIt) {
  // The header is two literals because an octal escape takes up to three digits: written as one,
  // the NUL and the 21 of 2100 would merge into a single character. The length is 5 + 1 + 4 + 1 =
  // 11, both NULs included.
  const Scripted got = receiveScript(ScriptedSender()
                                         .header(std::string_view("f.ccf\0"
                                                                  "2100\0",
                                                                  11))
                                         .block(1, repeated(1024, 'a'))
                                         .block(2, repeated(1024, 'b'), kShortBlock)
                                         .block(3, repeated(1024, 'c'))
                                         .endOfFile()
                                         .endOfBatch());
  EXPECT_EQ(got.result.outcome, Outcome::kDone) << got.result.detail;
  EXPECT_EQ(named(got.answers), "C ACK C ACK ACK ACK NAK ACK C ACK ");
  std::vector<unsigned char> expected = repeated(1024, 'a');
  const std::vector<unsigned char> b = repeated(128, 'b');
  // What is left of 2100 after a long and a short block: 948 of the 1024 bytes sent in block 3.
  const std::vector<unsigned char> c = repeated(2100 - 1024 - 128, 'c');
  expected.insert(expected.end(), b.begin(), b.end());
  expected.insert(expected.end(), c.begin(), c.end());
  EXPECT_TRUE(got.file.bytes == expected);
  EXPECT_EQ(got.file.name, "f.ccf");
}

// Block 256 goes out as number 0 and block 300 as number 44. The receiver must take that 0 as
// data, not as a new block 0, and acknowledge each block exactly once.
TEST(Receive, AnswersEveryBlockOnceAcrossTheWrapOfItsNumber) {
  constexpr std::size_t kBlocks = 300;
  ScriptedSender script;
  // The NUL is added as a string of one character, since appending it as a literal would add
  // nothing. The size, 300 * 128 = 38400, is ended by the block's zero padding.
  const std::string header = "f" + std::string(1, '\0') + std::to_string(kBlocks * kShortBlock);
  script.header(header);
  for (std::size_t block = 1; block <= kBlocks; ++block) {
    script.block(static_cast<unsigned char>(block & 0xFFU), repeated(kShortBlock, 'x'),
                 kShortBlock);
  }
  const Scripted got = receiveScript(script.endOfFile().endOfBatch());
  EXPECT_EQ(got.result.outcome, Outcome::kDone) << got.result.detail;
  std::string expected = "C ACK C ";
  for (std::size_t block = 0; block < kBlocks; ++block) expected += "ACK ";
  EXPECT_EQ(named(got.answers), expected + "NAK ACK C ACK ");
  EXPECT_EQ(got.file.bytes.size(), kBlocks * kShortBlock);
}

// The size in block 0 decides what is kept: 5 of 128 bytes, or 1030 of 2048. A repeated block is
// not added again, a second file leaves the first one as it is, and a missing end of the batch
// does no harm once the EOT is through. A file that ends early is reported as kBadBlock0 but keeps
// the 1024 bytes that came.
TEST(Receive, KeepsTheBytesBlock0AnnouncesAndNoMore) {
  struct Case {
    const char* name;
    ScriptedSender script;
    Outcome outcome;
    std::size_t size;
  };
  // The kept file is all x and the second file all g, so a byte from the wrong file shows in the
  // last check of the loop.
  const std::vector<unsigned char> kilobyte = repeated(1024, 'x');
  const std::vector<Case> cases{
      {"padding cut",
       ScriptedSender()
           .header({"f\0"
                    "5\0",
                    4})
           .block(1, kilobyte, kShortBlock)
           .endOfFile()
           .endOfBatch(),
       Outcome::kDone, 5},
      {"further fields after the size",
       ScriptedSender()
           .header({"f\0"
                    "1030 14570233431 100644\0",
                    26})
           .block(1, kilobyte)
           .block(2, kilobyte)
           .endOfFile()
           .endOfBatch(),
       Outcome::kDone, 1030},
      {"a block repeated",
       ScriptedSender()
           .header({"f\0"
                    "2048\0",
                    7})
           .block(1, kilobyte)
           .block(1, kilobyte)
           .block(2, kilobyte)
           .endOfFile()
           .endOfBatch(),
       Outcome::kDone, 2048},
      {"a file of 0 bytes",
       ScriptedSender()
           .header({"f\0"
                    "0\0",
                    4})
           .endOfFile()
           .endOfBatch(),
       Outcome::kDone, 0},
      {"a second file dropped",
       ScriptedSender()
           .header({"f\0"
                    "10\0",
                    5})
           .block(1, kilobyte, kShortBlock)
           .endOfFile()
           .header({"g\0"
                    "2000\0",
                    7})
           .block(1, repeated(1024, 'g'))
           .block(2, repeated(1024, 'g'))
           .endOfFile()
           .endOfBatch(),
       Outcome::kDone, 10},
      {"blocks beyond the size",
       ScriptedSender()
           .header({"f\0"
                    "100\0",
                    6})
           .block(1, kilobyte)
           .block(2, kilobyte)
           .endOfFile()
           .endOfBatch(),
       Outcome::kDone, 100},
      {"the file ends short",
       ScriptedSender()
           .header({"f\0"
                    "3000\0",
                    7})
           .block(1, kilobyte)
           .endOfFile()
           .endOfBatch(),
       Outcome::kBadBlock0, 1024},
      {"no empty block 0 at the end",
       ScriptedSender()
           .header({"f\0"
                    "5\0",
                    4})
           .block(1, kilobyte, kShortBlock)
           .endOfFile(),
       Outcome::kDone, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Scripted got = receiveScript(c.script);
    EXPECT_EQ(got.result.outcome, c.outcome) << got.result.detail;
    EXPECT_EQ(got.file.bytes.size(), c.size);
    EXPECT_EQ(got.file.name, "f");
    // Stops at the first wrong byte instead of reporting every one after it.
    for (const unsigned char byte : got.file.bytes) ASSERT_EQ(byte, 'x');
  }
}

// The receiver sends CAN CAN only where it refuses a block 0 that it did get. It stays quiet when
// the sender has cancelled, when the batch is empty or when nothing comes. The name that never
// ends fills all 128 bytes with n, leaving no NUL to close it.
TEST(Receive, EndsOnABadStartWithTheOutcomeThatNamesIt) {
  struct Case {
    const char* name;
    ScriptedSender script;
    Outcome outcome;
    bool cancels;
  };
  const std::vector<Case> cases{
      {"block 0 without a size", ScriptedSender().header({"f\0\0", 3}), Outcome::kBadBlock0, true},
      {"block 0 with a name that never ends",
       ScriptedSender().block(0, repeated(128, 'n'), kShortBlock), Outcome::kBadBlock0, true},
      {"an empty batch", ScriptedSender().endOfBatch(), Outcome::kNoSender, false},
      {"the sender cancels", ScriptedSender().raw({kCan, kCan}), Outcome::kCancelled, false},
      {"the sender cancels in the file",
       ScriptedSender()
           .header({"f\0"
                    "3000\0",
                    7})
           .block(1, repeated(1024, 'x'))
           .raw({kCan, kCan}),
       Outcome::kCancelled, false},
      {"nothing comes", ScriptedSender(), Outcome::kNoSender, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Scripted got = receiveScript(c.script);
    EXPECT_EQ(got.result.outcome, c.outcome) << got.result.detail;
    // Compares presence with the expected flag, so a cancel sent where none is due fails as well
    // as a missing one.
    EXPECT_EQ(named(got.answers).find("CAN CAN") != std::string::npos, c.cancels)
        << named(got.answers);
  }
}

TEST(DescribeOutcome, GivesEachOutcomeItsOwnWords) {
  // Listed by hand, so a new outcome has to be added here to be covered.
  const std::vector<Outcome> outcomes{
      Outcome::kDone,    Outcome::kNoReceiver,   Outcome::kNoSender,   Outcome::kCancelled,
      Outcome::kStopped, Outcome::kTooManyTries, Outcome::kLineFailed, Outcome::kBadBlock0};
  std::vector<std::string> words;
  for (const Outcome outcome : outcomes) words.emplace_back(describeOutcome(outcome));
  // std::unique finds only equal neighbours, so the words are sorted first; it returns the end
  // just when no two are the same.
  std::sort(words.begin(), words.end());
  EXPECT_EQ(std::unique(words.begin(), words.end()), words.end());
}

}  // namespace
}  // namespace carousix::ymodem
