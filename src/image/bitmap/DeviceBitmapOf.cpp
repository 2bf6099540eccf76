#include "image/bitmap/DeviceBitmapOf.h"

#include <bit>
#include <cstring>
#include <vector>

namespace vornel {

namespace {

bool Inside(const PLBmp& bmp, int left, int top, int width, int height) {
  return bmp.GetLineArray() != nullptr && left >= 0 && top >= 0 && int64_t(left) + width <= bmp.GetWidth() &&
         int64_t(top) + height <= bmp.GetHeight();
}

}  // namespace

DeviceBitmap DeviceBitmapOf(const PLBmp& bmp) { return DeviceBitmapOf(bmp, 0, 0, bmp.GetWidth(), bmp.GetHeight()); }

DeviceBitmap DeviceBitmapOf(const PLBmp& bmp, int left, int top, int width, int height) {
  if (!DeviceBitmap::ValidSize(width, height) || !Inside(bmp, left, top, width, height)) return {};
  DeviceBitmap bitmap = DeviceBitmap::ToBeWritten(width, height);
  WriteDevicePixels(bmp, left, top, bitmap);
  return bitmap;
}

bool WriteDevicePixels(const PLBmp& bmp, int left, int top, DeviceBitmap& bitmap) {
  const int width = bitmap.Width();
  const int height = bitmap.Height();
  if (bitmap.IsEmpty() || !Inside(bmp, left, top, width, height)) return false;
  // Lines of 32-bit pixels are read where they are: a tile cut from a wide bitmap then costs
  // its own pixels, not the whole line's.
  const bool direct = bmp.GetBitsPerPixel() == 32;
  std::vector<PLPixel32> line(direct ? 0 : static_cast<size_t>(bmp.GetWidth()));
  const bool alpha = bmp.HasAlpha();
  for (int y = 0; y < height; ++y) {
    const PLPixel32* pixels = nullptr;
    if (direct) {
      pixels = reinterpret_cast<const PLPixel32*>(bmp.GetLineArray()[top + y]);
    } else {
      PLBmp::ExpandLine(bmp.GetLineArray()[top + y], bmp.GetBitsPerPixel(), bmp.GetPalette(), bmp.GetWidth(),
                        line.data());
      pixels = line.data();
    }
    uint32_t* out = bitmap.Data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    if (!alpha && std::endian::native == std::endian::little) {
      // Blue, green, red, alpha in memory is the device's 0xAARRGGBB: the alpha byte set to
      // opaque is all the conversion there is, a loop the compiler vectorises.
      std::memcpy(out, pixels + left, static_cast<size_t>(width) * 4);
      for (int x = 0; x < width; ++x) out[x] |= 0xFF000000u;
      continue;
    }
    for (int x = 0; x < width; ++x) {
      const PLPixel32 p = pixels[static_cast<size_t>(left + x)];
      const uint32_t a = alpha ? p.a : 255;
      if (a == 255) {
        out[x] = 0xFF000000u | (uint32_t(p.r) << 16) | (uint32_t(p.g) << 8) | p.b;
        continue;
      }
      // Premultiplied, as the devices keep their pixels.
      const uint32_t r = p.r * a / 255;
      const uint32_t g = p.g * a / 255;
      const uint32_t b = p.b * a / 255;
      out[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  return true;
}

}  // namespace vornel
