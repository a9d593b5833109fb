// The toolkit as the studio page uses it: an intro's members held in
// memory, its script checked as `introkit script check` checks a bank, the
// bank packed as `introkit build` packs it, and pictures the browser has
// decoded turned into PCX members.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bank/bank_file.h"
#include "media/png_file.h"
#include "script/script_check.h"

namespace introkit::studio {

struct Member {
  std::string name;  // as stored: upper case
  std::vector<uint8_t> bytes;
};

struct CheckResult {
  std::vector<Finding> findings;  // in line order, each naming intro.dlg or intro.-0
  uint64_t retraces = 0;
};

class StudioKit {
 public:
  // Takes the members of a bank; the problems of its walk or its expansion,
  // one line each, when it is not a bank the player reads whole.
  std::vector<std::string> OpenBank(std::span<const uint8_t> bank);
  void SetConfig(std::vector<uint8_t> config) { config_ = std::move(config); }

  const std::vector<Member>& members() const { return members_; }
  const std::optional<std::vector<uint8_t>>& config() const { return config_; }
  const Member* FindMember(std::string_view name) const;
  // Replaces the member of that name, or adds it at the end. The reason
  // when the name cannot be stored.
  std::optional<std::string> SetMember(std::string_view name, std::vector<uint8_t> bytes);

  CheckResult Check() const;
  std::vector<uint8_t> Pack() const;

 private:
  std::vector<Member> members_;
  std::optional<std::vector<uint8_t>> config_;
};

// An RGBA picture as a PCX member: its own colours in the order they first
// appear (at most 256), alpha ignored. The reason, naming `file`, when it has
// more colours or a size the PCX writer refuses.
std::optional<std::vector<uint8_t>> PcxFromRgba(const std::string& file, uint32_t width,
                                                uint32_t height, std::span<const uint8_t> rgba,
                                                std::string* error);

// A palette picture as a PCX member with its own indexes and palette, as
// `introkit pcx from-png` makes it; the reason, naming `file`, when the PCX
// writer refuses it.
std::optional<std::vector<uint8_t>> PcxFromIndexed(const std::string& file,
                                                   const png::IndexedImage& image,
                                                   std::string* error);

// A classic module's file as the packed module member, as `music from-mod`
// makes it; none, with the problems (each naming `file`), when refused.
// The member's name is the one the player loads for `file`'s name
// ("vel3.mod": VEL3.4MD).
std::optional<std::vector<uint8_t>> MusicFromMod(const std::string& file,
                                                 std::span<const uint8_t> bytes,
                                                 std::vector<std::string>* problems);
std::string MusicMemberName(const std::string& file);

// The palette of the first picture the script shows full-screen, as the
// player shows it (the faces' and the text's colours come from the picture
// shown); a grey ramp when there is none.
std::vector<png::Rgb> ScriptPalette(const StudioKit& kit);

}  // namespace introkit::studio
