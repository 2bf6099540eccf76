#pragma once
// A decoded image as a bitmap the drawing devices draw.

#include <memory>
#include <string>
#include <string_view>

#include "image/bitmap/PLBmp.h"
#include "platform/draw/DeviceBitmap.h"

namespace vornel {

// The image's pixels, its alpha kept when it has one; an empty bitmap when the image is
// too large for the devices.
DeviceBitmap DeviceBitmapOf(const PLBmp& bmp);
// The same for the part of `bmp` at (x, y) of width x height pixels (inside the image).
DeviceBitmap DeviceBitmapOf(const PLBmp& bmp, int x, int y, int width, int height);
// The part of `bmp` at (x, y) the size of `into` written into it (made by the caller, which
// may hand the writing to another thread); false, and nothing written, when it is not inside.
bool WriteDevicePixels(const PLBmp& bmp, int x, int y, DeviceBitmap& into);

// The JPEG stream `bytes` of a picture decoded into `width` x `height` pixels (its own size,
// or reduced by a power of two), so that a PDF can carry the stream instead of the pixels;
// null for another kind of picture, a size that does not agree, or a stream larger than the
// pixels would be uncompressed (a large scan read reduced to the size it is printed at).
std::shared_ptr<const PictureStream> JpegStreamOf(int32_t width, int32_t height, std::string_view bytes);
// Keeps with `bitmap`, decoded from the file at `path`, the file's JPEG stream (JpegStreamOf);
// the file is read only when its size lets the stream be kept.
void KeepJpegFileStream(DeviceBitmap& bitmap, const std::string& path);

}  // namespace vornel
