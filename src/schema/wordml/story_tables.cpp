// Tables, rows and cells. A table keeps its rows and what stands between them (range markup,
// permissions, row-level content controls and custom XML) in one list in document order; a row
// does the same for its cells.
#include "schema/wordml/story.h"
#include "schema/wordml/story_util.h"

namespace quarn {

// --- cells -----------------------------------------------------------------------------------

TCT_Tc::TCT_Tc(TKIVDocBase* owner) : TKIVBase(owner, 1, 0), FBlockContents(owner) {}
TCT_Tc::~TCT_Tc() = default;

// Returns the properties already held, if there are any, so a second w:tcPr is read into the same
// object.
TCT_TcPr* TCT_Tc::Create_TcPr() { return KivFirstUse(FTcPr, FOwner); }

// The properties are kept apart. Any other child goes to the block contents, which also decide
// what to do with a name they do not know.
TKIVBase* TCT_Tc::HandleElement(TKivReadXML& reader) {
  if (reader.TagView() == "tcPr") return Took(Create_TcPr());
  return FBlockContents.HandleElement(reader);
}

// The result and FAssigneds differ for an empty cell: it returns 1, so the cell counts in its row,
// while FAssigneds stays empty because there is nothing inside to write.
int32_t TCT_Tc::CheckAssigned() {
  int32_t n = KivCheckChild(FTcPr.get()) + FBlockContents.CheckAssigned();
  FAssigneds.Clear();
  if (n > 0) FAssigneds.Include(xaElements);
  // A cell is a place in its row whatever it holds: an empty one is still written (empty).
  return n > 0 ? n : 1;
}

// The schema wants w:tcPr as the first child of w:tc, so it goes out before the block content.
void TCT_Tc::Write(TKivWriteXML& writer) {
  KivWriteChild(writer, FTcPr.get(), u"tcPr");
  FBlockContents.Write(writer);
}

void TCT_Tc::Clear() {
  FAssigneds.Clear();
  FTcPr.reset();
  FBlockContents.Clear();
}

// --- rows ------------------------------------------------------------------------------------

int32_t TEG_RunLevelEltsItem::CheckAssigned() {
  // The item is only a holder for its group, so the group's count decides alone. Unlike an empty
  // cell, an empty item counts as 0.
  int32_t n = FGroup.CheckAssigned();
  FAssigneds.Clear();
  if (n > 0) FAssigneds.Include(xaElements);
  return n;
}

// Each child gets a list item of its own and nothing is merged, which is what keeps cells and the
// markup between them in document order.
TKIVBase* TCT_CellContents::HandleElement(TKivReadXML& reader) {
  const std::string_view name = reader.TagView();
  if (name == "tc") {
    TCT_Tc* tc = AddTc();
    tc->MarkRead();
    return tc;
  }
  if (name == "sdt") {
    auto* sdt = AddNew<TCT_SdtCell>();
    sdt->MarkRead();
    return sdt;
  }
  if (name == "customXml") {
    auto* custom = AddNew<TCT_CustomXmlCell>();
    custom->MarkRead();
    return custom;
  }
  // The item is added before the group looks at the name, so it takes its place in the list
  // whatever the group makes of the element.
  return AddNew<TEG_RunLevelEltsItem>()->HandleElement(reader);
}

void TCT_CellContents::Write(TKivWriteXML& writer) {
  for (TKIVBase* item : FItems) {
    // The type of an item decides its tag. The last branch is for TEG_RunLevelEltsItem, which is
    // no element itself: its group writes its own tags, so none is opened here.
    if (dynamic_cast<TCT_Tc*>(item))
      KivWriteElement(writer, item, u"tc");
    else if (dynamic_cast<TCT_SdtCell*>(item))
      KivWriteElement(writer, item, u"sdt");
    else if (dynamic_cast<TCT_CustomXmlCell*>(item))
      KivWriteElement(writer, item, u"customXml");
    else
      item->Write(writer);
  }
}

TCT_Row::TCT_Row(TKIVDocBase* owner)
    : TKIVBase(owner, 3, 4),
      FRsidRPr(KIV_NOTSET_HEX),
      FRsidR(KIV_NOTSET_HEX),
      FRsidDel(KIV_NOTSET_HEX),
      FRsidTr(KIV_NOTSET_HEX),
      FCells(owner) {}
TCT_Row::~TCT_Row() = default;

// Replaces exceptions already held. HandleElement does not come through here but uses KivFirstUse,
// so a repeated w:tblPrEx in a document is read into the same object.
TCT_TblPrEx* TCT_Row::Create_TblPrEx() { return KivAlwaysNew(FTblPrEx, FOwner); }
TCT_TrPr* TCT_Row::Create_TrPr() { return KivFirstUse(FTrPr, FOwner); }

// Counts only the cells that stand directly in the row. Cells inside a content control or custom
// XML are left out, and so is markup: for tc, bookmark, tc, sdt the result is 2. Tc() numbers
// cells the same way, so its valid indexes run from 0 to TcCount() - 1.
int32_t TCT_Row::TcCount() const {
  int32_t n = 0;
  for (int32_t i = 0; i < FCells.Count(); ++i) n += dynamic_cast<TCT_Tc*>(FCells.GetItems(i)) ? 1 : 0;
  return n;
}

TCT_Tc* TCT_Row::Tc(int32_t index) const {
  for (int32_t i = 0; i < FCells.Count(); ++i) {
    // The index goes down only at a cell, since the test of tc comes first. With tc, bookmark, tc
    // and index 1, the first cell lowers it to 0, the bookmark leaves it and the second cell is
    // returned. A negative index or one past the last cell ends in nullptr.
    if (auto* tc = dynamic_cast<TCT_Tc*>(FCells.GetItems(i)); tc && index-- == 0) return tc;
  }
  return nullptr;
}

const TKivAttrTable* TCT_Row::AttrTable() const {
  static constexpr TKivAttrDef kDefs[] = {
      {"rsidRPr", kakCodec, false, 0, {}, {}, nullptr, &KivCodec_LongHex},
      {"rsidR", kakCodec, false, 0, {}, {}, nullptr, &KivCodec_LongHex},
      {"rsidDel", kakCodec, false, 0, {}, {}, nullptr, &KivCodec_LongHex},
      {"rsidTr", kakCodec, false, 0, {}, {}, nullptr, &KivCodec_LongHex},
  };
  // Producers add row ids of their own; they are not ours to keep or report.
  static constexpr TKivAttrTable kTable{kDefs,     kkkLocalName, nullptr, false, kcrRequiredAsOne,
                                        kueReport, false,        true};
  return &kTable;
}

void* TCT_Row::AttrField(int32_t index) {
  // The fields stand in the order of kDefs in AttrTable; index is a position in that table, so
  // both lists must change together.
  return KivFieldAt(index, {&FRsidRPr, &FRsidR, &FRsidDel, &FRsidTr});
}

TKIVBase* TCT_Row::HandleElement(TKivReadXML& reader) {
  const std::string_view name = reader.TagView();
  if (name == "trPr") return Took(Create_TrPr());
  if (name == "tblPrEx") return Took(KivFirstUse(FTblPrEx, FOwner));
  return FCells.HandleElement(reader);
}

int32_t TCT_Row::CheckAssigned() {
  int32_t n = KivCheckChild(FTblPrEx.get()) + KivCheckChild(FTrPr.get()) + FCells.CheckAssigned();
  return FinishCheckAssigned(n);
}

void TCT_Row::Write(TKivWriteXML& writer) {
  KivWriteChild(writer, FTblPrEx.get(), u"tblPrEx");
  KivWriteChild(writer, FTrPr.get(), u"trPr");
  FCells.Write(writer);
}

void TCT_Row::Clear() {
  FAssigneds.Clear();
  ResetAttributes(true);
  FTblPrEx.reset();
  FTrPr.reset();
  FCells.Clear();
}

// --- tables ----------------------------------------------------------------------------------

TCT_RowContent::TCT_RowContent(TKIVDocBase* owner) : TKIVBase(owner) {}
TCT_RowContent::~TCT_RowContent() = default;

// The Add functions of TCT_RowContents fill one of the four fields per item, so the sum is really
// the count of that one child.
int32_t TCT_RowContent::CheckAssigned() {
  int32_t n = 0;
  if (FTr) n += FTr->CheckAssigned();
  if (FSdt) n += FSdt->CheckAssigned();
  if (FMarkup) n += FMarkup->CheckAssigned();
  if (FCustomXml) n += FCustomXml->CheckAssigned();
  FAssigneds.Clear();
  if (n > 0) FAssigneds.Include(xaElements);
  return n;
}

void TCT_RowContent::Write(TKivWriteXML& writer) {
  if (FTr) {
    // Attributes are handed to the writer before BeginTag, which puts them on the tag it opens.
    // After BeginTag they would land on the first child.
    if (FTr->Assigneds().Contains(xaAttributes)) FTr->WriteAttributes(writer);
    writer.BeginTag(u"tr");
    FTr->Write(writer);
    writer.EndTag();
  } else if (FSdt) {
    KivWriteElement(writer, FSdt.get(), u"sdt");
  } else if (FMarkup) {
    FMarkup->Write(writer);
  } else if (FCustomXml) {
    KivWriteElement(writer, FCustomXml.get(), u"customXml");
  }
}

// Like the other Add functions, appends an item and fills just one of its fields. The item owns
// the object; the caller gets a plain pointer to it.
TCT_Row* TCT_RowContents::AddTr() {
  TCT_RowContent* item = AddNew();
  item->FTr = KivMakeUnique<TCT_Row>(FOwner);
  return item->FTr.get();
}

TCT_SdtRow* TCT_RowContents::AddSdt() {
  TCT_RowContent* item = AddNew();
  item->FSdt = KivMakeUnique<TCT_SdtRow>(FOwner);
  return item->FSdt.get();
}

TCT_CustomXmlRow* TCT_RowContents::AddCustomXml() {
  TCT_RowContent* item = AddNew();
  item->FCustomXml = KivMakeUnique<TCT_CustomXmlRow>(FOwner);
  return item->FCustomXml.get();
}

TEG_RunLevelElts* TCT_RowContents::AddEG_RunLevelElts() {
  TCT_RowContent* item = AddNew();
  item->FMarkup = KivMakeUnique<TEG_RunLevelElts>(FOwner, nullptr);
  return item->FMarkup.get();
}

TKIVBase* TCT_RowContents::HandleElement(TKivReadXML& reader) {
  const std::string_view name = reader.TagView();
  auto took = [](TKIVBase* child) {
    child->MarkRead();
    return child;
  };
  if (name == "tr") return took(AddTr());
  if (name == "sdt") return took(AddSdt());
  // Row-level custom XML keeps its rows inside it, in order.
  if (name == "customXml") return took(AddCustomXml());
  // Bookmarks, permissions and the other markup between rows stay where they stood.
  return AddEG_RunLevelElts()->HandleElement(reader);
}

TCT_Tbl::TCT_Tbl(TKIVDocBase* owner) : TKIVBase(owner, 2, 0), FRows(owner) {}
TCT_Tbl::~TCT_Tbl() = default;

// Makes new properties each time, as Create_TblGrid does for the grid. Reading uses KivFirstUse
// instead and keeps what an earlier element left.
TCT_TblPrBase* TCT_Tbl::Create_TblPr() { return KivAlwaysNew(FTblPr, FOwner); }
TCT_TblGridBase* TCT_Tbl::Create_TblGrid() { return KivAlwaysNew(FTblGrid, FOwner); }

TKIVBase* TCT_Tbl::HandleElement(TKivReadXML& reader) {
  const std::string_view name = reader.TagView();
  if (name == "tblPr") return Took(KivFirstUse(FTblPr, FOwner));
  if (name == "tblGrid") return Took(KivFirstUse(FTblGrid, FOwner));
  return FRows.HandleElement(reader);
}

// An empty table returns 0, unlike an empty cell, which returns 1.
int32_t TCT_Tbl::CheckAssigned() {
  int32_t n = KivCheckChild(FTblPr.get()) + KivCheckChild(FTblGrid.get()) + FRows.CheckAssigned();
  FAssigneds.Clear();
  if (n > 0) FAssigneds.Include(xaElements);
  return n;
}

void TCT_Tbl::Write(TKivWriteXML& writer) {
  // Properties and grid are written whenever they exist, even with nothing in them, because the
  // schema requires both elements in w:tbl, in this order and before the rows.
  if (FTblPr) {
    writer.BeginTag(u"tblPr");
    FTblPr->Write(writer);
    writer.EndTag();
  }
  if (FTblGrid) {
    writer.BeginTag(u"tblGrid");
    FTblGrid->Write(writer);
    writer.EndTag();
  }
  FRows.Write(writer);
}

void TCT_Tbl::Clear() {
  FAssigneds.Clear();
  FTblPr.reset();
  FTblGrid.reset();
  FRows.Clear();
}

}  // namespace quarn
