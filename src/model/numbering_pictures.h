// The numbering store's side of the picture contract: a picture bullet holds one use of its
// picture for as long as it shows it, and the store keeps the pictures of its bullets.
#pragma once

namespace quarn {

class TQuarnPicture;
class TQuarnPictures;

void QuarnNumberingPictureUse(TQuarnPicture* APicture);
void QuarnNumberingPictureRelease(TQuarnPicture* APicture);
// The picture store of a numbering store, and its end.
TQuarnPictures* QuarnNumberingPicturesCreate();
void QuarnNumberingPicturesFree(TQuarnPictures* APictures);

}  // namespace quarn
