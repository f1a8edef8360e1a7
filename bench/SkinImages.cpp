/*
 * Paints repeatable test images from a seed. MakeSkinPiece starts a generator of its own, draws
 * one of six painters and passes it the bitmap and that generator; the painters write their pixels
 * through Put. The functions for the piece list and the template use an outer generator for sizes
 * and for the seed of each piece, so what one piece draws has no effect on the next. The order and
 * number of random draws decide the result, so adding, dropping or moving a draw changes the
 * images of a seed.
 */
#include "bench/SkinImages.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// Signed and wider than a byte, so noise can push a channel below 0 or above 255 until Put clamps
// it.
struct Rgb {
  int r, g, b;
};

// Writes blue, green, red and then the inverse of alpha: an opaque 255 is stored as 0, and 80 as
// 175. The coordinates are not checked, so callers must stay inside the bitmap.
void Put(TABitmap& bitmap, int32_t x, int32_t y, Rgb c, int alpha) {
  uint8_t* p = bitmap.ScanLine(y) + static_cast<size_t>(x) * 4;
  p[0] = static_cast<uint8_t>(std::clamp(c.b, 0, 255));
  p[1] = static_cast<uint8_t>(std::clamp(c.g, 0, 255));
  p[2] = static_cast<uint8_t>(std::clamp(c.r, 0, 255));
  p[3] = static_cast<uint8_t>(255 - std::clamp(alpha, 0, 255));
}

// Gives a at t = 0 and b at t = 1, dropping the fraction: 100 towards 255 at 0.5 is 177.5 and
// becomes 177.
Rgb Mix(Rgb a, Rgb b, double t) {
  return {static_cast<int>(a.r + (b.r - a.r) * t), static_cast<int>(a.g + (b.g - a.g) * t),
          static_cast<int>(a.b + (b.b - a.b) * t)};
}

Rgb RandomColour(std::mt19937& random) {
  // A braced list is evaluated from left to right, so red, green and blue take their draws in the
  // same order with every compiler.
  return {static_cast<int>(random() % 256), static_cast<int>(random() % 256),
          static_cast<int>(random() % 256)};
}

void Clear(TABitmap& bitmap) {
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    for (int32_t x = 0; x < bitmap.Width(); ++x)
      Put(bitmap, x, y, {0, 0, 0}, 0);
  }
}

// Coverage of a pixel by a rounded rectangle filling the bitmap, 0 to 255.
int RoundedCoverage(int32_t x, int32_t y, int32_t width, int32_t height, double radius) {
  // Finds the point nearest the pixel centre in the rectangle shrunk by the radius; the distance
  // to it exceeds the radius only near corners. With radius 6, pixel (0,0) is 7.78 away and gets
  // 0, (1,1) is 6.36 away and gets 34, and a pixel midway along an edge is 5.5 away and gets 255.
  // Each side must be at least twice the radius for clamp to have a valid range.
  const double cx = std::clamp(x + 0.5, radius, width - radius);
  const double cy = std::clamp(y + 0.5, radius, height - radius);
  const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
  return static_cast<int>(std::clamp(radius + 0.5 - d, 0.0, 1.0) * 255);
}

void Frame(TABitmap& b, std::mt19937& random) {
  const int32_t w = b.Width(), h = b.Height();
  const Rgb body = RandomColour(random), edge = Mix(body, {0, 0, 0}, 0.7);
  const Rgb titleTop = RandomColour(random), titleBottom = Mix(titleTop, {255, 255, 255}, 0.5);
  // At most a third of the height, so a frame 30 high has a title of 10 rows. If this comes to 0,
  // no row passes the test below and the division by it is not reached.
  const int32_t title = std::min<int32_t>(18, h / 3);
  const double radius = std::min({6.0, w / 4.0, h / 4.0});
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const int coverage = RoundedCoverage(x, y, w, h, radius);
      Rgb c = y < title ? Mix(titleTop, titleBottom, static_cast<double>(y) / title) : body;
      // The outline takes precedence over the light line just inside the left and top edges.
      if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
        c = edge;
      else if (x == 1 || y == 1)
        c = Mix(c, {255, 255, 255}, 0.4);
      Put(b, x, y, c, coverage);
    }
  }
}

void Button(TABitmap& b, std::mt19937& random) {
  const int32_t w = b.Width(), h = b.Height();
  const Rgb top = RandomColour(random), bottom = Mix(top, {0, 0, 0}, 0.45);
  const Rgb ink = Mix(top, {0, 0, 0}, 0.85);
  for (int32_t y = 0; y < h; ++y) {
    const Rgb row = Mix(top, bottom, static_cast<double>(y) / h);
    for (int32_t x = 0; x < w; ++x) {
      const bool outline = x == 0 || y == 0 || x == w - 1 || y == h - 1;
      Put(b, x, y, outline ? ink : row, 255);
    }
  }
  // Glyph-like strokes across the middle third.
  const int32_t strokes = std::max<int32_t>(1, w / 9);
  for (int32_t s = 0; s < strokes; ++s) {
    // The lower bound of 1 prevents a remainder by zero on tiny bitmaps. At a width of 90 the
    // strokes start between 15 and 74.
    const int32_t x0 = w / 6 + static_cast<int32_t>(random() % std::max(1, w * 2 / 3));
    const int32_t y0 = h / 3 + static_cast<int32_t>(random() % std::max(1, h / 3));
    const bool across = random() % 2;
    for (int32_t i = 0; i < 6; ++i) {
      const int32_t x = across ? x0 + i : x0, y = across ? y0 : y0 + i;
      // Cuts strokes off before the last column and row, so the outline there stays whole.
      if (x < w - 1 && y < h - 1)
        Put(b, x, y, {250, 250, 250}, 255);
    }
  }
}

