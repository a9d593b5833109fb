// The starter's script. Every command comes after a comment line that says
// what it does, so that the file teaches its own format. Pictures, faces and
// animations are drawn right after a show-picture or lip-synced line, which
// leave the visible page selected.
#include <cstdio>

#include "demo/demo.h"
#include "starter.h"

namespace introkit::project {

namespace {

// "C[xxx,yyy,name        ]": x in positions 3-5, y in 7-9, the name in 11-22.
std::string PlaceLine(const demo::Box& place, const char* name) {
  char line[32];
  std::snprintf(line, sizeof line, "C[%03d,%03d,%-12s]", place.x, place.y, name);
  return line;
}

}  // namespace

std::string StarterScript() {
  const std::string lines[] = {
      "' A starter intro from introkit new. Lines that start with ' are comments.",
      "' S shows a full-screen picture with its palette; the name fills positions 3-14.",
      "S[bridge.pcx  ]",
      "' C places a picture: x in positions 3-5, y in 7-9, the name in 11-22.",
      PlaceLine(demo::ScanPlace(), "scan.pcx"),
      "' + is speaker B (blue, left), the mouth moving with the letters.",
      "+Commander, this is a starter intro. The story is yours to write.",
      "' - is speaker A (red, right), the mouth moving with the letters.",
      "-Then show me what the bay looks like.",
      "' I draws face image N over speaker A's mouth (7: A's mouth shape 5).",
      "I7",
      "' P pauses, in seconds.",
      "P1",
      "I3",
      "' A plays an animation to its end.",
      "A[docking.ani ]",
      "' = is narration (grey). It takes no time: a pause follows.",
      "=Docking bay two, a few minutes later.",
      "P2",
      "' } is speaker C (green), who has no face. It takes no time either.",
      "}Shuttle secure. Welcome aboard.",
      "P2",
      "S[bridge.pcx  ]",
      "' * is speaker A without moving the mouth.",
      "*(Now replace every placeholder with your own.)",
      "' / is speaker B without moving the mouth.",
      "/Aye, sir.",
      "' L moves the current speaker's mouth, one letter at a time, with no text.",
      "Lmmm",
      "P1",
      "' -EOT- ends the intro; nothing after it runs.",
      "-EOT-",
  };
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace introkit::project
