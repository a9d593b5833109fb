// The demo intro: every member generated from code, the configuration record
// and the score file, and the bank they are packed into. The generators are
// deterministic: the same bytes on every machine and every run.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bank/bank_file.h"
#include "canvas.h"
#include "console.h"
#include "media/png_file.h"
#include "images/image_records.h"
#include "runtime/config.h"

namespace introkit::demo {

// The pictures, each 320x200 with its own palette.
png::IndexedImage StarbasePicture();  // "starbase.pcx": the station above the Earth
png::IndexedImage BridgePicture();    // "bridge.pcx": the two speakers on the command deck
png::IndexedImage EarthPicture();     // "earth.pcx": the planet's night side from low orbit
png::IndexedImage ScanPicture();      // "scan.pcx": the long-range scan, placed on the bridge

// "faces.ico": speaker A's eyes (open, half, closed) and mouth shapes 1-7,
// then speaker B's eyes and mouth shapes 1-5, cut from the bridge picture's
// faces so that they fit them; colour 0 where the face shows through.
std::vector<ImageRecord> FaceImages();

// "tovak1.jft": glyphs for codes 0-126, ink 254, shadow 253.
std::vector<ImageRecord> FontGlyphs();

// Where the scan is placed on the bridge's monitor: its top-left corner and
// its size.
Box ScanPlace();

// The docking animation's frames: the key frame first, all on one palette.
std::vector<png::IndexedImage> DockingFrames();

// "intro.dlg": the script, lines ended by a line feed, the end marker last.
std::string Script();

// The members in bank order, named as stored (upper case).
std::vector<PackMember> Members();

// TOVAK.CFG: Sound Blaster at the higher rate, port 220h, line 7, colour,
// music on, card kind 0, the arrow keys and Ctrl/Alt as controls.
runtime::Config Configuration();
// TOVAK.TOP: a table of ten pilots and their scores.
std::array<uint8_t, runtime::ScoreTable::kSize> Scores();

// `introkit demo OUTDIR`: writes OUTDIR/intro.-0, TOVAK.CFG and TOVAK.TOP.
int DemoCommand(const std::filesystem::path& folder, Console& console);

}  // namespace introkit::demo
