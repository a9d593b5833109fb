/*
 * Turns the text of intro.toml into a Project, or into a list of messages that each carry a file
 * name and line. ParseProject checks the nesting depth, lets toml++ parse the text, then hands
 * each top-level key to its reader. The readers share one Problems object and carry on after most
 * faults, so a half-filled Project can exist along the way; it is returned only when no problem
 * was recorded. Several readers compare the error count before and after their work to decide
 * whether their own part is complete.
 */
#include "project_file.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "bank/bank_file.h"
#include "build_state.h"
#include "project_paths.h"
#include "runtime/runtime.h"
#include "toml_nesting.h"

namespace introkit::project {

// RecipeFingerprint hashes this name, so renaming a conversion also changes the fingerprints of
// the members that use it. "?" stands for a value that kConversionNames does not list.
const char* ConversionKey(Conversion conversion) {
  for (const ConversionName& entry : kConversionNames) {
    if (entry.conversion == conversion) return entry.name;
  }
  return "?";
}

namespace {

// The keys accepted at each level. A new key must be added here as well as to its reader, or it is
// refused as unknown.
constexpr const char* kTopKeys[] = {"scores", "config", "member", "translations"};
constexpr const char* kTranslationKeys[] = {"po", "codepage", "font"};
// Code pages are numbered as iconv knows them ("CP850"); which exist is
// iconv's to say when the language is built.
constexpr int64_t kMaxCodePage = 65535;
constexpr const char* kMemberKeys[] = {"name", "source",  "sources", "convert",
                                       "cut",  "palette", "shadow"};
constexpr char kControlKeysName[] = "ControlKeys";

// Taking the array by reference lets N be deduced from it. The comparison is by content and exact
// in case, so "Name" is not "name".
template <size_t N>
bool IsOneOf(std::string_view key, const char* const (&keys)[N]) {
  for (const char* k : keys) {
    if (key == k) return true;
  }
  return false;
}

}  // namespace

// Lowers only A to Z, whatever the locale, so "TITLE.BDF" counts. A ".pcf" name is accepted on the
// same terms.
bool IsBdf(const std::filesystem::path& source) {
  std::string extension = source.extension().string();
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension == ".bdf" || extension == ".pcf";
}

namespace {

// Collects the problems with their places; the reader goes on after each so
// that one run names them all.
class Problems {
 public:
  // Keeps a reference, so the file name must outlive this object; in ParseProject it is the
  // caller's string.
  explicit Problems(const std::string& file_name) : file_name_(file_name) {}
  void Add(const toml::node& node, const std::string& text) { Add(node.source().begin.line, text); }
  void Add(size_t line, const std::string& text) {
    errors_.push_back(file_name_ + ":" + std::to_string(line) + ": " + text);
  }
  bool Any() const { return !errors_.empty(); }
  // Not const, so that ParseProject can move the list out to its caller once reading has ended.
  std::vector<std::string>& errors() { return errors_; }

