/*
 * Holds at most one picture for the image viewer: either a fully decoded bitmap in image_ or, when
 * IsLargeImage accepts the size, a TiledPicture in large_ that reads tiles on demand. Open chooses
 * the form. For a tiled scan, Prepare must read the visible area before Draw, while Print and
 * CopyTo read the whole scan at a reduced size. PasteFrom replaces either form with a pasted
 * bitmap, and Save writes only a decoded 32-bit picture. The picture library's failures arrive as
 * PLTextException and are shown through Prompts, with cancellation kept silent in Open and
 * Prepare.
 */
#include "view/facsimile/ImageViewerDocument.h"

#include <algorithm>
#include <vector>

#include "image/bitmap/DeviceBitmapOf.h"
#include "image/bitmap/PLAnyBmp.h"
#include "image/bitmap/PLClipboard.h"
#include "image/bitmap/PLTextException.h"
#include "image/bitmap/PLWinBmpEx.h"
#include "image/codec/PLAnyPicDecoder.h"
#include "image/codec/external/PLJPEGEncoder.h"
#include "image/codec/external/PLTIFFEncoder.h"
#include "image/large/LargeImageFiles.h"
#include "image/large/TiledPicture.h"
#include "platform/UserPrompts.h"
#include "platform/draw/DeviceContext.h"
#include "platform/text/FormatText.h"
#include "view/facsimile/ImageDownload.h"
#include "view/facsimile/ZoomViewState.h"

