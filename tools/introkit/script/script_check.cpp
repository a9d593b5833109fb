#include "script/script_check.h"

#include <algorithm>
#include <map>

#include "images/image_records.h"
#include "intro/driver.h"
#include "intro/interpreter.h"
#include "pcx/pcx_file.h"
#include "runtime/config.h"
#include "script/script_lines.h"

namespace introkit {

namespace {

constexpr char kMusicMember[] = "vel3.4md";
constexpr uint64_t kAnimationStartRetraces = 33;  // after the key frame, at speed 10
constexpr uint64_t kAnimationFrameRetraces = 9;   // after each delta frame
constexpr uint64_t kRetracesPerLetter = 6;
constexpr uint64_t kPictureRetraces = 1;  // the palette waits for one retrace start
constexpr size_t kMaxDeltaFrames = 100;
constexpr uint32_t kMaxDeltaBytes = 64001;
constexpr uint32_t kMaxKeyFrameBytes = 65535;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A number field that the conversion accepts with the value 0.
bool IsZeroLiteral(std::string_view field) {
  size_t i = field.find_first_not_of(' ');
  if (i == std::string_view::npos) return false;
  if (field[i] == '+' || field[i] == '-') ++i;
  if (i < field.size() && field[i] == '$') ++i;
  if (i == field.size()) return false;
  return field.find_first_not_of('0', i) == std::string_view::npos;
}

// Why a number field reads as 0 although it holds something, or "".
std::string ZeroReason(std::string_view field) {
  if (field.empty() || intro::ParseNumber(field) != 0 || IsZeroLiteral(field)) return "";
  if (field.find_last_not_of(' ') != field.size() - 1) return "it ends in a space";
  return "it holds a character that is not part of a number";
}

// The frame table of an animation member: how many delta frames it plays,
// or why the player would read past what the member holds.
struct AnimationShape {
  size_t frames = 0;
  std::string problem;
};

uint32_t Little(std::span<const uint8_t> bytes, size_t at, size_t count) {
  uint32_t value = 0;
  for (size_t i = 0; i < count; ++i) value |= uint32_t{bytes[at + i]} << (8 * i);
  return value;
}

AnimationShape ReadAnimationShape(std::span<const uint8_t> member) {
  AnimationShape shape;
  if (member.empty()) return {0, "the member is empty"};
  shape.frames = member[0];
  if (shape.frames > kMaxDeltaFrames) {
    shape.problem = "it claims " + std::to_string(shape.frames) + " delta frames (at most 100)";
    return shape;
  }
  const size_t table_end = 1 + 6 * shape.frames;
  if (member.size() < table_end + 4) {
    shape.problem = "its frame table runs past the member's end";
    return shape;
  }
  for (size_t i = 1; i <= shape.frames; ++i) {
    const uint64_t offset = Little(member, 1 + 6 * (i - 1), 4);
    const uint32_t size = Little(member, 5 + 6 * (i - 1), 2);
    if (size > kMaxDeltaBytes || offset + size > member.size()) {
      shape.problem = "delta frame " + std::to_string(i) + " runs past the member's end";
      return shape;
    }
  }
  const uint64_t key = Little(member, table_end, 4);
  if (key > kMaxKeyFrameBytes || table_end + 4 + key > member.size()) {
    shape.problem = "its key frame runs past the member's end";
  } else if (key < kPcxHeaderSize + 768) {
    shape.problem = "its key frame is shorter than a picture's header and palette";
  }
  return shape;
}

// The fade lasts one retrace per step: the largest component of the last
// full-screen picture's palette, plus one.
uint64_t FadeRetraces(std::span<const uint8_t> picture) {
  if (picture.size() < 768) return 1;
  uint8_t largest = 0;
  for (uint8_t v : picture.last(768)) largest = std::max<uint8_t>(largest, v >> 2);
  return uint64_t{largest} + 1;
}

class Checker {
 public:
  explicit Checker(const ScriptSource& source) : source_(source) {
    if (source.config) {
      std::copy_n(source.config->begin(), std::min(source.config->size(), config_.record.size()),
                  config_.record.begin());
    }
  }

  ScriptReport Run() {
    CheckRequiredMembers();
    const auto script = Member(intro::kScriptMember);
    for (const char* line : intro::kOpeningLines) Execute(line, 0);
    if (script) RunScript(ReadScriptLines(*script));
    report_.retraces += fade_retraces_;
    return std::move(report_);
  }

 private:
  void Add(size_t line, Finding::Severity severity, std::string text) {
    Finding finding;
    finding.line = line;
    finding.severity = severity;
    finding.text = std::move(text);
    report_.findings.push_back(std::move(finding));
  }
  void Warn(size_t line, std::string text) {
    Add(line, Finding::Severity::kWarning, std::move(text));
  }
  void Error(size_t line, std::string text) {
    Add(line, Finding::Severity::kError, std::move(text));
  }

  const std::optional<std::vector<uint8_t>>& Member(const std::string& name) {
    const std::string key = Upper(name);
    auto found = members_.find(key);
    if (found == members_.end()) found = members_.emplace(key, source_.member(name)).first;
    return found->second;
  }

