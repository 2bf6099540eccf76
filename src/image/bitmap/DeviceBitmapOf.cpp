#include "image/bitmap/DeviceBitmapOf.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/io/FileIO.h"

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

namespace {

// The most a stream may hold to be kept: the pixels' colour uncompressed.
size_t StreamBound(int32_t width, int32_t height) {
  return width > 0 && height > 0 ? 3 * static_cast<size_t>(width) * static_cast<size_t>(height) : 0;
}

}  // namespace

std::shared_ptr<const PictureStream> JpegStreamOf(int32_t width, int32_t height, std::string_view bytes) {
  if (bytes.size() > StreamBound(width, height)) return nullptr;
  std::shared_ptr<const PictureStream> stream = JpegPictureStream(bytes);
  if (stream == nullptr) return nullptr;
  // Reduced by 2^k, each side rounded either way.
  for (int64_t factor = 1; factor <= 256; factor *= 2) {
    if (std::abs(int64_t{width} * factor - stream->width) < factor &&
        std::abs(int64_t{height} * factor - stream->height) < factor) {
      return stream;
    }
  }
  return nullptr;
}

void KeepJpegFileStream(DeviceBitmap& bitmap, const std::string& path) {
  const size_t bound = StreamBound(bitmap.Width(), bitmap.Height());
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size > bound) return;
  if (const std::optional<std::string> bytes = ReadFileText(path, bound)) {
    bitmap.SetStream(JpegStreamOf(bitmap.Width(), bitmap.Height(), *bytes));
  }
}

}  // namespace vornel
