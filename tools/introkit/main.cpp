// introkit: the command line over the toolkit's commands. Parses with CLI11,
// runs the one command chosen, and returns its status: 0 fine, 1 problems in
// the data, 2 bad usage.
#include <CLI/CLI.hpp>
#include <exception>
#include <functional>
#include <iostream>

#include "anim_commands.h"
#include "bank_commands.h"
#include "cfg_commands.h"
#include "demo/demo.h"
#include "font_commands.h"
#include "image_commands.h"
#include "image_cut.h"
#include "music_commands.h"
#include "music_render.h"
#include "pcx_commands.h"
#include "project/project_commands.h"
#include "script_commands.h"
#include "video/sheet.h"
#include "video/video.h"

namespace {

using introkit::Console;
using Path = std::filesystem::path;

struct Command {
  std::function<int(Console&)> run;
};

void AddBankCommands(CLI::App& app, Command& command) {
  CLI::App* bank = app.add_subcommand("bank", "Resource banks: list, extract, pack, check");
  bank->require_subcommand(1);

  {
    auto* sub =
        bank->add_subcommand("list", "List a bank's entries with sizes, ratio, mode, dictionary");
    auto path = std::make_shared<Path>();
    sub->add_option("BANK", *path, "The bank file")->required();
    sub->callback([&command, path] {
      command.run = [path](Console& c) { return introkit::BankList(*path, c); };
    });
  }
  {
    auto* sub = bank->add_subcommand("extract", "Write members, expanded, into a folder");
    auto path = std::make_shared<Path>();
    auto members = std::make_shared<std::vector<std::string>>();
    auto folder = std::make_shared<Path>(".");
    sub->add_option("BANK", *path, "The bank file")->required();
    sub->add_option("MEMBER", *members,
                    "Members to extract (matched as the player does: upper-cased); all when none");
    sub->add_option("-C,--directory", *folder, "Folder to write into (default: the current one)");
    sub->callback([&command, path, members, folder] {
      command.run = [=](Console& c) { return introkit::BankExtract(*path, *members, *folder, c); };
    });
  }
  {
    auto* sub = bank->add_subcommand(
        "pack", "Write a new bank of the files, each named by its base name upper-cased");
    auto path = std::make_shared<Path>();
    auto files = std::make_shared<std::vector<Path>>();
    auto mode = std::make_shared<std::string>("auto");
    auto dictionary = std::make_shared<std::string>("4K");
    sub->add_option("BANK", *path, "The bank file to write")->required();
    sub->add_option("FILE", *files, "Files to store, in this order")->required();
    sub->add_option("--mode", *mode,
                    "Literal mode: 0 (plain), 1 (coded) or auto (the smaller per member)")
        ->check(CLI::IsMember({"0", "1", "auto"}))
        ->capture_default_str();
    sub->add_option("--dict", *dictionary, "Dictionary size: 1K, 2K or 4K")
        ->check(CLI::IsMember({"1K", "2K", "4K"}, CLI::ignore_case))
        ->capture_default_str();
    sub->callback([&command, path, files, mode, dictionary] {
      introkit::PackOptions options;
      if (*mode == "0") options.mode = implode::LiteralMode::kPlain;
      if (*mode == "1") options.mode = implode::LiteralMode::kCoded;
      const char size = dictionary->empty() ? '4' : (*dictionary)[0];
      options.dictionary = size == '1'   ? implode::Dictionary::k1K
                           : size == '2' ? implode::Dictionary::k2K
                                         : implode::Dictionary::k4K;
      command.run = [=](Console& c) { return introkit::BankPack(*path, *files, options, c); };
    });
  }
  {
    auto* sub = bank->add_subcommand(
        "check", "Walk and decode a bank as the player does; report every problem");
    auto path = std::make_shared<Path>();
    sub->add_option("BANK", *path, "The bank file")->required();
    sub->callback([&command, path] {
      command.run = [path](Console& c) { return introkit::BankCheck(*path, c); };
    });
  }
}

void AddPcxCommands(CLI::App& app, Command& command) {
  CLI::App* pcx = app.add_subcommand("pcx", "PCX pictures: from-png, to-png, fix");
  pcx->require_subcommand(1);
  {
    auto* sub = pcx->add_subcommand(
        "from-png", "Make a 256-colour PCX the player shows from an indexed PNG of up to 320x200");
    auto in = std::make_shared<Path>(), out = std::make_shared<Path>();
    sub->add_option("IN", *in, "Indexed PNG")->required();
    sub->add_option("OUT", *out, "PCX file to write")->required();
    sub->callback([&command, in, out] {
      command.run = [=](Console& c) { return introkit::PcxFromPng(*in, *out, c); };
    });
  }
  {
    auto* sub = pcx->add_subcommand("to-png",
                                    "Decode a PCX exactly as the player does, into an indexed PNG");
    auto in = std::make_shared<Path>(), out = std::make_shared<Path>();
    auto placed = std::make_shared<bool>(false);
    sub->add_option("IN", *in, "PCX file")->required();
    sub->add_option("OUT", *out, "PNG file to write")->required();
    sub->add_flag("--placed", *placed,
                  "Size from Xmax/Ymax (8/10) as for placed pictures, not the words at 12/14");
    sub->callback([&command, in, out, placed] {
      const auto geometry =
          *placed ? introkit::PcxGeometry::kPlaced : introkit::PcxGeometry::kFullScreen;
      command.run = [=](Console& c) { return introkit::PcxToPng(*in, *out, geometry, c); };
    });
  }
  {
    auto* sub = pcx->add_subcommand(
        "fix",
        "Put the pixel size at offsets 12/14 of a paint program's PCX (where it keeps the dpi)");
    auto in = std::make_shared<Path>(), out = std::make_shared<Path>();
    sub->add_option("IN", *in, "PCX file")->required();
    sub->add_option("OUT", *out, "PCX file to write (may be IN)")->required();
    sub->callback([&command, in, out] {
      command.run = [=](Console& c) { return introkit::PcxFix(*in, *out, c); };
    });
  }
}

void AddCfgCommands(CLI::App& app, Command& command) {
  CLI::App* cfg = app.add_subcommand("cfg", "The configuration record: write, show");
  cfg->require_subcommand(1);
  {
    auto* sub =
        cfg->add_subcommand("write", "Write the 53-byte configuration record (unnamed bytes zero)");
    auto out = std::make_shared<Path>();
    auto texts = std::make_shared<std::array<std::string, introkit::kConfigFields.size()>>();
    auto keys = std::make_shared<std::string>();
    sub->add_option("OUT", *out, "File to write")->required();
    std::vector<CLI::Option*> options;
    for (size_t i = 0; i < introkit::kConfigFields.size(); ++i) {
      const introkit::ConfigField& field = introkit::kConfigFields[i];
      const uint32_t maximum = introkit::FieldMaximum(field);
      options.push_back(
          sub->add_option(std::string("--") + field.name, (*texts)[i],
                          "Offset " + std::to_string(field.offset) + ", 0.." +
                              std::to_string(maximum) + " (decimal or 0x hex)")
              ->check(CLI::Validator(
                  [maximum](std::string& text) { return introkit::NumberProblem(text, maximum); },
                  "N")));
    }
    CLI::Option* keys_option =
        sub->add_option("--ControlKeys", *keys, "Offsets 42..47: six scan codes a,b,c,d,e,f")
            ->check(CLI::Validator(
                [](std::string& text) {
                  std::string error;
                  return introkit::ParseControlKeys(text, &error) ? std::string() : error;
                },
                "a,b,c,d,e,f"));
    sub->callback([&command, out, texts, keys, options, keys_option] {
      introkit::ConfigSettings settings;
      for (size_t i = 0; i < options.size(); ++i) {
        if (options[i]->count() > 0) settings.values[i] = introkit::ParseNumber((*texts)[i]);
      }
      if (keys_option->count() > 0)
        settings.control_keys = introkit::ParseControlKeys(*keys, nullptr);
      command.run = [=](Console& c) { return introkit::CfgWrite(*out, settings, c); };
    });
  }
  {
    auto* sub = cfg->add_subcommand("show", "Print the fields of a configuration record");
    auto in = std::make_shared<Path>();
    sub->add_option("FILE", *in, "The configuration file")->required();
    sub->callback(
        [&command, in] { command.run = [=](Console& c) { return introkit::CfgShow(*in, c); }; });
  }
}

void AddImageCommands(CLI::App& app, Command& command) {
  CLI::App* images = app.add_subcommand("images", "Image sets: from-png, cut, to-png");
  images->require_subcommand(1);
  {
    auto* sub = images->add_subcommand(
        "from-png", "Make an image set of indexed PNGs (colour 0 transparent), in the order given");
    auto out = std::make_shared<Path>();
    auto pngs = std::make_shared<std::vector<Path>>();
    sub->add_option("OUT", *out, "Image set file to write")->required();
    sub->add_option("PNG", *pngs, "Indexed PNGs, at most 101, each at most 65531 pixels")
        ->required();
    auto palette = std::make_shared<Path>();
    CLI::Option* palette_option = sub->add_option(
        "--palette", *palette,
        "Map any PNG onto this indexed picture's palette (nearest colour; transparent as 0)");
    sub->callback([&command, out, pngs, palette, palette_option] {
      std::optional<Path> colours;
      if (palette_option->count() > 0) colours = *palette;
      command.run = [=](Console& c) { return introkit::ImagesFromPng(*out, *pngs, colours, c); };
    });
  }
  {
    auto* sub = images->add_subcommand(
        "cut", "Cut an image set out of an indexed picture, keeping the picture's own indexes");
    auto picture = std::make_shared<Path>(), sheet = std::make_shared<Path>();
    auto out = std::make_shared<Path>();
    sub->add_option("PICTURE", *picture, "Indexed PNG the images are cut from")->required();
    sub->add_option("SHEET", *sheet,
                    "Text file: one \"x y w h\" a line in set order; \"-\" for an empty entry")
        ->required();
    sub->add_option("OUT", *out, "Image set file to write")->required();
    sub->callback([&command, picture, sheet, out] {
      command.run = [=](Console& c) { return introkit::ImagesCut(*picture, *sheet, *out, c); };
    });
  }
  {
    auto* sub = images->add_subcommand(
        "to-png", "Load an image set as the player does; write DIR/NNN.png and DIR/contact.png");
    auto in = std::make_shared<Path>(), folder = std::make_shared<Path>();
    auto palette = std::make_shared<Path>();
    sub->add_option("IN", *in, "Image set file")->required();
    sub->add_option("DIR", *folder, "Folder to write into")->required();
    CLI::Option* palette_option = sub->add_option(
        "--palette", *palette, "Colours from this PCX's palette, not the default VGA palette");
    sub->callback([&command, in, folder, palette, palette_option] {
      std::optional<Path> colours;
      if (palette_option->count() > 0) colours = *palette;
      command.run = [=](Console& c) { return introkit::ImagesToPng(*in, *folder, colours, c); };
    });
  }
}

void AddFontCommands(CLI::App& app, Command& command) {
  CLI::App* font = app.add_subcommand("font", "Fonts: from-png, from-bdf, to-png");
  font->require_subcommand(1);
  {
    auto* sub = font->add_subcommand(
        "from-png", "Make a font of a 16x16-cell sheet PNG (code = row*16 + column)");
    sub->footer(
        "Each glyph is as tall as a cell and as wide as its cell's ink (left edge to the "
        "rightmost\n"
        "non-zero pixel); pixel values are kept. Glyphs run up to the last inked cell; empty "
        "cells\n"
        "before it become 1x1 glyphs of colour 0 (invisible, advancing the text by 2 pixels).");
    auto out = std::make_shared<Path>(), sheet = std::make_shared<Path>();
    sub->add_option("OUT", *out, "Font file to write")->required();
    sub->add_option("SHEET", *sheet, "Indexed PNG, both sides multiples of 16")->required();
    sub->callback([&command, out, sheet] {
      command.run = [=](Console& c) { return introkit::FontFromPng(*out, *sheet, c); };
    });
  }
  {
    auto* sub = font->add_subcommand(
        "from-bdf", "Make a font of a BDF bitmap font's glyphs 0..255, ink in colour 254");
    sub->footer(
        "Glyphs are as tall as FONTBOUNDINGBOX, rows on its baseline, and as wide as their ink\n"
        "or DWIDTH - 1 (the player adds one pixel between glyphs). Missing codes below the\n"
        "highest become 1x1 glyphs of colour 0.");
    auto out = std::make_shared<Path>(), bdf = std::make_shared<Path>();
    auto shadow = std::make_shared<bool>(false);
    sub->add_option("OUT", *out, "Font file to write")->required();
    sub->add_option("BDF", *bdf, "BDF font")->required();
    sub->add_flag(
        "--shadow", *shadow,
        "Add a shadow in colour 253 one pixel right and below (glyphs grow by one each way)");
    sub->callback([&command, out, bdf, shadow] {
      command.run = [=](Console& c) { return introkit::FontFromBdf(*out, *bdf, *shadow, c); };
    });
  }
  {
    auto* sub = font->add_subcommand("to-png", "Show a font as a sheet of 16x16 cells");
    auto in = std::make_shared<Path>(), out = std::make_shared<Path>();
    auto palette = std::make_shared<Path>();
    sub->add_option("IN", *in, "Font file")->required();
    sub->add_option("OUT", *out, "PNG file to write")->required();
    CLI::Option* palette_option = sub->add_option(
        "--palette", *palette, "Colours from this PCX's palette, not the default VGA palette");
    sub->callback([&command, in, out, palette, palette_option] {
      std::optional<Path> colours;
      if (palette_option->count() > 0) colours = *palette;
      command.run = [=](Console& c) { return introkit::FontToPng(*in, *out, colours, c); };
    });
  }
}

void AddDemoCommand(CLI::App& app, Command& command) {
  auto* sub = app.add_subcommand(
      "demo", "Generate the demo intro: OUTDIR/intro.-0 with TOVAK.CFG and TOVAK.TOP");
  auto folder = std::make_shared<Path>();
  sub->add_option("OUTDIR", *folder, "Folder to write into (made when missing)")->required();
  sub->callback([&command, folder] {
    command.run = [folder](Console& c) { return introkit::demo::DemoCommand(*folder, c); };
  });
}

void AddAnimCommands(CLI::App& app, Command& command) {
  CLI::App* anim = app.add_subcommand("anim", "Frame-delta animations: from-png, to-png, info");
  anim->require_subcommand(1);
  {
    auto* sub = anim->add_subcommand(
        "from-png", "Make an animation of 320x200 indexed PNGs sharing one palette");
    sub->footer(
        "The first PNG is the key frame (stored as a PCX file with its palette); each one after\n"
        "it becomes a delta of the pixels that change. At most 101 frames.");
    auto out = std::make_shared<Path>(), key = std::make_shared<Path>();
    auto frames = std::make_shared<std::vector<Path>>();
    sub->add_option("OUT", *out, "Animation file to write")->required();
    sub->add_option("KEY", *key, "The key frame's PNG")->required();
    sub->add_option("FRAME", *frames, "The following frames' PNGs, in order");
    sub->callback([&command, out, key, frames] {
      std::vector<Path> pngs{*key};
      pngs.insert(pngs.end(), frames->begin(), frames->end());
      command.run = [=](Console& c) { return introkit::AnimFromPng(*out, pngs, c); };
    });
  }
  {
    auto* sub = anim->add_subcommand(
        "to-png", "Write every frame as the player shows it: DIR/NNN.png and DIR/contact.png");
    auto in = std::make_shared<Path>(), folder = std::make_shared<Path>();
    sub->add_option("IN", *in, "Animation file")->required();
    sub->add_option("DIR", *folder, "Folder to write into")->required();
    sub->callback([&command, in, folder] {
      command.run = [=](Console& c) { return introkit::AnimToPng(*in, *folder, c); };
    });
  }
  {
    auto* sub = anim->add_subcommand(
        "info", "Print the frame count, the frames' sizes and the playing time at speed 10");
    auto in = std::make_shared<Path>();
    sub->add_option("IN", *in, "Animation file")->required();
    sub->callback(
        [&command, in] { command.run = [=](Console& c) { return introkit::AnimInfo(*in, c); }; });
  }
}

void AddMusicCommands(CLI::App& app, Command& command) {
  CLI::App* music = app.add_subcommand("music", "Music modules: from-mod, to-mod, info, render");
  music->require_subcommand(1);
  {
    auto* sub = music->add_subcommand(
        "from-mod",
        "Pack a classic 4-channel module (15 or 31 samples) as the player's 4md member");
    sub->footer(
        "Reports the effects the player ignores, each sample's loss from 4-bit quantisation,\n"
        "and refuses a module beyond the player's limits (song length 1..128, at most 63\n"
        "patterns played, samples shorter than 32768 words).");
    auto in = std::make_shared<Path>(), out = std::make_shared<Path>();
    sub->add_option("IN", *in, "Classic module (.mod)")->required();
    sub->add_option("OUT", *out, "Packed module to write (.4MD)")->required();
    sub->callback([&command, in, out] {
      command.run = [=](Console& c) { return introkit::MusicFromMod(*in, *out, c); };
    });
  }
  {
    auto* sub = music->add_subcommand(
        "to-mod", "Unpack a 4md member into a 31-sample classic module for any tracker");
    auto in = std::make_shared<Path>(), out = std::make_shared<Path>();
    sub->add_option("IN", *in, "Packed module (.4MD)")->required();
    sub->add_option("OUT", *out, "Classic module to write (.mod)")->required();
    sub->callback([&command, in, out] {
      command.run = [=](Console& c) { return introkit::MusicToMod(*in, *out, c); };
    });
  }
  {
    auto* sub = music->add_subcommand(
        "info", "Song length, patterns, samples, effects and playing time of a 4md member");
    auto in = std::make_shared<Path>();
    sub->add_option("IN", *in, "Packed module (.4MD)")->required();
    sub->callback(
        [&command, in] { command.run = [=](Console& c) { return introkit::MusicInfo(*in, c); }; });
  }
  {
    auto* sub = music->add_subcommand(
        "render", "Mix a 4md member with the player's own sequencer and mixer into a WAVE file");
    sub->footer(
        "8-bit unsigned mono at the device's rate: 16393 Hz for device 2, 8196 Hz for device 3.\n"
        "N seconds are N x 50 blocks (one block is one tick); without --seconds, one pass of the\n"
        "song, at most ten minutes.");
    auto in = std::make_shared<Path>(), out = std::make_shared<Path>();
    auto device = std::make_shared<int>(2);
    auto seconds = std::make_shared<double>(0);
    sub->add_option("IN", *in, "Packed module (.4MD)")->required();
    sub->add_option("OUT", *out, "WAVE file to write")->required();
    sub->add_option("--device", *device, "Sound device: 2 (16393 Hz) or 3 (8196 Hz)")
        ->check(CLI::IsMember({2, 3}))
        ->capture_default_str();
    CLI::Option* seconds_option =
        sub->add_option("--seconds", *seconds, "Length in seconds, 0.02 to 3600")
            ->check(CLI::Range(0.02, introkit::kMaxRenderSeconds));
    sub->callback([&command, in, out, device, seconds, seconds_option] {
      std::optional<double> length;
      if (seconds_option->count() > 0) length = *seconds;
      command.run = [=](Console& c) {
        return introkit::MusicRender(*in, *out, *device, length, c);
      };
    });
  }
}

void AddCaptureCommands(CLI::App& app, Command& command) {
  {
    auto* sub = app.add_subcommand(
        "video", "Make an MP4 of a capture folder, with its sound in step (needs ffmpeg)");
    auto capture = std::make_shared<Path>(), out = std::make_shared<Path>();
    auto size = std::make_shared<std::string>("960x720");
    sub->add_option("CAPTURE", *capture, "Capture folder (INTRO_CAPTURE)")->required();
    sub->add_option("OUT", *out, "Video file to write (.mp4)")->required();
    sub->add_option("--size", *size, "WxH, 4:3, both even; scaled with nearest-neighbour")
        ->check(CLI::Validator(
            [](std::string& text) {
              return introkit::video::ParseVideoSize(text) ? std::string()
                                                           : "not an even 4:3 size WxH";
            },
            "WxH"))
        ->capture_default_str();
    sub->callback([&command, capture, out, size] {
      const auto parsed = *introkit::video::ParseVideoSize(*size);
      command.run = [=](Console& c) {
        return introkit::video::VideoCommand(*capture, *out, parsed, c);
      };
    });
  }
  {
    auto* sub = app.add_subcommand(
        "sheet", "Make a contact sheet of a capture folder: frames at even steps, with times");
    auto capture = std::make_shared<Path>(), out = std::make_shared<Path>();
    auto count = std::make_shared<size_t>(12);
    sub->add_option("CAPTURE", *capture, "Capture folder (INTRO_CAPTURE)")->required();
    sub->add_option("OUT", *out, "PNG file to write")->required();
    sub->add_option("--count", *count, "Number of frames")
        ->check(CLI::Range(size_t{1}, size_t{64}))
        ->capture_default_str();
    sub->callback([&command, capture, out, count] {
      command.run = [=](Console& c) {
        return introkit::video::SheetCommand(*capture, *out, *count, c);
      };
    });
  }
}

void AddProjectCommands(CLI::App& app, Command& command) {
  {
    auto* sub = app.add_subcommand("new", "Write a starter intro folder that builds and plays");
    auto folder = std::make_shared<Path>();
    sub->add_option("DIR", *folder, "Folder to write (must not exist, or be empty)")->required();
    sub->callback([&command, folder] {
      command.run = [folder](Console& c) { return introkit::project::NewCommand(*folder, c); };
    });
  }
  {
    auto* sub = app.add_subcommand(
        "build",
        "Convert an intro folder's changed sources and pack intro.-0, TOVAK.CFG, TOVAK.TOP");
    sub->footer("Reads DIR/intro.toml. OUT defaults to DIR/build.");
    auto folder = std::make_shared<Path>(), out = std::make_shared<Path>();
    sub->add_option("DIR", *folder, "The intro folder, with intro.toml")->required();
    sub->add_option("OUT", *out, "Folder to write the bank and the two files into");
    sub->callback([&command, folder, out] {
      std::optional<Path> target;
      if (!out->empty()) target = *out;
      command.run = [folder, target](Console& c) {
        return introkit::project::BuildCommand(*folder, target, c);
      };
    });
  }
}

}  // namespace

