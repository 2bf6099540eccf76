/*
 * Runs a decoding: MakeBmpFromFile and MakeBmpFromMemory open a data source, and DecodeFrom runs
 * MakeBmp under a build budget sized by that source's file size, then records whether the data
 * broke off or was damaged and closes the source. MakeBmp calls the subclass's DoDecode, fails if
 * cancellation was asked for and widens to the wanted depth. The static helpers trace to one file
 * setting shared by all decoders, raise errors, check header sizes against the data before a
 * bitmap is allocated and expand PackBits rows.
 */
#include "image/codec/PLPicDecoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "image/bitmap/PLAnyBmp.h"
#include "image/bitmap/PLTextException.h"
#include "image/codec/io/PLFileSource.h"
#include "image/codec/io/PLMemSource.h"
#include "platform/BuildBudget.h"

namespace vornel {

namespace {

struct TraceConfig {
  int level = 0;
  std::string fileName;
};

// A function-local static, made on first use and shared by every decoder.
TraceConfig& Tracing() {
  static TraceConfig config;
  return config;
}

}  // namespace

PLPicDecoder::~PLPicDecoder() = default;

void PLPicDecoder::SetTraceConfig(int level, std::string fileName) {
  Tracing().level = level;
  Tracing().fileName = std::move(fileName);
}

void PLPicDecoder::Trace(int level, std::string_view text) {
  const TraceConfig& config = Tracing();
  // The file is opened in append mode and closed again for each message; when it cannot be opened,
  // the message is dropped.
  if (level > config.level || config.fileName.empty()) return;
  if (std::FILE* file = std::fopen(config.fileName.c_str(), "a")) {
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
}

void PLPicDecoder::RaiseError(int code, std::string_view text) {
  std::string message = "Decoder error: ";
  message += text;
  message += '\n';
  // Errors are traced at level 0, so they reach any configured trace file.
  Trace(0, message);
  throw PLTextException(code, message);
}

void PLPicDecoder::MakeBmpFromFile(const std::string& fileName, PLBmp& bmp, int wantedBitsPerPixel,
                                   IProgressNotification* notification) {
  Trace(1, "--- Decoding file " + fileName + ". ---\n");
  auto source = std::make_unique<PLFileSource>(notification);
  if (const int result = source->Open(fileName); result != 0) RaiseError(result, "Opening " + fileName + " failed");
  DecodeFrom(std::move(source), bmp, wantedBitsPerPixel);
}

void PLPicDecoder::MakeBmpFromMemory(std::span<const uint8_t> data, PLBmp& bmp, int wantedBitsPerPixel) {
  char address[32];
  // The block's address stands for a file name in the trace and error texts.
  std::snprintf(address, sizeof address, "%p", static_cast<const void*>(data.data()));
  Trace(1, std::string("--- Decoding from memory at ") + address + ". ---\n");
  auto source = std::make_unique<PLMemSource>();
  if (const int result = source->Open(data.data(), static_cast<int64_t>(data.size())); result != 0) {
    RaiseError(result, std::string("Reading from memory at ") + address + " failed");
  }
  DecodeFrom(std::move(source), bmp, wantedBitsPerPixel);
}

void PLPicDecoder::DecodeFrom(std::unique_ptr<PLDataSource> source, PLBmp& bmp, int wantedBitsPerPixel) {
  source_ = std::move(source);
  dataEndedEarly_ = false;
  decodedCleanly_ = false;
  // A picture is held within what the size of its data allows, as everything read from a file.
  BuildBudget budget(static_cast<uint64_t>(std::max<int64_t>(source_->GetFileSize(), 0)));
  try {
    const ScopedBuildBudget scope(budget);
    MakeBmp(*source_, bmp, wantedBitsPerPixel);
  } catch (...) {
    // The source is dropped without Close, and both result flags stay false from the start of this
    // decoding.
    source_.reset();
    throw;
  }
  // The flags are read before Close, which resets source_.
  dataEndedEarly_ = source_->DataEnded();
  decodedCleanly_ = !source_->DataEnded() && !source_->Damaged();
  Close();
}

void PLPicDecoder::MakeBmp(PLDataSource& source, PLBmp& bmp, int wantedBitsPerPixel) {
  DoDecode(bmp, source);
  // Decoders without steps of their own to stop at still fail once they are done.
  if (IProgressNotification* notification = source.GetNotification(); notification != nullptr && notification->CancelRequested()) {
    RaiseDecodeCancelled();
  }
  if (wantedBitsPerPixel == 0) return;
  if (wantedBitsPerPixel > bmp.GetBitsPerPixel()) {
    // The widened copy is built in a temporary and copied back, so `bmp` keeps its own class and
    // ends up holding the wider pixels.
    PLAnyBmp widened;
    widened.CreateCopy(bmp, wantedBitsPerPixel);
    bmp.CreateCopy(widened, 0);
  } else if (wantedBitsPerPixel < bmp.GetBitsPerPixel()) {
    throw PLTextException(kPLErrFormatNotSupported, "Image bit depth doesn't match request.");
  }
}

void PLPicDecoder::Close() {
  if (source_) source_->Close();
  source_.reset();
}

void PLPicDecoder::DoDecode(PLBmp&, PLDataSource&) {}

void PLPicDecoder::RequireLines(const PLDataSource& source, int64_t lineBytes, int64_t lines) {
  // Divided rather than multiplied: the product of two header fields may overflow.
  if (lines > 0 && lineBytes > source.GetBytesLeft() / lines) PLDataSource::RaiseEndOfData();
}

void PLPicDecoder::RequirePixels(int64_t bytes, int64_t width, int64_t height, int64_t pixelsPerByte) {
  if (width <= 0 || height <= 0) return;
  // An overflowing product saturates to INT64_MAX and so always fails.
  const int64_t pixels = width > INT64_MAX / height ? INT64_MAX : width * height;
  const int64_t producible =
      kPixelsWithoutData + std::clamp<int64_t>(bytes, 0, INT64_MAX / 2 / pixelsPerByte) * pixelsPerByte;
  if (pixels > producible) PLDataSource::RaiseEndOfData();
}

size_t PLPicDecoder::ExpandPackBits(std::span<uint8_t> dest, std::span<const uint8_t> packed) {
  size_t out = 0;
  size_t in = 0;
  while (in < packed.size() && out < dest.size()) {
    // Read as signed, so control bytes 129..255 become -127..-1.
    const int n = static_cast<int8_t>(packed[in++]);
    if (n >= 0) {
      const size_t count = std::min({size_t(n) + 1, packed.size() - in, dest.size() - out});
      std::memcpy(dest.data() + out, packed.data() + in, count);
      in += size_t(n) + 1;
      out += count;
    } else if (n != -128) {
      // A repeat with no byte after it ends the row.
      if (in >= packed.size()) break;
      // Byte 253 is n = -3, giving 1 - (-3) = 4 copies.
      const size_t count = std::min(size_t(1 - n), dest.size() - out);
      std::memset(dest.data() + out, packed[in++], count);
      out += count;
    }
  }
  return out;
}

const uint8_t* PLPicDecoder::UnpackPackBits(uint8_t* dest, PLDataSource& source, int64_t rowBytes,
                                            int64_t packedBytes) {
  // Short rows ignore `packedBytes` and read exactly `rowBytes`.
  if (rowBytes < 8) return source.ReadNBytes(rowBytes);
  const uint8_t* packed = source.ReadNBytes(packedBytes);
  // The count written is discarded: bytes of `dest` that the packed data never reaches keep their
  // earlier contents.
  ExpandPackBits({dest, static_cast<size_t>(rowBytes)}, {packed, static_cast<size_t>(packedBytes)});
  return dest;
}

}  // namespace vornel
