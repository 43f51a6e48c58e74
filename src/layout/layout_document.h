// What layout needs of an editable document, declared here so that pagination and painting stay
// below the editor: the editor's document implements this interface, layout only calls it.
//
// A family is one main document and its sub-documents (headers, footers, text boxes, the footnote
// and endnote documents). Every member answers for its own body and pages; the family-wide parts
// (headers, footers, text boxes, notes, document properties, the numbering handler) are answered
// by the main document and are nil, zero or empty on a sub-document.
#pragma once
#include <cstdint>

#include "base/event.h"
#include "base/ustring.h"
#include "layout/phy_pages.h"
#include "model/core/model_fwd.h"
#include "model/props/numbering.h"

namespace quarn {

class TQuarnLogDocument;
class TQuarnLogSelections;
class TQuarnDocumentProperties;
class TQuarnGrTextBox;

// The three kinds of header or footer a main document may have.
enum TQuarnHeaderFooterKind : uint8_t { ahfkDefault, ahfkFirst, ahfkEven };

// Asks the host for the number text of an extended list style the engine does not draw itself:
// ASender is the paginator, ALevel receives the list counter.
using TQuarnNumberingEvent =
    Event<void(void* ASender, TQuarnNumberingStyleExType AStyle, int32_t ALevel, UString& AText)>;

class TQuarnLayoutDocument {
 public:
  virtual ~TQuarnLayoutDocument() = default;

  // --- every document ---------------------------------------------------------------------------
  // The model root of this document: body paragraphs, section and document options, styles,
  // numberings, bookmarks, shape types, the dirty flag.
  virtual TQuarnLogDocument* LayoutModel() = 0;
  virtual TQuarnLogDocType LayoutType() const = 0;
  // This document's own page list.
  virtual TQuarnPhyPages* LayoutPages() = 0;
  // The main document of the family; itself for a main document.
  virtual TQuarnLayoutDocument* LayoutMain() = 0;
  // The selected ranges the painter highlights; nil when the document keeps none.
  virtual TQuarnLogSelections* LayoutSelections() = 0;
  // The paragraph that holds this text box's anchor; nil for other documents.
  virtual TQuarnLogPara* LayoutOwnerPara() = 0;
  // The text box this document fills; nil for other documents.
  virtual TQuarnGrTextBox* LayoutTextBoxGraphic() = 0;
  // Whether the document waits to be painted; the painter clears it after painting.
  virtual bool LayoutRepaint() const = 0;
  virtual void SetLayoutRepaint(bool AValue) = 0;

  // --- the main document's family parts -----------------------------------------------------------
  // A header (AFooter false) or footer of the kind; nil when it was never created.
  virtual TQuarnLayoutDocument* LayoutHeaderFooter(bool AFooter, TQuarnHeaderFooterKind AKind) = 0;
  // How far that header or footer overflows its room, in pixels of the last pagination.
  virtual double LayoutHeaderFooterPixHeight(bool AFooter, TQuarnHeaderFooterKind AKind) const = 0;
  virtual void SetLayoutHeaderFooterPixHeight(bool AFooter, TQuarnHeaderFooterKind AKind, double AValue) = 0;
  virtual int32_t LayoutTextBoxCount() const = 0;
  virtual TQuarnLayoutDocument* LayoutTextBox(int32_t AIndex) = 0;
  // The footnote (AEndnotes false) or endnote document, and the list of its notes in reference
  // order.
  virtual TQuarnLayoutDocument* LayoutNotes(bool AEndnotes) = 0;
  virtual TQuarnFootnotesList* LayoutNotesList(bool AEndnotes) = 0;
  // Author, file name and dates for fields.
  virtual TQuarnDocumentProperties* LayoutDocProps() = 0;
  // The host's number text for an extended list style; false when no handler is set, and then
  // AText is left alone.
  virtual bool LayoutNumberText(void* ASender, TQuarnNumberingStyleExType AStyle, int32_t ALevel,
                                UString& AText) = 0;
};

}  // namespace quarn