 private:
  const std::string& file_name_;
  std::vector<std::string> errors_;
};

// Reads one source path. A value that is not a string, or is empty, is refused before the path is
// looked at. The check is on the name alone, not the disk: "gfx/../a.png" stays inside and is
// returned as written, while "../a.png" is refused.
std::optional<std::filesystem::path> PathValue(const toml::node& node, const std::string& what,
                                               Problems& problems) {
  const auto* text = node.as_string();
  if (!text || text->get().empty()) {
    problems.Add(node, what + " must be a file name in quotes");
    return std::nullopt;
  }
  std::filesystem::path path(text->get());
  if (auto problem = SourceNameProblem(path)) {
    problems.Add(node, what + " " + Quoted(text->get()) + " " + *problem);
    return std::nullopt;
  }
  return path;
}

// A bad entry is reported and left out, so the list may come back shorter than written. ReadMember
// drops the whole recipe in that case, which keeps a shortened list from being converted.
std::vector<std::filesystem::path> PathList(const toml::node& node, const std::string& what,
                                            Problems& problems) {
  std::vector<std::filesystem::path> paths;
  const auto* list = node.as_array();
  if (!list || list->empty()) {
    problems.Add(node, what + " must be a list of file names, such as [\"a.png\", \"b.png\"]");
    return paths;
  }
  for (const toml::node& item : *list) {
    if (auto path = PathValue(item, what + "'s entries", problems)) paths.push_back(*path);
  }
  return paths;
}

// A value that is not a string and a name that is not known end in the same message, which lists
// the names from the table. The match is exact, so "PCX" is refused.
std::optional<Conversion> ConversionValue(const toml::node& node, Problems& problems) {
  if (const auto* text = node.as_string()) {
    for (const ConversionName& entry : kConversionNames) {
      if (text->get() == entry.name) return entry.conversion;
    }
  }
  std::string known;
  for (const ConversionName& entry : kConversionNames) known += std::string(" ") + entry.name;
  problems.Add(node, "convert must be one of" + known);
  return std::nullopt;
}

// Which keys belong to which conversion, beyond name, source and convert.
void CheckMemberShape(const MemberRecipe& recipe, const toml::table& table, Problems& problems) {
  // Looks at which keys the table holds, not at the recipe's paths, because ReadSources has not
  // filled those yet. The tests are independent and one member can fail several: convert = "pcx"
  // with both source and sources is told that pcx takes no list and that only one of the two may
  // be given.
  const std::string member = "member " + recipe.name + ": ";
  const bool list_form = table.contains("sources");
  const bool takes_list =
      recipe.conversion == Conversion::kImages || recipe.conversion == Conversion::kAnimation;
  if (list_form && !takes_list)
    problems.Add(recipe.line, member + "only images and anim take sources");
  if (list_form && table.contains("source"))
    problems.Add(recipe.line, member + "give either source or sources, not both");
  if (!list_form && !table.contains("source")) problems.Add(recipe.line, member + "has no source");
  if (table.contains("cut") && (recipe.conversion != Conversion::kImages || list_form))
    problems.Add(recipe.line, member + "cut belongs to images made from one sheet (source)");
  if (recipe.conversion == Conversion::kImages && !list_form && !table.contains("cut"))
    problems.Add(recipe.line, member + "images from one sheet need a cut sheet (cut)");
  if (table.contains("palette") && (recipe.conversion != Conversion::kImages || !list_form))
    problems.Add(recipe.line, member + "palette belongs to images made from PNGs (sources)");
  // Tests only the conversion; whether the font's source is a BDF is left to ReadSources, which
  // knows the path.
  if (table.contains("shadow") && recipe.conversion != Conversion::kFont)
    problems.Add(recipe.line, member + "shadow belongs to fonts made from a BDF font");
}

bool ReadName(const toml::table& table, MemberRecipe& recipe, Problems& problems) {
  const toml::node* name = table.get("name");
  if (!name || !name->is_string()) {
    // With no name to point at, the message takes the line of the member's table.
    problems.Add(name ? *name : static_cast<const toml::node&>(table),
                 "a member needs a name in quotes, such as name = \"intro.dlg\"");
    return false;
  }
  const std::string& written = name->as_string()->get();
  // Upper-cased before the check, so the rules and the later search for duplicates see the name as
  // stored: "intro.dlg" and "Intro.DLG" are one member. The message quotes the spelling in the
  // file so that it can be found there.
  recipe.name = runtime::UpperCase(written);
  const std::optional<std::string> problem = MemberNameProblem(recipe.name);
  if (problem) problems.Add(*name, *problem + " (written " + Quoted(written) + ")");
  return !problem;
}

bool ReadConversion(const toml::table& table, MemberRecipe& recipe, Problems& problems) {
  const toml::node* convert = table.get("convert");
  if (!convert) {
    problems.Add(recipe.line, "member " + recipe.name + ": has no convert");
    return false;
  }
  const auto conversion = ConversionValue(*convert, problems);
  if (conversion) recipe.conversion = *conversion;
  return conversion.has_value();
}

// Runs after ReadConversion and reads source before shadow, since the shadow check needs both the
// conversion and the path.
void ReadSources(const toml::table& table, MemberRecipe& recipe, Problems& problems) {
  if (const auto* node = table.get("source")) {
    if (auto path = PathValue(*node, "source", problems)) recipe.source = *path;
  }
  if (const auto* node = table.get("sources"))
    recipe.sources = PathList(*node, "sources", problems);
  if (const auto* node = table.get("cut")) {
    if (auto path = PathValue(*node, "cut", problems)) recipe.cut = *path;
  }
  if (const auto* node = table.get("palette")) {
    if (auto path = PathValue(*node, "palette", problems)) recipe.palette = *path;
  }
  if (const auto* node = table.get("shadow")) {
    if (const auto* flag = node->as_boolean())
      recipe.shadow = flag->get();
    else
      problems.Add(*node, "shadow must be true or false");
    // The key's presence is what counts: even shadow = false is refused on a PNG sheet.
    if (recipe.conversion == Conversion::kFont && !IsBdf(recipe.source))
      problems.Add(*node, "member " + recipe.name +
                              ": shadow belongs to fonts made from a BDF font, not a PNG sheet");
  }
}

// Works in two stages. Unknown keys, the name and the conversion are all examined before the first
// return, so their problems appear together. The shape and the paths follow only if those were
// good, because the rules for them depend on the conversion.
std::optional<MemberRecipe> ReadMember(const toml::table& table, Problems& problems) {
  MemberRecipe recipe;
  recipe.line = table.source().begin.line;
  bool known_keys = true;
  for (auto&& [key, node] : table) {
    if (IsOneOf(key.str(), kMemberKeys)) continue;
    problems.Add(node, "unknown key \"" + Printable(key.str()) + "\" in a member");
    known_keys = false;
  }
  const bool named = ReadName(table, recipe, problems);
  const bool converted = ReadConversion(table, recipe, problems);
  if (!known_keys || !named || !converted) return std::nullopt;
  // Only problems added from here on refuse this member; those of earlier members are already in
  // the count.
  const size_t before = problems.errors().size();
  CheckMemberShape(recipe, table, problems);
  ReadSources(table, recipe, problems);
  if (problems.errors().size() != before) return std::nullopt;
  return recipe;
}

std::optional<uint32_t> FieldValue(const toml::node& node, const std::string& name,
                                   uint32_t maximum, Problems& problems) {
  const auto* number = node.as_integer();
  // Compared as 64-bit values before the cast, so a large number cannot wrap into range: with a
  // maximum of 255, 256 is refused rather than becoming 0.
  if (!number || number->get() < 0 || number->get() > maximum) {
    problems.Add(node, name + " must be a whole number from 0 to " + std::to_string(maximum));
    return std::nullopt;
  }
  return static_cast<uint32_t>(number->get());
}

// Sets control_keys only once each code has proved to be from 0 to 255; the first bad entry ends
// the reading and leaves the setting as it was.
void ReadControlKeys(const toml::node& node, ConfigSettings& settings, Problems& problems) {
  const auto* list = node.as_array();
  if (!list || list->size() != runtime::Config::kControlKeyCount) {
    problems.Add(node, std::string(kControlKeysName) +
                           " must be a list of six scan codes: Left, Right, Up, Down, Fire1, "
                           "Fire2");
    return;
  }
  std::array<uint8_t, runtime::Config::kControlKeyCount> keys{};
  for (size_t i = 0; i < keys.size(); ++i) {
    const auto value = FieldValue(*list->get(i), kControlKeysName, 0xFF, problems);
    if (!value) return;
    keys[i] = static_cast<uint8_t>(*value);
  }
  settings.control_keys = keys;
}

void ReadConfig(const toml::table& table, ConfigSettings& settings, Problems& problems) {
  for (auto&& [key, node] : table) {
    // Handled apart from the table of fields because its value is a list, not a single number.
    if (key.str() == kControlKeysName) {
      ReadControlKeys(node, settings, problems);
      continue;
    }
    bool known = false;
    for (size_t i = 0; i < kConfigFields.size(); ++i) {
      if (key.str() != kConfigFields[i].name) continue;
      // Set before the value is read, so a bad value in a known field is not also reported as an
      // unknown field.
      known = true;
      // values and kConfigFields share their index, so the two must stay in the same order.
      settings.values[i] =
          FieldValue(node, kConfigFields[i].name, FieldMaximum(kConfigFields[i]), problems);
    }
    if (!known) problems.Add(node, "unknown configuration field \"" + Printable(key.str()) + "\"");
  }
}

void ReadMembers(const toml::node& node, Project& project, Problems& problems) {
  const auto* list = node.as_array();
  // The array-of-tables test is what allows as_table() to be dereferenced below without a check.
  if (!list || !list->is_array_of_tables()) {
    problems.Add(node, "members are written as [[member]] tables");
    return;
  }
  std::set<std::string> names;
  for (const toml::node& item : *list) {
    auto recipe = ReadMember(*item.as_table(), problems);
    if (!recipe) continue;
    // Only members that were read without a problem enter the set, so a refused one does not make
    // a later member of the same name a duplicate.
    if (!names.insert(recipe->name).second) {
      problems.Add(recipe->line, "member " + recipe->name +
                                     " is named twice; the player would only ever find the first");
      continue;
    }
    // Appended in file order, which becomes the bank's order.
    project.members.push_back(std::move(*recipe));
  }
}

// A language's name names its build folder: letters, digits, '_' and '-'
// ("fr", "pt_BR", "sr-Latn").
bool IsLanguageName(std::string_view name) {
  // The ranges are spelled out to keep to ASCII in any locale. Dots and slashes are not among
  // them, so neither ".." nor "a/b" can pass as a folder name.
  return !name.empty() && name.size() <= 32 && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
  });
}

