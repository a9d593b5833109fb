/*
 * Converts between a list of 64000-byte screens and the bytes of one animation member.
 * EncodeAnimation stores the first screen as a PCX key frame and has EncodeDelta describe each
 * later screen as changes to the one before it. DecodeAnimation replays those deltas onto a single
 * screen carried from frame to frame, so they only make sense in order. Before returning,
 * EncodeAnimation decodes its own output and compares it with the input, so a change to the layout
 * has to be made on both sides. Flaws that do not stop playback are collected in `problems` while
 * decoding goes on.
 */
#include "anim/anim_file.h"

#include <algorithm>

#include "gfx/animation_decode.h"
#include "gfx/screen.h"
#include "media/png_file.h"
#include "pcx/pcx_file.h"

namespace introkit {

namespace {

constexpr uint32_t kLastPixel = gfx::kLastPixel;
constexpr uint32_t kMaxSkip = 255;
constexpr uint32_t kMaxRun = 256;
constexpr uint32_t kMaxBridgedGap = 2;
constexpr uint32_t kKeyFrameWait = 33;  // retrace starts at speed 10
constexpr uint32_t kDeltaWait = 9;

void AppendLe(std::vector<uint8_t>& out, uint32_t value, size_t bytes) {
  // Lowest byte first: 1017 written in two bytes becomes F9 03.
  for (size_t i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The member as the player's reader serves it: a read position that a seek
// may put past the end, and reads that deliver what the member still holds.
class MemberReader {
 public:
  explicit MemberReader(std::span<const uint8_t> member) : member_(member) {}
  size_t Read(std::span<uint8_t> destination) {
    const size_t left = position_ < member_.size() ? member_.size() - position_ : 0;
    // A short read fills only the front of the destination and leaves the rest as it was.
    // DecodeAnimation relies on that to keep old buffer bytes behind a truncated delta.
    const size_t got = std::min(left, destination.size());
    std::copy_n(member_.begin() + position_, got, destination.begin());
    position_ += got;
    return got;
  }
  uint32_t Number(size_t bytes) {
    std::array<uint8_t, 4> raw{};
    Read(std::span<uint8_t>(raw).first(bytes));
    return raw[0] | (raw[1] << 8) | (raw[2] << 16) | (uint32_t{raw[3]} << 24);
  }
  // A seek to an offset of 2^31 or more fails, as the player's does: the
  // position stays.
  bool Seek(uint32_t offset) {
    if (offset > 0x7FFFFFFFu) return false;
    position_ = offset;
    return true;
  }

 private:
  std::span<const uint8_t> member_;
  size_t position_ = 0;
};

uint32_t FirstChangeFrom(std::span<const uint8_t> from, std::span<const uint8_t> to, uint32_t p) {
  while (p < kAnimationFrameBytes && from[p] == to[p]) ++p;
  // Equals kAnimationFrameBytes when nothing differs from p onwards; callers test for that before
  // using it as an index.
  return p;
}

}  // namespace

// Walks the screen once with p as the first pixel not yet covered. Each round finds the next
// change, crosses the distance with fillers if one skip byte cannot, and emits one skip, length
// and pixels record.
std::vector<uint8_t> EncodeDelta(std::span<const uint8_t> from, std::span<const uint8_t> to) {
  if (from.size() != kAnimationFrameBytes || to.size() != kAnimationFrameBytes) return {};
  auto changed = [&](uint32_t i) { return from[i] != to[i]; };
  std::vector<uint8_t> out;
  uint32_t p = 0;
  // A record of one pixel already on screen, to get past more than 255
  // unchanged pixels.
  auto filler = [&] {
    // Three bytes move p on by 256 pixels: 255 skipped and one rewritten, the length byte 0
    // standing for one pixel. Callers use it only while the next change or the last pixel lies
    // more than 255 away, so the rewritten pixel is an unchanged one.
    out.push_back(kMaxSkip);
    out.push_back(0);
    out.push_back(to[p + kMaxSkip]);
    p += kMaxSkip + 1;
  };
  while (p < kLastPixel) {
    uint32_t start = FirstChangeFrom(from, to, p);
    if (start == kAnimationFrameBytes) {  // nothing more changes: skip to the last pixel
      while (kLastPixel - p > kMaxSkip) filler();
      // Two equal screens take 249 fillers, which bring p to 63744, and then a skip of 255 to
      // pixel 63999: 748 bytes in all. If the fillers land exactly on the last pixel, the frame
      // has already ended and no skip may follow.
      if (p < kLastPixel) out.push_back(static_cast<uint8_t>(kLastPixel - p));
      break;
    }
    // A skip landing on the last pixel ends the frame, so that pixel is
    // written only by a run that starts before it.
    if (start == kLastPixel) start = kLastPixel - 1;
    while (start - p > kMaxSkip) filler();
    uint32_t end = start + 1;
    while (end < kAnimationFrameBytes && end - start < kMaxRun) {
      if (changed(end)) {
        ++end;
        continue;
      }
      // With changes at 10 and 13, the gap of two is copied into the run, costing the same two
      // bytes as a new record's skip and length. With changes at 10 and 14 the gap is three, so
      // the run stops at 11. A gap is also left alone when no change follows it or when bridging
      // would exceed 256 pixels.
      const uint32_t next = FirstChangeFrom(from, to, end);
      if (next - end > kMaxBridgedGap || next == kAnimationFrameBytes || next + 1 - start > kMaxRun)
        break;
      end = next + 1;
    }
    // A run ending on the last pixel ends the frame without it.
    if (end == kLastPixel && changed(kLastPixel)) --end;
    // The step back above matters for a full run from 63743: cut to 255 pixels, it leaves p at
    // 63998, and the next record writes the last two pixels together.
    out.push_back(static_cast<uint8_t>(start - p));
    // Stored as length minus one, so that a run of 256 fits in the byte.
    out.push_back(static_cast<uint8_t>(end - start - 1));
    out.insert(out.end(), to.begin() + start, to.begin() + end);
    p = end;
  }
  return out;
}

std::optional<DecodedAnimation> DecodeAnimation(std::span<const uint8_t> member,
                                                std::string* error) {
  DecodedAnimation decoded;
  // Only as many bytes as the largest table can occupy are handed over, or fewer when the member
  // itself is shorter.
  decoded.table = gfx::ReadFrameTable(
      member.first(std::min(member.size(), gfx::FrameTableBytes(gfx::kMaxDeltaFrames))));
  const gfx::FrameTable* table = &decoded.table;
  if (!table->Refusal.empty()) {
    if (error)
      *error =
          "the player refuses it (it stops with a fatal error): the animation " + table->Refusal;
    return std::nullopt;
  }
  MemberReader reader(member);
  reader.Seek(table->KeyFrameOffset());

  std::vector<uint8_t> key_frame(table->KeyFrameSize, 0);
  if (reader.Read(key_frame) < key_frame.size()) {
    decoded.problems.push_back(
        "the key frame is cut short by the member's end (the player "
        "decodes whatever its memory holds there)");
  }
  decoded.palette = gfx::KeyFramePalette(key_frame);
  std::vector<uint8_t> screen(kAnimationFrameBytes, 0);
  gfx::DecodeKeyFramePixels(key_frame, screen);
  decoded.frames.push_back(screen);

  // Declared outside the loop on purpose: bytes of earlier deltas must survive, because a
  // truncated delta is played with whatever the buffer still holds.
  std::vector<uint8_t> buffer(gfx::kDeltaBufferSize, 0);
  for (uint32_t i = 1; i <= table->FrameCount; ++i) {
    const uint32_t offset = table->FrameOffsets[i];
    const uint16_t size = table->FrameSizes[i];
    const std::string frame = "delta frame " + std::to_string(i);
    if (!reader.Seek(offset)) {
      decoded.problems.push_back(frame + ": offset " + std::to_string(offset) +
                                 " cannot be sought; read from where the last read ended");
    }
    if (reader.Read(std::span<uint8_t>(buffer).first(size)) < size) {
      decoded.problems.push_back(frame + " at " + std::to_string(offset) + " with " +
                                 std::to_string(size) +
                                 " bytes lies past the member's end; the rest is old buffer bytes");
    }
    // Gets the whole buffer, not just the `size` bytes read, so that records running past their
    // own delta pick up the older contents as in the player.
    const gfx::DeltaEnd end = gfx::ApplyDeltaRecords(buffer, screen);
    if (end.ran_out) {
      decoded.problems.push_back(frame + ": its records run past the 64001-byte delta buffer");
    } else if (end.read_index > size) {
      decoded.problems.push_back(frame + ": its records read " + std::to_string(end.read_index) +
                                 " bytes, past its " + std::to_string(size) +
                                 " (into older buffer contents)");
    }
    decoded.frames.push_back(screen);
  }
  return decoded;
}

std::optional<std::vector<uint8_t>> EncodeAnimation(const AnimationFrames& animation,
                                                    std::string* error) {
  auto refuse = [error](const std::string& why) -> std::optional<std::vector<uint8_t>> {
    if (error) *error = why;
    return std::nullopt;
  };
  const auto& frames = animation.frames;
  // The upper limit also guarantees that the delta count fits the member's single count byte.
  if (frames.empty() || frames.size() > kMaxAnimationFrames) {
    return refuse(std::to_string(frames.size()) +
                  " frames; an animation holds a key frame and up to 100 more");
  }
  for (size_t i = 0; i < frames.size(); ++i) {
    if (frames[i].size() != kAnimationFrameBytes)
      return refuse("frame " + std::to_string(i) + " is not 320x200 pixels");
  }
  png::IndexedImage key{kScreenWidth, kScreenHeight, frames[0], {}};
  for (size_t i = 0; i < 256; ++i) {
    key.palette.push_back(
        {animation.palette[3 * i], animation.palette[3 * i + 1], animation.palette[3 * i + 2]});
  }
  std::string pcx_error;
  const auto pcx = EncodePcx(key, &pcx_error);
  if (!pcx) return refuse("key frame: " + pcx_error);
  if (pcx->size() > gfx::kMaxKeyFrameSize) {
    return refuse("the key frame's PCX has " + std::to_string(pcx->size()) +
                  " bytes; the player holds at most 65535 (use fewer colour changes along rows)");
  }
  std::vector<std::vector<uint8_t>> deltas;
  for (size_t i = 1; i < frames.size(); ++i) {
    deltas.push_back(EncodeDelta(frames[i - 1], frames[i]));
    // Can happen with ordinary input: if every pixel changes, 250 runs of 256 pixels need 64000 +
    // 500 = 64500 bytes.
    if (deltas.back().size() > gfx::kDeltaBufferSize) {
      return refuse("frame " + std::to_string(i) + " changes too much: its delta has " +
                    std::to_string(deltas.back().size()) +
                    " bytes; the player holds at most 64001");
    }
  }

  const uint32_t count = static_cast<uint32_t>(deltas.size());
  std::vector<uint8_t> member;
  member.push_back(static_cast<uint8_t>(count));
  // The 5 is the count byte plus the four bytes of the key frame's size. With two deltas, six-byte
  // table entries and a PCX of 1000 bytes, the first delta starts at 5 + 12 + 1000 = 1017; if it
  // has 300 bytes, the second starts at 1317. The writes below must keep this order or the offsets
  // go wrong.
  uint32_t offset = 5 + gfx::kFrameTableEntryBytes * count + static_cast<uint32_t>(pcx->size());
  for (const auto& delta : deltas) {
    AppendLe(member, offset, 4);
    AppendLe(member, static_cast<uint32_t>(delta.size()), 2);
    offset += static_cast<uint32_t>(delta.size());
  }
  AppendLe(member, static_cast<uint32_t>(pcx->size()), 4);
  member.insert(member.end(), pcx->begin(), pcx->end());
  for (const auto& delta : deltas) member.insert(member.end(), delta.begin(), delta.end());

  // The check: what the player would show, frame for frame.
  std::string decode_error;
  const auto decoded = DecodeAnimation(member, &decode_error);
  if (!decoded) return refuse("internal error, the member does not decode: " + decode_error);
  if (!decoded->problems.empty())
    return refuse("internal error, the member decodes with a problem: " + decoded->problems[0]);
  for (size_t i = 0; i < frames.size(); ++i) {
    if (decoded->frames[i] != frames[i])
      return refuse("internal error: frame " + std::to_string(i) + " decodes differently");
  }
  // DecodeAnimation complains only about records that read beyond their size, so a delta with
  // unread bytes at its end would pass the comparison above. Here just the number of bytes
  // consumed counts; the pixels drawn on the scratch screen do not matter.
  std::vector<uint8_t> scratch(kAnimationFrameBytes);
  for (size_t i = 1; i <= count; ++i) {
    if (gfx::ApplyDeltaRecords(deltas[i - 1], scratch).read_index != deltas[i - 1].size())
      return refuse("internal error: delta " + std::to_string(i) + " does not end at its size");
  }
  return member;
}

// Ten deltas give 33 + 90 = 123 retraces, about 1.75 seconds; a key frame alone still waits 33.
uint32_t PlayingRetraces(uint8_t delta_frames) { return kKeyFrameWait + kDeltaWait * delta_frames; }

double PlayingSeconds(uint8_t delta_frames) {
  return PlayingRetraces(delta_frames) / kRetracesPerSecond;
}

}  // namespace introkit
