#pragma once
// What a JPEG's entropy-coded data can hold, read from its markers alone before the library
// makes any buffer for the picture its frame header declares.
//
// A Huffman-coded scan of the DC coefficients (every sequential scan, a progressive picture's
// first DC scan and its refinements) spends at least one bit on every block of each of its
// components. A scan shorter than that cannot carry the blocks the header claims: a header of
// 8000 x 8000 pixels over the data of a picture of 300 x 200 claims more than its data holds,
// and the picture is refused at once, not decoded into a grey field of the claimed size, which
// a page would print as a block over the music. A file cut off on its way still holds far more
// than a bit a block of what it declares, and decodes with its missing part grey.
// Arithmetic coding has no such least cost, and a lossless frame no blocks: both are left to
// the coarser check of pixels per byte every decoder makes.

#include <cstddef>
#include <cstdint>

#include "image/codec/external/PLJpegGlue.h"

namespace vornel {

// False when a DC scan of the JPEG data holds fewer bits than the blocks its frame declares.
bool JpegScansHoldFrame(const uint8_t* data, size_t size);

// The memory a progressive or multi-scan picture's coefficients take while it is decoded (two
// bytes for each of the 64 coefficients of every block of every component), which the library
// allocates for the whole picture before the first line comes out; 0 for a sequential picture
// whose first scan holds every component, decoded a row of blocks at a time. `cinfo` has read
// the header.
uint64_t JpegCoefficientBytes(const jpeg_decompress_struct& cinfo);

}  // namespace vornel
