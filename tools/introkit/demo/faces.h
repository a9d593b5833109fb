// The two speakers' heads as drawn on the command deck, and their eyes and
// mouths in every state, so that the picture and the face images agree.
#pragma once

#include "canvas.h"

namespace introkit::demo {

struct FaceSpec {
  int cx, cy, rx, ry;  // the head
  int eye_left, eye_right, eye_y;
  int mouth_x, mouth_y;  // the mouth's centre
  Box eyes, mouth;       // where the panel draws the eye frames and mouths
  int mouth_shapes;
  int skin, hair, iris, lips, lash, uniform;
  bool long_hair;
};

// Speaker A (right, eyes drawn at 192,55 and mouth at 194,84) and speaker B
// (left, eyes at 81,51 and mouth at 83,76).
const FaceSpec& SpeakerAFace();
const FaceSpec& SpeakerBFace();

// The figure: hair, head, neck and shoulders, with eyes open and the mouth
// at rest.
void DrawFigure(Canvas& c, const FaceSpec& face);
// Eyes: 0 open, 1 half closed, 2 closed; each repaints the skin beneath.
void DrawEyes(Canvas& c, const FaceSpec& face, int state);
// Mouth shapes from 1 (at rest); each repaints the skin beneath.
void DrawMouth(Canvas& c, const FaceSpec& face, int shape);

}  // namespace introkit::demo
