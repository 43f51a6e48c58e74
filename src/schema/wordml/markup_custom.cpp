#include "schema/wordml/markup.h"

namespace quarn {

// A bookmark or comment range that begins here belongs to the paragraph that follows; anything
// else belongs to the one before.
bool TEG_RangeMarkupElements::IsBegin() const { return BookmarkStart() || CommentRangeStart(); }

}  // namespace quarn
