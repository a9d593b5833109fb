// The speakers' figures. Shading is a lit ellipsoid: the normal of the head
// at a pixel against a light from the upper left, in fixed point.
#include "faces.h"

#include <algorithm>

#include "bridge_palette.h"

namespace introkit::demo {

using namespace bridge;

namespace {

// An open of 0 takes DrawMouth's closed branch. Otherwise the opening's vertical radius is (open +
// 1) / 2, so 1 and 2 both give 1, 3 and 4 give 2, and 5 gives 3.
struct MouthShape {
  int half_width, open;
  bool teeth, tongue;
};

// Shape 1 is the mouth at rest; speaker A has seven, speaker B five.
constexpr MouthShape kShapesA[] = {{6, 0, false, false}, {7, 0, false, false}, {5, 1, false, false},
                                   {7, 3, true, false},  {6, 5, true, true},   {5, 3, false, true},
                                   {5, 2, true, false}};
// DrawMouth takes this table whenever mouth_shapes is not 7, so its length has to match the 5 in
// kFaceB.
constexpr MouthShape kShapesB[] = {{5, 0, false, false},
                                   {5, 2, true, false},
                                   {6, 4, true, true},
                                   {3, 4, false, false},
                                   {5, 3, true, false}};

// clang-format off
// Speaker A on the right, speaker B on the left; the eye and mouth boxes
// start where the panel draws the face images.
const FaceSpec kFaceA = {.cx = 203, .cy = 62, .rx = 27, .ry = 40,
                         .eye_left = 197, .eye_right = 208, .eye_y = 58,
                         .mouth_x = 203, .mouth_y = 88,
                         .eyes = {192, 55, 22, 7}, .mouth = {194, 84, 18, 10},
                         .mouth_shapes = 7,
                         .skin = kSkinA, .hair = kHairA, .iris = kIrisA, .lips = kLipsA,
                         .lash = kLashA, .uniform = kUniformA, .long_hair = false};
// The boxes follow from the feature positions: an eye reaches 5 columns and 3 rows from its
// centre, which gives columns 86 - 5 = 81 to 97 + 5 = 102 and rows 51 to 57. If a feature moves,
// its box must move too, or the drawing is clipped.
const FaceSpec kFaceB = {.cx = 92, .cy = 57, .rx = 25, .ry = 37,
                         .eye_left = 86, .eye_right = 97, .eye_y = 54,
                         .mouth_x = 92, .mouth_y = 80,
                         .eyes = {81, 51, 22, 7}, .mouth = {83, 76, 18, 10},
                         .mouth_shapes = 5,
                         .skin = kSkinB, .hair = kHairB, .iris = kIrisB, .lips = kLipsB,
                         .lash = kLashB, .uniform = kUniformB, .long_hair = true};
// clang-format on

// Light direction (x1024): from the upper left, mostly from the front.
constexpr int kLx = -450, kLy = -350, kLz = 820;

// The lighting of an ellipsoid at a pixel, 0..1024, or -1 outside it.
int EllipsoidLight(int dx, int dy, int rx, int ry) {
  // With rx 27 on the middle row, 13 pixels left of the centre nx is -493 and nz 897, so the light
  // is 934; 13 pixels to the right it is 501.
  const int64_t nx = int64_t(dx) * 1024 / rx, ny = int64_t(dy) * 1024 / ry;
  const int64_t r2 = nx * nx + ny * ny;
  // Besides marking the outside, this keeps the difference below from going negative, which the
  // unsigned cast would turn into a huge number.
  if (r2 > 1024 * 1024) return -1;
  const int64_t nz = IntSqrt(uint64_t(1024 * 1024 - r2));
  return int(std::clamp<int64_t>((nx * kLx + ny * kLy + nz * kLz) / 1024, 0, 1024));
}

// Pixels outside the head count as unlit and get the base level 80; the centre, with light 820,
// gets 80 + 307 = 387.
int SkinLevel(const FaceSpec& f, int x, int y) {
  const int light = EllipsoidLight(x - f.cx, y - f.cy, f.rx, f.ry);
  return 5 * 16 + std::max(light, 0) * 24 * 16 / 1024;
}

// The tone depends on the position, not on what the canvas holds, so DrawMouth can lay back the
// same skin that DrawHead painted. Each step of darker takes 16 off the level.
uint8_t Skin(const FaceSpec& f, int x, int y, int darker = 0) {
  return Canvas::Dithered(f.skin, kSkinCount, SkinLevel(f, x, y) - darker * 16, x, y);
}

bool Inside(const Box& b, int x, int y) {
  return x >= b.x && y >= b.y && x < b.x + b.w && y < b.y + b.h;
}

void DrawShoulders(Canvas& c, const FaceSpec& f) {
  const int chin = f.cy + f.ry;
  c.ForEllipse(f.cx, chin + 54, 58, 46, [&](int x, int y) {
    // Speaker A's chin is row 102, so the ellipse would span rows 110 to 202; the bust is cut off
    // after row 144.
    if (y > 144) return;
    const int level = 9 * 16 - (x - f.cx) * 5 - (y - chin) * 2;
    c.Set(x, y, Canvas::Dithered(f.uniform, kUniformCount, level, x, y));
  });
  // The neck, in shadow under the chin.
  for (int y = chin - 10; y < chin + 16; ++y) {
    // The neck starts 10 rows above the chin because the head narrows there: two rows above
    // speaker A's chin it reaches about 8 pixels to either side, less than the neck's 9. DrawHead
    // later covers the overlap.
    for (int x = f.cx - 9; x <= f.cx + 9; ++x)
      c.Set(x, y, Canvas::Dithered(f.skin, kSkinCount, 9 * 16 - (x - f.cx) * 8, x, y));
  }
  // The collar and a badge.
  for (int i = 0; i <= 12; ++i) {
    c.Set(f.cx - 12 + i, chin + 12 + i, uint8_t(f.uniform + 2));
    c.Set(f.cx + 12 - i, chin + 12 + i, uint8_t(f.uniform + 2));
    c.Set(f.cx - 12 + i, chin + 13 + i, uint8_t(f.uniform + 12));
  }
  c.FillRect(f.cx - 30, chin + 28, 4, 3, kGold);
  c.Set(f.cx - 30, chin + 28, kGoldBright);
}

void DrawHair(Canvas& c, const FaceSpec& f, bool back) {
  auto hair = [&](int x, int y, int shade) {
    // The lit ellipsoid is 4 pixels larger than the head; hair beyond it gets -1, raised to 0, and
    // shows only the streaks.
    const int light = std::max(EllipsoidLight(x - f.cx, y - f.cy, f.rx + 4, f.ry + 4), 0);
    const int streak = ValueNoise(x * 6, y, 4, 5) / 40;
    c.Set(x, y,
          Canvas::Dithered(f.hair, kHairCount, light * 9 * 16 / 1024 + streak * 8 - shade, x, y));
  };
  if (back) {
    if (!f.long_hair) return;
    c.ForEllipse(f.cx, f.cy + 12, f.rx + 7, f.ry + 12, [&](int x, int y) { hair(x, y, 48); });
    return;
  }
  // The crown, and a fringe that waves across the forehead.
  const int hairline = f.cy - f.ry * 9 / 20;
  c.ForEllipse(f.cx, f.cy - 2, f.rx + 3, f.ry + 3, [&](int x, int y) {
    const int dx = x - f.cx;
    // The noise is sampled at row 0 for every y, so each column has a single hairline height. Long
    // hair adds dx / 6, which lifts the fringe on the left and lowers it on the right.
    const int wave = (ValueNoise(x * 4, 0, 8, 9) - 128) / 40 + (f.long_hair ? dx / 6 : 0);
    const bool side = (dx < -f.rx + 3 || dx > f.rx - 3) && y < f.eye_y - 2;
    if (y < hairline + wave || side) hair(x, y, 0);
  });
}

void DrawHead(Canvas& c, const FaceSpec& f) {
  c.ForEllipse(f.cx, f.cy, f.rx, f.ry, [&](int x, int y) { c.Set(x, y, Skin(f, x, y)); });
  // Ears at eye height.
  for (int side : {-1, 1}) {
    // The sampled point lies just outside the head's ellipse, so both ears get one flat tone of
    // level 80 - 64 = 16.
    c.FillEllipse(f.cx + side * f.rx, f.eye_y + 5, 3, 6, Skin(f, f.cx + side * f.rx, f.eye_y, 4));
  }
  // The nose: a shadow down its right side and two nostrils.
  for (int y = f.eye_y + 4; y < f.mouth_y - 7; ++y) c.Set(f.cx + 2, y, Skin(f, f.cx + 2, y, 5));
  c.Set(f.cx - 1, f.mouth_y - 7, Skin(f, f.cx, f.mouth_y - 7, 8));
  c.Set(f.cx + 2, f.mouth_y - 7, Skin(f, f.cx, f.mouth_y - 7, 9));
  // The nose has to end above the mouth box, which DrawMouth wipes: for speaker A this is row 82
  // and the box starts at row 84.
  c.Line(f.cx - 2, f.mouth_y - 6, f.cx + 3, f.mouth_y - 6, Skin(f, f.cx, f.mouth_y - 6, 4));
  // Eyebrows.
  for (int eye : {f.eye_left, f.eye_right}) {
    for (int dx = -4; dx <= 3; ++dx) {
      const int y = f.eye_y - 5 + (dx == -4 || dx == 3 ? 1 : 0);
      c.Set(eye + dx, y, uint8_t(f.lash));
      if (!f.long_hair) c.Set(eye + dx, y - 1, uint8_t(f.hair + 2));
    }
  }
}

}  // namespace

const FaceSpec& SpeakerAFace() { return kFaceA; }
const FaceSpec& SpeakerBFace() { return kFaceB; }

// Paints from back to front: the head must cover the top of the neck, and the fringe the forehead.
// Eyes and mouth come last because they repaint skin over the finished head.
void DrawFigure(Canvas& c, const FaceSpec& f) {
  DrawHair(c, f, true);
  DrawShoulders(c, f);
  DrawHead(c, f);
  DrawHair(c, f, false);
  DrawEyes(c, f, 0);
  DrawMouth(c, f, 1);
}

void DrawEyes(Canvas& c, const FaceSpec& f, int state) {
  for (int eye : {f.eye_left, f.eye_right}) {
    c.ForEllipse(eye, f.eye_y, 5, 3, [&](int x, int y) {
      if (Inside(f.eyes, x, y)) c.Set(x, y, Skin(f, x, y, 2));
    });
    // The upper lid's edge: at the top of the open eye, across the middle
    // half closed, low when closed (rows -3..3 of the eye).
    const int lid = state == 0 ? -3 : state == 1 ? -1 : 1;
    c.ForEllipse(eye, f.eye_y, 4, 3, [&](int x, int y) {
      const int dy = y - f.eye_y, dx = x - eye;
      uint8_t colour;
      // Half closed, the rows above -1 are skin and rows 0 to 3 still show the eye; closed, every
      // row except 1 is skin.
      if (dy < lid || (state == 2 && dy > lid)) {
        colour = Skin(f, x, y, 3);
      } else if (dy == lid) {
        colour = uint8_t(f.lash);
      } else if (dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1) {
        // The iris brightens or darkens along a diagonal, from entry iris + 1 at its upper right
        // to iris + 5 at its lower left.
        colour = dx == 0 && dy == 0 ? uint8_t(kPupil) : uint8_t(f.iris + 3 + dy - dx);
      } else {
        colour = uint8_t(kEyeWhite + 6 - (dy > 0 ? 2 : 0));
      }
      if (Inside(f.eyes, x, y)) c.Set(x, y, colour);
    });
    // Half closed, the highlight's row is already the lid's edge, so it belongs to the open eye
    // alone.
    if (state == 0) {
      c.Set(eye - 1, f.eye_y - 1, uint8_t(kEyeWhite + 7));  // the highlight
      c.Set(eye - 5, f.eye_y - 2, uint8_t(f.lash));
      c.Set(eye + 5, f.eye_y - 2, uint8_t(f.lash));
    }
  }
}

void DrawMouth(Canvas& c, const FaceSpec& f, int shape) {
  // The shape counts from 1 and is not checked here; it must lie between 1 and mouth_shapes.
  const MouthShape& s = (f.mouth_shapes == 7 ? kShapesA : kShapesB)[shape - 1];
  const int mx = f.mouth_x, my = f.mouth_y;
  auto set = [&](int x, int y, uint8_t colour) {
    if (Inside(f.mouth, x, y)) c.Set(x, y, colour);
  };
  // Shapes differ in width and height, so the whole box is wiped first; otherwise a wide mouth
  // would show around a narrow one.
  for (int y = f.mouth.y; y < f.mouth.y + f.mouth.h; ++y) {
    for (int x = f.mouth.x; x < f.mouth.x + f.mouth.w; ++x) set(x, y, Skin(f, x, y));
  }
  const int w = s.half_width;
  if (s.open == 0) {
    for (int x = mx - w; x <= mx + w; ++x) set(x, my, uint8_t(f.lips + 1));
    for (int x = mx - w + 1; x <= mx + w - 1; ++x) set(x, my - 1, uint8_t(f.lips + 3));
    for (int x = mx - w + 2; x <= mx + w - 2; ++x) {
      set(x, my + 1, uint8_t(f.lips + 5));
      set(x, my + 2, Skin(f, x, my + 2, 4));
    }
    return;
  }
  const int inner_ry = (s.open + 1) / 2;
  // The lips extend 2 pixels past the opening on each side, which is painted over them next. At
  // open 5 they span rows my - 5 to my + 5, and the box clips the top one.
  c.ForEllipse(mx, my, w + 1, inner_ry + 2,
               [&](int x, int y) { set(x, y, uint8_t(f.lips + (y < my ? 2 : 5))); });
  c.ForEllipse(mx, my, w - 1, inner_ry, [&](int x, int y) {
    uint8_t colour = uint8_t(y == my - inner_ry + 1 ? kMouthShade : kMouthDark);
    if (s.teeth && y <= my - inner_ry + 1 && y < my + inner_ry)
      colour = uint8_t(kTeeth + (y == my - inner_ry ? 3 : 1) - (x == mx ? 1 : 0));
    if (s.tongue && y >= my + inner_ry - 1) colour = uint8_t(kTongue);
    set(x, y, colour);
  });
  for (int x = mx - w + 1; x <= mx + w - 1; ++x) set(x, my + inner_ry + 3, Skin(f, x, my, 4));
}

}  // namespace introkit::demo