// Reads one [translations.LANG] table. Apart from a value that is no table, each fault is recorded
// and reading goes on; the recipe is given up at the end if the error count has grown.
std::optional<TranslationRecipe> ReadTranslation(std::string_view language, const toml::node& node,
                                                 Problems& problems) {
  const std::string what = "translations." + Printable(language);
  const auto* table = node.as_table();
  if (!table) {
    problems.Add(node, what + " is written as a [" + what + "] table");
    return std::nullopt;
  }
  const size_t before = problems.errors().size();
  TranslationRecipe recipe;
  recipe.language = std::string(language);
  recipe.line = table->source().begin.line;
  if (!IsLanguageName(language))
    problems.Add(recipe.line, what +
                                  ": a language is named by letters, digits, _ and - (\"fr\", "
                                  "\"pt_BR\"), as its build folder is");
  // "members" passes the letter test above, so it needs a check of its own to keep a language's
  // folder apart from the converted members.
  if (language == kMembersFolderName)
    problems.Add(recipe.line, what +
                                  ": the build keeps its converted members in a folder of that "
                                  "name; name the language another way");
  for (auto&& [key, value] : *table) {
    if (!IsOneOf(key.str(), kTranslationKeys))
      problems.Add(value, "unknown key \"" + Printable(key.str()) + "\" in " + what);
  }
  if (const auto* po = table->get("po")) {
    if (auto path = PathValue(*po, "po", problems)) recipe.po = *path;
  } else {
    problems.Add(recipe.line, what + ": has no po (the language's PO file)");
  }
  // Optional: without the key the recipe keeps its default. The range from 1 to 65535 is tested
  // before the cast, so the number fits an int.
  if (const auto* codepage = table->get("codepage")) {
    const auto* number = codepage->as_integer();
    if (number && number->get() >= 1 && number->get() <= kMaxCodePage)
      recipe.codepage = static_cast<int>(number->get());
    else
      problems.Add(*codepage, "codepage must be a code page's number, such as 437 or 850");
  }
  // A refused path leaves font empty, just as an absent key does; the error count below tells the
  // two apart.
  if (const auto* font = table->get("font")) recipe.font = PathValue(*font, "font", problems);
  if (problems.errors().size() != before) return std::nullopt;
  return recipe;
}

