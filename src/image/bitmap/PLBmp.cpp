/*
 * Validates a requested bitmap format and allocates it, charging its bytes to the build budget. It
 * also fills default gray palettes, expands packed lines to 32-bit pixels, and copies or converts
 * between depths. Create checks the format, then Allocate frees the old members and builds new
 * ones, emptying the bitmap if that throws; CheckAllocation and ReleaseCharge keep charged_ equal
 * to what is owed to the budget. CreateCopy copies at the same depth and hands other depths to
 * ConvertFrom, which uses the colour quantiser to turn true colour into 8 bits.
 */
#include "image/bitmap/PLBmp.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "image/bitmap/PLAnyBmp.h"
#include "image/bitmap/PLFilterQuantize.h"
#include "image/bitmap/PLTextException.h"
#include "platform/BuildBudget.h"

namespace vornel {

namespace {

// This is the 1-bit palette that ConvertFrom writes: index 0 is white and index 1 is black, so set
// bits are dark pixels.
constexpr PLPixel32 kWhite = PLPixel32::FromRgba(255, 255, 255);
constexpr PLPixel32 kBlack = PLPixel32::FromRgba(0, 0, 0);

// The depths that CheckFormat accepts.
bool IsSupportedDepth(int bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

// Turns one packed line into width PLPixel32 values. out must hold width pixels, and palette is
// read for 1, 4 and 8 bits. 1-bit pixels are taken most significant bit first, so x = 10 reads
// byte 1 with shift 5. 4-bit pixels take the high nibble first, and 16-bit pixels are
// little-endian 5-5-5. Any other depth is copied as 32-bit pixels.
void PLBmp::ExpandLine(const uint8_t* src, int bits, const PLPixel32* palette, int width, PLPixel32* out) {
  switch (bits) {
    case 1:
      for (int x = 0; x < width; ++x) out[x] = palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
      break;
    case 4:
      for (int x = 0; x < width; ++x) out[x] = palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F];
      break;
    case 8:
      for (int x = 0; x < width; ++x) out[x] = palette[src[x]];
      break;
    case 16:  // 5-5-5, as a 16-bit device-independent bitmap holds it
      for (int x = 0; x < width; ++x) out[x] = PLPixel32::From555(src[2 * x] | (src[2 * x + 1] << 8));
      break;
    case 24:
      for (int x = 0; x < width; ++x) out[x] = PLPixel32{src[3 * x], src[3 * x + 1], src[3 * x + 2], 255};
      break;
    default:
      std::memcpy(out, src, static_cast<size_t>(width) * 4);
      break;
  }
}

// Works like ExpandLine but gives one palette index byte per pixel. For 2 bits, x = 5 reads byte 1
// shifted by 6 - 2 = 4. Other depths are copied byte for byte, count bytes.
void PLBmp::UnpackIndices(const uint8_t* src, int bits, int64_t count, uint8_t* out) {
  switch (bits) {
    case 1:
      for (int64_t x = 0; x < count; ++x) out[x] = (src[x >> 3] >> (7 - (x & 7))) & 0x01;
      break;
    case 2:
      for (int64_t x = 0; x < count; ++x) out[x] = (src[x >> 2] >> (6 - 2 * (x & 3))) & 0x03;
      break;
    case 4:
      for (int64_t x = 0; x < count; ++x) out[x] = (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
      break;
    default:
      std::memcpy(out, src, static_cast<size_t>(count));
      break;
  }
}

void PLFreeDeleter::operator()(void* block) const { std::free(block); }

// The checks run in this order, so a 0 by 0 request reports an unknown format before size or depth
// are looked at.
void PLBmp::CheckFormat(int64_t width, int64_t height, int bitsPerPixel) {
  if (width < 1 || height < 1) throw PLTextException(kPLErrFormatUnknown, "Bitmap size is not valid.");
  if (width > kMaxDimension || height > kMaxDimension) {
    throw PLTextException(kPLErrNoMemory, "Out of memory creating bitmap.");
  }
  if (!IsSupportedDepth(bitsPerPixel)) {
    throw PLTextException(kPLErrFormatNotSupported, "Bitmap bit depth is not supported.");
  }
}

void PLBmp::Create(int64_t width, int64_t height, int bitsPerPixel, bool hasAlpha, PLPoint resolution) {
  CheckFormat(width, height, bitsPerPixel);
  // The casts to int come after CheckFormat, so only dimensions within kMaxDimension are narrowed.
  // The resolution is set only once allocation has not thrown.
  Allocate(static_cast<int>(width), static_cast<int>(height), bitsPerPixel, hasAlpha);
  resolution_ = resolution;
}

void PLBmp::Allocate(int width, int height, int bitsPerPixel, bool hasAlpha) {
  // The old members are freed before the new ones are built, so a failed allocation leaves
  // neither.
  FreeMembers();
  try {
    InternalCreate(width, height, bitsPerPixel, hasAlpha);
  } catch (...) {
    // Nothing is allocated: say so, so that no one walks lines that are gone.
    MakeEmpty();
    throw;
  }
}

PLBmp::~PLBmp() { ReleaseCharge(); }

// A bitsPerPixel_ of 0 is the empty state that CreateCopy tests for.
void PLBmp::MakeEmpty() {
  FreeMembers();
  ReleaseCharge();
  width_ = height_ = bitsPerPixel_ = 0;
  hasAlpha_ = false;
}

void PLBmp::CheckAllocation(int64_t bytes) {
  // The size limit is checked before the previous charge is released, so a refused request leaves
  // an existing charge as it was.
  if (bytes > kMaxBytes) throw PLTextException(kPLErrNoMemory, "Out of memory creating bitmap.");
  ReleaseCharge();
  if (!BuildBudgetInstalled() || bytes <= 0) return;
  // RequireRoomFor throws before ChargeBuilt, so a picture that does not fit charges nothing.
  // charged_ then records the amount to credit back.
  RequireRoomFor(bytes);
  ChargeBuilt(static_cast<uint64_t>(bytes));
  charged_ = static_cast<uint64_t>(bytes);
}

void PLBmp::RequireRoomFor(int64_t bytes) {
  if (bytes <= 0) return;
  try {
    RequireRoom(static_cast<uint64_t>(bytes));
  } catch (const BuildBudgetExceeded& exceeded) {
    // Rounds up to whole megabytes: 1,048,577 bytes shows as 2 MB, and 0 bytes as 0 MB.
    const auto megabytes = [](uint64_t n) { return std::to_string((n + (uint64_t(1) << 20) - 1) >> 20) + " MB"; };
    throw PLTextException(kPLErrNoMemory, "Decoder error: The picture would take " + megabytes(uint64_t(bytes)) +
                                              " of memory, more than the " + megabytes(exceeded.LimitBytes()) +
                                              " a file of " + std::to_string(exceeded.StoredBytes()) +
                                              " bytes may take (64 MB and 64 bytes for each of its bytes).\n");
  }
}

void PLBmp::ReleaseCharge() {
  // Zero means nothing is owed, which also makes a second call harmless.
  if (charged_ == 0) return;
  CreditBuilt(charged_);
  charged_ = 0;
}

void PLBmp::InitLocals(int width, int height, int bitsPerPixel, bool hasAlpha) {
  width_ = width;
  height_ = height;
  bitsPerPixel_ = bitsPerPixel;
  hasAlpha_ = hasAlpha;
  InitLineArray();
  // Depths below 16 are palette depths and start with a gray ramp.
  if (bitsPerPixel < 16) SetGrayPalette();
}

int64_t PLBmp::GetNumColors() const {
  // Gives the palette size for depths up to 8, for example 256 for 8 bits. 32 bits gives 2^24, the
  // same as 24 bits.
  return bitsPerPixel_ == 32 ? int64_t(1) << 24 : int64_t(1) << bitsPerPixel_;
}

void PLBmp::SetPalette(const PLPixel32* entries) {
  if (palette_ != nullptr) std::memcpy(palette_, entries, static_cast<size_t>(GetNumColors()) * sizeof(PLPixel32));
}

void PLBmp::SetGrayPalette() {
  if (palette_ == nullptr) return;
  const int count = 1 << bitsPerPixel_;
  // The levels are evenly spaced from 0. One bit gives step 255 (levels 0 and 255), 4 bits give 17
  // (0 to 255 over 16 entries), and 8 bits give 1.
  const int step = 255 / (count - 1);
  for (int i = 0; i < count; ++i) {
    const auto level = static_cast<uint8_t>(i * step);
    palette_[i] = PLPixel32{level, level, level, 255};
  }
}

// Locking only counts, and the arguments are ignored.
void PLBmp::Lock(bool, bool) { ++lockCount_; }

void PLBmp::Unlock() { --lockCount_; }

void PLBmp::CreateCopy(const PLBmp& source, int wantedBitsPerPixel) {
  // The same depth, or 0 for the source's own depth, means a plain copy. Copying onto itself keeps
  // everything and only reassigns the resolution.
  if (wantedBitsPerPixel == 0 || wantedBitsPerPixel == source.bitsPerPixel_) {
    if (&source != this && source.bitsPerPixel_ == 0) {
      // The empty bitmap a failed allocation leaves has no format to create: its copy is empty too.
      MakeEmpty();
    } else if (&source != this) {
      Allocate(source.width_, source.height_, source.bitsPerPixel_, source.hasAlpha_);
      const auto bytes = static_cast<size_t>(DataBytesPerLine(width_, bitsPerPixel_));
      for (int y = 0; y < height_; ++y) std::memcpy(lineArray_[y], source.lineArray_[y], bytes);
      if (palette_ != nullptr) SetPalette(source.palette_);
    }
    resolution_ = source.resolution_;
    return;
  }
  // Only 1, 8, 24 and 32 bits are conversion targets.
  if (wantedBitsPerPixel != 1 && wantedBitsPerPixel != 8 && wantedBitsPerPixel != 24 && wantedBitsPerPixel != 32) {
    // A blank image of the wanted depth would pass for a converted one.
    throw PLTextException(kPLErrFormatNotSupported, "Image bit depth doesn't match request.");
  }
  if (&source == this) {
    // Creating the new image frees the old one: convert from a copy.
    PLAnyBmp original;
    original.CreateCopy(*this);
    ConvertFrom(original, wantedBitsPerPixel);
  } else {
    ConvertFrom(source, wantedBitsPerPixel);
  }
}

void PLBmp::ConvertFrom(const PLBmp& source, int wanted) {
  const int sourceBits = source.bitsPerPixel_;
  if (wanted == 8 && sourceBits > 8) {
    // Reducing true colour to a palette is the colour quantiser's work, with this bitmap's
    // palette and dithering methods. Other depths go through 32 bits first.
    PLAnyBmp trueColour;
    const PLBmp* from = &source;
    if (sourceBits != 32) {
      trueColour.CreateCopy(source, 32);
      from = &trueColour;
    }
    PLFilterQuantize quantize(ditherPaletteType_, ditherType_);
    quantize.Apply(*from, *this);
    resolution_ = source.resolution_;
    return;
  }
  // Alpha survives only into 32 bits.
  Create(source.width_, source.height_, wanted, source.hasAlpha_ && wanted == 32);
  const int width = width_;
  const PLPixel32* palette = source.palette_;
  std::vector<PLPixel32> line(static_cast<size_t>(width));
  for (int y = 0; y < height_; ++y) {
    const uint8_t* in = source.lineArray_[y];
    uint8_t* out = lineArray_[y];
    switch (wanted) {
      case 1:
        ExpandLine(in, sourceBits, palette, width, line.data());
        for (int x = 0; x < width; ++x) {
          const PLPixel32 p = line[x];
          // A pixel is dark when all three channels are below 128. Its bit is then set, which
          // selects black in the palette written below.
          if (p.r < 128 && p.g < 128 && p.b < 128) out[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
        }
        break;
      case 8:  // from 1 or 4 bits: the same indices
        UnpackIndices(in, sourceBits, width, out);
        break;
      case 24:
        ExpandLine(in, sourceBits, palette, width, line.data());
        for (int x = 0; x < width; ++x) {
          out[3 * x] = line[x].b;
          out[3 * x + 1] = line[x].g;
          out[3 * x + 2] = line[x].r;
        }
        break;
      default:
        // At 32 bits, the expanded pixels are written straight into the output line.
        ExpandLine(in, sourceBits, palette, width, reinterpret_cast<PLPixel32*>(out));
        break;
    }
  }
  if (wanted == 1) {
    palette_[0] = kWhite;
    palette_[1] = kBlack;
  } else if (wanted == 8) {
    // The source's 1 << sourceBits palette entries are copied, for example 16 for a 4-bit source.
    for (int i = 0; i < (1 << sourceBits); ++i) palette_[i] = PLPixel32{palette[i].b, palette[i].g, palette[i].r, 255};
  }
  resolution_ = source.resolution_;
}

}  // namespace vornel
