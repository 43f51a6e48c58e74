// Declarations of the model classes that refer to one another: runs, paragraphs, paragraph
// lists, tables, positions and selections, with the event types that connect them. Headers
// that only pass these classes around include this file instead of the full declarations.
#pragma once
#include <cstdint>
#include "base/event.h"

namespace quarn {

// Runs (char_runs.h)
class TQuarnCharRun;
class TQuarnCharRunTab;
class TQuarnCharRunBreak;
class TQuarnCharRunGraphic;
class TQuarnCharRunPicture;
class TQuarnCharRunHyperlink;
class TQuarnCharRunSimpleField;
class TQuarnCharRunLinked;
class TQuarnCharRunFootnote;
class TQuarnCharRunFldChar;
class TQuarnCharRunInstrText;
class TQuarnCharRuns;
class TQuarnFootnoteBaseItem;

// Paragraphs and lists (log_para.h, log_paras.h)
class TQuarnLogParaItem;
class TQuarnLogParaIterator;
class TQuarnLogPara;
class TQuarnLogParas;
class TQuarnLogParaList;
class TQuarnLogParasIterator;
class TQuarnCharRunIterator;
class TQuarnParaFrame;
class QuarnLogParaFindData;
class TQuarnFootnoteItem;
class TQuarnFootnotesList;
class TQuarnFieldSelectionImpl;

// Tables (tables.h)
class TQuarnTable;
class TQuarnTableRows;
class TQuarnTableRow;
class TQuarnTableCell;

// Positions and selections (log_pos.h; selections come with their own header)
class TQuarnLogPos;
class TQuarnLogSelection;
class TQuarnLogSelections;

// Resolved data and the root data (root_data.h)
class TQuarnFontData;
class TQuarnFontDataDoc;
class TQuarnParaData;
class TQuarnRootData;

// Layout state the model owns (phy_rows.h)
class TQuarnPhyRow;
class TQuarnPhyRows;

// Graphic objects (graphics.h)
class TQuarnGraphicObj;
class TQuarnGraphicObjList;

// What happened to a run, reported through the run list's change event.
enum TQuarnCharRunChange : uint8_t { acrcDeleted };

using TQuarnNotifyEvent = Event<void(void* ASender)>;
using TQuarnCharRunChangeEvent = Event<void(TQuarnCharRun* ACharRun, TQuarnCharRunChange AChange)>;
using TQuarnLogParaEvent = Event<void(TQuarnLogPara* APara)>;
using TQuarnLogParaChangeEvent =
    Event<void(TQuarnLogPara* APara, TQuarnCharRun* ACharRun, TQuarnCharRunChange AChange)>;

// The position that stands for "the end of the paragraph" in append and lookup operations.
inline constexpr int32_t QuarnEndPos = 2147483647;

}  // namespace quarn
