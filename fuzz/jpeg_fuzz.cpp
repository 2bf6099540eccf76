// The JPEG decoder (through its library) on hostile bytes, and the reading of a JPEG's
// segments that decides whether a PDF carries its stream as it is.

#include <cstdlib>
#include <string_view>

#include "ImageFuzz.h"
#include "image/codec/external/PLJPEGDecoder.h"
#include "platform/pdf/PictureStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (const auto stream = vornel::JpegPictureStream(bytes)) {
    // A stream carried is the input's own start, from its first marker to an end marker.
    if (stream->bytes.size() > size || !bytes.starts_with(stream->bytes) || !stream->bytes.ends_with("\xFF\xD9")) {
      std::abort();
    }
  }
  return DecodeFuzzInput<vornel::PLJPEGDecoder>(data, size);
}
