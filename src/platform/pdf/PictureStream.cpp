#include "platform/pdf/PictureStream.h"

namespace vornel {

namespace {

uint8_t At(std::string_view bytes, size_t at) { return static_cast<uint8_t>(bytes[at]); }
uint32_t Word(std::string_view bytes, size_t at) { return (uint32_t{At(bytes, at)} << 8) | At(bytes, at + 1); }

}  // namespace

std::shared_ptr<const PictureStream> JpegPictureStream(std::string_view bytes) {
  if (bytes.size() < 4 || At(bytes, 0) != 0xFF || At(bytes, 1) != 0xD8) return nullptr;
  PictureStream picture;
  bool frame = false;
  bool jfif = false;
  bool adobe = false;
  uint8_t ids[3] = {};
  size_t at = 2;
  // The segments up to the first scan: the frame tells the size and the samples, the
  // application segments how three components are to be read.
  for (;;) {
    if (at + 4 > bytes.size() || At(bytes, at) != 0xFF) return nullptr;
    while (at + 4 <= bytes.size() && At(bytes, at + 1) == 0xFF) ++at;  // fill bytes
    if (at + 4 > bytes.size()) return nullptr;
    const uint8_t marker = At(bytes, at + 1);
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length of their own
      at += 2;
      continue;
    }
    if (marker == 0xD8 || marker == 0xD9) return nullptr;
    const size_t length = Word(bytes, at + 2);
    if (length < 2 || at + 2 + length > bytes.size()) return nullptr;
    const std::string_view segment = bytes.substr(at + 4, length - 2);
    if (marker == 0xDA) {
      if (!frame) return nullptr;
      at += 2 + length;
      break;
    }
    const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (sof) {
      // Baseline, extended and progressive Huffman coding only: PDF readers take no other.
      if (frame || (marker != 0xC0 && marker != 0xC1 && marker != 0xC2) || segment.size() < 6) return nullptr;
      picture.height = static_cast<int32_t>(Word(segment, 1));
      picture.width = static_cast<int32_t>(Word(segment, 3));
      picture.components = At(segment, 5);
      if (At(segment, 0) != 8 || picture.width == 0 || picture.height == 0 ||
          (picture.components != 1 && picture.components != 3) ||
          segment.size() < 6 + 3 * static_cast<size_t>(picture.components)) {
        return nullptr;
      }
      for (int c = 0; c < picture.components; ++c) ids[c] = At(segment, 6 + 3 * static_cast<size_t>(c));
      frame = true;
    } else if (marker == 0xE0 && segment.substr(0, 5) == std::string_view("JFIF\0", 5)) {
      jfif = true;
    } else if (marker == 0xEE && segment.size() >= 12 && segment.substr(0, 5) == "Adobe") {
      adobe = true;
    }
    at += 2 + length;
  }
  // The scans up to the end-of-image marker: in the entropy-coded data a 0xFF is followed by 0
  // or a restart marker; the segments between the scans of a progressive picture are skipped
  // by their lengths. What follows the end (a second picture, a program's trailer) is left.
  size_t end = std::string_view::npos;
  while (end == std::string_view::npos) {
    at = bytes.find('\xFF', at);
    if (at == std::string_view::npos || at + 1 >= bytes.size()) return nullptr;
    const uint8_t marker = At(bytes, at + 1);
    if (marker == 0x00 || marker == 0xFF || (marker >= 0xD0 && marker <= 0xD7)) {
      at += marker == 0xFF ? 1 : 2;
    } else if (marker == 0xD9) {
      end = at;
    } else {
      if (at + 4 > bytes.size()) return nullptr;
      const size_t length = Word(bytes, at + 2);
      if (length < 2 || at + 2 + length > bytes.size()) return nullptr;
      at += 2 + length;
    }
  }
  // As the JPEG library tells the colours of three components apart: a JFIF or Adobe segment
  // says; otherwise the ids 'R', 'G', 'B' mean red, green and blue.
  picture.plainRgb = picture.components == 3 && !jfif && !adobe && ids[0] == 'R' && ids[1] == 'G' && ids[2] == 'B';
  picture.bytes.assign(bytes.substr(0, end + 2));
  return std::make_shared<const PictureStream>(std::move(picture));
}

}  // namespace vornel