  bool SoundCard() const { return config_.SoundDevice() == 2 || config_.SoundDevice() == 3; }
  bool TwoPages() const { return config_.VideoCard() != 2; }

  void CheckRequiredMembers() {
    for (const char* name : {intro::kScriptMember, intro::kFacesMember, intro::kFontMember}) {
      if (!Member(name))
        Error(0, "the bank holds no " + Quoted(name) +
                     ", which the player loads first: it stops with \"File not found in bank: " +
                     Upper(name) + "\"");
    }
    if (const auto& faces = Member(intro::kFacesMember)) {
      for (const LoadedRecord& loaded : LoadRecords(*faces, kMaxImageSetEntries).records) {
        faces_.push_back(loaded.record.Rows() > 0);
      }
    }
    if (!Member(kMusicMember)) {
      const std::string text = "the bank holds no music " + Quoted(kMusicMember);
      if (SoundCard())
        Error(0, text +
                     ", and the configuration names a Sound Blaster: the player stops with \"File "
                     "not found in bank: VEL3.4MD\"");
      else
        Warn(0, text +
                    ": with a Sound Blaster configured the player stops with \"File not found in "
                    "bank: VEL3.4MD\"");
    }
  }

  void RunScript(const std::vector<ScriptLine>& lines) {
    for (size_t i = 0; i < lines.size() && i < intro::kScriptSlots; ++i) {
      CheckLineForm(lines[i], i + 1, i + 1 == lines.size());
    }
    if (lines.size() > intro::kScriptSlots) {
      Warn(intro::kScriptSlots + 1, "the player stores 70 lines: lines 71 to " +
                                        std::to_string(lines.size()) + " never run");
    }
    for (size_t i = 0; i < lines.size() && i < intro::kScriptSlots; ++i) {
      std::string line = lines[i].text.substr(0, intro::kStoredLineLength);
      if (!line.empty()) line.pop_back();  // the driver removes the last character
      if (line == intro::kEndMarker) return;
      CheckNearEndMarker(line, i + 1);
      Execute(line, i + 1);
    }
    Warn(0, "the script has no end marker \"-EOT-\": the player ends after its last stored line");
  }

  void CheckLineForm(const ScriptLine& line, size_t number, bool last) {
    const std::string stored = line.text.substr(0, intro::kStoredLineLength);
    std::string runs = stored;
    if (!runs.empty()) runs.pop_back();
    if (line.ate_line_feed) {
      Warn(number,
           "line ends in CR LF: the player drops both and then removes the line's last character, "
           "so it runs as " +
               Quoted(runs));
    } else if (line.carriage_returns > 0) {
      Warn(number,
           "a carriage return (CR) drops itself and the character after it; the line runs as " +
               Quoted(runs));
    } else if (!stored.empty() && stored.back() != '\n' && last &&
               line.characters <= intro::kStoredLineLength) {
      Warn(number,
           "the last line has no line end: the player removes its last real character, so it runs "
           "as " +
               Quoted(runs));
    }
    if (line.characters > intro::kStoredLineLength) {
      Warn(number, "line holds " + std::to_string(line.characters) +
                       " characters with its line end; the player stores 122, so it runs cut to " +
                       Quoted(runs));
    }
  }

  void CheckNearEndMarker(const std::string& line, size_t number) {
    const std::string upper = Upper(line);
    const bool near = upper == intro::kEndMarker || upper == "-EOT" ||
                      (upper.rfind(intro::kEndMarker, 0) == 0) || upper == "EOT-";
    if (near) {
      Warn(number, Quoted(line) +
                       " is not the end marker \"-EOT-\" (exact, in capitals): the player shows it "
                       "as a speaker A line and goes on");
    }
  }

  void Execute(std::string_view line, size_t number) {
    if (line.empty()) return;
    char command = line[0];
    if (command >= 'a' && command <= 'z') command = static_cast<char>(command - 'a' + 'A');
    switch (command) {
      case 'S':
        ShowPicture(line, number);
        break;
      case 'C':
        PlacePicture(line, number);
        break;
      case 'A':
        Animation(line, number);
        break;
      case 'P':
        Pause(line, number);
        break;
      case '-':
      case '+':
        TextLine(line);
        LipSync(line);
        break;
      case '*':
      case '/':
      case '}':
      case '=':
        TextLine(line);
        break;
      case 'L':
        LipSync(line);
        break;
      case 'I':
        FaceImage(line, number);
        break;
      case '\'':
        break;
      default:
        Warn(number, "line starts with " + Quoted(std::string(1, line[0])) +
                         ", which is no command: nothing happens");
    }
  }

  // A member a command names; reports it when the bank lacks it.
  const std::optional<std::vector<uint8_t>>& Named(std::string_view line, size_t position,
                                                   size_t number, char command) {
    const std::string name = intro::NameField(line, position, 12);
    const auto& member = Member(name);
    if (!member && number == 0) {
      Error(0,
            "the built-in opening shows " + Quoted(name) +
                ", which the bank does not hold: the player stops with \"File not found in bank: " +
                Upper(name) + "\"");
    } else if (!member) {
      std::string text =
          std::string(1, command) + " line names " + Quoted(name) +
          ", which the bank does not hold: the player stops with \"File not found in bank: " +
          Upper(name) + "\"";
      if (name.find(']') != std::string::npos)
        text += " (the name is the 12 characters from position " + std::to_string(position) +
                ": pad a short name with spaces before its closing bracket)";
      Error(number, text);
    }
    return member;
  }

