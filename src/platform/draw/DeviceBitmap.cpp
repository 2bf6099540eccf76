/*
 * Builds and edits the pixel store that DeviceBitmap declares: constructors check the size against
 * ValidSize and leave the bitmap empty on failure. Pixel access ignores coordinates outside the
 * bitmap. Any pixel write drops the attached picture stream.
 */
#include "platform/draw/DeviceBitmap.h"

namespace vornel {

// A refused size leaves width, height and pixels at zero, so IsEmpty holds.
DeviceBitmap::DeviceBitmap(int32_t width, int32_t height, COLORREF fill) {
  if (!ValidSize(width, height)) return;
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), PixelFromColour(fill));
}

DeviceBitmap DeviceBitmap::ToBeWritten(int32_t width, int32_t height) {
  DeviceBitmap bitmap;
  if (!ValidSize(width, height)) return bitmap;
  bitmap.width_ = width;
  bitmap.height_ = height;
  bitmap.pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  return bitmap;
}

void DeviceBitmap::SetPixel(int32_t x, int32_t y, COLORREF colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // The pixels no longer match the picture the stream held, so the stream is dropped first.
  stream_.reset();
  pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = PixelFromColour(colour);
}

COLORREF DeviceBitmap::GetPixel(int32_t x, int32_t y) const {
  // Outside the bitmap, black is returned.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return ColourFromPixel(pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)]);
}

}  // namespace vornel
