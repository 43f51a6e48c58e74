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

// Prints ADoc where QuarnPrintDestination points: on the queue, or through the print component on
// the current printer. Returns the job number for a queue, the pages printed otherwise.
int32_t QuarnPrintDocument(TQuarnLogDocEditor* ADoc);

}  // namespace quarn::ui
