// The studio page's calls into the toolkit (web/studio.js through
// `ccall`). Each call works on a kit the page made with studio_new; a
// result the page reads afterwards (a text, a packed bank, a picture) stays
// in the kit's result buffer until the next call that fills it.
#include <emscripten.h>
#include <sys/stat.h>

#include <cstring>
#include <optional>
#include <string>

#include "file_io.h"
#include "media/png_page.h"
#include "project/build.h"
#include "runtime/config.h"
#include "studio/studio_kit.h"
#include "studio/studio_preview.h"
#include "studio/studio_project.h"

namespace {

struct PageKit {
  introkit::studio::StudioKit kit;
  std::vector<uint8_t> result;
  std::string text;
  introkit::studio::Preview preview;  // the last one asked for, without its picture
  std::optional<introkit::studio::PageProject> project;  // the folder opened, if any
  std::string path;
};

PageKit& Kit(void* handle) { return *static_cast<PageKit*>(handle); }

std::vector<uint8_t> Bytes(const uint8_t* data, size_t size) {
  return std::vector<uint8_t>(data, data + size);
}

}  // namespace

extern "C" {

// Emscripten starts a program with a umask of 0777, under which every file
// the build writes would be made unreadable; a shell's usual 022 instead.
EMSCRIPTEN_KEEPALIVE void* studio_new() {
  ::umask(022);
  return new PageKit;
}

// The bank's problems, one a line ("" when it reads whole).
EMSCRIPTEN_KEEPALIVE const char* studio_open_bank(void* handle, const uint8_t* bank, size_t size) {
  PageKit& page = Kit(handle);
  page.text.clear();
  for (const std::string& line : page.kit.OpenBank(std::span(bank, size))) page.text += line + "\n";
  return page.text.c_str();
}

EMSCRIPTEN_KEEPALIVE void studio_set_config(void* handle, const uint8_t* bytes, size_t size) {
  Kit(handle).kit.SetConfig(Bytes(bytes, size));
}

EMSCRIPTEN_KEEPALIVE int studio_member_count(void* handle) {
  return static_cast<int>(Kit(handle).kit.members().size());
}
EMSCRIPTEN_KEEPALIVE const char* studio_member_name(void* handle, int index) {
  return Kit(handle).kit.members().at(static_cast<size_t>(index)).name.c_str();
}
EMSCRIPTEN_KEEPALIVE const uint8_t* studio_member_data(void* handle, int index) {
  return Kit(handle).kit.members().at(static_cast<size_t>(index)).bytes.data();
}
EMSCRIPTEN_KEEPALIVE size_t studio_member_size(void* handle, int index) {
  return Kit(handle).kit.members().at(static_cast<size_t>(index)).bytes.size();
}

// Why the name cannot be stored, or "".
EMSCRIPTEN_KEEPALIVE const char* studio_set_member(void* handle, const char* name,
                                                   const uint8_t* bytes, size_t size) {
  PageKit& page = Kit(handle);
  page.text = page.kit.SetMember(name, Bytes(bytes, size)).value_or("");
  return page.text.c_str();
}

// The checker's findings, one a line as `introkit script check` prints
// them; the last line is the run's length in retraces.
EMSCRIPTEN_KEEPALIVE const char* studio_check(void* handle) {
  PageKit& page = Kit(handle);
  const introkit::studio::CheckResult result = page.kit.Check();
  page.text.clear();
  for (const introkit::Finding& finding : result.findings)
    page.text += introkit::FormatProblem(finding) + "\n";
  page.text += std::to_string(result.retraces);
  return page.text.c_str();
}

// The bank in the result buffer; its size.
EMSCRIPTEN_KEEPALIVE size_t studio_pack(void* handle) {
  PageKit& page = Kit(handle);
  page.result = page.kit.Pack();
  return page.result.size();
}
EMSCRIPTEN_KEEPALIVE const uint8_t* studio_result(void* handle) {
  return Kit(handle).result.data();
}
EMSCRIPTEN_KEEPALIVE size_t studio_result_size(void* handle) { return Kit(handle).result.size(); }

// The PCX of an RGBA picture in the result buffer: "" when it is there,
// else why not.
EMSCRIPTEN_KEEPALIVE const char* studio_pcx_from_rgba(void* handle, const char* file,
                                                      uint32_t width, uint32_t height,
                                                      const uint8_t* rgba) {
  PageKit& page = Kit(handle);
  std::string error;
  auto pcx = introkit::studio::PcxFromRgba(file, width, height,
                                           std::span(rgba, size_t{width} * height * 4), &error);
  page.result = pcx ? std::move(*pcx) : std::vector<uint8_t>{};
  page.text = pcx ? "" : error;
  return page.text.c_str();
}

// The PCX of a palette picture (`palette`: `colours` RGB triples) in the
// result buffer: "" when it is there, else why not.
EMSCRIPTEN_KEEPALIVE const char* studio_pcx_from_indexed(void* handle, const char* file,
                                                         uint32_t width, uint32_t height,
                                                         const uint8_t* pixels,
                                                         const uint8_t* palette, size_t colours) {
  PageKit& page = Kit(handle);
  png::IndexedImage image{width, height, Bytes(pixels, size_t{width} * height), {}};
  for (size_t i = 0; i < colours; ++i)
    image.palette.push_back({palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]});
  std::string error;
  auto pcx = introkit::studio::PcxFromIndexed(file, image, &error);
  page.result = pcx ? std::move(*pcx) : std::vector<uint8_t>{};
  page.text = pcx ? "" : error;
  return page.text.c_str();
}

