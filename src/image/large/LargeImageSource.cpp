#include "image/large/LargeImageSource.h"

#include <algorithm>

#include "image/bitmap/PLTextException.h"
#include "image/codec/PLPicDecoder.h"
#include "platform/BuildBudget.h"

namespace vornel {

namespace {

int64_t CeilDiv(int64_t a, int64_t b) { return (a + b - 1) / b; }

}  // namespace

void LargeImageSource::Read(const ImageRegion& wanted, int factor, PLBmp& out, IProgressNotification* progress) {
  if (factor < 1 || factor > kMaxFactor || (factor & (factor - 1)) != 0) {
    PLPicDecoder::RaiseError(kPLErrFormatNotSupported, "Bad reduction factor.");
  }
  const int64_t x0 = std::clamp<int64_t>(wanted.x, 0, width_);
  const int64_t y0 = std::clamp<int64_t>(wanted.y, 0, height_);
  const int64_t x1 = std::clamp<int64_t>(int64_t(wanted.x) + std::max(0, wanted.width), 0, width_);
  const int64_t y1 = std::clamp<int64_t>(int64_t(wanted.y) + std::max(0, wanted.height), 0, height_);
  if (x1 <= x0 || y1 <= y0) PLPicDecoder::RaiseError(kPLErrFormatNotSupported, "Empty image region.");
  const ImageRegion region{int32_t(x0), int32_t(y0), int32_t(x1 - x0), int32_t(y1 - y0)};
  out.Create(CeilDiv(region.width, factor), CeilDiv(region.height, factor), 32, hasAlpha_);
  PLBmpLock lock(out, false, true);
  DoRead(region, factor, out, progress);
}

bool IsLargeImage(int64_t width, int64_t height) {
  return width * height >= kLargeImagePixels || width * height * 4 > PLBmp::kMaxBytes;
}

namespace {

bool BitmapFits(int64_t width, int64_t height, int factor, uint64_t fileBytes) {
  const int64_t w = (width + factor - 1) / factor;
  const int64_t h = (height + factor - 1) / factor;
  return static_cast<uint64_t>(w * h * 4) <= BuildBudget(fileBytes).LimitBytes();
}

}  // namespace

bool ReadInParts(int64_t width, int64_t height, uint64_t fileBytes) {
  return IsLargeImage(width, height) || !BitmapFits(width, height, 1, fileBytes);
}

int ReductionWithinBudget(int64_t width, int64_t height, uint64_t fileBytes) {
  int factor = 1;
  while (factor < LargeImageSource::kMaxFactor && !BitmapFits(width, height, factor, fileBytes)) factor *= 2;
  return factor;
}

int ReductionForScale(double scale) {
  int factor = 1;
  while (factor < LargeImageSource::kMaxFactor && scale * factor * 2 <= 1.0 + 1e-9) factor *= 2;
  return factor;
}

}  // namespace vornel
