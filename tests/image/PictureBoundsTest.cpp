// Pictures whose headers promise more than their files can give: a picture is held within
// 64 MB and 64 bytes for each byte of its file (refused before its bitmap is made, with that
// bound named), a header's size must be one the data after it can carry, and a picture whose
// data breaks off is decoded as far as it goes and said to be cut short. The fixtures are
// written at test time: a PNG of one grey level, a JPEG whose header claims 65,000 pixels a
// side, a JPEG cut short and a group 4 TIFF of a blank page, each a few kilobytes.

#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ImageTestSupport.h"
#include "image/bitmap/PLAnyBmp.h"
#include "image/bitmap/PLTextException.h"
#include "image/codec/PLAnyPicDecoder.h"
#include "image/codec/external/PLJPEGEncoder.h"
#include "image/large/LargeImageSource.h"
#include "platform/BuildBudget.h"

namespace vornel {
namespace {

namespace fs = std::filesystem;

fs::path BoundedFile(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("vornel-bounds-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir / name;
}

void WriteBoundedBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A grey PNG of `side` x `side` pixels, all of one level: a few bytes of deflate a row.
std::vector<uint8_t> FlatGreyPng(uint32_t side) {
  testing::ByteWriter png;
  const auto chunk = [&png](const char* type, const std::vector<uint8_t>& data) {
    png.BE32(static_cast<uint32_t>(data.size())).Text(type).Bytes(data);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
    png.BE32(static_cast<uint32_t>(crc));
  };
  png.Bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A});
  chunk("IHDR", testing::ByteWriter().BE32(side).BE32(side).U8(8).U8(0).U8(0).U8(0).U8(0).bytes());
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
  return png.bytes();
}

std::vector<uint8_t> BoundsGradientJpeg(int width, int height) {
  PLAnyBmp bmp;
  testing::FillGradient(bmp, width, height);
  PLJPEGEncoder encoder;
  encoder.SetQuality(90);
  return testing::Encode(encoder, bmp);
}

// A blank page of group 4 data, a row of which takes a bit.
void WriteBlankGroup4Tiff(const fs::path& path, uint32_t side) {
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  ASSERT_NE(tiff, nullptr);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, side);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, side);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 2048);
  std::vector<uint8_t> row((side + 7) / 8, 0);
  for (uint32_t y = 0; y < side; ++y) ASSERT_EQ(TIFFWriteScanline(tiff, row.data(), y, 0), 1);
  TIFFClose(tiff);
}

TEST(PictureBounds, APictureLargerThanItsFileMayMakeIsRefusedWithTheBoundNamed) {
  // 9,000 x 9,000 grey pixels (77 MB) from about 80 KB, and a blank page of 24,000 x 24,000
  // pixels (69 MB at a bit a pixel) from a few kilobytes.
  const std::vector<uint8_t> png = FlatGreyPng(9000);
  ASSERT_LT(png.size(), 100000u);
  const fs::path tiff = BoundedFile("page.tif");
  WriteBlankGroup4Tiff(tiff, 24000);
  ASSERT_LT(fs::file_size(tiff), 100000u);
  std::vector<uint8_t> tiffBytes(fs::file_size(tiff));
  std::ifstream(tiff, std::ios::binary).read(reinterpret_cast<char*>(tiffBytes.data()), std::streamsize(tiffBytes.size()));

  for (const std::vector<uint8_t>* bytes : {&png, static_cast<const std::vector<uint8_t>*>(&tiffBytes)}) {
    PLAnyPicDecoder decoder;
    PLAnyBmp bmp;
    std::string text;
    EXPECT_EQ(testing::DecodeCode(decoder, *bytes, bmp, &text), kPLErrNoMemory);
    EXPECT_NE(text.find("bytes may take (64 MB and 64 bytes for each of its bytes)"), std::string::npos) << text;
    EXPECT_EQ(bmp.GetWidth(), 0) << "no bitmap was made";
  }

  // A smaller picture of the same file passes, and a reduced read of the large one holds
  // only what it makes.
  PLAnyPicDecoder decoder;
  PLAnyBmp small;
  std::string why;
  EXPECT_EQ(testing::DecodeCode(decoder, FlatGreyPng(2000), small, &why), 0) << why;
  EXPECT_EQ(small.GetWidth(), 2000);
  const auto source = OpenLargeImageSource(tiff.string());
  BuildBudget budget = BuildBudget::OfFile(tiff.string());
  const ScopedBuildBudget scope(budget);
  PLAnyBmp reduced;
  source->Read({0, 0, 24000, 24000}, 8, reduced);
  EXPECT_EQ(reduced.GetWidth(), 3000);
  EXPECT_EQ(testing::ColorAt(reduced, 1500, 1500), "#FFFFFF");
  EXPECT_EQ(testing::CodeOf([&] { source->Read({0, 0, 24000, 24000}, 2, reduced); }), kPLErrNoMemory);
  fs::remove_all(tiff.parent_path());
}

TEST(PictureBounds, AHeaderThatClaimsMoreThanItsDataCarriesIsTruncation) {
  std::vector<uint8_t> jpeg = BoundsGradientJpeg(8, 8);
  size_t at = 0;
  while (at + 1 < jpeg.size() && !(jpeg[at] == 0xFF && jpeg[at + 1] == 0xC0)) ++at;
  ASSERT_LT(at + 9, jpeg.size());
  at += 5;  // the frame's height and width
  jpeg[at] = jpeg[at + 2] = 65000 >> 8;  // 65,000 x 65,000 pixels
  jpeg[at + 1] = jpeg[at + 3] = 65000 & 0xFF;
  PLAnyPicDecoder decoder;
  PLAnyBmp bmp;
  EXPECT_EQ(testing::DecodeCode(decoder, jpeg, bmp), kPLErrEndOfData);
  // Read in parts as large scans are, too.
  const fs::path path = BoundedFile("lying.jpg");
  WriteBoundedBytes(path, jpeg);
  EXPECT_EQ(testing::CodeOf([&] { OpenLargeImageSource(path.string()); }), kPLErrEndOfData);
  fs::remove_all(path.parent_path());
}

TEST(PictureBounds, APictureWhoseDataBreaksOffIsSaidToBeCutShort) {
  const std::vector<uint8_t> whole = BoundsGradientJpeg(256, 256);
  const std::vector<uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() * 3 / 5));
  const fs::path path = BoundedFile("cut.jpg");
  for (const auto* bytes : {&whole, &cut}) {
    const bool cutShort = bytes == &cut;
    WriteBoundedBytes(path, *bytes);
    PLAnyPicDecoder decoder;
    PLAnyBmp bmp;
    decoder.MakeBmpFromFile(path.string(), bmp);
    EXPECT_EQ(bmp.GetHeight(), 256);
    EXPECT_EQ(decoder.DataEndedEarly(), cutShort);
    const auto source = OpenLargeImageSource(path.string());
    PLAnyBmp reduced;
    source->Read({0, 0, 256, 256}, 2, reduced);
    EXPECT_EQ(source->DataEndedEarly(), cutShort);
    // What the decoder knew of one picture is not said of the next.
    if (cutShort) {
      WriteBoundedBytes(path, whole);
      decoder.MakeBmpFromFile(path.string(), bmp);
      EXPECT_FALSE(decoder.DataEndedEarly());
    }
  }
  fs::remove_all(path.parent_path());
}

}  // namespace
}  // namespace vornel
