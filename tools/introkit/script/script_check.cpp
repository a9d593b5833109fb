#include "script/script_check.h"

#include <algorithm>
#include <map>

#include "gfx/animation_decode.h"
#include "images/image_records.h"
#include "intro/command_table.h"
#include "intro/dialogue_tables.h"
#include "intro/driver.h"
#include "intro/interpreter.h"
#include "music/music_load.h"
#include "pcx/pcx_file.h"
#include "runtime/config.h"
#include "runtime/runtime.h"
#include "script/script_lines.h"
#include "sound/music_loader.h"
#include "sound/sound.h"

namespace introkit {

namespace {

constexpr uint64_t kAnimationStartRetraces = 33;  // after the key frame, at speed 10
constexpr uint64_t kAnimationFrameRetraces = 9;   // after each delta frame
constexpr uint64_t kRetracesPerLetter = 6;
constexpr uint64_t kPictureRetraces = 1;  // the palette waits for one retrace start
// A colour is dark when none of its components (of 255) is above an eighth.
constexpr uint8_t kDarkestBright = 31;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A number field that the conversion accepts with the value 0.
bool IsZeroLiteral(std::string_view field) {
  size_t i = field.find_first_not_of(' ');
  if (i == std::string_view::npos) return false;
  // One sign, then one "$", may come before the digits, in that order.
  if (field[i] == '+' || field[i] == '-') ++i;
  if (i < field.size() && field[i] == '$') ++i;
  // A sign or "$" with no digit after it is not a zero.
  if (i == field.size()) return false;
  // Only zeros may remain: " $00" passes, while "0 " fails on its space and ZeroReason then
  // explains that space.
  return field.find_first_not_of('0', i) == std::string_view::npos;
}

// Why a number field reads as 0 although it holds something, or "".
std::string ZeroReason(std::string_view field) {
  // An empty field gives no reason here; Pause has its own warning for one.
  if (field.empty() || intro::ParseNumber(field) != 0 || IsZeroLiteral(field)) return "";
  // A field of spaces alone ends up here too: the search returns npos, which differs from the last
  // index.
  if (field.find_last_not_of(' ') != field.size() - 1) return "it ends in a space";
  return "it holds a character that is not part of a number";
}

// The frame table of an animation member as the player reads it: how many
// delta frames it plays, why the player refuses it (it stops), or where it
// would read past what the member holds (it plays on).
struct AnimationShape {
  size_t frames = 0;
  std::string refusal;
  std::string problem;
};

AnimationShape ReadAnimationShape(std::span<const uint8_t> member) {
  // The table can be no longer than the one for kMaxDeltaFrames, so only that much of the member
  // is handed over, or the whole member when it is shorter.
  const gfx::FrameTable table = gfx::ReadFrameTable(
      member.first(std::min(member.size(), gfx::FrameTableBytes(gfx::kMaxDeltaFrames))));
  AnimationShape shape;
  if (!table.Refusal.empty()) {
    // A refusal leaves frames at 0, so the A line then adds only its start time to the total.
    shape.refusal = table.Refusal;
    return shape;
  }
  // Set before the bounds checks: an animation with a problem still plays on, so its frames must
  // count towards the playing time.
  shape.frames = table.FrameCount;
  if (member.size() < gfx::FrameTableBytes(table.FrameCount)) {
    shape.problem = "its frame table runs past the member's end";
    return shape;
  }
  // Entries 1 to FrameCount are delta frames; the key frame has its own offset and size and is
  // tested last. Only the first problem found is kept.
  for (size_t i = 1; i <= table.FrameCount; ++i) {
    // The offset is widened to 64 bits before the addition, so a large offset cannot wrap round to
    // a small sum and pass. A frame that ends exactly at the member's end is accepted.
    if (uint64_t{table.FrameOffsets[i]} + table.FrameSizes[i] > member.size()) {
      shape.problem = "delta frame " + std::to_string(i) + " runs past the member's end";
      return shape;
    }
  }
  if (uint64_t{table.KeyFrameOffset()} + table.KeyFrameSize > member.size())
    shape.problem = "its key frame runs past the member's end";
  return shape;
}

// The fade lasts one retrace per step: the largest component of the last
// full-screen picture's palette, plus one.
uint64_t FadeRetraces(std::span<const uint8_t> picture) {
  // Too short to hold a palette of 256 colours with three components each, so the fade counts as
  // its shortest, one retrace.
  if (picture.size() < 768) return 1;
  uint8_t largest = 0;
  // The shift brings 8-bit components down to 6 bits: 255 becomes 63, so a palette with full white
  // fades for 64 retraces, and an all-black one for 1.
  for (uint8_t v : picture.last(768)) largest = std::max<uint8_t>(largest, v >> 2);
  return uint64_t{largest} + 1;
}

// Holds the state of one walk through the script. Run moves the report out, so a Checker is good
// for a single Run.
class Checker {
 public:
  explicit Checker(const ScriptSource& source) : source_(source) {
    if (source.config) {
      // Copies at most the record's own size: extra bytes in the source are ignored, and a short
      // source leaves the rest of the record as Config set it up.
      std::copy_n(source.config->begin(), std::min(source.config->size(), config_.record.size()),
                  config_.record.begin());
    }
  }

