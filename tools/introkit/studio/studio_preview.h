// What the studio's members list shows of each member: pictures as the
// player shows them, animations, image sets and songs.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "media/png_file.h"

namespace introkit::studio {

// How long a packed module plays once through, in seconds, at the sound
// device of `config` (TOVAK.CFG; device 2 when it names no card); none when
// the player cannot read the song.
std::optional<double> MusicSeconds(std::span<const uint8_t> member,
                                   const std::optional<std::vector<uint8_t>>& config);

// A full-screen PCX member as 320 x 200 RGBA, as the player shows it; none
// when the bytes are no picture the player could show.
std::optional<std::vector<uint8_t>> PcxPreview(std::span<const uint8_t> pcx);

// What the members list shows of a member: a picture (RGBA) and a line.
struct Preview {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;  // none for a member without a picture
  std::string note;
};

// A full-screen picture as the player shows it; an animation's key frame
// with its frame count and playing time; the faces' or the font's images
// side by side in `script_palette` (ScriptPalette); a song's playing time
// at the device of `config`. None for other members.
std::optional<Preview> PreviewMember(const std::string& name, std::span<const uint8_t> bytes,
                                     const std::vector<png::Rgb>& script_palette,
                                     const std::optional<std::vector<uint8_t>>& config);

}  // namespace introkit::studio
