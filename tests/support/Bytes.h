#pragma once
// Byte fixtures written as hex text ("FF FE FF 00") for byte-exact tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vornel::testing {

std::vector<uint8_t> HexBytes(std::string_view hex);
std::string ToHex(const std::vector<uint8_t>& bytes);
// The bytes as hex, sixteen to a line, so that a changed byte shows as one changed line.
std::string HexLines(std::string_view bytes);

// A unique temporary folder for one test, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

std::string ReadText(const std::string& path);
void WriteText(const std::string& path, std::string_view text);

// The first line where two texts part, with the line before it; empty when they agree.
std::string FirstDifference(const std::string& a, const std::string& b);

// Whether two texts of any size are the same: on failure the message gives their sizes and the
// first byte where they part, with at most kDifferenceContext bytes of each around it, never
// the texts whole (a comparison of two texts of a megabyte and more, whose lines GoogleTest
// diffs against each other, can take gigabytes). Use as EXPECT_TRUE(SameText(actual, expected)).
inline constexpr size_t kDifferenceContext = 160;
::testing::AssertionResult SameText(std::string_view actual, std::string_view expected);

}  // namespace vornel::testing
