// Printing a document on one of the system's print queues: the document is exported as the PDF
// the export makes and that file is handed to the queue, so printed pages equal exported ones.
// The destination chosen in the print set-up (a queue, or the printer's PDF/PNG file target) is
// kept for the process.
#pragma once

#include <cstdint>
#include <string>

#include "os/print/print_queues.h"

namespace quarn {
class TQuarnLogDocEditor;
}

namespace quarn::ui {

// Where "Print" sends a document: a queue by name with its job options, or, with an empty queue,
// the printer's file target (TQuarnPrinterVcl::FileName) as before.
struct TQuarnPrintDestination {
  std::string Queue;
  os::TPrintJobOptions Options;
};
TQuarnPrintDestination& QuarnPrintDestination();

// Exports ADoc to a private temporary PDF, checks the page ranges against its page count and hands
// it to AQueue (empty: the default queue). Returns the job number; raises os::EPrintError (or the
// export's error) with the reason, naming the queue. The temporary is gone afterwards either way.
int32_t QuarnPrintOnQueue(TQuarnLogDocEditor* ADoc, const std::string& AQueue,
                          const os::TPrintJobOptions& AOptions);

// The name a job of ADoc is listed under: its file's name, "Untitled" for a document never saved.
std::string DocumentTitle(TQuarnLogDocEditor* ADoc);
// Whether "Print" writes the printer's file target: no queue is chosen and the printer names a
// file (TQuarnPrinterVcl::FileName).
bool QuarnPrintToFileTarget();

// Prints ADoc where QuarnPrintDestination points: on the chosen queue; on the printer's file
// target through the print component; else on the default queue. Returns the job number for a
// queue, the pages printed otherwise.
int32_t QuarnPrintDocument(TQuarnLogDocEditor* ADoc);

// "Print" in the window: the print dialog (queue, copies, pages...), opened on the current
// destination or else the default queue, then the print. 0 when it was cancelled.
int32_t QuarnPrintWithDialog(TQuarnLogDocEditor* ADoc);

}  // namespace quarn::ui
