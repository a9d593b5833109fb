/*
 * Runs the translation side of an intro folder: extracting a template, checking a PO file and
 * building a language's bank. Each command starts from a built project, makes sure it has a script
 * and a font, and works on those two members. Checking and building share OpenLanguage, which
 * loads the PO file, code page and glyph font, and TranslateBank, which makes the translated
 * members and the findings. Checking only reports the findings, while building puts the new
 * members into a copy of the project and writes that.
 */
#include "translation_commands.h"

#include <algorithm>
#include <ostream>

#include "file_io.h"
#include "intro/driver.h"
#include "project_paths.h"
#include "runtime/runtime.h"
#include "translate/code_page.h"
#include "translate/language.h"
#include "translate/po_file.h"
#include "translate/script_texts.h"
#include "translate/translation.h"

namespace introkit::project {

namespace {

using translate::CodePage;

// Compares in upper case, so name may be in any case but the stored names must be upper case. The
// pointer leads into the vector and lasts only until the vector is resized. Callers that
// dereference it unchecked rely on HasScriptAndFont having passed.
PackMember* FindMember(std::vector<PackMember>& members, const char* name) {
  const std::string stored = runtime::UpperCase(name);
  for (PackMember& member : members) {
    if (member.name == stored) return &member;
  }
  return nullptr;
}

// Whether the bank has the script and the font a translation works on;
// false after the message when it lacks one.
bool HasScriptAndFont(BuiltProject& built, Console& console) {
  for (const char* name : {intro::kScriptMember, intro::kFontMember}) {
    if (FindMember(built.members, name)) continue;
    console.err << (built.folder / kProjectFileName).string() << ": error: no member " << name
                << ": a translation needs the script and its font\n";
    return false;
  }
  return true;
}

std::optional<BuiltProject> BuildQuietly(const std::filesystem::path& folder, Console& console) {
  // A stream without a buffer drops whatever is written to it, so progress lines vanish while
  // errors still reach console.err.
  std::ostream quiet(nullptr);
  Console builder{quiet, console.err};
  auto built = BuildProject(folder, std::nullopt, builder);
  if (!built || !HasScriptAndFont(*built, console)) return std::nullopt;
  return built;
}

// Compares the files themselves, so a relative path and an absolute one to the same file match.
// With the error code, a missing file gives false instead of an exception.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec);
}

const TranslationRecipe* RecipeForPo(const BuiltProject& built, const std::filesystem::path& po) {
  for (const TranslationRecipe& recipe : built.project.translations) {
    if (SameFile(built.folder / recipe.po, po)) return &recipe;
  }
  return FindTranslation(built.project, po.stem().string());
}

// What a language is read and drawn with.
struct Language {
  translate::PoCatalog catalog;
  CodePage page;
  // Empty when the recipe names no font; TranslateBank then passes a null pointer.
  std::optional<GlyphSource> font;
};

// The PO file named on the command line is the person's choice; the files
// intro.toml names are sources, read only from inside the intro folder.
std::optional<Language> OpenLanguage(const BuiltProject& built, const TranslationRecipe* recipe,
                                     const std::filesystem::path& po, bool po_is_source,
                                     Console& console) {
  std::vector<std::filesystem::path> sources;
  // BuildLanguage passes true because its PO path comes from intro.toml; TranslateCheckCommand
  // passes false. The recipe's font is checked in both cases.
  if (po_is_source) sources.push_back(po);
  if (recipe && recipe->font) sources.push_back(built.folder / *recipe->font);
  for (const auto& source : sources) {
    if (auto problem = SourcePlaceProblem(built.folder, source)) {
      console.err << *problem << "\n";
      return std::nullopt;
    }
  }
  std::string error;
  auto catalog = translate::ReadPo(po, &error);
  auto page = CodePage::Open(recipe ? recipe->codepage : translate::kDefaultCodePage, &error);
  if (!catalog || !page) {
    console.err << error << "\n";
    return std::nullopt;
  }
  Language language{std::move(*catalog), std::move(*page), std::nullopt};
  if (recipe && recipe->font) {
    language.font = GlyphSource::Open(built.folder / *recipe->font, &error);
    if (!language.font) {
      console.err << error << "\n";
      return std::nullopt;
    }
  }
  return language;
}

// Leaves the members as they are; the caller decides whether to put the result in. The source
// holds a pointer to the glyph font inside language, so language has to live through the call.
translate::LanguageResult TranslateBank(BuiltProject& built, const Language& language) {
  const translate::LanguageSource source{FindMember(built.members, intro::kScriptMember)->data,
                                         FindMember(built.members, intro::kFontMember)->data,
                                         intro::kFontMember,
                                         language.catalog,
                                         language.page,
                                         language.font ? &*language.font : nullptr};
  return translate::TranslateMembers(source);
}

std::vector<Finding> InFile(std::vector<Finding> findings, const std::filesystem::path& po) {
  for (Finding& finding : findings) finding.file = po.string();
  return findings;
}

// Spells the codes as UTF-8 for the summary line, with ? for a code the page has no character for.
std::string DrawnLetters(const std::vector<uint8_t>& codes, const CodePage& page) {
  std::string letters;
  for (uint8_t code : codes) letters += translate::EncodeUtf8(page.Character(code).value_or(U'?'));
  return letters;
}

}  // namespace

