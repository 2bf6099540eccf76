/*
 * Draws one facsimile page by finding the list's image file at or after an index, resolving its
 * path, decoding the picture and stretching it into the box LayoutFacsimile fits to the device,
 * with the caption under it. A file the resolver cannot find, or that fails to decode, is reported
 * and replaced by a placeholder that keeps the caption. A scan that ReadInParts accepts is read
 * from its file at a reduction factor instead of being decoded whole. DeviceOf gathers the device
 * measures that both paths lay out against.
 */
#include "view/render/pages/FacsimileDrawing.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "document/CPageDlg.h"
#include "image/bitmap/DeviceBitmapOf.h"
#include "image/bitmap/PLAnyBmp.h"
#include "image/bitmap/PLTextException.h"
#include "image/codec/PLAnyPicDecoder.h"
#include "image/large/LargeImageFiles.h"
#include "layout/richtext/CRichDrawText.h"
#include "model/text/CFacsimileListDlg.h"
#include "platform/UserPrompts.h"
#include "platform/draw/MulDiv.h"
#include "platform/text/FormatText.h"
#include "view/render/PictureText.h"
#include "view/render/layout/DrawnLayout.h"
#include "view/render/pages/TrackTextDrawing.h"

namespace vornel {

// Steps FindImageFile forward n times from the first image file and stops once the index reaches
// the list's size, which is then returned. For example, n = 0 gives the first image file's index.
size_t NthImageFile(const CFacsimileListDlg& list, size_t n) {
  size_t k = list.FindImageFile(0);
  for (size_t i = 0; i < n && k < list.size(); ++i) k = list.FindImageFile(k + 1);
  return k;
}

namespace {

FacsimileDevice DeviceOf(DeviceContext& dc, const CPageDlg& page) {
  FacsimileDevice device;
  // A device reporting no resolution (zero or less) takes the size of the page rectangle that was
  // last laid out.
  device.horzRes = dc.GetDeviceCaps(HORZRES) > 0 ? dc.GetDeviceCaps(HORZRES) : LastPlacesOf(page).pageRect.Width();
  device.vertRes = dc.GetDeviceCaps(VERTRES) > 0 ? dc.GetDeviceCaps(VERTRES) : LastPlacesOf(page).pageRect.Height();
  device.logPixelsX = dc.AttributeLogPixelsX();
  device.logPixelsY = dc.AttributeLogPixelsY();
  const Size screen = RecordedScreenDpi(dc);
  device.screenDpiX = screen.cx;
  device.screenDpiY = screen.cy;
  device.pageLeft = LastPlacesOf(page).printableRect.left;
  return device;
}

void DrawCaption(const CFacsimileListDlg& list, size_t k, DeviceContext& dc, const CPageDlg& page, const Rect& box) {
  // A caption index past the captions list draws no caption.
  const std::string& caption = k < list.captions.size() ? list.captions[k] : std::string();
  if (!caption.empty()) CRichDrawText(caption).Draw(dc, box, dc.IsPrinting() ? 100 : page.zoom);
}

// A page whose picture cannot be shown: a placeholder as wide as the page allows, two thirds
// as high, with the file's name, and the caption below it.
void DrawPlaceholderPage(const CFacsimileListDlg& list, size_t k, DeviceContext& dc, const CPageDlg& page) {
  const FacsimileDevice device = DeviceOf(dc, page);
  // Guards the MulDiv divisions below against a zero divisor.
  if (device.logPixelsX <= 0 || device.screenDpiX <= 0) return;
  // The device width is converted to screen pixels, and the placeholder is laid out as a picture
  // two thirds as high. For example, a width of 900 gives a height of 600.
  const int32_t width = MulDiv(device.horzRes, device.screenDpiX, device.logPixelsX);
  const auto layout = LayoutFacsimile(width, width * 2 / 3, device);
  if (!layout) return;
  DrawPicturePlaceholder(dc, list.GetImagePath(k), layout->image);
  DrawCaption(list, k, dc, page, layout->caption);
}

}  // namespace

void DrawFacsimile(const CFacsimileListDlg& list, size_t index, DeviceContext& dc, const CPageDlg& page,
                   const FacsimileResolver& resolve) {
  const size_t k = list.FindImageFile(index);
  if (k >= list.size()) return;
  std::string path = list.GetImagePath(k);
  if (!resolve || !resolve(path)) {
    Prompts().ShowMessage(FormatText(kFacsimileImageMissing, list.GetImagePath(k).c_str()), MessageKind::kError);
    DrawPlaceholderPage(list, k, dc, page);
    return;
  }

  // A large scan, or one whose whole bitmap its file may not build, is read from its file
  // reduced to about the printed size; any other picture is decoded whole.
  DeviceBitmap bitmap;
  std::unique_ptr<LargeImageSource> large;
  // Set only from a source that reports a clean read, and it alone decides KeepJpegFileStream
  // below.
  bool clean = false;
  const auto report = [&] {
    Prompts().ShowMessage(FormatText(kFacsimileImageError, list.GetImagePath(k).c_str()), MessageKind::kError);
  };
  std::error_code sizeError;
  // The error_code overload does not throw; an unknown size is passed on as 0 bytes.
  const uintmax_t fileBytes = std::filesystem::file_size(path, sizeError);
  try {
    large = OpenPartialImageSource(path);
    // A source that ReadInParts turns down is dropped, so the picture is decoded whole instead.
    if (large && !ReadInParts(large->Width(), large->Height(), sizeError ? 0 : fileBytes)) large.reset();
    if (!large) {
      PLAnyBmp bmp;
      PLAnyPicDecoder decoder;
      decoder.MakeBmpFromFile(path, bmp);
      bitmap = DeviceBitmapOf(bmp);
      clean = decoder.DecodedCleanly();
    }
  } catch (const std::exception&) {
    report();
    DrawPlaceholderPage(list, k, dc, page);
    return;
  }
  const int32_t width = large ? large->Width() : bitmap.Width();
  const int32_t height = large ? large->Height() : bitmap.Height();
  // A picture without pixels draws nothing, not even its caption.
  if (width <= 0 || height <= 0) return;

  const auto layout = LayoutFacsimile(width, height, DeviceOf(dc, page));
  if (!layout) return;
  if (large) {
    // The larger ratio of the drawn size to the source size, so that neither axis is reduced below
    // its drawn size. For example, 4000×3000 drawn at 1000×600 gives max(0.25, 0.2) = 0.25.
    const double scale = std::max(double(layout->image.Width()) / width, double(layout->image.Height()) / height);
    try {
      PLAnyBmp reduced;
      // The budget's factor wins when it demands more reduction than the scale does.
      const int factor =
          std::max(ReductionForScale(scale), ReductionWithinBudget(width, height, sizeError ? 0 : fileBytes));
      large->Read({0, 0, width, height}, factor, reduced);
      bitmap = DeviceBitmapOf(reduced);
      clean = large->ReadCleanly();
    } catch (const PLTextException&) {
      report();
      DrawPlaceholderPage(list, k, dc, page);
      return;
    }
    if (bitmap.IsEmpty()) return;
  }
  // A JPEG scan that decoded cleanly to the size its header gives goes into a PDF as its own
  // file; any other as its pixels.
  if (clean) KeepJpegFileStream(bitmap, path);
  // The whole bitmap is the source, so a reduced read still fills the laid-out box.
  dc.StretchBlt(layout->image, bitmap, {0, 0, bitmap.Width(), bitmap.Height()});
  DrawCaption(list, k, dc, page, layout->caption);
}

}  // namespace vornel