namespace vornel::view {

namespace {

// A large scan goes to the clipboard reduced to at most this many pixels.
constexpr int64_t kMaxClipboardPixels = int64_t(16) << 20;

// The whole of a large scan at the smallest power-of-two reduction that `fits` accepts.
template <typename Fits>
void ReadReduced(LargeImageSource& source, int factor, const Fits& fits, PLBmp& out) {
  while (factor < LargeImageSource::kMaxFactor && !fits(factor)) factor *= 2;
  // The factor doubles until fits accepts it or kMaxFactor is reached, and the read happens either
  // way. Against the 16,777,216-pixel clipboard limit, a 40000×30000 scan gives 18,750,000 pixels
  // at factor 8 and 4,687,500 at 16, so 16 is used if kMaxFactor allows it.
  source.Read({0, 0, source.Width(), source.Height()}, factor, out);
}

// Lower-cased text after the last dot, or empty when there is no dot or a '/' follows it:
// "scan.TIF" gives "tif" and "dir.v2/scan" gives "".
std::string LowerExtension(const std::string& path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return {};
  std::string extension = path.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return extension;
}

}  // namespace

ImageViewerDocument::ImageViewerDocument() = default;
ImageViewerDocument::~ImageViewerDocument() = default;

bool ImageViewerDocument::Open(const std::string& path, Size overview, IProgressNotification* progress) {
  // The old picture goes first: a scan and its successor are never held together.
  Close();
  bool dataEnded = false;
  try {
    // When no partial source opens or IsLargeImage rejects its size, the whole file is decoded
    // instead.
    std::unique_ptr<LargeImageSource> source = OpenPartialImageSource(path, progress);
    if (source && IsLargeImage(source->Width(), source->Height())) {
      // A reference is kept because source is moved into the TiledPicture, which owns it from then
      // on; DataEndedEarly is read through this reference.
      const LargeImageSource& read = *source;
      large_ = std::make_unique<TiledPicture>(std::move(source), overview.cx, overview.cy,
                                              TiledPicture::kDefaultCacheBytes, progress);
      dataEnded = read.DataEndedEarly();
    } else {
      auto image = std::make_unique<PLWinBmpEx>();
      PLAnyPicDecoder decoder;
      decoder.MakeBmpFromFile(path, *image, 0, progress);
      image_ = std::move(image);
      dataEnded = decoder.DataEndedEarly();
    }
  } catch (const PLTextException& e) {
    // Discards whatever was partly built; a cancelled load closes without a message.
    Close();
    if (e.GetCode() != kPLErrCancelled) Prompts().ShowMessage(PictureFailureText(path, e), MessageKind::kError);
    return false;
  }
  // path_ changes only on success, and a truncated file still opens with a warning.
  path_ = path;
  if (dataEnded) Prompts().ShowMessage(path + ":\n" + kPLDataEndedText, MessageKind::kWarning);
  return true;
}

void ImageViewerDocument::Close() {
  // path_ is kept.
  image_.reset();
  large_.reset();
}

Size ImageViewerDocument::ImageSize() const {
  if (image_) return {image_->GetWidth(), image_->GetHeight()};
  if (large_) return {large_->Width(), large_->Height()};
  // An empty document reports 10×10.
  return {10, 10};
}

void ImageViewerDocument::Prepare(const ZoomViewState& zoom, IProgressNotification* progress) {
  // Only a tiled picture reads ahead: the client area, mapped to logical coordinates at the
  // current zoom, is what gets prepared.
  if (!large_) return;
  const Size client = zoom.ClientSize();
  const Rect visible = zoom.ToLogical(Rect{0, 0, client.cx, client.cy});
  try {
    large_->Prepare(visible, zoom.Zoom(), progress);
  } catch (const PLTextException& e) {
    // The overview stands in for what could not be read; the file changed or is damaged.
    if (e.GetCode() != kPLErrCancelled) Prompts().ShowMessage(PictureFailureText(path_, e), MessageKind::kError);
  }
}

void ImageViewerDocument::Draw(DeviceContext& dc, const ZoomViewState& zoom, const Rect& update) const {
  if (!HasImage()) return;
  const Size size = ImageSize();
  // The rectangle is normalized, grown by one pixel on each side to cover rounding, and clipped to
  // the picture. On a 100×80 image, (-3,-3,50,90) becomes (0,0,51,80).
  Rect src = zoom.ToLogical(update);
  src.Normalize();
  src.Inflate(1, 1);
  src = {std::max(src.left, 0), std::max(src.top, 0), std::min(src.right, size.cx), std::min(src.bottom, size.cy)};
  if (src.IsEmpty()) return;
  const Rect dst = zoom.ToDevice(src);
  if (image_) image_->StretchDraw(dc, false, &dst, &src);
  else large_->Draw(dc, dst, src);
}

void ImageViewerDocument::Print(DeviceContext& dc, int32_t horzRes, int32_t vertRes, int32_t dpiX,
                                int32_t dpiY) const {
  if (!HasImage()) return;
  const Size size = ImageSize();
  // An empty destination prints nothing.
  Rect dst = ImagePrintDestination(size.cx, size.cy, horzRes, vertRes, dpiX, dpiY);
  if (dst.IsEmpty()) return;
  if (image_) {
    Rect src{0, 0, size.cx, size.cy};
    image_->StretchDraw(dc, false, &dst, &src);
    return;
  }
  PLAnyBmp reduced;
  // Device pixels per image pixel across: 4000 over a 40000-wide scan gives 0.1, and
  // ReductionForScale turns that into the starting factor.
  const double scale = double(dst.Width()) / size.cx;
  try {
    ReadReduced(large_->Source(), ReductionForScale(scale), [&](int f) {
      // Sizes are rounded up, so 40001 wide at factor 2 gives 20001, and the factor grows until
      // DeviceBitmap accepts the size.
      return DeviceBitmap::ValidSize((size.cx + f - 1) / f, (size.cy + f - 1) / f);
    }, reduced);
  } catch (const PLTextException& e) {
    Prompts().ShowMessage(PictureFailureText(path_, e), MessageKind::kError);
    return;
  }
  const DeviceBitmap bitmap = DeviceBitmapOf(reduced);
  if (!bitmap.IsEmpty()) dc.StretchBlt(dst, bitmap, {0, 0, bitmap.Width(), bitmap.Height()});
}

bool ImageViewerDocument::CopyTo(PLClipboard& clipboard) const {
  // A decoded picture is copied whole; only a tiled one is reduced, starting at factor 1.
  if (image_) return image_->ToClipboard(clipboard);
  if (!large_) return false;
  const Size size = ImageSize();
  PLWinBmp reduced;
  try {
    ReadReduced(large_->Source(), 1, [&](int f) {
      return int64_t((size.cx + f - 1) / f) * ((size.cy + f - 1) / f) <= kMaxClipboardPixels;
    }, reduced);
  } catch (const PLTextException& e) {
    Prompts().ShowMessage(PictureFailureText(path_, e), MessageKind::kError);
    return false;
  }
  return reduced.ToClipboard(clipboard);
}

bool ImageViewerDocument::PasteFrom(PLClipboard& clipboard) {
  // Needs an open picture. It tries the DIB format, then the plain bitmap format, and on failure
  // the current picture stays.
  if (!HasImage()) return false;
  auto image = std::make_unique<PLWinBmpEx>();
  if (!image->FromClipboard(clipboard, PLClipboard::kFormatDib) &&
      !image->FromClipboard(clipboard, PLClipboard::kFormatBitmap)) {
    return false;
  }
  // A pasted bitmap replaces a tiled scan too, while path_ keeps naming the opened file.
  large_.reset();
  image_ = std::move(image);
  return true;
}

void ImageViewerDocument::Save() {
  if (large_) {
    Prompts().ShowMessage("This scan is too large to be saved from the viewer", MessageKind::kWarning);
    return;
  }
  if (!image_) return;
  // Only 32 bits per pixel can be saved; other depths get a warning.
  if (image_->GetBitsPerPixel() != 32) {
    Prompts().ShowMessage(kCannotSaveNonTrueColour, MessageKind::kWarning, kCannotSaveCaption);
    return;
  }
  const std::optional<std::string> chosen = Prompts().PromptSaveFile("Save image", "*.jpg;*.tif", "");
  if (!chosen) return;
  const std::string path = WithSaveExtension(*chosen, {".jpg", ".tif", ".jpeg", ".tiff"});
  // The final extension picks the encoder: "tif" or "tiff" writes TIFF, and anything else writes
  // JPEG.
  const std::string extension = LowerExtension(path);
  try {
    if (extension == "tif" || extension == "tiff") {
      PLTIFFEncoder().MakeFileFromBmp(path, *image_);
    } else {
      PLJPEGEncoder().MakeFileFromBmp(path, *image_);
    }
  } catch (const PLTextException& e) {
    Prompts().ShowMessage(PictureFailureText(path_, e), MessageKind::kError);
  }
}

void ImageViewerDocument::ClearCachedImage(const std::string& cacheFolder) {
  // Deletes only a file that IsCachedImage places in cacheFolder. The picture stays open either
  // way, and the outcome is shown.
  if (!IsCachedImage(cacheFolder, path_)) {
    Prompts().ShowMessage(kNotACachedFile);
    return;
  }
  if (DeleteCachedImage(cacheFolder, path_)) {
    Prompts().ShowMessage(FormatText(kCachedImageDeleted, path_.c_str()));
  } else {
    Prompts().ShowMessage(FormatText(kUnableToDelete, path_.c_str()), MessageKind::kError);
  }
}

}  // namespace vornel::view
