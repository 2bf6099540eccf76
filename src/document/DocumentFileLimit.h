#pragma once
// The largest file taken for a document, whatever its form (XML, bundle, binary, template).

#include <cstddef>

namespace vornel {

inline constexpr size_t kMaxDocumentFileBytes = size_t(1) << 30;

}  // namespace vornel
