#pragma once
// The zoom a page of the document is drawn at.

#include <cstdint>

#include "document/CPageDlg.h"
#include "platform/draw/DeviceContext.h"
#include "platform/draw/PageArithmetic.h"

namespace vornel {

// The page settings' zoom on screen (SaneZoom), 100 on paper.
inline int32_t DrawZoom(const CPageDlg& page, const DeviceContext& dc) {
  return dc.IsPrinting() ? 100 : SaneZoom(page.zoom);
}

}  // namespace vornel
