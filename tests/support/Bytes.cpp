/*
 * Converts between bytes and hex text, reads and writes files as raw bytes, makes a temporary
 * folder for one test and reports where two texts first part. HexBytes and ToHex round-trip:
 * HexBytes skips every character that is not a hex digit, so spaced dumps parse, and ToHex writes
 * upper-case pairs joined by single spaces. HexLines cuts ToHex's output into lines of sixteen
 * bytes. FirstDifference compares line by line, SameText byte by byte.
 */
#include "support/Bytes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vornel::testing {

std::vector<uint8_t> HexBytes(std::string_view hex) {
  std::vector<uint8_t> out;
  // Holds the first digit of a byte until its second arrives, -1 when none waits; "4a" gives 4 *
  // 16 + 10 = 74.
  int pending = -1;
  for (const char c : hex) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else continue;
    if (pending < 0) {
      pending = digit;
    } else {
      out.push_back(static_cast<uint8_t>(pending * 16 + digit));
      pending = -1;
    }
  }
  // A lone trailing digit throws rather than being dropped.
  if (pending >= 0) throw std::invalid_argument("odd number of hex digits");
  return out;
}

std::string ToHex(const std::vector<uint8_t>& bytes) {
  std::string out;
  // Two digits and the terminator fit, as each byte prints as at most "FF".
  char buffer[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(buffer, sizeof buffer, "%02X", bytes[i]);
    if (i) out += ' ';
    out += buffer;
  }
  return out;
}

std::string HexLines(std::string_view bytes) {
  const std::string hex = ToHex(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  std::string lines;
  // Each byte takes three characters ("XX "), so 48 characters hold sixteen bytes; a full chunk's
  // trailing space is popped.
  constexpr size_t kLine = 16 * 3;
  for (size_t at = 0; at < hex.size(); at += kLine) {
    std::string line = hex.substr(at, kLine);
    if (!line.empty() && line.back() == ' ') line.pop_back();
    lines += line + '\n';
  }
  return lines;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vornel-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place, so pattern then names the folder made.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code form keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(path_, ec);
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream x(a);
  std::istringstream y(b);
  std::string l;
  std::string r;
  std::string before;
  while (true) {
    const bool more = static_cast<bool>(std::getline(x, l));
    const bool moreToo = static_cast<bool>(std::getline(y, r));
    if (!more && !moreToo) return {};
    // One text running out before the other counts as a difference.
    if (l != r || more != moreToo) return before + "\n< " + l + "\n> " + r;
    before = l;
  }
}

::testing::AssertionResult SameText(std::string_view actual, std::string_view expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  // The excerpt starts half the context before the first differing byte, clamped at 0: at 500 it
  // starts at 420 and shows 160 bytes.
  const size_t from = at > kDifferenceContext / 2 ? at - kDifferenceContext / 2 : 0;
  const auto around = [from](std::string_view text) { return std::string(text.substr(std::min(from, text.size()), kDifferenceContext)); };
  return ::testing::AssertionFailure() << "the texts part at byte " << at << " (" << actual.size() << " bytes against "
                                       << expected.size() << ")\n  actual:   ..." << around(actual)
                                       << "...\n  expected: ..." << around(expected) << "...";
}

void WriteText(const std::string& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace vornel::testing
