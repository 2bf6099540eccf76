#pragma once
// Pictures whose headers promise more than their files can give, made at run time in a few
// kilobytes, for the picture bounds tests and the import bounds benchmark: a PNG of one grey
// level, a JPEG (and one whose header claims 65,000 pixels a side) and a group 4 TIFF of a
// blank page.

#include <jpeglib.h>
#include <tiffio.h>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace vornel::testing {

inline void AppendBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// A grey PNG of `side` x `side` pixels, all of one level: a few bytes of deflate a row.
inline std::vector<uint8_t> FlatGreyPng(uint32_t side) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  const auto chunk = [&png](const char* type, const std::vector<uint8_t>& data) {
    AppendBigEndian32(png, static_cast<uint32_t>(data.size()));
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
    AppendBigEndian32(png, static_cast<uint32_t>(crc));
  };
  std::vector<uint8_t> header;
  AppendBigEndian32(header, side);
  AppendBigEndian32(header, side);
  header.insert(header.end(), {8, 0, 0, 0, 0});  // 8-bit grey, not interlaced
  chunk("IHDR", header);
  z_stream z{};
  deflateInit(&z, 9);
  std::vector<uint8_t> row(size_t(side) + 1, 0x80);
  row[0] = 0;  // no filter
  std::vector<uint8_t> packed(64 << 10);
  std::vector<uint8_t> data;
  for (uint32_t y = 0; y <= side; ++y) {
    z.next_in = row.data();
    z.avail_in = y < side ? static_cast<uInt>(row.size()) : 0;
    do {
      z.next_out = packed.data();
      z.avail_out = static_cast<uInt>(packed.size());
      deflate(&z, y < side ? Z_NO_FLUSH : Z_FINISH);
      data.insert(data.end(), packed.data(), packed.data() + (packed.size() - z.avail_out));
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  chunk("IDAT", data);
  chunk("IEND", {});
  return png;
}

// A grey JPEG of smooth gradients.
inline std::vector<uint8_t> GradientGreyJpeg(int width, int height) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr error{};
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 1;
  cinfo.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(width));
  while (cinfo.next_scanline < cinfo.image_height) {
    for (int x = 0; x < width; ++x) row[size_t(x)] = static_cast<JSAMPLE>((x * 7 + int(cinfo.next_scanline) * 3) & 0xFF);
    JSAMPROW line = row.data();
    jpeg_write_scanlines(&cinfo, &line, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::vector<uint8_t> bytes(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return bytes;
}

// A colour JPEG of gradients crossed by a fine pattern (some 20 KB for 300 x 200 pixels),
// sequential or progressive (a first scan of the DC coefficients, the others in later scans).
inline std::vector<uint8_t> GradientColourJpeg(int width, int height, bool progressive) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr error{};
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(width) * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = static_cast<int>(cinfo.next_scanline);
    for (int x = 0; x < width; ++x) {
      const int pattern = ((x * 7) ^ (y * 13)) & 0x0F;
      row[size_t(3 * x)] = static_cast<JSAMPLE>((x * 5 + y + pattern) & 0xFF);
      row[size_t(3 * x + 1)] = static_cast<JSAMPLE>((y * 3 + pattern) & 0xFF);
      row[size_t(3 * x + 2)] = static_cast<JSAMPLE>((x + y * 2) & 0xFF);
    }
    JSAMPROW line = row.data();
    jpeg_write_scanlines(&cinfo, &line, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::vector<uint8_t> bytes(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return bytes;
}

// The colour JPEG of `width` x `height` pixels whose frame header (sequential or progressive)
// claims `claimedWidth` x `claimedHeight`: its scans hold the blocks of the small picture only.
inline std::vector<uint8_t> LyingJpeg(int width, int height, uint16_t claimedWidth, uint16_t claimedHeight,
                                      bool progressive) {
  std::vector<uint8_t> jpeg = GradientColourJpeg(width, height, progressive);
  const uint8_t frame = progressive ? 0xC2 : 0xC0;
  size_t at = 0;
  while (at + 9 < jpeg.size() && !(jpeg[at] == 0xFF && jpeg[at + 1] == frame)) ++at;
  at += 5;
  jpeg[at] = static_cast<uint8_t>(claimedHeight >> 8);
  jpeg[at + 1] = static_cast<uint8_t>(claimedHeight & 0xFF);
  jpeg[at + 2] = static_cast<uint8_t>(claimedWidth >> 8);
  jpeg[at + 3] = static_cast<uint8_t>(claimedWidth & 0xFF);
  return jpeg;
}

// A small JPEG whose frame header claims `side` x `side` pixels.
inline std::vector<uint8_t> ClaimingJpeg(uint16_t side) {
  std::vector<uint8_t> jpeg = GradientGreyJpeg(8, 8);
  size_t at = 0;
  while (at + 9 < jpeg.size() && !(jpeg[at] == 0xFF && jpeg[at + 1] == 0xC0)) ++at;
  at += 5;  // the frame's height and width
  jpeg[at] = jpeg[at + 2] = static_cast<uint8_t>(side >> 8);
  jpeg[at + 1] = jpeg[at + 3] = static_cast<uint8_t>(side & 0xFF);
  return jpeg;
}

// A grey JPEG of `width` x `height` pixels whose frame header claims `claimedWidth` x
// `claimedHeight`: its data breaks off long before the picture it declares ends.
inline std::vector<uint8_t> ShortDataJpeg(int width, int height, uint16_t claimedWidth, uint16_t claimedHeight) {
  std::vector<uint8_t> jpeg = GradientGreyJpeg(width, height);
  size_t at = 0;
  while (at + 9 < jpeg.size() && !(jpeg[at] == 0xFF && jpeg[at + 1] == 0xC0)) ++at;
  at += 5;
  jpeg[at] = static_cast<uint8_t>(claimedHeight >> 8);
  jpeg[at + 1] = static_cast<uint8_t>(claimedHeight & 0xFF);
  jpeg[at + 2] = static_cast<uint8_t>(claimedWidth >> 8);
  jpeg[at + 3] = static_cast<uint8_t>(claimedWidth & 0xFF);
  return jpeg;
}

// A grey JPEG whose entropy-coded data holds a run of bytes of no code and a restart marker
// out of place: a decoder passes over them with warnings.
inline std::vector<uint8_t> DamagedJpeg(int width, int height) {
  std::vector<uint8_t> jpeg = GradientGreyJpeg(width, height);
  size_t scan = 0;
  while (scan + 1 < jpeg.size() && !(jpeg[scan] == 0xFF && jpeg[scan + 1] == 0xDA)) ++scan;
  const size_t middle = scan + (jpeg.size() - scan) / 2;
  const uint8_t damage[] = {0x13, 0x37, 0xFF, 0xD5, 0x00, 0xFF, 0xD2, 0x7E, 0x55};
  std::copy(std::begin(damage), std::end(damage), jpeg.begin() + static_cast<std::ptrdiff_t>(middle));
  return jpeg;
}

// A blank page of one bit a pixel packed by `compression`; false when it cannot be written.
inline bool WriteBlankTiff(const std::string& path, uint32_t side, uint16_t compression) {
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  if (tiff == nullptr) return false;
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, side);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, side);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 2048);
  std::vector<uint8_t> row((side + 7) / 8, 0);
  bool written = true;
  for (uint32_t y = 0; y < side && written; ++y) written = TIFFWriteScanline(tiff, row.data(), y, 0) == 1;
  TIFFClose(tiff);
  return written;
}

// A blank page of group 4 data, a row of which takes a bit.
inline bool WriteBlankGroup4Tiff(const std::string& path, uint32_t side) {
  return WriteBlankTiff(path, side, COMPRESSION_CCITTFAX4);
}

// A blank page of PackBits data, two bytes for 128 bytes of a row: 30,000 pixels a side take
// 1.8 MB.
inline bool WriteBlankPackBitsTiff(const std::string& path, uint32_t side) {
  return WriteBlankTiff(path, side, COMPRESSION_PACKBITS);
}

}  // namespace vornel::testing
