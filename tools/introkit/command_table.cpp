// The toolkit's commands as a table: what each takes, and which format's
// code runs it.
#include <cctype>

#include "anim/anim_commands.h"
#include "bank/bank_commands.h"
#include "cfg/cfg_commands.h"
#include "command_line.h"
#include "demo/demo.h"
#include "font/font_commands.h"
#include "images/image_commands.h"
#include "images/image_cut.h"
#include "music/music_commands.h"
#include "music/music_render.h"
#include "pcx/pcx_commands.h"
#include "play/play_command.h"
#include "project/project_commands.h"
#include "script/script_commands.h"
#include "video/sheet.h"
#include "video/video.h"

namespace introkit {

namespace {

using Count = Argument::Count;
using Path = std::filesystem::path;

// Keeps "not given" apart from a path, which Path alone cannot do, since it turns a missing value
// into an empty path.
std::optional<Path> Given(const Arguments& a, const std::string& name) {
  if (!a.Has(name)) return std::nullopt;
  return a.Path(name);
}

// Several commands copy this option, and kQuantisePalette has the same name with another meaning.
// Both can be read as "--palette" because each command lists at most one of them and parses into
// its own Arguments.
const Option kPalettePcx{"--palette",
                         "Colours from this PCX's palette, not the default VGA palette"};

const Option kQuantisePalette{"--palette",
                              "Quantise RGB input to this indexed PNG's palette, not to its own"};
const Option kNoDither{"--no-dither", "Quantise RGB input without dithering", true};

// Gathers what kQuantisePalette and kNoDither gave. Has and Text answer for names a command does
// not list too, so leaving one of the options out of a command's entry would raise no error here,
// only fix the setting.
ColourChoice Colours(const Arguments& a) {
  ColourChoice choice;
  choice.palette = Given(a, "--palette");
  choice.dither = !a.Has("--no-dither");
  return choice;
}

// Turns the checked texts of --mode and --dict into the packer's options. It relies on the checks
// and defaults in the "pack" entry: no text other than the listed ones arrives here.
PackOptions PackOptionsOf(const Arguments& a) {
  PackOptions options;
  // "auto", the default, matches neither test and leaves `mode` empty, which lets each member take
  // the smaller of the two encodings.
  if (a.Text("--mode") == "0") options.mode = implode::LiteralMode::kPlain;
  if (a.Text("--mode") == "1") options.mode = implode::LiteralMode::kCoded;
  // One character is enough to tell the sizes apart: "2K" and "2k" both give '2'. The inner cast
  // is there because toupper is undefined for negative values other than EOF.
  const char size =
      static_cast<char>(std::toupper(static_cast<unsigned char>(a.Text("--dict")[0])));
  // '4' takes the last branch, as would any other character, so a new size needs a branch here as
  // well as a text in the option's OneOf list.
  options.dictionary = size == '1'   ? implode::Dictionary::k1K
                       : size == '2' ? implode::Dictionary::k2K
                                     : implode::Dictionary::k4K;
  return options;
}

// Each entry's braces hold, in order, group, name, summary, arguments, options, footer and the
// function to run. The names given to Path, Texts and Has must match the declared ones exactly; a
// misspelt one is not an error, it just reads as not given.
std::vector<CommandEntry> BankCommands() {
  return {
      {"bank",
       "list",
       "List a bank's entries with sizes, ratio, mode, dictionary",
       {{"BANK", "The bank file"}},
       {},
       "",
       [](const Arguments& a, Console& c) { return BankList(a.Path("BANK"), c); }},
      {"bank",
       "extract",
       "Write members, expanded, into a folder",
       {{"BANK", "The bank file"},
        {"MEMBER", "Members to extract (matched as the player does: upper-cased); all when none",
         Count::kAny}},
       {{"-C,--directory", "Folder to write into (default: the current one)", false, "."}},
       "",
       [](const Arguments& a, Console& c) {
         // With no MEMBER, Texts gives an empty list, which stands for all members. The folder is
         // looked up by the long name even when the user typed -C, since that is how the parser
         // files it.
         return BankExtract(a.Path("BANK"), a.Texts("MEMBER"), a.Path("--directory"), c);
       }},
      {"bank",
       "pack",
       "Write a new bank of the files, each named by its base name upper-cased",
       {{"BANK", "The bank file to write"},
        {"FILE", "Files to store, in this order", Count::kOneOrMore}},
       {{"--mode", "Literal mode: 0 (plain), 1 (coded) or auto (the smaller per member)", false,
         "auto", OneOf({"0", "1", "auto"})},
        {"--dict", "Dictionary size: 1K, 2K or 4K", false, "4K",
         OneOf({"1K", "2K", "4K", "1k", "2k", "4k"})}},
       "",
       [](const Arguments& a, Console& c) {
         // BANK comes before FILE because the list takes all the words that are left; the order of
         // those words is the order of the paths passed on.
         return BankPack(a.Path("BANK"), a.Paths("FILE"), PackOptionsOf(a), c);
       }},
      {"bank",
       "check",
       "Walk and decode a bank as the player does; report every problem",
       {{"BANK", "The bank file"}},
       {},
       "",
       [](const Arguments& a, Console& c) { return BankCheck(a.Path("BANK"), c); }},
  };
}

std::vector<CommandEntry> PcxCommands() {
  return {
      {"pcx",
       "from-png",
       "Make a 256-colour PCX the player shows from a PNG of up to 320x200",
       {{"IN", "PNG: indexed (kept as it is), RGB or RGBA (quantised)"},
        {"OUT", "PCX file to write"}},
       {kQuantisePalette, kNoDither},
       "An RGB or RGBA picture is quantised with libimagequant to its own 256 colours, or to\n"
       "the palette of --palette, dithered unless --no-dither; a line says how many colours\n"
       "it took and the mean error.",
       [](const Arguments& a, Console& c) {
         return PcxFromPng(a.Path("IN"), a.Path("OUT"), Colours(a), c);
       }},
      {"pcx",
       "to-png",
       "Decode a PCX exactly as the player does, into an indexed PNG",
       {{"IN", "PCX file"}, {"OUT", "PNG file to write"}},
       {{"--placed", "Size from Xmax/Ymax (8/10) as for placed pictures, not the words at 12/14",
         true}},
       "",
       [](const Arguments& a, Console& c) {
         // Without the flag the size words at 12/14 count, the ones that `pcx fix` fills in; a
         // paint program's file that keeps its dpi there can be read with --placed instead.
         const auto geometry = a.Has("--placed") ? PcxGeometry::kPlaced : PcxGeometry::kFullScreen;
         return PcxToPng(a.Path("IN"), a.Path("OUT"), geometry, c);
       }},
      {"pcx",
       "fix",
       "Put the pixel size at offsets 12/14 of a paint program's PCX (where it keeps the dpi)",
       {{"IN", "PCX file"}, {"OUT", "PCX file to write (may be IN)"}},
       {},
       "",
       [](const Arguments& a, Console& c) { return PcxFix(a.Path("IN"), a.Path("OUT"), c); }},
  };
}

// The options of "write" are made from kConfigFields rather than listed, so a field added to that
// table gets its option, its range and its help text without a change here.
std::vector<CommandEntry> CfgCommands() {
  CommandEntry write{"cfg",
                     "write",
                     "Write the 53-byte configuration record (unnamed bytes zero)",
                     {{"OUT", "File to write"}},
                     {},
                     "",
                     nullptr};
  for (const ConfigField& field : kConfigFields) {
    // Copied into the check by value, since both `field` and this local are gone when the parser
    // calls it. A one-byte field gives 255 and a two-byte field 65535, so --SbPort reads "Offset
    // 6, 0..65535 (decimal or 0x hex)" in the help.
    const uint32_t maximum = FieldMaximum(field);
    write.options.push_back(
        {std::string("--") + field.name,
         "Offset " + std::to_string(field.offset) + ", 0.." + std::to_string(maximum) +
             " (decimal or 0x hex)",
         false, "", [maximum](const std::string& text) { return NumberProblem(text, maximum); }});
  }
  write.options.push_back({"--ControlKeys", "Offsets 42..47: six scan codes a,b,c,d,e,f", false, "",
                           [](const std::string& text) {
                             // ParseControlKeys sets `error` only when it fails, so the parse
                             // result, not the text, decides here; an empty string tells the
                             // parser that the value is fine.
                             std::string error;
                             return ParseControlKeys(text, &error) ? std::string() : error;
                           }});
  write.run = [](const Arguments& a, Console& c) {
    // Fields that were not named stay empty in `settings`, and BuildConfig skips them. A field set
    // to 0 is therefore present here, though it gives the same zero byte in the record.
    ConfigSettings settings;
    for (size_t i = 0; i < kConfigFields.size(); ++i) {
      const std::string name = std::string("--") + kConfigFields[i].name;
      // The index is shared with kConfigFields, which BuildConfig uses to find the offset. The
      // option's check has already accepted this text, so ParseNumber yields a value within the
      // field.
      if (a.Has(name)) settings.values[i] = ParseNumber(a.Text(name));
    }
    // No error text is asked for: the same parse succeeded in the option's check.
    if (a.Has("--ControlKeys"))
      settings.control_keys = ParseControlKeys(a.Text("--ControlKeys"), nullptr);
    return CfgWrite(a.Path("OUT"), settings, c);
  };
  return {write,
          {"cfg",
           "show",
           "Print the fields of a configuration record",
           {{"FILE", "The configuration file"}},
           {},
           "",
           [](const Arguments& a, Console& c) { return CfgShow(a.Path("FILE"), c); }}};
}

std::vector<CommandEntry> ImageCommands() {
  return {
      {"images",
       "from-png",
       "Make an image set of indexed PNGs (colour 0 transparent), in the order given",
       {{"OUT", "Image set file to write"},
        {"PNG", "Indexed PNGs, at most 101, each at most 65531 pixels", Count::kOneOrMore}},
       {{"--palette",
         "Map any PNG onto this indexed picture's palette (nearest colour; transparent as 0)"}},
       "",
       [](const Arguments& a, Console& c) {
         return ImagesFromPng(a.Path("OUT"), a.Paths("PNG"), Given(a, "--palette"), c);
       }},
      {"images",
       "cut",
       "Cut an image set out of an indexed picture, keeping the picture's own indexes",
       {{"PICTURE", "Indexed PNG the images are cut from"},
        {"SHEET", "Text file: one \"x y w h\" a line in set order; \"-\" for an empty entry"},
        {"OUT", "Image set file to write"}},
       {},
       "",
       [](const Arguments& a, Console& c) {
         return ImagesCut(a.Path("PICTURE"), a.Path("SHEET"), a.Path("OUT"), c);
       }},
      {"images",
       "to-png",
       "Load an image set as the player does; write DIR/NNN.png and DIR/contact.png",
       {{"IN", "Image set file"}, {"DIR", "Folder to write into"}},
       {kPalettePcx},
       "",
       [](const Arguments& a, Console& c) {
         return ImagesToPng(a.Path("IN"), a.Path("DIR"), Given(a, "--palette"), c);
       }},
  };
}

std::vector<CommandEntry> FontCommands() {
  return {
      {"font",
       "from-png",
       "Make a font of a 16x16-cell sheet PNG (code = row*16 + column)",
       {{"OUT", "Font file to write"}, {"SHEET", "Indexed PNG, both sides multiples of 16"}},
       {},
       "Each glyph is as tall as a cell and as wide as its cell's ink (left edge to the rightmost\n"
       "non-zero pixel); pixel values are kept. Glyphs run up to the last inked cell; empty cells\n"
       "before it become 1x1 glyphs of colour 0 (invisible, advancing the text by 2 pixels).",
       [](const Arguments& a, Console& c) {
         return FontFromPng(a.Path("OUT"), a.Path("SHEET"), c);
       }},
      {"font",
       "from-bdf",
       "Make a font of a BDF bitmap font's glyphs 0..255, ink in colour 254",
       {{"OUT", "Font file to write"}, {"BDF", "BDF font"}},
       {{"--shadow",
         "Add a shadow in colour 253 one pixel right and below (glyphs grow by one each way)",
         true}},
       "Glyphs are as tall as FONTBOUNDINGBOX, rows on its baseline, and as wide as their ink\n"
       "or DWIDTH - 1 (the player adds one pixel between glyphs). Missing codes below the\n"
       "highest become 1x1 glyphs of colour 0.",
       [](const Arguments& a, Console& c) {
         return FontFromBdf(a.Path("OUT"), a.Path("BDF"), a.Has("--shadow"), c);
       }},
      {"font",
       "to-png",
       "Show a font as a sheet of 16x16 cells",
       {{"IN", "Font file"}, {"OUT", "PNG file to write"}},
       {kPalettePcx},
       "",
       [](const Arguments& a, Console& c) {
         return FontToPng(a.Path("IN"), a.Path("OUT"), Given(a, "--palette"), c);
       }},
  };
}

std::vector<CommandEntry> AnimCommands() {
  return {
      {"anim",
       "from-png",
       "Make an animation of 320x200 indexed PNGs sharing one palette",
       {{"OUT", "Animation file to write"},
        {"KEY", "The key frame's PNG"},
        {"FRAME", "The following frames' PNGs, in order", Count::kAny}},
       {kQuantisePalette, kNoDither},
       "The first PNG is the key frame (stored as a PCX file with its palette); each one after\n"
       "it becomes a delta of the pixels that change. At most 101 frames. RGB frames are\n"
       "quantised together to one palette, as for pcx from-png.",
       [](const Arguments& a, Console& c) {
         // KEY is an argument of its own so that the parser insists on at least one picture; FRAME
         // may be empty. The two are joined again here, with the key frame first, because
         // AnimFromPng takes a single list.
         std::vector<Path> pngs{a.Path("KEY")};
         for (const Path& frame : a.Paths("FRAME")) pngs.push_back(frame);
         return AnimFromPng(a.Path("OUT"), pngs, Colours(a), c);
       }},
      {"anim",
       "to-png",
       "Write every frame as the player shows it: DIR/NNN.png and DIR/contact.png",
       {{"IN", "Animation file"}, {"DIR", "Folder to write into"}},
       {},
       "",
       [](const Arguments& a, Console& c) { return AnimToPng(a.Path("IN"), a.Path("DIR"), c); }},
      {"anim",
       "info",
       "Print the frame count, the frames' sizes and the playing time at speed 10",
       {{"IN", "Animation file"}},
       {},
       "",
       [](const Arguments& a, Console& c) { return AnimInfo(a.Path("IN"), c); }},
  };
}

std::vector<CommandEntry> MusicCommands() {
  return {
      {"music",
       "from-mod",
       "Pack a classic 4-channel module (15 or 31 samples) as the player's 4md member",
       {{"IN", "Classic module (.mod)"}, {"OUT", "Packed module to write (.4MD)"}},
       {},
       "Reports the effects the player ignores, each sample's loss from 4-bit quantisation,\n"
       "and refuses a module beyond the player's limits (song length 1..128, at most 63\n"
       "patterns played, samples shorter than 32768 words).",
       [](const Arguments& a, Console& c) { return MusicFromMod(a.Path("IN"), a.Path("OUT"), c); }},
      {"music",
       "to-mod",
       "Unpack a 4md member into a 31-sample classic module for any tracker",
       {{"IN", "Packed module (.4MD)"}, {"OUT", "Classic module to write (.mod)"}},
       {},
       "",
       [](const Arguments& a, Console& c) { return MusicToMod(a.Path("IN"), a.Path("OUT"), c); }},
      {"music",
       "info",
       "Song length, patterns, samples, effects and playing time of a 4md member",
       {{"IN", "Packed module (.4MD)"}},
       {},
       "",
       [](const Arguments& a, Console& c) { return MusicInfo(a.Path("IN"), c); }},
      {"music",
       "render",
       "Mix a 4md member with the player's own sequencer and mixer into a WAVE file",
       {{"IN", "Packed module (.4MD)"}, {"OUT", "WAVE file to write"}},
       {{"--device", "Sound device: 2 (16393 Hz) or 3 (8196 Hz)", false, "2", OneOf({"2", "3"})},
        {"--seconds", "Length in seconds, 0.02 to 3600", false, "",
         NumberIn(0.02, kMaxRenderSeconds)}},
       "8-bit unsigned mono at the device's rate: 16393 Hz for device 2, 8196 Hz for device 3.\n"
       "N seconds are N x 50 blocks (one block is one tick); without --seconds, one pass of the\n"
       "song, at most ten minutes.",
       [](const Arguments& a, Console& c) {
         // --seconds has no default, so Has is false when it was left out, and the empty optional
         // asks for one pass of the song.
         std::optional<double> seconds;
         if (a.Has("--seconds")) seconds = std::stod(a.Text("--seconds"));
         return MusicRender(a.Path("IN"), a.Path("OUT"), std::stoi(a.Text("--device")), seconds, c);
       }},
  };
}

// A script line number: 1 to 65535.
std::string LineNumberProblem(const std::string& text) {
  // Only digits are let through, because stoul would also take a sign, leading spaces or trailing
  // text. Five digits at most keep the number far within unsigned long, so stoul cannot throw
  // below.
  const bool digits = !text.empty() && text.size() <= 5 &&
                      text.find_first_not_of("0123456789") == std::string::npos;
  // `!digits` has to come first, as it keeps stoul away from text it cannot convert. "00042"
  // passes as 42; "0" and "65536" have an allowed form but fail the range.
  if (!digits || std::stoul(text) < 1 || std::stoul(text) > 65535)
    return "not a script line number from 1 to 65535";
  return "";
}

// The first empty string is the group: RunCommandLine then hangs the command on the program
// itself, so it is typed as `introkit play DIR`.
CommandEntry PlayCommandEntry() {
  return {
      "",
      "play",
      "Build an intro folder (with the check) and play it, in the window or headless, from "
      "a script line; --watch plays again at every save",
      {{"DIR", "The intro folder, with intro.toml"}},
      {{"--at", "The script line to start at (numbered as `script check` numbers them)", false, "",
        LineNumberProblem},
       {"--headless", "Play without a window (as fast as it goes unless INTRO_SPEED says)", true},
       {"--capture", "Write the run into this capture folder (INTRO_CAPTURE)"},
       {"--watch",
        "Keep watching the folder: at every save rebuild, check and play again from the "
        "first line that changed (or that uses a changed member); Ctrl-C ends",
        true}},
      "Runs the real player, `intro`, found beside introkit or on the PATH, in DIR/build,\n"
      "with the other INTRO_* settings of the environment. Each start at a line prints\n"
      "\"FILE:N: playing from here\" on standard error. A build or check that fails prints\n"
      "its problems; with --watch the last good run goes on playing. Exit status: without\n"
      "--watch, the player's own (1 when the build fails); with --watch, 0 when ended.",
      [](const Arguments& a, Console& c) {
        play::PlayOptions options;
        // The check on --at caps the number at 65535, so the cast to 16 bits loses nothing.
        // Without --at, `at` is left as PlayOptions sets it.
        if (a.Has("--at")) options.at = static_cast<uint16_t>(std::stoul(a.Text("--at")));
        options.headless = a.Has("--headless");
        options.capture = Given(a, "--capture");
        options.watch = a.Has("--watch");
        return play::PlayCommand(a.Path("DIR"), options, c);
      }};
}

// These names share the first word of the command line with the groups, so none of them may be a
// group's name: UnknownCommand tests for a group first and would take the next word for a command
// of it.
std::vector<CommandEntry> OwnCommands() {
  return {
      {"",
       "demo",
       "Generate the demo intro: OUTDIR/intro.-0 with TOVAK.CFG and TOVAK.TOP",
       {{"OUTDIR", "Folder to write into (made when missing)"}},
       {},
       "",
       [](const Arguments& a, Console& c) { return demo::DemoCommand(a.Path("OUTDIR"), c); }},
      {"",
       "video",
       "Make an MP4 of a capture folder, with its sound in step (needs ffmpeg)",
       {{"CAPTURE", "Capture folder (INTRO_CAPTURE)"}, {"OUT", "Video file to write (.mp4)"}},
       {{"--size", "WxH, 4:3, both even; scaled with nearest-neighbour", false, "960x720",
         [](const std::string& text) {
           return video::ParseVideoSize(text) ? std::string() : "not an even 4:3 size WxH";
         }}},
       "",
       [](const Arguments& a, Console& c) {
         // The dereference needs a size that parses. Given text has passed the check; the default
         // has not been through it, so "960x720" must itself be valid: both sides are even and 960
         // * 3 = 720 * 4 = 2880.
         return video::VideoCommand(a.Path("CAPTURE"), a.Path("OUT"),
                                    *video::ParseVideoSize(a.Text("--size")), c);
       }},
      {"",
       "sheet",
       "Make a contact sheet of a capture folder: frames at even steps, with times",
       {{"CAPTURE", "Capture folder (INTRO_CAPTURE)"}, {"OUT", "PNG file to write"}},
       {{"--count", "Number of frames", false, "12", NumberIn(1, 64)}},
       "",
       [](const Arguments& a, Console& c) {
         return video::SheetCommand(a.Path("CAPTURE"), a.Path("OUT"),
                                    static_cast<size_t>(std::stoul(a.Text("--count"))), c);
       }},
      {"",
       "new",
       "Write a starter intro folder that builds and plays",
       {{"DIR", "Folder to write (must not exist, or be empty)"}},
       {},
       "",
       [](const Arguments& a, Console& c) { return project::NewCommand(a.Path("DIR"), c); }},
      {"",
       "build",
       "Convert an intro folder's changed sources, pack intro.-0, TOVAK.CFG, TOVAK.TOP and check "
       "the script",
       {{"DIR", "The intro folder, with intro.toml"},
        {"OUT", "Folder to write the bank and the two files into", Count::kOptional}},
       {{"--allow-errors", "Exit with 0 even when the player would stop on the script's errors",
         true}},
       "Reads DIR/intro.toml. OUT defaults to DIR/build. The bank is checked as by\n"
       "`introkit script check`; its warnings and errors are printed, and an error gives\n"
       "exit status 1 (the bank is written all the same).",
       [](const Arguments& a, Console& c) {
         // OUT is optional, and nullopt is passed on when it is missing, so the choice of
         // DIR/build is made by the build command and not here.
         return project::BuildCommand(a.Path("DIR"), Given(a, "OUT"), a.Has("--allow-errors"), c);
       }},
  };
}

}  // namespace

// Every group named by an entry in Commands must be listed here, or RunCommandLine throws while it
// builds the parser. This order is also the one in which the groups are registered and so shown in
// the program's help.
std::vector<CommandGroup> CommandGroups() {
  return {
      {"bank", "Resource banks: list, extract, pack, check"},
      {"pcx", "PCX pictures: from-png, to-png, fix"},
      {"cfg", "The configuration record: write, show"},
      {"images", "Image sets: from-png, cut, to-png"},
      {"font", "Fonts: from-png, from-bdf, to-png"},
      {"script", "The dialogue script: check"},
      {"anim", "Frame-delta animations: from-png, to-png, info"},
      {"music", "Music modules: from-mod, to-mod, info, render"},
  };
}

std::vector<CommandEntry> Commands() {
  std::vector<CommandEntry> all;
  // The braces hold functions, which decay to pointers of one type; that is why each of them must
  // take no arguments and return the same vector type.
  for (auto part : {BankCommands, PcxCommands, CfgCommands, ImageCommands, FontCommands}) {
    // part() returns a temporary vector that the loop keeps alive until it ends, so its entries
    // can be moved out instead of copied, with their strings and functions.
    for (CommandEntry& entry : part()) all.push_back(std::move(entry));
  }
  // `script` has a single command, so its entry is written here; its place between font and anim
  // follows the order of CommandGroups.
  all.push_back(
      {"script",
       "check",
       "Report what would go wrong when the player runs the script, with line numbers",
       {{"TARGET",
         "A project folder (its build, made first when stale), a folder holding "
         "intro.-0, a bank, or a folder of members before packing"}},
       {},
       "",
       [](const Arguments& a, Console& c) { return project::CheckCommand(a.Path("TARGET"), c); }});
  for (auto part : {AnimCommands, MusicCommands, OwnCommands}) {
    for (CommandEntry& entry : part()) all.push_back(std::move(entry));
  }
  all.push_back(PlayCommandEntry());
  return all;
}

}  // namespace introkit