void AddScriptCommands(CLI::App& app, Command& command) {
  CLI::App* script = app.add_subcommand("script", "The dialogue script: check");
  script->require_subcommand(1);
  auto* sub = script->add_subcommand(
      "check", "Report what would go wrong when the player runs the script, with line numbers");
  auto path = std::make_shared<Path>();
  sub->add_option("BANK", *path, "The bank, or a folder of members before packing")->required();
  sub->callback([&command, path] {
    command.run = [path](Console& c) { return introkit::ScriptCheck(*path, c); };
  });
}

int main(int argc, char** argv) {
  CLI::App app{"introkit: make and examine the intro's data files"};
  app.footer("Exit status: 0 fine, 1 problems in the data (or a refused conversion), 2 bad usage.");
  app.require_subcommand(1);
  Command command;
  AddBankCommands(app, command);
  AddPcxCommands(app, command);
  AddCfgCommands(app, command);
  AddImageCommands(app, command);
  AddFontCommands(app, command);
  AddScriptCommands(app, command);
  AddAnimCommands(app, command);
  AddMusicCommands(app, command);
  AddDemoCommand(app, command);
  AddCaptureCommands(app, command);
  AddProjectCommands(app, command);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? introkit::kExitOk : introkit::kExitUsage;
  }
  Console console{std::cout, std::cerr};
  try {
    return command.run ? command.run(console) : introkit::kExitUsage;
  } catch (const std::exception& e) {
    std::cerr << "introkit: " << e.what() << "\n";
    return introkit::kExitDataProblem;
  }
}