  void ShowPicture(std::string_view line, size_t number) {
    hidden_page_ = false;
    report_.retraces += kPictureRetraces;
    const auto& member = Named(line, 3, number, 'S');
    if (!member) return;
    std::string error;
    if (!DecodePcx(*member, PcxGeometry::kFullScreen, &error)) {
      Warn(number, "S line's picture " + Quoted(intro::NameField(line, 3, 12)) +
                       " is not one the player can show: " + error);
    }
    fade_retraces_ = FadeRetraces(*member);
  }

  void PlacePicture(std::string_view line, size_t number) {
    NumberField(line, 3, 3, "x", number, 'C');
    NumberField(line, 7, 3, "y", number, 'C');
    const auto& member = Named(line, 11, number, 'C');
    HiddenPage(number, 'C');
    if (!member) return;
    std::string error;
    if (!DecodePcx(*member, PcxGeometry::kPlaced, &error)) {
      Warn(number, "C line's picture " + Quoted(intro::NameField(line, 11, 12)) +
                       " is not one the player can place: " + error);
    }
  }

  void Animation(std::string_view line, size_t number) {
    const auto& member = Named(line, 3, number, 'A');
    HiddenPage(number, 'A');
    if (!member) return;
    const AnimationShape shape = ReadAnimationShape(*member);
    if (!shape.problem.empty()) {
      Warn(number, "A line's animation " + Quoted(intro::NameField(line, 3, 12)) +
                       " is not one the player can play: " + shape.problem);
    }
    report_.retraces +=
        kAnimationStartRetraces + kAnimationFrameRetraces * std::min(shape.frames, kMaxDeltaFrames);
  }

  void Pause(std::string_view line, size_t number) {
    const std::string field = intro::Field(line, 2);
    const uint8_t seconds = NumberField(line, 2, std::string::npos, "seconds", number, 'P');
    const auto milliseconds = static_cast<uint16_t>(seconds * 1000);
    if (field.empty()) {
      Warn(number, "P line has no number: it does not wait");
    } else if (intro::ParseNumber(field) != seconds) {
      Warn(number, "P line waits " + std::to_string(milliseconds) + " ms: only the low 8 bits of " +
                       Quoted(field) + " count");
    } else if (seconds * 1000u != milliseconds) {
      Warn(number, "P line waits " + std::to_string(milliseconds) + " ms, not " +
                       std::to_string(seconds) + " s: the seconds times 1000 are taken in 16 bits");
    }
    report_.retraces += milliseconds / 10;
  }

  void FaceImage(std::string_view line, size_t number) {
    const uint8_t face = NumberField(line, 2, 3, "face number", number, 'I');
    if (face >= faces_.size() || !faces_[face]) {
      Warn(number, "I line draws face " + std::to_string(face) +
                       ", which the face set lacks (it holds " + std::to_string(faces_.size()) +
                       " entries): nothing is drawn");
    }
    HiddenPage(number, 'I');
  }

  // The text is drawn on both pages of a two-page card, which leaves the
  // hidden page selected for writing.
  void TextLine(std::string_view line) {
    if (line.size() > 1 && TwoPages()) hidden_page_ = true;
  }

  void LipSync(std::string_view line) {
    const auto letters = std::count_if(line.begin() + 1, line.end(), IsLetter);
    if (letters > 0) hidden_page_ = false;  // every letter selects page 0
    report_.retraces += kRetracesPerLetter * static_cast<uint64_t>(letters);
  }

  void HiddenPage(size_t number, char command) {
    if (!hidden_page_) return;
    Warn(number, std::string(1, command) +
                     " line after a text line draws on the hidden page, which is never shown (the "
                     "text leaves page 1 selected until an S line or a lip-synced letter)");
  }

  uint8_t NumberField(std::string_view line, size_t position, size_t count, const char* what,
                      size_t number, char command) {
    const std::string field = intro::Field(line, position, count);
    const std::string reason = ZeroReason(field);
    if (!reason.empty()) {
      Warn(number, std::string(1, command) + " line's " + what + " field " + Quoted(field) +
                       " reads as 0: " + reason);
    }
    return static_cast<uint8_t>(intro::ParseNumber(field));
  }

  const ScriptSource& source_;
  runtime::Config config_;
  std::map<std::string, std::optional<std::vector<uint8_t>>> members_;
  std::vector<bool> faces_;
  bool hidden_page_ = false;
  uint64_t fade_retraces_ = 1;
  ScriptReport report_;
};

}  // namespace

bool ScriptReport::has_errors() const {
  return std::any_of(findings.begin(), findings.end(),
                     [](const Finding& f) { return f.severity == Finding::Severity::kError; });
}

ScriptReport CheckScript(const ScriptSource& source) { return Checker(source).Run(); }

}  // namespace introkit