// The packed module of a classic module's file into the member the player
// loads for that name: "" when it is there, else the problems, one a line.
EMSCRIPTEN_KEEPALIVE const char* studio_music_from_mod(void* handle, const char* file,
                                                       const uint8_t* bytes, size_t size) {
  PageKit& page = Kit(handle);
  std::vector<std::string> problems;
  auto member = introkit::studio::MusicFromMod(file, std::span(bytes, size), &problems);
  page.text.clear();
  if (member) {
    if (auto problem =
            page.kit.SetMember(introkit::studio::MusicMemberName(file), std::move(*member)))
      problems.push_back(std::string(file) + ": " + *problem);
  }
  for (const std::string& problem : problems) page.text += problem + "\n";
  if (member && problems.empty()) page.text.clear();
  return page.text.c_str();
}

// What the members list shows of a member: 1 when there is a preview,
// whose picture (studio_preview_width x _height RGBA, none when 0 x 0) is
// then in the result buffer and whose line is studio_preview_note.
EMSCRIPTEN_KEEPALIVE int studio_preview(void* handle, int index) {
  PageKit& page = Kit(handle);
  const introkit::studio::Member& member = page.kit.members().at(static_cast<size_t>(index));
  auto preview = introkit::studio::PreviewMember(
      member.name, member.bytes, introkit::studio::ScriptPalette(page.kit), page.kit.config());
  page.preview = preview ? std::move(*preview) : introkit::studio::Preview{};
  page.result = std::move(page.preview.rgba);
  return preview ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE uint32_t studio_preview_width(void* handle) {
  return Kit(handle).preview.width;
}
EMSCRIPTEN_KEEPALIVE uint32_t studio_preview_height(void* handle) {
  return Kit(handle).preview.height;
}
EMSCRIPTEN_KEEPALIVE const char* studio_preview_note(void* handle) {
  return Kit(handle).preview.note.c_str();
}

// ---- a project folder, which the page has copied into the module's file
// system (FS), its PNGs decoded and supplied first -----------------------

// The picture the page decoded from the PNG at `path`: a palette PNG with
// its `colours` RGB triples and `alphas` tRNS entries. "" when kept, else why
// not.
EMSCRIPTEN_KEEPALIVE const char* studio_supply_indexed(void* handle, const char* path,
                                                       uint32_t width, uint32_t height,
                                                       const uint8_t* pixels,
                                                       const uint8_t* palette, size_t colours,
                                                       const uint8_t* alpha, size_t alphas) {
  PageKit& page = Kit(handle);
  png::IndexedImage image{width, height, Bytes(pixels, size_t{width} * height), {}};
  for (size_t i = 0; i < colours; ++i)
    image.palette.push_back({palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]});
  page.text.clear();
  png::page::SupplyIndexed(path, image, Bytes(alpha, alphas), &page.text);
  return page.text.c_str();
}
// The same for any other PNG, as RGBA.
EMSCRIPTEN_KEEPALIVE const char* studio_supply_rgba(void* handle, const char* path, uint32_t width,
                                                    uint32_t height, const uint8_t* rgba) {
  PageKit& page = Kit(handle);
  page.text.clear();
  png::page::SupplyRgba(path, {width, height, Bytes(rgba, size_t{width} * height * 4)}, &page.text);
  return page.text.c_str();
}
// A PNG the page could not decode; `what` completes the message "PATH ...".
EMSCRIPTEN_KEEPALIVE const char* studio_supply_refusal(void* handle, const char* path,
                                                       const char* what) {
  PageKit& page = Kit(handle);
  page.text.clear();
  png::page::SupplyRefusal(path, what, &page.text);
  return page.text.c_str();
}

