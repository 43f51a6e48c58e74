#include "model/numbering_pictures.h"

#if __has_include("model/pictures.h")
#include "model/pictures.h"
#define QUARN_NUMBERING_HAS_PICTURES 1
#endif

namespace quarn {

#ifdef QUARN_NUMBERING_HAS_PICTURES
void QuarnNumberingPictureUse(TQuarnPicture* APicture) {
  if (APicture) APicture->Use();
}
void QuarnNumberingPictureRelease(TQuarnPicture* APicture) {
  if (APicture) APicture->Release();
}
TQuarnPictures* QuarnNumberingPicturesCreate() { return new TQuarnPictures(); }
void QuarnNumberingPicturesFree(TQuarnPictures* APictures) { delete APictures; }
#else
// The picture store is not part of this build yet: bullets keep their reference only.
void QuarnNumberingPictureUse(TQuarnPicture*) {}
void QuarnNumberingPictureRelease(TQuarnPicture*) {}
TQuarnPictures* QuarnNumberingPicturesCreate() { return nullptr; }
void QuarnNumberingPicturesFree(TQuarnPictures*) {}
#endif

}  // namespace quarn
