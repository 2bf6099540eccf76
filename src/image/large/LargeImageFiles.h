#pragma once
// Picture files opened for reading in parts: the source each format and layout is read by.

#include <memory>
#include <string>

#include "image/large/LargeImageSource.h"

namespace vornel {

// Opens a picture file for reading in parts. Files of the formats and layouts LargeImageSource.h
// names are read from the file as needed; any other is decoded whole at once. Failures throw
// PLTextException with the decoders' codes and texts.
std::unique_ptr<LargeImageSource> OpenLargeImageSource(const std::string& path);
// The same for files read from disk as needed, reading only their header; for other formats a
// picture whose header declares a large size (IsLargeImage) is decoded whole now, and nothing
// is given for a smaller one, which the caller decodes as it does any picture.
// `progress` hears of such a whole decoding, and may cancel it.
std::unique_ptr<LargeImageSource> OpenPartialImageSource(const std::string& path,
                                                         IProgressNotification* progress = nullptr);

}  // namespace vornel
