#include "imaging/DeflateBlocks.h"

#include <array>
#include <cstring>

#include "imaging/Errors.h"

namespace {

[[noreturn]] void NotWhole() {
  throw ImageError("PNG image data could not be compressed: a band is not one whole stream");
}

constexpr int kMaxCodeBits = 15;

// Reads the stream's bits from the least significant end of each byte, as deflate packs them.
class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  // The next count bits (up to 32), not consumed; zeros past the end.
  uint32_t Peek(int count) {
    if (held_ < count && next_ + 8 <= size_) {
      uint64_t word = 0;
      for (int k = 7; k >= 0; --k)  // little-endian whatever the machine's order
        word = word << 8 | data_[next_ + static_cast<size_t>(k)];
      bits_ |= word << held_;
      const int taken = (63 - held_) / 8;
      next_ += static_cast<size_t>(taken);
      held_ += taken * 8;
      // Bits of bytes not taken yet were or-ed in above; they are cleared again.
      bits_ &= held_ == 64 ? ~uint64_t{0} : (uint64_t{1} << held_) - 1;
    }
    while (held_ < count) {
      const uint64_t byte = next_ < size_ ? data_[next_] : 0;
      ++next_;
      bits_ |= byte << held_;
      held_ += 8;
    }
    return static_cast<uint32_t>(bits_ & ((uint64_t{1} << count) - 1));
  }
  void Skip(int count) {
    bits_ >>= count;
    held_ -= count;
  }
  uint32_t Take(int count) {
    if (count == 0)
      return 0;
    const uint32_t value = Peek(count);
    Skip(count);
    return value;
  }
  // Where the next unconsumed bit is; past the data when a code ran off its end.
  size_t BitPosition() const { return next_ * 8 - static_cast<size_t>(held_); }
  void SkipToByte() { Skip(held_ % 8); }
  void SkipBytes(size_t count) {
    // Only whole bytes are held here.
    while (held_ >= 8 && count > 0) {
      Skip(8);
      --count;
    }
    next_ += count;
  }
  bool PastEnd() const { return BitPosition() > size_ * 8; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t next_ = 0;
  uint64_t bits_ = 0;
  int held_ = 0;
};

// A canonical Huffman code as a table of every kMaxCodeBits-bit pattern, read from the low end.
class HuffmanTable {
 public:
  // lengths: the code length of each symbol (0: no code). False for an over-full code.
  bool Build(const uint8_t* lengths, int symbols) {
    std::array<int, kMaxCodeBits + 1> count{};
    for (int s = 0; s < symbols; ++s)
      ++count[lengths[s]];
    count[0] = 0;
    int left = 1;
    for (int bits = 1; bits <= kMaxCodeBits; ++bits) {
      left = left * 2 - count[bits];
      if (left < 0)
        return false;
    }
    std::array<uint32_t, kMaxCodeBits + 2> next{};
    uint32_t code = 0;
    for (int bits = 1; bits <= kMaxCodeBits; ++bits) {
      code = (code + static_cast<uint32_t>(count[bits - 1])) << 1;
      next[bits] = code;
    }
    entries_.fill(kNoCode);
    for (int s = 0; s < symbols; ++s) {
      const int bits = lengths[s];
      if (bits == 0)
        continue;
      uint32_t reversed = 0;
      for (uint32_t c = next[bits]++, k = 0; k < static_cast<uint32_t>(bits); ++k, c >>= 1)
        reversed = reversed << 1 | (c & 1);
      for (uint32_t pattern = reversed; pattern < entries_.size(); pattern += 1u << bits)
        entries_[pattern] = static_cast<uint16_t>(s << 4 | bits);
    }
    return true;
  }

  int Decode(BitReader& in) const {
    const uint16_t entry = entries_[in.Peek(kMaxCodeBits)];
    if (entry == kNoCode)
      NotWhole();
    in.Skip(entry & 15);
    return entry >> 4;
  }

 private:
  static constexpr uint16_t kNoCode = 0;  // a real entry has a length of at least 1
  std::array<uint16_t, size_t{1} << kMaxCodeBits> entries_{};
};

constexpr std::array<uint8_t, 29> kLengthExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<uint8_t, 30> kDistanceExtraBits = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                        4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                        9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::array<uint8_t, 19> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                      11, 4,  12, 3, 13, 2, 14, 1, 15};

