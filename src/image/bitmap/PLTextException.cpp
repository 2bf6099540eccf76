#include "image/bitmap/PLTextException.h"

namespace vornel {

std::string PictureFailureText(std::string_view path, const PLTextException& failure) {
  // A text that names the file already ("Opening NAME failed") is not given it twice.
  std::string text = failure.GetText().find(path) == std::string::npos ? std::string(path) + ":\n" : std::string();
  text += failure.GetText();
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace vornel