  ScriptReport Run() {
    CheckRequiredMembers();
    const auto script = Member(intro::kScriptMember);
    for (const char* line : intro::kOpeningLines) Execute(line, 0);
    if (script) RunScript(ReadScriptLines(*script));
    // Added once, after the walk, because only the last full-screen picture's fade counts;
    // pictures shown earlier merely overwrite the value.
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

  // Looks a member up once and keeps the answer, absence included, under its upper-case name, so
  // "Face" and "FACE" share one entry. The returned reference stays valid while other members are
  // added, since a map does not move its elements.
  const std::optional<std::vector<uint8_t>>& Member(const std::string& name) {
    const std::string key = runtime::UpperCase(name);
    auto found = members_.find(key);
    if (found == members_.end()) found = members_.emplace(key, source_.member(name)).first;
    return found->second;
  }

  bool TwoPages() const { return config_.VideoCard() != 2; }

  void CheckRequiredMembers() {
    for (const char* name : {intro::kScriptMember, intro::kFacesMember, intro::kFontMember}) {
      if (!Member(name))
        Error(
            0,
            "the bank holds no " + Quoted(name) +
                ", which the player loads first: the player stops with \"File not found in bank: " +
                runtime::UpperCase(name) + "\"");
    }
    if (const auto& faces = Member(intro::kFacesMember)) {
      for (const LoadedRecord& loaded : LoadRecords(*faces, kMaxImageSetEntries).records) {
        faces_.push_back(loaded.record.Rows() > 0);
      }
    }
    const std::string music = sound::PackedMemberName(sound::kMusicName);
    if (const auto& tune = Member(music)) {
      if (const auto problem = PlayerLoadProblem(*tune)) {
        const std::string text =
            "the music " + Quoted(runtime::UpperCase(music)) + " does not load: " + *problem;
        // The music matters only when the configuration names a Sound Blaster: then the same
        // problem is an error, otherwise a warning about other set-ups.
        if (config_.SoundBlaster())
          Error(0, text);
        else
          Warn(0, text + " (with a Sound Blaster configured; this configuration plays no music)");
      }
    } else {
      const std::string text = "the bank holds no music " + Quoted(music);
      const std::string stops =
          "the player stops with \"File not found in bank: " + runtime::UpperCase(music) + "\"";
      if (config_.SoundBlaster())
        Error(0, text + ", and the configuration names a Sound Blaster: " + stops);
      else
        Warn(0, text + ": with a Sound Blaster configured " + stops);
    }
  }

  void RunScript(const std::vector<ScriptLine>& lines) {
    // Line form is checked for each stored line, even those after the end marker, in a pass of its
    // own. "Last" means the member's last line, so with more than 70 lines no stored line counts
    // as last.
    for (size_t i = 0; i < lines.size() && i < intro::kScriptSlots; ++i) {
      CheckLineForm(lines[i], i + 1, i + 1 == lines.size());
    }
    if (lines.size() > intro::kScriptSlots) {
      Warn(intro::kScriptSlots + 1, "the player stores 70 lines: lines 71 to " +
                                        std::to_string(lines.size()) + " never run");
    }
    for (size_t i = 0; i < lines.size() && i < intro::kScriptSlots; ++i) {
      const std::string line = RunText(lines[i]);
      // Leaves before the warning about a missing marker; lines after the marker are neither
      // executed nor counted in the playing time.
      if (line == intro::kEndMarker) return;
      CheckNearEndMarker(line, i + 1);
      Execute(line, i + 1);
    }
    Warn(0, "the script has no end marker \"-EOT-\": the player ends after its last stored line");
  }

  void CheckLineForm(const ScriptLine& line, size_t number, bool last) {
    const std::string stored = line.text.substr(0, intro::kStoredLineLength);
    std::string runs = stored;
    // Mirrors RunText, so the quoted text is what will be executed: the last stored character
    // goes, whether or not it is a line feed.
    if (!runs.empty()) runs.pop_back();
    // At most one of these three warnings is given, the most specific first. For "-EOT-" ended by
    // CR LF the reader keeps "-EOT-" without its line feed, and the player then runs "-EOT".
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
    // Independent of the branches above. A line of 122 characters and a line feed holds 123: the
    // line feed is cut off, the 122nd character is removed in its place, and 121 run. This is why
    // the last-line warning above leaves out lines over the limit.
    if (line.characters > intro::kStoredLineLength) {
      Warn(number, "line holds " + std::to_string(line.characters) +
                       " characters with its line end; the player stores 122, so it runs cut to " +
                       Quoted(runs));
    }
  }

  // Reached only by lines that are not the exact marker, since RunScript returns on that one.
  // "-eot-" is caught by its capitals, "-EOT- " by its beginning, and "-EOT" is what remains when
  // a line end costs the marker its last dash.
  void CheckNearEndMarker(const std::string& line, size_t number) {
    const std::string upper = runtime::UpperCase(line);
    const bool near = upper == intro::kEndMarker || upper == "-EOT" ||
                      (upper.rfind(intro::kEndMarker, 0) == 0) || upper == "EOT-";
    if (near) {
      Warn(number, Quoted(line) +
                       " is not the end marker \"-EOT-\" (exact, in capitals): the player shows it "
                       "as a speaker A line and goes on");
    }
  }

  // Every field of the line first, by the player's command table: numbers
  // that read as 0 and members the bank lacks; then what the command does.
  void Execute(std::string_view line, size_t number) {
    if (line.empty()) return;
    const intro::CommandRule* rule = intro::FindCommand(line[0]);
    if (!rule) {
      Warn(number, "line starts with " + Quoted(std::string(1, line[0])) +
                       ", which is no command: nothing happens");
      return;
    }
    // The Line refers to the caller's text and to the rule, so it must not outlive this call. Its
    // arrays have three places, which field_count must not exceed.
    Line current{line, number, *rule, {}, {}};
    // Fields come before the command because Pause uses the values stored here and Animation uses
    // the frame count that ReadField sets.
    for (size_t i = 0; i < rule->field_count; ++i) ReadField(current, i);
    switch (rule->command) {
      case intro::Command::kShowPicture:
        ShowPicture(current);
        break;
      case intro::Command::kPlacePicture:
      case intro::Command::kFaceImage:
        HiddenPage(current);
        break;
      case intro::Command::kAnimation:
        Animation(current);
        break;
      case intro::Command::kPause:
        Pause(current);
        break;
      default:
        break;
    }
    if (rule->shows_text) TextLine(line);
    if (rule->lip_sync) LipSync(line);
  }

  // A line being checked: its fields' texts and numbers as the player reads
  // them, and the members they name.
  struct Line {
    std::string_view text;
    size_t number;
    const intro::CommandRule& rule;
    std::array<std::string, 3> fields;
    std::array<uint32_t, 3> values;
  };

  void ReadField(Line& line, size_t index) {
    const intro::FieldRule& field = line.rule.fields[index];
    line.fields[index] = intro::FieldText(line.text, field);
    if (field.kind == intro::FieldKind::kNumber) {
      line.values[index] = NumberField(line, index);
      // A face is named by a number, not by a member name, so it is checked here and the member
      // lookup below is skipped.
      if (field.refers == intro::Refers::kFace) FaceImage(line, index);
      return;
    }
    // A missing member has already been reported by Named. Returning here leaves the fade as it
    // was and the animation's frame count at 0.
    const auto& member = Named(line, field);
    if (!member) return;
    if (field.refers == intro::Refers::kPicture) {
      // Brightness is looked at only when the picture decodes, so one picture gives at most one of
      // the two warnings.
      if (const auto problem = PictureProblem(*member, PcxGeometry::kFullScreen))
        Warn(line.number, LineName(line) + "'s picture " + Quoted(line.fields[index]) +
                              " is not one the player can show: " + *problem);
      else if (const auto bright = BrightBelowPanel(*member))
        Warn(line.number, (line.number == 0 ? "the built-in opening" : LineName(line)) +
                              "'s picture " + Quoted(line.fields[index]) +
                              " is not dark below row " + std::to_string(intro::kPanelTopRow) +
                              ": " + *bright);
      // Taken from the member's raw bytes, so it is updated even for a picture that does not
      // decode.
      fade_retraces_ = FadeRetraces(*member);
    } else if (field.refers == intro::Refers::kPlacedPicture) {
      if (const auto problem = PictureProblem(*member, PcxGeometry::kPlaced))
        Warn(line.number, LineName(line) + "'s picture " + Quoted(line.fields[index]) +
                              " is not one the player can place: " + *problem);
    } else if (field.refers == intro::Refers::kAnimation) {
      const AnimationShape shape = ReadAnimationShape(*member);
      if (!shape.refusal.empty())
        Error(line.number, LineName(line) + "'s animation " + Quoted(line.fields[index]) +
                               " is refused: the player stops with \"Animation " + shape.refusal +
                               ": " + Printable(runtime::UpperCase(line.fields[index])) + "\"");
      if (!shape.problem.empty())
        Warn(line.number, LineName(line) + "'s animation " + Quoted(line.fields[index]) +
                              " is not one the player can play: " + shape.problem);
      // Held for the Animation call that Execute makes after the fields are read, and reset there.
      animation_frames_ = shape.frames;
    }
  }

  static std::string LineName(const Line& line) {
    return std::string(1, line.rule.letter) + " line";
  }

  static std::optional<std::string> PictureProblem(std::span<const uint8_t> member,
                                                   PcxGeometry geometry) {
    std::string error;
    // Decodes the whole picture just to learn whether it can be done; the decoder's error text
    // becomes the problem, and no value means the picture fits the geometry.
    if (DecodePcx(member, geometry, &error)) return std::nullopt;
    return error;
  }

  // Where a full-screen picture shows a bright pixel from the panel's top
  // row down; none when it is dark there.
  static std::optional<std::string> BrightBelowPanel(std::span<const uint8_t> member) {
    std::string error;
    const auto picture = DecodePcx(member, PcxGeometry::kFullScreen, &error);
    // A picture that cannot be decoded has been reported through PictureProblem, so nothing is
    // added here.
    if (!picture) return std::nullopt;
    for (uint32_t y = intro::kPanelTopRow; y < picture->height; ++y) {
      for (uint32_t x = 0; x < picture->width; ++x) {
        const uint8_t index = picture->pixels[size_t{y} * picture->width + x];
        // An index beyond the palette counts as black, which also keeps the lookup within bounds.
        const png::Rgb colour =
            index < picture->palette.size() ? picture->palette[index] : png::Rgb{0, 0, 0};
        // Decided by the brightest component: 31, 31, 31 is dark, while 32, 0, 0 is reported. The
        // search goes row by row and stops at the first bright pixel, so a picture gets one
        // finding.
        if (std::max({colour[0], colour[1], colour[2]}) <= kDarkestBright) continue;
        return "row " + std::to_string(y) + " shows colour " + std::to_string(index) + " at x " +
               std::to_string(x) +
               ", which the dialogue panel leaves on show (its rows are cleared to colour 0 " +
               "only from the first line, and row " + std::to_string(picture->height - 1) +
               " never)";
      }
    }
    return std::nullopt;
  }

  // A member a command names; reports it when the bank lacks it.
  const std::optional<std::vector<uint8_t>>& Named(const Line& line,
                                                   const intro::FieldRule& field) {
    const std::string name = intro::FieldText(line.text, field);
    const auto& member = Member(name);
    const std::string stops =
        ", which the bank does not hold: the player stops with \"File not found in bank: " +
        Printable(runtime::UpperCase(name)) + "\"";
    if (!member && line.number == 0) {
      Error(0, "the built-in opening shows " + Quoted(name) + stops);
    } else if (!member) {
      std::string text = LineName(line) + " names " + Quoted(name) + stops;
      // Names have a fixed width, so one that is too short takes in the closing bracket and
      // whatever follows it; a "]" in the name is the sign of that.
      if (name.find(']') != std::string::npos)
        text += " (the name is the " + std::to_string(field.width) + " characters from position " +
                std::to_string(field.position) +
                ": pad a short name with spaces before its closing bracket)";
      Error(line.number, text);
    }
    // May refer to an empty optional, so callers must test it before use.
    return member;
  }

  void ShowPicture(const Line&) {
    // An S line selects the visible page again, which ends the HiddenPage warnings until the next
    // text line on a two-page card.
    hidden_page_ = false;
    report_.retraces += kPictureRetraces;
  }

  void Animation(const Line& line) {
    HiddenPage(line);
    // Ten delta frames give 33 + 9 * 10 = 123 retraces. A missing or refused animation has 0
    // frames and adds 33.
    report_.retraces += kAnimationStartRetraces + kAnimationFrameRetraces * animation_frames_;
    // Cleared so that a later A line whose member is missing does not count this animation's
    // frames again.
    animation_frames_ = 0;
  }

  void Pause(const Line& line) {
    const std::string& field = line.fields[0];
    // Two cuts follow each other. 300 keeps its low 8 bits, 44, and waits 44000 ms; 66 survives
    // the first cut, but 66000 does not fit in 16 bits and leaves 464 ms. The longest wait that
    // escapes both is 65 seconds.
    const auto seconds = static_cast<uint8_t>(line.values[0]);
    const auto milliseconds = static_cast<uint16_t>(seconds * 1000);
    if (field.empty()) {
      Warn(line.number, "P line has no number: it does not wait");
    } else if (static_cast<uint32_t>(intro::ParseNumber(field)) != seconds) {
      Warn(line.number, "P line waits " + std::to_string(milliseconds) +
                            " ms: only the low 8 bits of " + Quoted(field) + " count");
    } else if (seconds * 1000u != milliseconds) {
      Warn(line.number, "P line waits " + std::to_string(milliseconds) + " ms, not " +
                            std::to_string(seconds) +
                            " s: the seconds times 1000 are taken in 16 bits");
    }
    // Counts one retrace for each full 10 ms, after both cuts: a P line of 2 adds 200, one of 66
    // adds 46.
    report_.retraces += milliseconds / 10;
  }

  void FaceImage(const Line& line, size_t index) {
    // Only the low 8 bits choose the face, so 257 draws face 1.
    const auto face = static_cast<uint8_t>(line.values[index]);
    if (face >= faces_.size() || !faces_[face]) {
      Warn(line.number, "I line draws face " + std::to_string(face) +
                            ", which the face set lacks (it holds " +
                            std::to_string(faces_.size()) + " entries): nothing is drawn");
    }
  }

  // The text is drawn on both pages of a two-page card, which leaves the
  // hidden page selected for writing.
  void TextLine(std::string_view line) {
    // A command letter with nothing after it draws no text and leaves the page as it was. On a
    // card with one page there is no hidden page to get stuck on.
    if (line.size() > 1 && TwoPages()) hidden_page_ = true;
  }

  void LipSync(std::string_view line) {
    // Skips the command letter, so the line must not be empty; Execute makes sure of that. Digits,
    // spaces and punctuation take no time: the text "Hi!" has two letters and adds 12 retraces.
    const auto letters = std::count_if(line.begin() + 1, line.end(), IsLetter);
    if (letters > 0) hidden_page_ = false;  // every letter selects page 0
    report_.retraces += kRetracesPerLetter * static_cast<uint64_t>(letters);
  }

  void HiddenPage(const Line& line) {
    // Only reports and does not change the page, so each further drawing line gets its own
    // warning.
    if (!hidden_page_) return;
    Warn(line.number, LineName(line) +
                          " after a text line draws on the hidden page, which is never shown (the "
                          "text leaves page 1 selected until an S line or a lip-synced letter)");
  }

  uint32_t NumberField(const Line& line, size_t index) {
    const std::string& field = line.fields[index];
    const std::string reason = ZeroReason(field);
    if (!reason.empty()) {
      Warn(line.number, LineName(line) + "'s " + line.rule.fields[index].what + " field " +
                            Quoted(field) + " reads as 0: " + reason);
    }
    // Returns the full value; the callers cut it to the width their command uses.
    return static_cast<uint32_t>(intro::ParseNumber(field));
  }

  // Not a copy: the source must outlive the Checker.
  const ScriptSource& source_;
  runtime::Config config_;
  std::map<std::string, std::optional<std::vector<uint8_t>>> members_;
  std::vector<bool> faces_;
  // True while drawing would go to the page that is not on show. TextLine sets it; ShowPicture and
  // a lip-synced letter clear it.
  bool hidden_page_ = false;
  uint64_t fade_retraces_ = 1;
  size_t animation_frames_ = 0;  // of the A line's animation, as far as the player plays it
  ScriptReport report_;
};

}  // namespace

bool ScriptReport::has_errors() const {
  return std::any_of(findings.begin(), findings.end(),
                     [](const Finding& f) { return f.severity == Finding::Severity::kError; });
}

ScriptReport CheckScript(const ScriptSource& source) { return Checker(source).Run(); }

void NameFindings(std::vector<Finding>& findings, const std::string& script,
                  const std::string& bank) {
  std::stable_sort(findings.begin(), findings.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  for (Finding& finding : findings) finding.file = finding.line == 0 ? bank : script;
}

}  // namespace introkit