class BlockSkipper {
 public:
  BlockSkipper(const uint8_t* data, size_t size) : in_(data, size) {}

  DeflateEnds Walk() {
    DeflateEnds ends;
    for (bool final = false; !final;) {
      ends.finalHeaderBit = in_.BitPosition();
      final = in_.Take(1) != 0;
      switch (in_.Take(2)) {
        case 0:
          SkipStored();
          break;
        case 1:
          FixedCodes();
          SkipCodedData();
          break;
        case 2:
          ReadCodes();
          SkipCodedData();
          break;
        default:
          NotWhole();
      }
      if (in_.PastEnd())
        NotWhole();
    }
    ends.endBit = in_.BitPosition();
    return ends;
  }

 private:
  void SkipStored() {
    in_.SkipToByte();
    const uint32_t length = in_.Take(16);
    if ((in_.Take(16) ^ 0xFFFFu) != length)
      NotWhole();
    in_.SkipBytes(length);
  }

  void FixedCodes() {
    std::array<uint8_t, 320> lengths{};
    std::memset(lengths.data(), 8, 144);
    std::memset(lengths.data() + 144, 9, 112);
    std::memset(lengths.data() + 256, 7, 24);
    std::memset(lengths.data() + 280, 8, 8);
    std::memset(lengths.data() + 288, 5, 32);
    if (!literals_.Build(lengths.data(), 288) || !distances_.Build(lengths.data() + 288, 32))
      NotWhole();
  }

  void ReadCodes() {
    const int literalCount = static_cast<int>(in_.Take(5)) + 257;
    const int distanceCount = static_cast<int>(in_.Take(5)) + 1;
    const int codeLengthCount = static_cast<int>(in_.Take(4)) + 4;
    std::array<uint8_t, 19> codeLengthLengths{};
    for (int k = 0; k < codeLengthCount; ++k)
      codeLengthLengths[kCodeLengthOrder[static_cast<size_t>(k)]] =
          static_cast<uint8_t>(in_.Take(3));
    if (!codeLengths_.Build(codeLengthLengths.data(), 19))
      NotWhole();
    std::array<uint8_t, 288 + 32> lengths{};
    const int total = literalCount + distanceCount;
    for (int k = 0; k < total;) {
      const int symbol = codeLengths_.Decode(in_);
      int repeat = 1;
      uint8_t value = static_cast<uint8_t>(symbol);
      if (symbol == 16) {
        if (k == 0)
          NotWhole();
        value = lengths[static_cast<size_t>(k - 1)];
        repeat = 3 + static_cast<int>(in_.Take(2));
      } else if (symbol == 17) {
        value = 0;
        repeat = 3 + static_cast<int>(in_.Take(3));
      } else if (symbol == 18) {
        value = 0;
        repeat = 11 + static_cast<int>(in_.Take(7));
      }
      if (k + repeat > total || in_.PastEnd())
        NotWhole();
      std::memset(lengths.data() + k, value, static_cast<size_t>(repeat));
      k += repeat;
    }
    if (!literals_.Build(lengths.data(), literalCount) ||
        !distances_.Build(lengths.data() + literalCount, distanceCount))
      NotWhole();
  }

  void SkipCodedData() {
    for (;;) {
      const int symbol = literals_.Decode(in_);
      if (symbol < 256)
        continue;
      if (symbol == 256)
        return;
      if (symbol > 285)
        NotWhole();
      in_.Take(kLengthExtraBits[static_cast<size_t>(symbol - 257)]);
      const int distance = distances_.Decode(in_);
      if (distance > 29)
        NotWhole();
      in_.Take(kDistanceExtraBits[static_cast<size_t>(distance)]);
      if (in_.PastEnd())
        NotWhole();
    }
  }

  BitReader in_;
  HuffmanTable literals_, distances_, codeLengths_;
};

}  // namespace

DeflateEnds FindDeflateEnds(const uint8_t* data, size_t size) {
  return BlockSkipper(data, size).Walk();
}
