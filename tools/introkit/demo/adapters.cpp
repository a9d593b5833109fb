#include "adapters.h"

#include <stdexcept>
#include <string>

#include "pcx_file.h"

namespace introkit::demo {

namespace {

constexpr uint32_t kFrameBytes = 320 * 200;
constexpr uint32_t kLastPixel = kFrameBytes - 1;

void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

// One delta frame: records of skip, count - 1 and pixels that turn `from`
// into `to`, ending with a skip onto the last pixel or a run that reaches it.
std::vector<uint8_t> EncodeDelta(const std::vector<uint8_t>& from, const std::vector<uint8_t>& to) {
  auto changed = [&](uint32_t i) { return from[i] != to[i]; };
  std::vector<uint8_t> out;
  uint32_t pos = 0;
  while (pos < kLastPixel) {
    uint32_t target = pos;
    while (target < kLastPixel && !changed(target)) ++target;
    if (target == kLastPixel && changed(kLastPixel)) target = kLastPixel - 1;
    while (target - pos > 255) {  // a skip reaches 255 pixels; the record needs a pixel
      out.push_back(255);
      pos += 255;
      out.push_back(0);
      out.push_back(to[pos]);
      ++pos;
    }
    if (pos >= kLastPixel) break;
    out.push_back(uint8_t(target - pos));
    pos = target;
    if (pos == kLastPixel) break;
    uint32_t last = pos;
    for (uint32_t i = pos; i < kFrameBytes && i - pos < 256; ++i) {
      if (changed(i))
        last = i;
      else if (i - last > 3)
        break;
    }
    out.push_back(uint8_t(last - pos));
    out.insert(out.end(), to.begin() + pos, to.begin() + last + 1);
    pos = last + 1;
  }
  return out;
}

}  // namespace

std::vector<uint8_t> AnimationMember(const std::vector<png::IndexedImage>& frames) {
  std::string error;
  const auto key = EncodePcx(frames.at(0), &error);
  if (!key) throw std::runtime_error("animation key frame: " + error);
  std::vector<std::vector<uint8_t>> deltas;
  for (size_t i = 1; i < frames.size(); ++i)
    deltas.push_back(EncodeDelta(frames[i - 1].pixels, frames[i].pixels));
  std::vector<uint8_t> out;
  out.push_back(uint8_t(deltas.size()));
  uint32_t offset = uint32_t(1 + 6 * deltas.size() + 4 + key->size());
  for (const auto& delta : deltas) {
    PutLe(out, offset, 4);
    PutLe(out, uint32_t(delta.size()), 2);
    offset += uint32_t(delta.size());
  }
  PutLe(out, uint32_t(key->size()), 4);
  out.insert(out.end(), key->begin(), key->end());
  for (const auto& delta : deltas) out.insert(out.end(), delta.begin(), delta.end());
  return out;
}

std::vector<uint8_t> TuneMember() {
  // A silent module of one empty pattern, in the 31-sample form.
  std::vector<uint8_t> out(20 + 31 * 30, 0);
  out.push_back(1);  // song length
  out.push_back(0);  // restart
  out.resize(out.size() + 128, 0);
  for (char c : std::string("M.K.")) out.push_back(uint8_t(c));
  out.resize(out.size() + 1024, 0);
  return out;
}

}  // namespace introkit::demo
