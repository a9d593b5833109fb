/*
 * Turns a member's bytes into what a list can show: an RGBA picture, a line of text, or both.
 * PreviewMember picks the decoder by the ending of the name, and the helpers map palette indexes
 * to colours, lay image records out on one sheet and format playing times. Nothing is kept between
 * calls, so the script's palette and the configuration are passed in. A picture, animation or song
 * that cannot be decoded gives no preview.
 */
#include "studio/studio_preview.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "anim/anim_file.h"
#include "images/image_records.h"
#include "music/music_info.h"
#include "music/music_pack.h"
#include "pcx/pcx_file.h"

namespace introkit::studio {

namespace {

bool EndsWith(std::string_view name, std::string_view end) {
  return name.size() >= end.size() && name.substr(name.size() - end.size()) == end;
}

std::vector<uint8_t> Rgba(std::span<const uint8_t> pixels, const std::vector<png::Rgb>& palette) {
  // Filling with 255 first sets the alpha bytes; the loop then writes only the three colour bytes.
  // An index past the palette's end comes out black.
  std::vector<uint8_t> rgba(pixels.size() * 4, 255);
  for (size_t i = 0; i < pixels.size(); ++i) {
    const png::Rgb colour = pixels[i] < palette.size() ? palette[pixels[i]] : png::Rgb{};
    std::copy(colour.begin(), colour.end(), &rgba[i * 4]);
  }
  return rgba;
}

// The records side by side, a pixel apart, in rows no wider than 160.
Preview RecordSheet(const LoadedMember& loaded, const std::vector<png::Rgb>& palette,
                    const std::string& what) {
  constexpr uint32_t kWidth = 160;
  uint32_t x = 0, y = 0, row_height = 0;
  std::vector<std::array<uint32_t, 2>> places;
  for (const LoadedRecord& loaded_record : loaded.records) {
    const ImageRecord& record = loaded_record.record;
    const uint32_t width = std::min<uint32_t>(record.width, kWidth);
    // x already counts the gap after the previous record: two records 80 wide need 81 + 80 = 161,
    // so the second starts a new row, while two of 79 need 80 + 79 = 159 and share one.
    if (x + width > kWidth) x = 0, y += row_height + 1, row_height = 0;
    places.push_back({x, y});
    x += width + 1;
    row_height = std::max<uint32_t>(row_height, std::min<uint32_t>(record.Rows(), 200));
  }
  // At least one row, so a member without records still gives a 160 x 1 sheet.
  Preview preview{kWidth, std::max<uint32_t>(1, y + row_height), {}, ""};
  std::vector<uint8_t> pixels(size_t{preview.width} * preview.height, 0);
  for (size_t k = 0; k < loaded.records.size(); ++k) {
    const ImageRecord& record = loaded.records[k].record;
    for (uint32_t ry = 0; ry < std::min<uint32_t>(record.Rows(), 200); ++ry) {
      for (uint32_t rx = 0; rx < std::min<uint32_t>(record.width, kWidth); ++rx) {
        // The limits of 160 columns and 200 rows must match the layout pass above, or pixels would
        // land on a neighbour or outside the sheet. Source rows step by the record's full width
        // even when it is clipped.
        pixels[size_t{places[k][1] + ry} * kWidth + places[k][0] + rx] =
            record.pixels[size_t{ry} * record.width + rx];
      }
    }
  }
  preview.rgba = Rgba(pixels, palette);
  preview.note = std::to_string(loaded.records.size()) + " " + what;
  return preview;
}

std::string Seconds(double seconds) {
  char text[32];
  // Minutes, then seconds padded to four characters: 65.5 gives 1:05.5.
  std::snprintf(text, sizeof text, "%d:%04.1f", static_cast<int>(seconds) / 60,
                seconds - 60 * (static_cast<int>(seconds) / 60));
  return text;
}

}  // namespace

std::optional<double> MusicSeconds(std::span<const uint8_t> member,
                                   const std::optional<std::vector<uint8_t>>& config) {
  const UnpackResult unpacked = UnpackModule(member);
  if (!unpacked.module) return std::nullopt;
  const auto walk = WalkSong(*unpacked.module);
  if (!walk) return std::nullopt;
  const uint8_t device = config && !config->empty() ? (*config)[0] : 0;
  // The configuration's first byte is the device; anything but 2 or 3 is timed as 2, and so is a
  // missing or empty configuration.
  return TickSeconds(walk->ticks, device == 2 || device == 3 ? device : 2);
}

std::optional<std::vector<uint8_t>> PcxPreview(std::span<const uint8_t> pcx) {
  std::string error;
  const auto image = DecodePcx(pcx, PcxGeometry::kFullScreen, &error);
  if (!image) return std::nullopt;
  std::vector<uint8_t> rgba(size_t{kScreenWidth} * kScreenHeight * 4, 0);
  // A smaller picture sits at the top left of the screen; a larger one loses its right and bottom
  // parts.
  for (uint32_t y = 0; y < std::min(image->height, kScreenHeight); ++y) {
    for (uint32_t x = 0; x < std::min(image->width, kScreenWidth); ++x) {
      const uint8_t pixel = image->pixels[size_t{y} * image->width + x];
      const png::Rgb colour = pixel < image->palette.size() ? image->palette[pixel] : png::Rgb{};
      uint8_t* out = &rgba[(size_t{y} * kScreenWidth + x) * 4];
      std::copy(colour.begin(), colour.end(), out);
    }
  }
  // Done last and over the whole buffer, since the loops above leave alpha at 0; the part no
  // picture covers becomes opaque black.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return rgba;
}

std::optional<Preview> PreviewMember(const std::string& name, std::span<const uint8_t> bytes,
                                     const std::vector<png::Rgb>& script_palette,
                                     const std::optional<std::vector<uint8_t>>& config) {
  if (EndsWith(name, ".PCX")) {
    auto rgba = PcxPreview(bytes);
    if (!rgba) return std::nullopt;
    return Preview{kScreenWidth, kScreenHeight, std::move(*rgba), ""};
  }
  if (EndsWith(name, ".ANI")) {
    const auto animation = DecodeAnimation(bytes);
    // The key frame and the delta count below both need at least one frame.
    if (!animation || animation->frames.empty()) return std::nullopt;
    std::vector<png::Rgb> palette;
    for (size_t i = 0; i + 2 < animation->palette.size(); i += 3) {
      palette.push_back({DacTo8Bit(animation->palette[i]), DacTo8Bit(animation->palette[i + 1]),
                         DacTo8Bit(animation->palette[i + 2])});
    }
    // Playing time is counted from the deltas, one fewer than the frames: 11 frames have 10.
    const size_t deltas = animation->frames.size() - 1;
    return Preview{kScreenWidth, kScreenHeight, Rgba(animation->frames.front(), palette),
                   std::to_string(animation->frames.size()) + " frames, plays " +
                       Seconds(PlayingSeconds(static_cast<uint8_t>(deltas)))};
  }
  if (EndsWith(name, ".ICO") || EndsWith(name, ".JFT")) {
    const bool font = EndsWith(name, ".JFT");
    const LoadedMember loaded = LoadRecords(bytes, font ? kMaxGlyphs : kMaxImageSetEntries);
    return RecordSheet(loaded, script_palette, font ? "glyphs" : "images");
  }
  if (EndsWith(name, ".4MD")) {
    const auto seconds = MusicSeconds(bytes, config);
    if (!seconds) return std::nullopt;
    return Preview{0, 0, {}, "plays " + Seconds(*seconds)};
  }
  return std::nullopt;
}

}  // namespace introkit::studio
