// Report fields: the data-set, picture, barcode, formula and band-argument fields found in a
// band's template text, each with the aggregate of the values it printed.
#pragma once

#include <cstdint>
#include <memory>

#include "base/no_copy.h"
#include "base/ustring.h"
#include "model/graphics/barcode.h"
#include "model/graphics/graphic_types.h"
#include "report/report_formula.h"
#include "report/report_types.h"

namespace quarn {

class TExcelMask;
class TQuarnCharRun;
class TQuarnLogPara;
class TQuarnTableCell;
class TQuarnGraphicObj;
class TQuarnGraphicBMPCanvas;
class TQuarnDataSet;
class TQuarnField;
class TQuarnReport;
class TQuarnReportBandContainer;
class TQuarnReportField;

class TQuarnReportAggregate {
 public:
  explicit TQuarnReportAggregate(TQuarnReportField* AField) : FField(AField) {}
  void Clear();
  void Update(double AValue);
  // A value that is no number is counted only.
  void Update();

  // The readers list the aggregate among those read since the last band record, which resets
  // them (so a total shown in a group footer covers its group).
  double GetSum();
  double GetMin();
  double GetMax();
  int32_t GetCount();
  double GetAverage();
  // The aggregate named by the sum of the lower-cased name's character codes: 341 sum, 324 min,
  // 326 max, 553 count, 731 average (an anagram matches as well). False for another sum.
  bool Find(UStringView AName, double& AValue);

  int32_t Count() const { return FCount; }
  double Sum() const { return FSum; }
  double Min() const { return FMin; }
  double Max() const { return FMax; }
  double Average() const { return FCount ? FSum / FCount : 0; }

 private:
  void Used();
  TQuarnReportField* FField;  // not owned
  int32_t FCount = 0;
  double FSum = 0;
  double FMin = 0;
  double FMax = 0;
};

class TQuarnReportField {
 public:
  TQuarnReportField(TQuarnReportBandContainer* ABand, TQuarnCharRun* ACharRun);
  virtual ~TQuarnReportField();
  QUARN_NO_COPY(TQuarnReportField);

  virtual void UpdateAggregate() {}
  // Applies one switch; false for a name the field does not know (the caller reports 3513).
  virtual bool AssignParam(const UString& AName, const UString& AValue);
  virtual void Initiate() {}
  virtual TQuarnReportFieldType Type_() const = 0;
  virtual UString AsString() = 0;
  virtual int32_t AsInteger() = 0;

  TQuarnReportBandContainer* Band() const { return FBand; }
  TQuarnReport* Report() const;
  TQuarnCharRun* CharRun() const { return FCharRun; }
  const UString& Name() const { return FName; }
  void SetName(const UString& AValue) { FName = AValue; }
  UString Mask() const;
  void SetMask(const UString& AValue);
  // Whether the mask set shows a value at all (a mask of literal text alone hides every value).
  bool MaskShowsValue() const;
  // The name a message gives the field: its name, or its formula for an unnamed formula field.
  UString DisplayName() const;
  TExcelMask* MaskObj() const { return FMask.get(); }
  TQuarnReportAggregate& Agg() { return FAgg; }
  const UString& Hyperlink() const { return FHyperlink; }
  bool ImageIndex() const { return FImageIndex; }
  void SetImageIndex(bool AValue) { FImageIndex = AValue; }
  UString OnBefore() const { return FBefore ? FBefore->Formula() : UString(); }
  TQuarnReportFormula* BeforeFormula() const { return FBefore.get(); }
  TQuarnReportCHPX* CHPX() const { return FCHPX.get(); }
  TQuarnTableCell* Cell() const { return FCell; }
  void SetCell(TQuarnTableCell* AValue) { FCell = AValue; }

 protected:
  // The mask's text for a number; the plain number when the mask cannot format it.
  UString FormatMasked(double AValue);

  TQuarnReportBandContainer* FBand;  // not owned
  TQuarnCharRun* FCharRun;           // not owned
  UString FName;
  std::unique_ptr<TExcelMask> FMask;
  TQuarnReportAggregate FAgg;
  UString FHyperlink;
  std::unique_ptr<TQuarnReportFormula> FBefore;
  std::unique_ptr<TQuarnReportCHPX> FCHPX;
  bool FImageIndex = false;
  TQuarnTableCell* FCell = nullptr;  // not owned
};

class TQuarnReportFieldDb : public TQuarnReportField {
 public:
  TQuarnReportFieldDb(TQuarnReportBandContainer* ABand, TQuarnCharRun* ACharRun, TQuarnDataSet* ADataSet,
                      const UString& AFieldName);
  void UpdateAggregate() override;
  void Initiate() override;
  TQuarnReportFieldType Type_() const override { return arftDatabase; }
  UString AsString() override;
  int32_t AsInteger() override;

