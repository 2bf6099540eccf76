#pragma once
// A picture read in parts: a rectangle of it at full resolution or reduced by a power of two,
// without ever holding the whole picture. Scans of 20,000 x 15,000 pixels and more are shown
// and printed through it: a reduced copy for the fitted view and full-resolution tiles on
// demand. JPEG is reduced by the library's DCT scaling; TIFF is read strip by strip or tile by
// tile, many at a time in parallel; PNG row by row (interlaced ones pass by pass, a reduced
// read stopping after the passes it samples); uncompressed BMP files and binary greymaps and
// pixmaps take only the rows they need from the file. Other formats are decoded whole, in
// their own depth, and reduced from memory.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "image/bitmap/PLBmp.h"

namespace vornel {

class IProgressNotification;

struct ImageRegion {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  friend bool operator==(const ImageRegion&, const ImageRegion&) = default;
};

class LargeImageSource {
 public:
  // The largest reduction asked for (a power of two).
  static constexpr int kMaxFactor = 256;

  virtual ~LargeImageSource() = default;
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  bool HasAlpha() const { return hasAlpha_; }
  // Whether a read met the end of the data before the end of the picture: what lies beyond
  // came out blank.
  bool DataEndedEarly() const { return dataEnded_; }
  // Whether every read so far came from undamaged data that held the whole picture.
  bool ReadCleanly() const { return !dataEnded_ && !damaged_; }

  // `region` (clipped to the picture) reduced by `factor` (1, 2, 4 … kMaxFactor) into `out` as
  // 32 bits per pixel: each side becomes ceil(side / factor), each pixel the mean of its box,
  // or above a factor of 4 the mean of 4 x 4 samples of its box (BoxSampler).
  // An empty region or a bad factor throws PLTextException; so do damaged data and files that
  // changed since they were opened. `progress` hears how far the read has come, and may cancel
  // it (kPLErrCancelled; `out` then holds nothing of use).
  void Read(const ImageRegion& region, int factor, PLBmp& out, IProgressNotification* progress = nullptr);

 protected:
  LargeImageSource(int32_t width, int32_t height, bool hasAlpha) : width_(width), height_(height), hasAlpha_(hasAlpha) {}
  // `region` is inside the picture and `factor` valid; `progress` may be null.
  virtual void DoRead(const ImageRegion& region, int factor, PLBmp& out, IProgressNotification* progress) = 0;
  void MarkDataEnded() { dataEnded_ = true; }
  void MarkDamaged() { damaged_ = true; }

 private:
  int32_t width_;
  int32_t height_;
  bool hasAlpha_;
  std::atomic<bool> dataEnded_ = false;
  std::atomic<bool> damaged_ = false;
};

// Pictures at or above this many pixels (or whose bitmap would pass PLBmp::kMaxBytes) are read
// in parts rather than whole.
inline constexpr int64_t kLargeImagePixels = int64_t(64) << 20;
bool IsLargeImage(int64_t width, int64_t height);
// Whether a picture of this size, from a file of `fileBytes`, is read in parts rather than
// decoded whole: a large one, or one whose whole 32-bit bitmap passes what its file may build
// (BuildBudget; a flat scan compresses to a few bytes a block).
bool ReadInParts(int64_t width, int64_t height, uint64_t fileBytes);
// The least reduction (1, 2, 4 … kMaxFactor) whose 32-bit bitmap its file may build.
int ReductionWithinBudget(int64_t width, int64_t height, uint64_t fileBytes);

// The largest power-of-two reduction (1 … kMaxFactor) that still gives at least one pixel per
// device pixel when the picture is drawn at `scale` device pixels per picture pixel.
int ReductionForScale(double scale);

}  // namespace vornel
