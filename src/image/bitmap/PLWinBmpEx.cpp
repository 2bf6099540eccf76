/*
 * Keeps a device form of the bitmap, made lazily by DeviceForm through ToDeviceBitmap and given
 * the kept compressed stream; FreeMembers drops both, so an image made anew is converted again on
 * its next drawing. Draw, DrawStretched and DrawScaled all end in StretchDraw, which blits a
 * rectangle of the kept form onto the device.
 */
#include "image/bitmap/PLWinBmpEx.h"

#include <utility>

#include "platform/draw/DeviceContext.h"

namespace vornel {

const DeviceBitmap& PLWinBmpEx::DeviceForm() {
  // Only the first call after FreeMembers converts; later calls reuse the kept form.
  if (!deviceForm_) {
    deviceForm_ = ToDeviceBitmap(*this);
    deviceForm_->SetStream(stream_);
  }
  return *deviceForm_;
}

void PLWinBmpEx::KeepStream(std::shared_ptr<const PictureStream> stream) {
  stream_ = std::move(stream);
  // A stream kept after the form exists is handed on at once; before that, DeviceForm hands it on
  // when it makes the form.
  if (deviceForm_) deviceForm_->SetStream(stream_);
}

void PLWinBmpEx::FreeMembers() {
  // The form and stream are dropped before the base frees the pixels they were made from.
  deviceForm_.reset();
  stream_.reset();
  PLWinBmp::FreeMembers();
}

bool PLWinBmpEx::StretchDraw(DeviceContext& dc, bool, const Rect* destination, const Rect* source, int) {
  const DeviceBitmap& bitmap = DeviceForm();
  if (bitmap.IsEmpty()) return false;
  const Rect src = source != nullptr ? *source : Rect{0, 0, bitmap.Width(), bitmap.Height()};
  // A null destination reuses the source rectangle itself, position included.
  Rect dst = destination != nullptr ? *destination : src;
  if (src.IsEmpty() || dst.Width() == 0 || dst.Height() == 0) return false;
  dc.StretchBlt(dst, bitmap, src);
  return true;
}

void PLWinBmpEx::Draw(DeviceContext& dc, int32_t x, int32_t y) {
  const Rect dst{x, y, x + GetWidth(), y + GetHeight()};
  StretchDraw(dc, true, &dst, nullptr);
}

void PLWinBmpEx::DrawStretched(DeviceContext& dc, int32_t x, int32_t y, int32_t w, int32_t h) {
  const Rect dst{x, y, x + w, y + h};
  const Rect src{0, 0, GetWidth(), GetHeight()};
  StretchDraw(dc, true, &dst, &src);
}

void PLWinBmpEx::DrawScaled(DeviceContext& dc, int32_t x, int32_t y, double factor) {
  // The scaled size is truncated: a width of 101 at factor 0.5 draws 50 wide.
  DrawStretched(dc, x, y, static_cast<int32_t>(GetWidth() * factor), static_cast<int32_t>(GetHeight() * factor));
}

}  // namespace vornel
