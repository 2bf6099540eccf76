#include "image/codec/external/JpegScanData.h"

#include <algorithm>
#include <array>

namespace vornel {

namespace {

struct FrameComponent {
  int id = 0;
  int h = 1;
  int v = 1;
};

struct Frame {
  bool found = false;
  bool counted = true;  // Huffman-coded blocks: each DC scan spends a bit on each
  uint32_t width = 0;
  uint32_t height = 0;
  int hMax = 1;
  int vMax = 1;
  std::array<FrameComponent, 4> components{};
  int count = 0;

  // The blocks of one component: its share of the picture in whole blocks of 8 x 8.
  uint64_t BlocksOf(const FrameComponent& c) const {
    const auto ceilDiv = [](uint64_t a, uint64_t b) { return (a + b - 1) / b; };
    return ceilDiv(ceilDiv(uint64_t(width) * c.h, hMax), 8) * ceilDiv(ceilDiv(uint64_t(height) * c.v, vMax), 8);
  }
};

bool IsFrameMarker(uint8_t m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }
bool IsLossless(uint8_t m) { return m == 0xC3 || m == 0xC7 || m == 0xCB || m == 0xCF; }
bool IsRestart(uint8_t m) { return m >= 0xD0 && m <= 0xD7; }

void ReadFrame(uint8_t marker, const uint8_t* p, size_t length, Frame& frame) {
  frame = Frame{};
  frame.found = true;
  // Arithmetic coding (from 0xC9) can code a flat block in a fraction of a bit.
  frame.counted = marker < 0xC9 && !IsLossless(marker);
  if (length < 6) return;
  frame.height = uint32_t(p[1] << 8 | p[2]);
  frame.width = uint32_t(p[3] << 8 | p[4]);
  const int count = p[5];
  if (count < 1 || count > 4 || length < size_t(6 + 3 * count)) {
    frame.counted = false;
    return;
  }
  frame.count = count;
  for (int i = 0; i < count; ++i) {
    FrameComponent& c = frame.components[size_t(i)];
    c.id = p[6 + 3 * i];
    c.h = std::max(p[7 + 3 * i] >> 4, 1);
    c.v = std::max(p[7 + 3 * i] & 0x0F, 1);
    frame.hMax = std::max(frame.hMax, c.h);
    frame.vMax = std::max(frame.vMax, c.v);
  }
}

// The blocks a scan's header names, of the frame's components.
uint64_t ScanBlocks(const uint8_t* p, size_t length, const Frame& frame, bool& dcScan) {
  dcScan = false;
  if (length < 1) return 0;
  const int count = p[0];
  if (length < size_t(1 + 2 * count + 3)) return 0;
  dcScan = p[1 + 2 * count] == 0;  // the spectral selection starts at the DC coefficient
  uint64_t blocks = 0;
  for (int i = 0; i < count; ++i) {
    for (int k = 0; k < frame.count; ++k) {
      if (frame.components[size_t(k)].id == p[1 + 2 * i]) blocks += frame.BlocksOf(frame.components[size_t(k)]);
    }
  }
  return blocks;
}

}  // namespace

bool JpegScansHoldFrame(const uint8_t* data, size_t size) {
  Frame frame;
  size_t pos = 2;  // after the start-of-image marker
  while (pos + 1 < size) {
    if (data[pos] != 0xFF) {
      ++pos;
      continue;
    }
    const uint8_t marker = data[pos + 1];
    if (marker == 0xFF) {  // fill byte
      ++pos;
      continue;
    }
    if (marker == 0xD9) break;
    if (marker == 0xD8 || marker == 0x01 || marker == 0x00 || IsRestart(marker)) {
      pos += 2;
      continue;
    }
    if (pos + 3 >= size) break;
    const size_t length = size_t(data[pos + 2]) << 8 | data[pos + 3];
    if (length < 2) return true;  // the library's own reading says what is wrong
    const uint8_t* segment = data + pos + 4;
    const size_t segmentLength = std::min(length - 2, size - std::min(size, pos + 4));
    if (IsFrameMarker(marker)) ReadFrame(marker, segment, segmentLength, frame);
    pos += 2 + length;
    if (marker != 0xDA) continue;
    // The entropy-coded data runs to the next marker that is neither a stuffed zero nor a
    // restart; its bits must cover every block of a DC scan.
    bool dcScan = false;
    const uint64_t blocks = frame.found ? ScanBlocks(segment, segmentLength, frame, dcScan) : 0;
    size_t end = std::min(pos, size);
    uint64_t bytes = 0;
    while (end + 1 < size && !(data[end] == 0xFF && data[end + 1] != 0x00 && !IsRestart(data[end + 1]))) {
      if (data[end] == 0xFF) {
        end += 2;  // a stuffed zero stands for one byte of data; a restart for none
        bytes += data[end - 1] == 0x00 ? 1 : 0;
      } else {
        ++end;
        ++bytes;
      }
    }
    if (end + 1 >= size) bytes += size - std::min(size, end);  // the data runs to the file's end
    if (frame.counted && frame.height > 0 && dcScan && bytes < blocks / 8) return false;
    pos = end;
  }
  return true;
}

uint64_t JpegCoefficientBytes(const jpeg_decompress_struct& cinfo) {
  // The library decodes straight to lines only when the first scan holds every component.
  if (!cinfo.progressive_mode && cinfo.comps_in_scan >= cinfo.num_components) return 0;
  uint64_t bytes = 0;
  for (int i = 0; i < cinfo.num_components; ++i) {
    const jpeg_component_info& c = cinfo.comp_info[i];
    bytes += uint64_t(c.width_in_blocks) * c.height_in_blocks * DCTSIZE2 * sizeof(JCOEF);
  }
  return bytes;
}

}  // namespace vornel
