#pragma once
// A picture's own compressed stream, kept beside its decoded pixels so that a PDF can carry
// the stream as it stands instead of the pixels: a JPEG scan keeps the size of its file.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vornel {

struct PictureStream {
  std::string bytes;  // a JPEG stream, from its start-of-image to its end-of-image marker
  int32_t width = 0;
  int32_t height = 0;
  int components = 0;  // 1 grey, 3 colour
  // Three components stored as red, green and blue (told by their ids alone), which a PDF
  // reader would otherwise take for luminance and chrominance.
  bool plainRgb = false;
};

// The JPEG stream at the start of `bytes` when a PDF can carry it as it is: Huffman coded
// (baseline or progressive), 8-bit samples, grey or colour, whole up to its end-of-image
// marker (bytes after it are left out); null otherwise. The bytes are read as untrusted.
std::shared_ptr<const PictureStream> JpegPictureStream(std::string_view bytes);

}  // namespace vornel