// Leaves the open project, and the pictures supplied for it, before the
// page copies in another.
EMSCRIPTEN_KEEPALIVE void studio_close_project(void* handle) {
  Kit(handle).project.reset();
  png::page::ForgetAll();
}

// Takes the project folder at `folder` (its last build read now).
EMSCRIPTEN_KEEPALIVE void studio_open_project(void* handle, const char* folder) {
  Kit(handle).project.emplace(folder);
}

// `introkit build` of the open project: its problems, one a line; the first
// line is "built: REPORT" when the bank was written, which the kit then
// holds (with its TOVAK.CFG), else "refused".
EMSCRIPTEN_KEEPALIVE const char* studio_build_project(void* handle) {
  PageKit& page = Kit(handle);
  page.text = "refused\n";
  if (!page.project) return page.text.c_str();
  const introkit::studio::ProjectBuild build = page.project->Build();
  std::vector<std::string> problems = build.problems;
  if (build.built) {
    const std::filesystem::path out = page.project->folder() / introkit::project::kDefaultOutName;
    std::string error;
    const auto bank = introkit::ReadFile(out / introkit::project::kBankFileName, &error);
    const auto config = introkit::ReadFile(out / runtime::kConfigFileName, &error);
    if (bank && config) {
      for (const std::string& line : page.kit.OpenBank(*bank)) problems.push_back(line);
      page.kit.SetConfig(*config);
      page.text = "built: " + build.report + "\n";
    } else {
      problems.push_back(error);
    }
  }
  for (const std::string& line : problems) page.text += line + "\n";
  return page.text.c_str();
}

// The file the editor's script goes back to before a build, or "".
EMSCRIPTEN_KEEPALIVE const char* studio_project_script(void* handle) {
  PageKit& page = Kit(handle);
  page.path = page.project ? page.project->ScriptSource().string() : "";
  return page.path.c_str();
}

// The source a dropped file of that name replaces, or "".
EMSCRIPTEN_KEEPALIVE const char* studio_project_source(void* handle, const char* file_name) {
  PageKit& page = Kit(handle);
  page.path = page.project ? page.project->SourceNamed(file_name).string() : "";
  return page.path.c_str();
}

// intro.toml for the bank the kit holds when it came without a project:
// each member copied from the file of its name in lower case.
EMSCRIPTEN_KEEPALIVE const char* studio_copy_project(void* handle, int scores) {
  PageKit& page = Kit(handle);
  std::vector<std::string> files;
  for (const introkit::studio::Member& member : page.kit.members())
    files.push_back(introkit::studio::CopiedFileName(member.name));
  const auto& config = page.kit.config();
  page.text = introkit::studio::CopyProjectText(
      files,
      config && !config->empty() ? std::optional<std::span<const uint8_t>>(*config) : std::nullopt,
      scores != 0);
  return page.text.c_str();
}

}  // extern "C"