  TQuarnDataSet* DataSet() const { return FDataSet; }
  const UString& FieldName() const { return FFieldName; }
  TQuarnField* DataField() const { return FDataField; }

 protected:
  TQuarnDataSet* FDataSet;  // not owned
  UString FFieldName;
  TQuarnField* FDataField = nullptr;  // not owned; found at Initiate
};

// Data-set fields shown as a picture or a barcode; a box anchored to a template paragraph is
// output where that paragraph is copied.
class TQuarnReportFieldDbAnchored : public TQuarnReportFieldDb {
 public:
  using TQuarnReportFieldDb::TQuarnReportFieldDb;
  TQuarnLogPara* SrcPara() const { return FSrcPara; }
  void SetSrcPara(TQuarnLogPara* AValue) { FSrcPara = AValue; }

 protected:
  TQuarnLogPara* FSrcPara = nullptr;  // not owned
};

class TQuarnReportFieldGraphic : public TQuarnReportFieldDbAnchored {
 public:
  TQuarnReportFieldGraphic(TQuarnReportBandContainer* ABand, TQuarnCharRun* ACharRun, TQuarnDataSet* ADataSet,
                           const UString& AFieldName, TQuarnGraphicObj* AGraphic);
  bool AssignParam(const UString& AName, const UString& AValue) override;
  TQuarnReportFieldType Type_() const override { return arftGraphic; }
  UString AsString() override { return u"[Graphic]"; }
  int32_t AsInteger() override { return 0; }

  double Width() const { return FWidth; }
  void SetWidth(double AValue) { FWidth = AValue; }
  double Height() const { return FHeight; }
  void SetHeight(double AValue) { FHeight = AValue; }
  TQuarnGraphicObj* SrcGraphic() const { return FSrcGraphic; }
  TQuarnGrObjWrap Wrap() const { return FWrap; }
  void SetWrap(TQuarnGrObjWrap AValue) { FWrap = AValue; }

 private:
  double FWidth = 0;
  double FHeight = 0;
  TQuarnGraphicObj* FSrcGraphic;  // not owned
  TQuarnGrObjWrap FWrap = agow_ParaLeft;
};

class TQuarnReportFieldBarcode : public TQuarnReportFieldDbAnchored {
 public:
  TQuarnReportFieldBarcode(TQuarnReportBandContainer* ABand, TQuarnCharRun* ACharRun, TQuarnDataSet* ADataSet,
                           const UString& AFieldName, TQuarnGraphicBMPCanvas* ACanvas,
                           TQuarnBarcodeType AType);
  TQuarnReportFieldType Type_() const override { return arftBarcode; }
  TQuarnGraphicBMPCanvas* Canvas() const { return FCanvas; }
  TQuarnBarcodeType BarcodeType() const { return FBarcodeType; }
  double Width() const { return FWidth; }
  void SetWidth(double AValue) { FWidth = AValue; }
  double Height() const { return FHeight; }
  void SetHeight(double AValue) { FHeight = AValue; }
  double Fontsize() const { return FFontsize; }
  void SetFontsize(double AValue) { FFontsize = AValue; }

 private:
  TQuarnGraphicBMPCanvas* FCanvas;  // owned by the result document's picture store
  TQuarnBarcodeType FBarcodeType;
  double FWidth = 0;
  double FHeight = 0;
  double FFontsize = 0;
};

class TQuarnReportFieldFormula : public TQuarnReportField {
 public:
  TQuarnReportFieldFormula(TQuarnReportBandContainer* ABand, TQuarnCharRun* ACharRun,
                           const UString& AFormula);
  void UpdateAggregate() override;
  TQuarnReportFieldType Type_() const override { return arftFormula; }
  UString AsString() override;
  int32_t AsInteger() override;
  TQuarnReportFormula* Formula() const { return FFormula.get(); }

 private:
  std::unique_ptr<TQuarnReportFormula> FFormula;
};

class TQuarnReportFieldParameter : public TQuarnReportField {
 public:
  TQuarnReportFieldParameter(TQuarnReportBandContainer* ABand, TQuarnCharRun* ACharRun, int32_t AParameter);
  TQuarnReportFieldType Type_() const override { return arftParameter; }
  UString AsString() override;
  int32_t AsInteger() override;
  int32_t Parameter() const { return FParameter; }

 private:
  int32_t FParameter;  // 0-based index into the band's arguments
};

}  // namespace quarn