void ReadTranslations(const toml::node& node, Project& project, Problems& problems) {
  const auto* table = node.as_table();
  if (!table) {
    problems.Add(node, "translations are written as [translations.LANG] tables");
    return;
  }
  // toml++ keeps a table's keys sorted, so translations are stored by language name and not in
  // file order. A language cannot occur twice, since TOML refuses a table defined twice.
  for (auto&& [language, value] : *table) {
    if (auto recipe = ReadTranslation(language.str(), value, problems))
      project.translations.push_back(std::move(*recipe));
  }
}

}  // namespace

// The pointer leads into project.translations, so it holds only while the project lives and that
// vector is unchanged. The match is exact in case; nullptr means there is no such language.
const TranslationRecipe* FindTranslation(const Project& project, std::string_view language) {
  for (const TranslationRecipe& recipe : project.translations) {
    if (recipe.language == language) return &recipe;
  }
  return nullptr;
}

// `errors` is written only on refusal, and then replaced as a whole; on success it keeps what it
// held.
std::optional<Project> ParseProject(std::string_view text, const std::string& file_name,
                                    std::vector<std::string>* errors) {
  Problems problems(file_name);
  // Refused before the reader sees it: the reader would run out of stack.
  if (const auto line = LineNestingDeeperThan(text, kMaxTomlNesting)) {
    problems.Add(*line, "nests deeper than " + std::to_string(kMaxTomlNesting) +
                            " levels (table names, dotted keys, arrays); intro.toml needs three");
    *errors = std::move(problems.errors());
    return std::nullopt;
  }
  toml::table document;
  try {
    // A syntax error ends the reading here with one message, as there is no document left to
    // check.
    document = toml::parse(text, file_name);
  } catch (const toml::parse_error& e) {
    problems.Add(e.source().begin.line, Printable(e.description()));
    *errors = std::move(problems.errors());
    return std::nullopt;
  }
  Project project;
  for (auto&& [key, node] : document) {
    if (!IsOneOf(key.str(), kTopKeys))
      problems.Add(node, "unknown key \"" + Printable(key.str()) + "\"");
  }
  if (const auto* scores = document.get("scores"))
    project.scores = PathValue(*scores, "scores", problems);
  if (const auto* config = document.get("config")) {
    if (const auto* table = config->as_table())
      ReadConfig(*table, project.config, problems);
    else
      problems.Add(*config, "config is written as a [config] table");
  }
  if (const auto* members = document.get("member")) ReadMembers(*members, project, problems);
  if (const auto* translations = document.get("translations"))
    ReadTranslations(*translations, project, problems);
  // Reported only when nothing else was: if the sole member had been refused, this message would
  // wrongly say that none was written.
  if (project.members.empty() && !problems.Any())
    problems.Add(1, "no [[member]]: the bank would be empty");
  if (problems.Any()) {
    *errors = std::move(problems.errors());
    return std::nullopt;
  }
  return project;
}

}  // namespace introkit::project
