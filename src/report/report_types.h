// Enumerations and names shared by the report engine: template parameter and function ids, band
// types and layouts, field kinds, and the three symbol tables of the template language.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/ustring.h"

namespace quarn {

enum TQuarnReportParameterId : uint8_t {
  arpiPageBreaks,
  arpiUnknown,
  arpiName,
  arpiParentBand,
  arpiType,
  arpiDataSet,
  arpiUserDataset,
  arpiEnabled,
  arpiFilltable,
  arpiMultipage,
  arpiRowMode,
  arpiMaxrows,
  arpiExpression,
  arpiCondition,
  arpiColors,
  arpiField,
  arpiWidth,
  arpiHeight,
  arpiHeaderParagraphs,
  arpiTreeItem,
  arpiMaxPageLoops,
  arpiOnAfterPrint,
  arpiFieldType,
  arpiFieldSize,
  arpiMask,
  arpiHyperlink,
  arpiOnBefore,
  arpiBold,
  arpiItalic,
  arpiStrikeTrough,
  arpiHidden,
  arpiColor,
  arpiFillColor,
  arpiUnderline,
  arpiUnderlineColor,
  arpiSubSuperscript,
  arpiSize,
  arpiStyle,
  arpiFontname,
  arpiFontSize,
  arpiLine,
  arpiPage,
  arpiPages,
  arpiMakeBookmark,
  arpiRGB,
  arpiExecuteBand,
  arpiExecuteBandLoop
};

enum TQuarnReportBandType : uint8_t {
  arbtUnknown,
  arbtDataSet,
  arbtReportHeader,
  arbtReportFooter,
  arbtPageHeader,
  arbtPageFooter,
  arbtGroupHeader,
  arbtGroupFooter,
  arbtSubReport,
  arbtSubPages
};

enum TQuarnReportBandMode : uint8_t { arbmNormal, arbmTableRow, arbmTableCell, arbmTextBox };

enum TQuarnReportFieldType : uint8_t { arftDatabase, arftGraphic, arftBarcode, arftFormula, arftParameter };

struct TQuarnReportSymbol {
  std::u16string_view Name;
  TQuarnReportParameterId Type_;
};

// The tables are fixed data; each is looked up through a hashed index built on first use. Names
// are stored lower-case; the look-ups lower-case what they are given. arpiUnknown when absent.
TQuarnReportParameterId QuarnBandSymbol(UStringView AName);
TQuarnReportParameterId QuarnFieldSymbol(UStringView AName);
TQuarnReportParameterId QuarnFunctionSymbol(UStringView AName);
// The known band (field) parameter nearest to a misspelt one, for a hint after the warning that
// names it; empty when none is near enough to be meant.
UString QuarnNearestBandSymbol(UStringView AName);
UString QuarnNearestFieldSymbol(UStringView AName);
UString QuarnNearestBandType(UStringView AName);
// The candidate nearest to a misspelt name (ignoring case), as the candidate is written; empty
// when none is near enough to be meant, or when one is the name itself.
UString QuarnNearestName(UStringView AName, const std::vector<UString>& ACandidates);

// The band type named by a "type" value (any case); arbtUnknown for another text.
TQuarnReportBandType QuarnBandTypeByName(UStringView AName);

}  // namespace quarn
