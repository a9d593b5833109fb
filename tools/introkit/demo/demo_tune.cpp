// The demo tune: A minor at 125 beats a minute (speed 6, four rows a beat,
// one bar of 16 rows per chord), over the progression Am F C G.
//
//   order  pattern  section
//   0      0        intro: chords fade in, bass in whole notes, hi-hats
//   1      1        groove: full beat, bass in eighths, chords (the loop starts here)
//   2, 4   2        verse: the melody enters
//   3, 5   3        chorus: higher melody with glides, driving bass
//   6      4        bridge: Dm F G in half time, three bars (a pattern break)
//   7      5        turnaround: Am F G G with a snare roll, then a jump back to order 1
#include "demo/demo_tune.h"

#include <algorithm>
#include <span>

#include "demo/demo_tune_synth.h"
#include "music/music_pack.h"
#include "sound/module_format.h"

namespace introkit {
namespace {

enum SampleNumber : uint8_t { kKick = 1, kSnare, kHat, kBass, kLead, kMinor, kMajor };
enum Channel : size_t { kDrumChannel = 0, kBassChannel, kPadChannel, kLeadChannel };
enum Effect : uint8_t {
  kPortamento = 0x3,
  kVolumeSlide = 0xA,
  kPositionJump = 0xB,
  kSetVolume = 0xC,
  kPatternBreak = 0xD,
  kSetSpeed = 0xF,
};

constexpr size_t kBarRows = 16;

// --- instruments -----------------------------------------------------------

struct SampleSpec {
  uint8_t number;
  const char* name;
  uint8_t volume;
  demo::Instrument (*make)();
};

constexpr SampleSpec kSamples[] = {
    {kKick, "kick", 64, demo::Kick},
    {kSnare, "snare", 60, demo::Snare},
    {kHat, "hi-hat", 32, demo::HiHat},
    {kBass, "bass", 62, demo::Bass},
    {kLead, "lead", 52, demo::Lead},
    {kMinor, "minor chord", 34, demo::MinorChord},
    {kMajor, "major chord", 34, demo::MajorChord},
};

// --- harmony ---------------------------------------------------------------

struct Chord {
  int8_t pad_note;     // the chord sample's root
  uint8_t pad_sample;  // kMinor or kMajor
  int8_t bass_root;
};

constexpr Chord kAm{-3, kMinor, -3}, kF{-7, kMajor, -7}, kC{0, kMajor, -12}, kG{-5, kMajor, -5},
    kDm{-10, kMinor, -10};

// --- drums: one character a row; K kick, S snare, s soft snare, h hi-hat ----

constexpr const char* kHats = "h...h...h...h...";
constexpr const char* kHatsIntoBeat = "h...h...h.h.s.SS";
constexpr const char* kBeat = "K.h.S.h.K.K.S.hs";
constexpr const char* kBeat2 = "K.h.S.h.K.hKS.hh";
constexpr const char* kFill = "K.h.S.h.SsSsSSSS";
constexpr const char* kHalfTime = "K.......h.......";
constexpr const char* kHalfTimeEnd = "K...h...S...S.S.";
constexpr const char* kRoll = "s.s.s.sSsSSSSSSS";

// --- bass: the interval above the chord's root at each row it plays; the
// rows between are shortened by a volume slide ------------------------------

struct BassLine {
  std::array<int8_t, kBarRows> steps;  // semitones above the root; kRest = nothing
  uint8_t decay;                       // the volume slide down on the other rows
};
constexpr int8_t kRest = -99;
constexpr int8_t R = kRest;

constexpr BassLine kWhole{{0, R, R, R, R, R, R, R, 0, R, R, R, R, R, R, R}, 0x01};
constexpr BassLine kEighths{{0, R, 0, R, 12, R, 0, R, 7, R, 0, R, 12, R, 7, R}, 0x06};
constexpr BassLine kDrive{{0, R, R, 0, R, R, 12, R, 7, R, 0, 0, R, R, 12, R}, 0x04};

// --- lead: notes at rows of a pattern; a glide slides from the note before ---

struct LeadNote {
  uint8_t row;
  int8_t note;
  uint8_t glide = 0;  // portamento speed; 0 = a new note
};

constexpr int8_t G4 = 7, A4 = 9, B4 = 11, C5 = 12, D5 = 14, E5 = 16, F5 = 17, G5 = 19, A5 = 21;

constexpr LeadNote kVerseMelody[] = {
    {0, E5},  {6, D5},  {8, C5},  {12, B4},    {14, C5}, {16, A4}, {22, C5},
    {24, F5}, {28, E5}, {30, D5}, {32, E5},    {36, G5}, {40, E5}, {44, D5},
    {46, C5}, {48, D5}, {54, B4}, {56, D5, 8}, {60, B4}, {62, G4},
};
constexpr LeadNote kChorusMelody[] = {
    {0, A5},  {8, G5, 4}, {12, E5}, {16, F5}, {24, A5}, {28, G5},    {30, F5},
    {32, E5}, {40, G5},   {44, A5}, {46, G5}, {48, D5}, {56, G5, 6},
};
constexpr LeadNote kBridgeMelody[] = {
    {0, F5},  {8, E5, 3}, {12, D5}, {16, C5},    {22, A4},
    {24, C5}, {28, D5},   {32, B4}, {36, D5, 6}, {44, G5, 10},
};
constexpr LeadNote kTurnaroundMelody[] = {
    {0, A5},  {4, G5},  {6, E5},  {8, A5},  {12, G5}, {14, E5}, {16, F5}, {20, E5}, {22, C5},
    {24, F5}, {28, E5}, {30, C5}, {32, D5}, {36, G5}, {40, D5}, {44, B4}, {48, G4}, {52, G5, 12},
};

// --- sections ----------------------------------------------------------------

struct Section {
  size_t bars;
  std::array<Chord, 4> chords;
  std::array<const char*, 4> drums;
  std::array<const BassLine*, 4> bass;
  std::span<const LeadNote> lead;
  bool fade_in = false;       // the chords rise from silence in the first bar
  bool silence_lead = false;  // the lead (still ringing from the loop's end) stops
};

// The patterns, in the order of kSections.
enum PatternNumber : uint8_t { kIntro, kGroove, kVerse, kChorus, kBridge, kTurnaround };

const Section kSections[] = {
    {4,
     {kAm, kF, kC, kG},
     {kHats, kHats, kHats, kHatsIntoBeat},
     {&kWhole, &kWhole, &kWhole, &kWhole},
     {},
     true,
     false},
    {4,
     {kAm, kF, kC, kG},
     {kBeat, kBeat2, kBeat, kFill},
     {&kEighths, &kEighths, &kEighths, &kEighths},
     {},
     false,
     true},
    {4,
     {kAm, kF, kC, kG},
     {kBeat, kBeat2, kBeat, kBeat2},
     {&kEighths, &kEighths, &kEighths, &kEighths},
     kVerseMelody},
    {4,
     {kAm, kF, kC, kG},
     {kBeat, kBeat2, kBeat, kFill},
     {&kDrive, &kDrive, &kDrive, &kDrive},
     kChorusMelody},
    {3,
     {kDm, kF, kG, kG},
     {kHalfTime, kHalfTime, kHalfTimeEnd, kHalfTimeEnd},
     {&kWhole, &kWhole, &kWhole, &kWhole},
     kBridgeMelody},
    {4,
     {kAm, kF, kG, kG},
     {kBeat, kBeat2, kBeat, kRoll},
     {&kEighths, &kEighths, &kDrive, &kDrive},
     kTurnaroundMelody},
};

constexpr uint8_t kOrders[] = {kIntro, kGroove, kVerse,  kChorus,
                               kVerse, kChorus, kBridge, kTurnaround};
constexpr uint8_t kLoopOrder = 1;

// --- writing cells -----------------------------------------------------------

void PutNote(ModCell& cell, int note, uint8_t sample) {
  cell.period = sound::format::PeriodOfNote(note);
  cell.sample = sample;
}

void PutEffect(ModCell& cell, uint8_t effect, uint8_t parameter) {
  cell.effect = effect;
  cell.parameter = parameter;
}

bool Free(const ModCell& cell) { return cell.effect == 0 && cell.parameter == 0; }

void WriteDrums(ModPattern& pattern, size_t bar, const char* groove) {
  for (size_t r = 0; r < kBarRows; ++r) {
    ModCell& cell = CellAt(pattern, bar * kBarRows + r, kDrumChannel);
    switch (groove[r]) {
      case 'K':
        PutNote(cell, 0, kKick);
        break;
      case 'S':
        PutNote(cell, 0, kSnare);
        break;
      case 's':
        PutNote(cell, 0, kSnare);
        PutEffect(cell, kSetVolume, 24);
        break;
      case 'h':
        PutNote(cell, 0, kHat);
        break;
      default:
        break;
    }
  }
}

void WriteBass(ModPattern& pattern, size_t bar, const Chord& chord, const BassLine& line) {
  for (size_t r = 0; r < kBarRows; ++r) {
    ModCell& cell = CellAt(pattern, bar * kBarRows + r, kBassChannel);
    if (line.steps[r] == kRest)
      PutEffect(cell, kVolumeSlide, line.decay);
    else
      PutNote(cell, chord.bass_root + line.steps[r], kBass);
  }
}

// Each chord swells in over three rows and falls back over its last three.
void WritePad(ModPattern& pattern, size_t bar, const Chord& chord, bool fade_in) {
  const size_t row = bar * kBarRows;
  PutNote(CellAt(pattern, row, kPadChannel), chord.pad_note, chord.pad_sample);
  PutEffect(CellAt(pattern, row, kPadChannel), kSetVolume, fade_in ? 0 : 24);
  const size_t rising = fade_in ? 7 : 3;
  for (size_t r = 1; r <= rising; ++r) {
    PutEffect(CellAt(pattern, row + r, kPadChannel), kVolumeSlide, fade_in ? 0x10 : 0x20);
  }
  for (size_t r = 13; r < kBarRows; ++r) {
    PutEffect(CellAt(pattern, row + r, kPadChannel), kVolumeSlide, 0x01);
  }
}

// Notes start the lead sample; glides slide to their note over three rows.
// Long notes fade a little on every other row.
void WriteLead(ModPattern& pattern, std::span<const LeadNote> notes, size_t rows) {
  for (size_t i = 0; i < notes.size(); ++i) {
    const LeadNote& n = notes[i];
    const size_t next = i + 1 < notes.size() ? notes[i + 1].row : rows;
    ModCell& cell = CellAt(pattern, n.row, kLeadChannel);
    size_t held_from = n.row + 4;
    if (n.glide == 0) {
      PutNote(cell, n.note, kLead);
    } else {
      cell.period = sound::format::PeriodOfNote(n.note);
      PutEffect(cell, kPortamento, n.glide);
      for (size_t r = n.row + 1; r < std::min(n.row + size_t{3}, next); ++r) {
        PutEffect(CellAt(pattern, r, kLeadChannel), kPortamento, 0);
      }
    }
    for (size_t r = held_from; r < next; r += 2) {
      PutEffect(CellAt(pattern, r, kLeadChannel), kVolumeSlide, 0x01);
    }
  }
}

ModPattern BuildPattern(const Section& section) {
  ModPattern pattern{};
  for (size_t bar = 0; bar < section.bars; ++bar) {
    WriteDrums(pattern, bar, section.drums[bar]);
    WriteBass(pattern, bar, section.chords[bar], *section.bass[bar]);
    WritePad(pattern, bar, section.chords[bar], section.fade_in && bar == 0);
  }
  WriteLead(pattern, section.lead, section.bars * kBarRows);
  if (section.silence_lead) PutEffect(CellAt(pattern, 0, kLeadChannel), kSetVolume, 0);
  return pattern;
}

// Speed at the song's start and where the loop comes back; the bridge's
// pattern break; the jump back from the last order entry.
void WriteStructure(ClassicModule& module) {
  auto control = [&module](size_t pattern, size_t row) -> ModCell& {
    for (size_t ch : {kDrumChannel, kBassChannel, kPadChannel, kLeadChannel}) {
      if (Free(CellAt(module.patterns[pattern], row, ch)))
        return CellAt(module.patterns[pattern], row, ch);
    }
    return CellAt(module.patterns[pattern], row, kDrumChannel);
  };
  PutEffect(control(kIntro, 0), kSetSpeed, 6);
  PutEffect(control(kGroove, 0), kSetSpeed, 6);
  PutEffect(control(kBridge, kSections[kBridge].bars * kBarRows - 1), kPatternBreak, 0);
  PutEffect(control(kTurnaround, kModRows - 1), kPositionJump, kLoopOrder);
}

void SetName(std::span<uint8_t> field, const char* text) {
  for (size_t i = 0; i < field.size() && text[i] != 0; ++i)
    field[i] = static_cast<uint8_t>(text[i]);
}

}  // namespace

ClassicModule DemoTuneModule() {
  ClassicModule module;
  SetName(module.title, "nightfall over vel 3");
  for (const SampleSpec& spec : kSamples) {
    ModSample& sample = module.samples[spec.number - 1];
    const demo::Instrument instrument = spec.make();
    SetName(sample.name, spec.name);
    sample.volume = spec.volume;
    sample.data = instrument.data;
    sample.loop_start_words = instrument.loop_start / 2;
    sample.loop_length_words = instrument.loop_length / 2;
  }
  module.song_length = static_cast<uint8_t>(std::size(kOrders));
  module.restart = kLoopOrder;
  std::copy(std::begin(kOrders), std::end(kOrders), module.orders.begin());
  for (const Section& section : kSections) module.patterns.push_back(BuildPattern(section));
  WriteStructure(module);
  return module;
}

std::vector<uint8_t> DemoTune() { return *PackModule(DemoTuneModule()).member; }

}  // namespace introkit
