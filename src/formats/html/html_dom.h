// The HTML document tree the HTML reader walks: the simple DOM fed by the reader's tolerant HTML
// mode, with tag ids, void elements, implicit closes of paragraphs and headings, text nodes,
// style sheets from comments inside <style>, the document type, and the decision of how the
// bytes are decoded.
//
// Decoding is settled before any text is decoded: a byte-order mark; else a <meta charset> or a
// "charset=" inside a <meta content> found by a prescan of the first 1,024 bytes; else the
// caller's choice; else UTF-8 when the bytes are well-formed UTF-8, else Windows-1252. A <meta>
// met later (beyond the prescan) switches the decoding of the text after it. Attribute values
// decode like text; NUL bytes and broken sequences become U+FFFD. Entities stay as written.
//
// Depth is bounded: elements nested deeper than QuarnHtmlMaxDepth attach to the element at that
// depth, so a walk of the tree never recurses deeper than that (plus its text nodes).
#pragma once

#include <string_view>

#include "formats/css/css_parse.h"
#include "formats/css/css_types.h"
#include "xml/simple_dom.h"

namespace quarn {

inline constexpr int32_t QuarnHtmlMaxDepth = 512;

// h1 to h6, whose level is the distance from h1 (the tag ids run in that order).
inline bool QuarnIsHtmlHeading(int32_t tag) { return tag >= oqtH1 && tag <= oqtH6; }
// The elements that make one paragraph of their own: p and the headings.
inline bool QuarnIsHtmlParaOrHeading(int32_t tag) { return tag == oqtP || QuarnIsHtmlHeading(tag); }

class TKivHtmlDOMNode : public TKivDOMNode {
 public:
  explicit TKivHtmlDOMNode(TKivDOMNode* parent);
  // Numbers the new node among the element children of its parent.
  TKivDOMNode* CreateNode(TKivDOMNode* parent) override;

  uint8_t HtmlTag() const { return FHtmlTag; }
  void SetHtmlTag(uint8_t v) { FHtmlTag = v; }
  int32_t Index() const { return FIndex; }
  bool IsText() const { return FIndex < 0 && FHtmlTag == oqtTEXT; }

  // Appends a text node ("text", the text as content, tag oqtTEXT, index -1).
  TKivHtmlDOMNode* AddTextChild(const UString& text);
  // The nearest ancestor (not this node) with that tag id, or none.
  TKivHtmlDOMNode* FindParent(uint8_t tag) const;
  // The nearest ancestor one of whose class names (trimmed, lower-cased) equals cls.
  TKivHtmlDOMNode* FindParentWithClass(UStringView cls) const;
  // The nearest ancestor whose id attribute equals id exactly.
  TKivHtmlDOMNode* FindParentWithId(UStringView id) const;
  TKivHtmlDOMNode* FirstChild() const;
  // The child whose index among the elements is n.
  TKivHtmlDOMNode* GetNthChild(int32_t n) const;
  // The nearest earlier sibling that is an element.
  TKivHtmlDOMNode* PrevSiblingNotText() const;
  bool ContentIsWhitespaceOrCRLF() const;
  TKivHtmlDOMNode* Items(int32_t i) const { return static_cast<TKivHtmlDOMNode*>(GetItems(i)); }
  TKivHtmlDOMNode* HtmlParent() const { return static_cast<TKivHtmlDOMNode*>(Parent()); }

  uint8_t FHtmlTag = oqtTEXT;
  int32_t FElementCount = 0;
  int32_t FIndex = -1;
};

enum TQuarnHtmlCharsetSource : uint8_t { hcsNone, hcsBOM, hcsMeta, hcsCaller, hcsDetected };

class TQuarnHtmlDOM : public TKivSimpleDOM {
 public:
  // The sheet receives the rules of <style> comments; it is not owned and may be null.
  explicit TQuarnHtmlDOM(TOqCSS* css);

  void Clear() override;
  int64_t LoadFromStreamHtml(TStream& stream) override;
  TKivHtmlDOMNode* HtmlRoot() { return static_cast<TKivHtmlDOMNode*>(Root()); }
  // The first document-type declaration ("DOCTYPE html"), empty when none was seen.
  const UString& Doctype() const { return FDoctype; }

  // The caller's choice of decoding when the document declares none (a code page number, 65001
  // for UTF-8; 0 for no choice).
  void SetDefaultCodePage(int codePage) { FDefaultCodePage = codePage; }
  // The decoding in effect (at the end of a load: the last one switched to), and why it was chosen.
  int CodePage() const { return FCodePage; }
  TQuarnHtmlCharsetSource CharsetSource() const { return FCharsetSource; }

  // The code page of a charset name (utf-8, iso-8859-1, windows-1251, shift_jis ...), 0 when
  // unknown; names of Latin-1 are read as Windows-1252, as browsers do.
  static int CodePageOfCharset(std::string_view name);

 protected:
  void BeginTag() override;
  void EndTag() override;
  void Comment() override;
  TKivDOMNode* CreateRoot() override;
  int32_t GetAttributeId(UStringView name) override;
  void BeforeAddNode(UStringView qname) override;

 private:
  UString Decode(std::string_view bytes) const;
  // The pending text (after the current tag) as a text node of node.
  void AttachText(TKivHtmlDOMNode* node);
  TKivHtmlDOMNode* Open() const { return static_cast<TKivHtmlDOMNode*>(FStack.back()); }
  // Where elements and text go: the open element, or beyond the depth bound the element at the
  // bound (whose children then follow document order).
  TKivHtmlDOMNode* Target() const;
  void Close();
  void Decide(std::string_view head, TStream& stream, int64_t pos, int64_t size);
  bool LeadingText(std::string_view AAll, UString& ALead) const;

  TOqCSS* FCSS;
  UString FDoctype;
  int FDefaultCodePage = 0;
  int FCodePage = 65001;
  TQuarnHtmlCharsetSource FCharsetSource = hcsNone;
};

}  // namespace quarn
