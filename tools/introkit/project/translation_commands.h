// An intro folder's translations: `introkit translate extract DIR OUT.pot`,
// `introkit translate check DIR LANG.po`, and the language's bank that
// `introkit build DIR --lang LANG` writes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "build.h"
#include "console.h"

namespace introkit::project {

// Builds the folder (quietly) and writes the template of every text its
// script shows, measured with its font (see translate::ExtractMessages).
int TranslateExtractCommand(const std::filesystem::path& folder, const std::filesystem::path& pot,
                            Console& console);

// Builds the folder (quietly) and reports every problem of the PO file
// against its script and font, each at its PO line. The code page and the
// glyph font are those of the [translations.LANG] table whose po is the
// file (else whose LANG is the file's stem); without one, code page 437 and
// no glyph font.
int TranslateCheckCommand(const std::filesystem::path& folder, const std::filesystem::path& po,
                          Console& console);

// The bank of [translations.LANG] in OUT/LANG/: the built members with the
// script's texts translated and the font's missing glyphs drawn, beside
// TOVAK.CFG and TOVAK.TOP, then checked as the build checks. 1 without
// writing it while the translation has an error.
int BuildLanguage(const BuiltProject& built, const std::string& language, bool allow_errors,
                  Console& console);

// `build DIR [OUT] --lang LANG`: the build of `build DIR [OUT]`, then the language's bank (see
// BuildLanguage); 1 when either has an error.
int BuildLanguageCommand(const std::filesystem::path& folder,
                         const std::optional<std::filesystem::path>& out, bool allow_errors,
                         const std::string& language, Console& console);

}  // namespace introkit::project
