// Paragraph borders shared by neighbouring paragraphs.
#pragma once

namespace quarn {

class TQuarnLogPara;

// Whether ALower, the paragraph right after AUpper in the same list, shares AUpper's box:
// neighbours whose four borders match (style, width, colour and distance) and whose box edges
// stand at the same indents are framed as one, with no lines and no border room between them.
// Paragraphs not laid out yet, with no drawn border, or with a section ending between them never
// share one.
bool QuarnBordersJoin(const TQuarnLogPara* AUpper, const TQuarnLogPara* ALower);

// The paragraph right before (after) APara in its list; none where a table or the list's end
// stands there.
TQuarnLogPara* QuarnParaBefore(const TQuarnLogPara* APara);
TQuarnLogPara* QuarnParaAfter(const TQuarnLogPara* APara);

// The height the file gives a paragraph's frame (not a drop cap's), in points, and whether it is
// exact; 0 where the frame's height follows its text. A height with no rule (the reader keeps no
// rule as automatic) is a least height, as files give a frame drawn at a height.
double QuarnFrameHeight(const TQuarnLogPara* APara, bool& AExact);

}  // namespace quarn