void Icon(TABitmap& b, std::mt19937& random) {
  const int32_t w = b.Width(), h = b.Height();
  // Needed first, because the loop below writes only the disc and its shadow.
  Clear(b);
  const Rgb colour = RandomColour(random), light = Mix(colour, {255, 255, 255}, 0.6);
  const double radius = std::min(w, h) * 0.42;
  const double cx = w / 2.0, cy = h / 2.0;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      // Distance from the same disc moved 2 pixels right and down. The shadow is painted only
      // where the disc has no coverage, as Put overwrites and does not blend.
      const double shadow = std::hypot(x + 0.5 - cx - 2, y + 0.5 - cy - 2);
      const int coverage = static_cast<int>(std::clamp(radius + 0.5 - d, 0.0, 1.0) * 255);
      if (coverage > 0) {
        // Measured from a point up and left of the centre by a third of the radius, which puts the
        // highlight there.
        const double t = std::clamp(
            std::hypot(x - cx + radius / 3, y - cy + radius / 3) / (radius * 1.4), 0.0, 1.0);
        Put(b, x, y, Mix(light, colour, t), coverage);
      } else if (shadow < radius) {
        Put(b, x, y, {0, 0, 0}, 80);
      }
    }
  }
}

void Texture(TABitmap& b, std::mt19937& random) {
  const int32_t w = b.Width(), h = b.Height();
  const Rgb left = RandomColour(random), right = RandomColour(random);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      Rgb c = Mix(left, right, static_cast<double>(x) / w);
      // Cast before subtracting, since the generator returns unsigned values that would wrap below
      // zero. The result lies between -3 and 3 and is added alike to the three channels.
      const int noise = static_cast<int>(random() % 7) - 3;
      c = {c.r + noise, c.g + noise, c.b + noise};
      Put(b, x, y, c, 255);
    }
  }
}

// Painted detail: low-frequency colour waves with grain, soft rounded corners.
void Artwork(TABitmap& b, std::mt19937& random) {
  const int32_t w = b.Width(), h = b.Height();
  const Rgb base = RandomColour(random);
  // Between 0.02 and 0.119 radians a pixel, so a wave is about 53 to 314 pixels long.
  const double fx = 0.02 + (random() % 100) / 1000.0, fy = 0.02 + (random() % 100) / 1000.0;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const double wave = 40 * std::sin(x * fx) * std::cos(y * fy);
      const int grain = static_cast<int>(random() % 13) - 6;
      const int v = static_cast<int>(wave) + grain;
      Put(b, x, y, {base.r + v, base.g + v / 2, base.b - v}, RoundedCoverage(x, y, w, h, 3));
    }
  }
}

void Flat(TABitmap& b, std::mt19937& random) {
  const int32_t w = b.Width(), h = b.Height();
  const Rgb fill = RandomColour(random), edge = Mix(fill, {0, 0, 0}, 0.5);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
      Put(b, x, y, border ? edge : fill, 255);
    }
  }
}

int32_t PieceSide(std::mt19937& random) {
  // Log-uniform from 16 to 300: as many pieces of 16-32 as of 150-300.
  const double t = std::uniform_real_distribution<double>(0, 1)(random);
  // Half of the sides fall below 16 * sqrt(18.75), about 69. The standard does not specify the
  // distribution's algorithm, so sizes for a seed may differ between standard libraries.
  return static_cast<int32_t>(16 * std::pow(300.0 / 16, t));
}

}  // namespace

TABitmap MakeSkinPiece(int32_t width, int32_t height, uint32_t seed) {
  std::mt19937 random(seed);
  TABitmap bitmap(width, height);
  switch (random() % 6) {
    case 0:
      Frame(bitmap, random);
      break;
    case 1:
      Button(bitmap, random);
      break;
    case 2:
      Icon(bitmap, random);
      break;
    case 3:
      Texture(bitmap, random);
      break;
    case 4:
      Artwork(bitmap, random);
      break;
    default:
      Flat(bitmap, random);
      break;
  }
  return bitmap;
}

std::vector<TABitmap> MakeSkinPieces(int count, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<TABitmap> pieces;
  pieces.reserve(count);
  for (int i = 0; i < count; ++i) {
    // Separate statements keep width before height; as arguments of one call, their draws could
    // happen in either order.
    const int32_t width = PieceSide(random);
    const int32_t height = PieceSide(random);
    pieces.push_back(MakeSkinPiece(width, height, random()));
  }
  return pieces;
}

TABitmap MakeSkinTemplate(int32_t side, uint32_t seed) {
  std::mt19937 random(seed);
  TABitmap canvas(side, side);
  canvas.FillRect({0, 0, side, side}, 0x00604060);  // the artist's flat ground colour
  // Shelves of pieces of similar height, a few pixels apart.
  for (int32_t y = 4; y < side;) {
    const int32_t shelf = PieceSide(random);
    // The first shelf that does not fit ends the packing, without a try at a lower one, so a strip
    // of ground can remain at the bottom.
    if (y + shelf + 4 > side)
      break;
    for (int32_t x = 4;;) {
      const int32_t width = PieceSide(random);
      // From half the shelf up to its full height: a shelf of 69 gives 34 to 68, so a piece cannot
      // reach into the next shelf.
      const int32_t height = shelf / 2 + static_cast<int32_t>(random() % (shelf / 2 + 1));
      if (x + width + 4 > side)
        break;
      const TABitmap piece = MakeSkinPiece(width, height, random());
      canvas.CopyRect({x, y, x + width, y + height}, piece, {0, 0, width, height});
      x += width + 4;
    }
    y += shelf + 4;
  }
  return canvas;
}
