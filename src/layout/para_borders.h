// Paragraph borders shared by neighbouring paragraphs.
#pragma once

#include <cstdint>

namespace quarn {

class TQuarnLayoutDocument;
class TQuarnLogPara;
class TQuarnParaFrame;
class TQuarnSEP;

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

// A frame's settings as the file's ordinals: how text wraps around it, what it is placed from
// across and down the page, and how it is aligned there.
constexpr int32_t kFrameWrapAuto = 0, kFrameWrapNotBeside = 1, kFrameWrapAround = 2, kFrameWrapTight = 3,
                  kFrameWrapThrough = 4, kFrameWrapNone = 5;
constexpr int32_t kFrameAnchorText = 0, kFrameAnchorMargin = 1, kFrameAnchorPage = 2;
constexpr int32_t kFrameLeft = 0, kFrameCentred = 1, kFrameRight = 2, kFrameInside = 3, kFrameOutside = 4;
constexpr int32_t kFrameInline = 0, kFrameTop = 1, kFrameMiddle = 2, kFrameBottom = 3, kFrameYInside = 4,
                  kFrameYOutside = 5;

// A frame at the left edge of the text or the margin: aligned left, or at no offset there.
bool QuarnLeftFrame(const TQuarnParaFrame* AFrame);

// A frame of one paragraph that text runs around, aligned to the right (or centre) of the column,
// not placed from the page or its margins, and followed by another paragraph of its list (a page
// number beside a header's text): it stands out of the flow, at the top of the paragraph after
// it, and takes no room of its own. (A frame of several paragraphs so aligned, or one placed from
// the page, is a placed frame, its paragraphs one under the other.)
// So does a frame of one paragraph at the left edge of the text or the margin, of a width the
// file gives, that text runs around (a boxed note beside the text).
bool QuarnOutOfFlowFrame(const TQuarnLogPara* APara);

// A paragraph in a frame the file places down the page (at a distance from the page, the margin
// or the paragraph, or aligned in the page or margin) that neither QuarnOutOfFlowFrame nor a drop
// cap takes, nor one placed from its paragraph at the left edge: it stands where it is placed, out
// of the flow. Paragraphs framed alike one after another form one such frame. So does a frame of
// several paragraphs aligned right or centred that text runs around with no place down the page,
// when more of its list follows: it stands at its place in the flow.
bool QuarnPlacedFrame(const TQuarnLogPara* APara);

// Whether APara, a paragraph of ADoc, stands in a placed frame (QuarnPlacedFrame) out of ADoc's
// flow: a frame of the body's own paragraphs, or of a header's or footer's (a letterhead's logo
// or address block placed from the page). Frames in cells, notes and text boxes stay in their flow.
bool QuarnStoryPlacedFrame(TQuarnLayoutDocument* ADoc, const TQuarnLogPara* APara);

// The first (last) paragraph of the frame APara stands in: the paragraphs next to it framed
// alike, as far as they go (bounded, as a damaged file may frame thousands alike).
TQuarnLogPara* QuarnFrameFirst(const TQuarnLogPara* APara);
TQuarnLogPara* QuarnFrameLast(const TQuarnLogPara* APara);

// The width of the frame starting at AFirst, in pixels (APixPerPt to a point): the file's, else
// its paragraphs' widest row.
double QuarnFrameWidthPix(const TQuarnLogPara* AFirst, double APixPerPt);

// Where a placed frame AWidth pixels wide stands across the page: its left edge in pixels from
// the text column's left edge, AColumn pixels wide, on a page of section ASEP (none: the column
// is all that is known).
double QuarnFrameLeftPix(const TQuarnParaFrame* AFrame, const TQuarnSEP* ASEP, double AColumn, double AWidth,
                         double APixPerPt);

// Where an out-of-flow frame at the right or the centre that the file gives a width narrower than
// its column stands: its left edge in pixels from the column's left edge (as QuarnFrameLeftPix),
// or -1 for one without such a width (its rows move across one by one) or outside a story's body.
double QuarnSizedOutOfFlowLeftPix(const TQuarnLogPara* APara, const TQuarnSEP* ASEP, double AColumn,
                                  double APixPerPt);

}  // namespace quarn
