// "intro.dlg": the demo's script. Each line ends with a line feed, which the
// player's line reader keeps and its driver removes. Show-picture and
// animation lines pad their names to the 12-character field. Pictures and
// animations are put right after a show-picture or lip-synced line, which
// leave page 0 selected; after a narration, speaker C or no-lip-sync line
// the hidden page is selected for drawing.
#include "demo.h"

namespace introkit::demo {

namespace {

constexpr const char* kLines[] = {
    "' The command deck, the docking, the signal.",
    "S[bridge.pcx  ]",
    "+Commander, the supply shuttle Kestrel is on final approach.",
    "-Right on time. How does she look, Lieutenant?",
    "+Clean approach, sir. Her pilot is asking for clearance.",
    "}Liberty, this is Kestrel. Twelve kilometres out, requesting docking clearance.",
    "P2",
    "-Kestrel, Liberty. You are cleared for bay two. Welcome home.",
    "A[docking.ani ]",
    "=Docking bay two. 0412 hours, station time.",
    "P2",
    "}Kestrel secure. It is good to be back, Liberty.",
    "P2",
    "S[bridge.pcx  ]",
    "C[124,014,scan.pcx    ]",
    "+Sir... the long-range array has picked something up.",
    "-Show me.",
    "I7",
    "P1",
    "I3",
    "+A signal from beyond the orbit of Mars. It repeats every eleven seconds.",
    "-One of our probes?",
    "+No, sir. Nothing of ours is out there.",
    "*All decks, this is the Commander. Yellow alert.",
    "LAll decks this is the Commander yellow alert",
    "P1",
    "S[earth.pcx   ]",
    "=Below them, the night side of the Earth sleeps.",
    "P2",
    "/The signal is getting stronger, sir. Whatever sent it is coming here.",
    "P3",
    "S[starbase.pcx]",
    "=And on Space Station Liberty, nobody sleeps tonight.",
    "P3",
    "-EOT-",
};

}  // namespace

std::string Script() {
  std::string text;
  for (const char* line : kLines) {
    text += line;
    text += '\n';
  }
  return text;
}

}  // namespace introkit::demo
