#pragma once
// A PDF document of pages of one size, written by our own page writer: each drawing call
// becomes a few content operators at once (numbers formatted by integer arithmetic, the page
// compressed at zlib's fastest level), the fonts are embedded as subsets of the glyphs drawn
// and the pictures once each. One device pixel is one unit of the page's content: the page
// scales pixels to points (72 / dpi) with one matrix. What lies wholly outside the clip is left
// out, as on the Cairo devices. A picture that keeps its JPEG stream is written as that
// stream (DeviceBitmap::Stream).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/draw/DeviceContext.h"

namespace vornel {

// The paper in points, where it is known more exactly than in whole pixels.
struct PdfPaper {
  double widthPoints = 0;
  double heightPoints = 0;
};

// The file's document information.
struct PdfInfo {
  std::string title;   // UTF-8
  std::string author;  // UTF-8
  std::optional<int64_t> created;  // seconds since 1970 (UTC); none: no date written
};

class PdfDevice : public DeviceContext {
 public:
  // Pages of the pixels' size, at 72 / dpi points a pixel.
  PdfDevice(int32_t widthPixels, int32_t heightPixels, int32_t dpi = 96, bool printing = true);
  // Pages of `paper`, the drawing in as many pixels of the same size from its top left corner
  // (pages laid out in whole pixels on the paper).
  PdfDevice(int32_t widthPixels, int32_t heightPixels, int32_t dpi, bool printing, PdfPaper paper);
  ~PdfDevice() override;
  void SetInfo(PdfInfo info);
  void NextPage();
  // Ends the document and writes it to `path` (through a temporary file).
  bool Finish(const std::string& path, std::string* error = nullptr);

 protected:
  void DoFill(const PathData& path, const Brush& brush, bool evenOdd) override;
  void DoStroke(const PathData& path, const Pen& pen) override;
  void DoGlyphs(const GlyphRun& run) override;
  void DoBitmap(const DeviceBitmap& bitmap, const Rect& src, const Rect& dst, std::optional<COLORREF> key) override;
  void DoClip(const std::optional<Rect>& clip) override;

 private:
  struct Writer;
  std::unique_ptr<Writer> writer_;
};

}  // namespace vornel
