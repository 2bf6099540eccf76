// Bitmaps drawn onto our devices.

#include <algorithm>
#include <vector>

#include "image/bitmap/PLWinBmp.h"
#include "platform/draw/DeviceContext.h"

namespace vornel {

// Expands every line through ExpandLine into 32-bit pixels and stores them premultiplied by alpha,
// one row after another. A size the device refuses yields an empty DeviceBitmap.
DeviceBitmap ToDeviceBitmap(const PLBmp& bmp) {
  const int width = bmp.GetWidth();
  const int height = bmp.GetHeight();
  if (!DeviceBitmap::ValidSize(width, height)) return {};
  DeviceBitmap out(width, height);
  std::vector<PLPixel32> line(static_cast<size_t>(width));
  // Alpha counts only for 32-bit images flagged as having it; every other image is drawn opaque
  // (255).
  const bool alpha = bmp.HasAlpha() && bmp.GetBitsPerPixel() == 32;
  uint32_t* pixels = out.Data();
  for (int y = 0; y < height; ++y) {
    PLBmp::ExpandLine(bmp.GetLineArray()[y], bmp.GetBitsPerPixel(), bmp.GetPalette(), width, line.data());
    uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int x = 0; x < width; ++x) {
      const PLPixel32 p = line[static_cast<size_t>(x)];
      const uint32_t a = alpha ? p.a : 255;
      // The premultiplied colour is rounded to nearest: c = 200, a = 128 gives (25600 + 127) / 255
      // = 100.
      const auto pre = [a](uint8_t c) { return static_cast<uint32_t>((c * a + 127) / 255); };
      // Alpha goes in the top byte, then red, green and blue.
      row[x] = (a << 24) | (pre(p.r) << 16) | (pre(p.g) << 8) | pre(p.b);
    }
  }
  return out;
}

void PLWinBmp::Draw(DeviceContext& dc, int32_t x, int32_t y) {
  DrawStretched(dc, x, y, GetWidth(), GetHeight());
}

void PLWinBmp::DrawStretched(DeviceContext& dc, int32_t x, int32_t y, int32_t w, int32_t h) {
  // Unlike PLWinBmpEx, this converts the whole image again on every call.
  const DeviceBitmap bitmap = ToDeviceBitmap(*this);
  if (bitmap.IsEmpty() || w == 0 || h == 0) return;
  dc.StretchBlt({x, y, x + w, y + h}, bitmap, {0, 0, bitmap.Width(), bitmap.Height()});
}

void PLWinBmp::DrawScaled(DeviceContext& dc, int32_t x, int32_t y, double factor) {
  DrawStretched(dc, x, y, static_cast<int32_t>(GetWidth() * factor), static_cast<int32_t>(GetHeight() * factor));
}

}  // namespace vornel