int TranslateExtractCommand(const std::filesystem::path& folder, const std::filesystem::path& pot,
                            Console& console) {
  auto built = BuildQuietly(folder, console);
  if (!built) return kExitDataProblem;
  std::string error;
  // The script's own texts are read in the DOS code page, as its font's
  // codes are in the starter and in the fonts DOS had.
  const auto page = CodePage::Open(translate::kDefaultCodePage, &error);
  if (!page) {
    console.err << error << "\n";
    return kExitDataProblem;
  }
  const auto texts = translate::ScriptTexts(FindMember(built->members, intro::kScriptMember)->data);
  const auto glyphs = translate::FontRecords(FindMember(built->members, intro::kFontMember)->data);
  const auto messages = translate::ExtractMessages(
      texts, translate::TranslationFont{*page, glyphs, intro::kFontMember});
  // Names the template after the folder. A path that ends in a slash has no filename, so demo
  // gives "demo" while demo/ falls back to "intro".
  const std::string project =
      std::filesystem::absolute(folder).lexically_normal().filename().string();
  if (!translate::WritePot(pot, translate::PotHeader{project.empty() ? "intro" : project}, messages,
                           &error)) {
    console.err << error << "\n";
    return kExitDataProblem;
  }
  console.out << pot.string() << ": " << messages.size() << " messages from " << built->script_file
              << "\n";
  return kExitOk;
}

int TranslateCheckCommand(const std::filesystem::path& folder, const std::filesystem::path& po,
                          Console& console) {
  auto built = BuildQuietly(folder, console);
  if (!built) return kExitDataProblem;
  const auto language = OpenLanguage(*built, RecipeForPo(*built, po), po, false, console);
  if (!language) return kExitDataProblem;
  // The findings are this command's result, so they go to out, and Report's value becomes the exit
  // code. BuildLanguage sends them to err instead.
  return Report(InFile(TranslateBank(*built, *language).findings, po), console.out);
}

int BuildLanguage(const BuiltProject& built, const std::string& language, bool allow_errors,
                  Console& console) {
  const TranslationRecipe* recipe = FindTranslation(built.project, language);
  if (!recipe) {
    console.err << (built.folder / kProjectFileName).string() << ": error: no [translations."
                << Printable(language) << "] table\n";
    return kExitDataProblem;
  }
  // The translated members replace those of the copy, so the caller's project keeps the original
  // script and font. recipe still points into built, not into the copy.
  BuiltProject copy = built;
  // BuildLanguageCommand comes here from a plain BuildProject, without the check that BuildQuietly
  // makes, and TranslateBank dereferences both members.
  if (!HasScriptAndFont(copy, console)) return kExitDataProblem;
  const std::filesystem::path po = built.folder / recipe->po;
  const auto opened = OpenLanguage(copy, recipe, po, true, console);
  if (!opened) return kExitDataProblem;
  const translate::LanguageResult result = TranslateBank(copy, *opened);
  Report(InFile(result.findings, po), console.err);
  const std::filesystem::path into = built.out / language;
  if (!result.members) {
    console.err << (into / kBankFileName).string()
                << ": not written: the translation has the errors above\n";
    return kExitDataProblem;
  }
  FindMember(copy.members, intro::kScriptMember)->data = result.members->script;
  FindMember(copy.members, intro::kFontMember)->data = result.members->font;
  std::string how = "script translated";
  // recipe->font is read without a test, which relies on letters being drawn only when a glyph
  // font was given.
  if (!result.members->drawn_codes.empty()) {
    how += "; " + DrawnLetters(result.members->drawn_codes, opened->page) + " drawn from " +
           recipe->font->filename().string();
  }
  // Comes after the translation has succeeded, so one with errors leaves the language's folder
  // untouched.
  if (auto problem = PrepareBuildFolder(into)) {
    console.err << *problem << "\n";
    return kExitDataProblem;
  }
  // The bank is no more open than what it is made of.
  uint32_t bits = built.bank_bits & PermissionBits(po);
  // Each AND can only take permissions away: with Unix modes, a 0644 bank made from a 0600 PO file
  // comes out as 0600.
  if (recipe->font) bits &= PermissionBits(built.folder / *recipe->font);
  if (!WriteIntroFolder(copy, copy.members, bits, into, how, console)) return kExitDataProblem;
  return ReportBankCheck(into / kBankFileName, built.script_file, allow_errors, console);
}

int BuildLanguageCommand(const std::filesystem::path& folder,
                         const std::optional<std::filesystem::path>& out, bool allow_errors,
                         const std::string& language, Console& console) {
  const auto built = BuildProject(folder, out, console);
  if (!built) return kExitDataProblem;
  // The result is held back so that the language's bank is still attempted when the first bank has
  // errors. A failed translation decides the exit code; otherwise this check does.
  const int checked =
      ReportBankCheck(built->out / kBankFileName, built->script_file, allow_errors, console);
  const int translated = BuildLanguage(*built, language, allow_errors, console);
  return translated != kExitOk ? translated : checked;
}

}  // namespace introkit::project
