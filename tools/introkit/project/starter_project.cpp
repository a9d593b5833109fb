// The starter's intro.toml: each member with its source and conversion, the
// configuration record's fields and the score file, with comments that say
// what each key does.
#include "starter.h"
#include "translate/starter_translation.h"

namespace introkit::project {

namespace {

// Written out as it stands, so the comments inside are for the intro's owner. The sources have to
// match the names in StarterFiles, and the member names have to match those the starter script
// calls for, such as bridge.pcx and docking.ani. The font needs shadow = true because FontAsBdf
// writes the ink alone. The faces need no palette key: faces.png already has the colours of
// bridge.png. In TOML a key belongs to the last header above it, so scores must stay before
// [config].
constexpr char kProjectText[] =
    R"(# How `introkit build` makes this intro: each [[member]] is one member of
# the bank intro.-0, in this order, made from its source file:
#   convert = "copy"    the file as it is (the script)
#   convert = "pcx"     an indexed PNG, at most 320x200, to a PCX picture
#   convert = "images"  an indexed PNG sheet cut by the rectangles of `cut`
#                       (as `introkit images cut`), or the PNGs of
#                       `sources = [...]` one per entry, mapped onto the
#                       colours of `palette = "picture.png"` when given
#   convert = "font"    a BDF font (`shadow = true` adds the shadow) or a
#                       PNG sheet of 16x16 cells (as `introkit font from-png`)
#   convert = "music"   a classic four-channel .mod to the packed module
#   convert = "anim"    a folder of 320x200 indexed PNG frames, taken in name
#                       order, sharing one palette
# Paths are relative to this folder. `introkit build` converts only the
# sources that changed since the last build.

# TOVAK.TOP, the score table: copied as it is.
scores = "scores.top"

# TOVAK.CFG: the fields the player reads; a field left out is 0.
[config]
SoundDevice = 2        # 2: Sound Blaster at 16393 Hz, 3: at 8196 Hz, others: no music
JoystickPresent = 0
GreyPalette = 0        # 1: full-screen pictures in grey
MusicOff = 0           # not 0: the music runs muted
SbPort = 0x220
SbIrq = 7
VideoCard = 0          # 0 or 1: two display pages; others: one page
ControlKeys = [0x4B, 0x4D, 0x48, 0x50, 0x1D, 0x38]  # Left, Right, Up, Down, Fire1, Fire2
SlowDacWrites = 0

[[member]]
name = "intro.dlg"
source = "intro.dlg"
convert = "copy"

# Speaker A's eyes (open, half, closed) and mouth shapes 1-7, then speaker
# B's eyes and mouth shapes 1-5, drawn in the colours of bridge.png.
[[member]]
name = "faces.ico"
source = "faces.png"
cut = "faces.txt"
convert = "images"

[[member]]
name = "tovak1.jft"
source = "font.bdf"
shadow = true
convert = "font"

[[member]]
name = "vel3.4md"
source = "tune.mod"
convert = "music"

# The first picture: the opening shows it before the script starts.
[[member]]
name = "starbase.pcx"
source = "starbase.png"
convert = "pcx"

[[member]]
name = "bridge.pcx"
source = "bridge.png"
convert = "pcx"

[[member]]
name = "scan.pcx"
source = "scan.png"
convert = "pcx"

[[member]]
name = "docking.ani"
source = "docking"
convert = "anim"
)";

}  // namespace

// The file is the fixed text followed by the translations' part, which StarterFiles stores under
// kProjectFileName.
std::string StarterProject() {
  // The fixed text ends inside the [[member]] table of docking.ani, so the appended part has to
  // open with a table header of its own; a bare key there would become a key of that member. The
  // text's final line feed keeps the two parts on separate lines.
  return std::string(kProjectText) + translate::StarterTranslationsToml();
}

}  // namespace introkit::project
