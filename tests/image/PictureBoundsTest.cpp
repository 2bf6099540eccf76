// Pictures whose headers promise more than their files can give: a picture is held within
// 64 MB and 64 bytes for each byte of its file (refused before its bitmap is made, with that
// bound named), a header's size must be one the data after it can carry, and a picture whose
// data breaks off is decoded as far as it goes and said to be cut short. The fixtures are
// written at test time: a PNG of one grey level, a JPEG whose header claims 65,000 pixels a
// side, a JPEG cut short and a group 4 TIFF of a blank page, each a few kilobytes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HostilePictures.h"
#include "ImageTestSupport.h"
#include "image/bitmap/PLAnyBmp.h"
#include "image/bitmap/PLTextException.h"
#include "image/codec/PLAnyPicDecoder.h"
#include "image/large/LargeImageFiles.h"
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

TEST(PictureBounds, APictureLargerThanItsFileMayMakeIsRefusedWithTheBoundNamed) {
  // 9,000 x 9,000 grey pixels (77 MB) from about 80 KB, and a blank page of 24,000 x 24,000
  // pixels (69 MB at a bit a pixel) from a few kilobytes.
  const std::vector<uint8_t> png = testing::FlatGreyPng(9000);
  ASSERT_LT(png.size(), 100000u);
  const fs::path tiff = BoundedFile("page.tif");
  ASSERT_TRUE(testing::WriteBlankGroup4Tiff(tiff.string(), 24000));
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
  EXPECT_EQ(testing::DecodeCode(decoder, testing::FlatGreyPng(2000), small, &why), 0) << why;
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

// A header that claims more than the data holds: a few hundred bytes for 65,000 x 65,000
// pixels, and the scans of a picture of 300 x 200 under a header of 8000 x 8000, sequential and
// progressive (whose coefficients the library would hold whole at the claimed size). Each is
// refused as data that ends early, decoded whole or read in parts; the same pictures with
// their own headers decode.
TEST(PictureBounds, AHeaderThatClaimsMoreThanItsDataCarriesIsTruncation) {
  struct Case {
    const char* name;
    std::vector<uint8_t> lying;
    std::vector<uint8_t> honest;
    int honestWidth;
  };
  for (const Case& c : {Case{"claiming", testing::ClaimingJpeg(65000), testing::GradientGreyJpeg(8, 8), 8},
                        Case{"sequential", testing::LyingJpeg(300, 200, 8000, 8000, false),
                             testing::GradientColourJpeg(300, 200, false), 300},
                        Case{"progressive", testing::LyingJpeg(300, 200, 8000, 8000, true),
                             testing::GradientColourJpeg(300, 200, true), 300}}) {
    SCOPED_TRACE(c.name);
    PLAnyPicDecoder decoder;
    PLAnyBmp bmp;
    EXPECT_EQ(testing::DecodeCode(decoder, c.lying, bmp), kPLErrEndOfData);
    // Read in parts as large scans are, too.
    const fs::path path = BoundedFile("lying.jpg");
    WriteBoundedBytes(path, c.lying);
    EXPECT_EQ(testing::CodeOf([&] { OpenLargeImageSource(path.string()); }), kPLErrEndOfData);
    std::string why;
    EXPECT_EQ(testing::DecodeCode(decoder, c.honest, bmp, &why), 0) << why;
    EXPECT_EQ(bmp.GetWidth(), c.honestWidth);
    fs::remove_all(path.parent_path());
  }
}

TEST(PictureBounds, APictureWhoseDataBreaksOffIsSaidToBeCutShort) {
  const std::vector<uint8_t> whole = testing::GradientGreyJpeg(256, 256);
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
