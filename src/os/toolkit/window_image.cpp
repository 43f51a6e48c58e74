/*
 * Checks a requested window size and turns the window image into PNG, encoding it whole in memory
 * before a file is opened.
 */
#include "os/toolkit/window_image.h"

#include <algorithm>

#include "base/exception.h"
#include "base/format.h"
#include "base/output_file.h"
#include "os/draw/image32.h"
#include "os/image/codecs.h"
#include "os/image/pixel_buffer.h"

namespace quarn::os::toolkit {

TSize CheckWindowSize(int64_t AWidth, int64_t AHeight) {
  // The sides stay 64-bit until the limits are tested, so a huge request is refused at its full
  // value; -5 x 300 is judged as 0 x 300.
  const int64_t w = std::max<int64_t>(AWidth, 0), h = std::max<int64_t>(AHeight, 0);
  if (w > kMaxImageDimension || h > kMaxImageDimension || !ImageSizeAcceptable(w, h))
    throw EOutOfResources(Format("window too large: %d x %d", w, h));
  return {int32_t(w), int32_t(h)};
}

std::string EncodeWindowPng(const Image32& AImage) {
  std::string bytes, error;
  if (!EncodeImage(ifPNG, AImage.ToPixelBuffer(), bytes, error)) throw EWriteError(error);
  return bytes;
}

void WriteWindowPng(const Image32& AImage, const std::string& APath) {
  // Encoding comes first: an image that cannot be encoded raises EWriteError before an output file
  // object exists for APath.
  const std::string bytes = EncodeWindowPng(AImage);
  TQuarnOutputFile out(APath);
  try {
    out.Stream().WriteBuffer(bytes);
  } catch (const EWriteError& e) {
    throw EWriteError(out.FailureMessage(e));
  }
  out.Commit();
}

}  // namespace quarn::os::toolkit
