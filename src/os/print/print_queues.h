// The system's print queues: what they are, what each offers (paper, trays, two-sided printing,
// copies), and handing a finished PDF file to one of them as a job.
//
// The print server is reached through libcups, loaded when printing is first asked for rather
// than linked: libcups brings its TLS, Kerberos and service-discovery libraries along, and every
// command that never prints would pay their start-up. The server is the one libcups chooses
// (CUPS_SERVER, the user's and the system's client configuration).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/exception.h"

namespace quarn::os {

// Any failure of printing: the library missing, the server unreachable, a queue unknown, stopped
// or not accepting jobs, a job refused. The message names the queue where one is concerned.
QUARN_EXCEPTION_KIND(EPrintError, Exception)

struct TPrintQueue {
  std::string Name;
  std::string Info;      // the description the administrator gave, may be empty
  std::string Location;  // may be empty
  bool IsDefault = false;
  bool Stopped = false;
  bool Accepting = true;
  std::string StateMessage;  // why it is stopped or what it does, may be empty
};

struct TQueueMedia {
  std::string Name;  // the self-describing media name, e.g. "iso_a4_210x297mm"
  double WidthMM = 0, HeightMM = 0;
};

// What one queue offers. Lists are empty when the queue does not say.
struct TQueueCapabilities {
  std::vector<TQueueMedia> Media;
  std::string DefaultMedia;
  std::vector<std::string> Trays;  // media sources, e.g. "tray-1", "manual"
  std::string DefaultTray;
  bool TwoSided = false;  // the queue accepts "two-sided-long-edge" / "two-sided-short-edge"
  int32_t MaxCopies = 1;
};

enum class TPrintSides { OneSided, LongEdge, ShortEdge };

struct TPrintJobOptions {
  std::string Title;       // the job's name in the queue; the file's name when empty
  int32_t Copies = 1;      // 1 .. 9999
  std::string PageRanges;  // "1-3,5" or empty for every page
  TPrintSides Sides = TPrintSides::OneSided;
  std::string Media;  // a name of TQueueCapabilities::Media, or empty for the queue's default
  std::string Tray;   // a name of TQueueCapabilities::Trays, or empty
};

// Whether the print library can be loaded; AWhy says why not.
bool PrintingAvailable(std::string* AWhy = nullptr);

// The queues the server offers, the default one marked. Empty when the server has none; raises
// EPrintError when the library is missing or the server cannot be reached.
std::vector<TPrintQueue> PrintQueues();
// The default queue's name, empty when there is none (or no server).
std::string DefaultPrintQueue();
// One queue's capabilities; raises EPrintError for an unknown queue.
TQueueCapabilities QueueCapabilities(const std::string& AQueue);

// Checks a page range list ("1-3,5,7-"): numbers from 1, ranges ascending and not overlapping, no
// page beyond APageCount (when it is > 0). Returns the list normalised ("1-3,5,7-9"); raises
// EPrintError with the reason otherwise. An empty list stays empty (every page).
std::string CheckPageRanges(const std::string& ARanges, int32_t APageCount);

// Checks AQueue (empty: the default queue) and AOptions as PrintPdfFile does before sending, so a
// caller can refuse before making the file. Returns the queue's name.
std::string CheckPrintJob(const std::string& AQueue, const TPrintJobOptions& AOptions);

// Hands the PDF file to the queue (empty: the default queue) and returns the job's number.
// Refuses before sending when the queue is unknown, stopped or not accepting jobs, or when an
// option is outside what the queue offers; a job the server refuses raises with the server's
// reason. Every message names the queue.
int32_t PrintPdfFile(const std::string& AQueue, const std::string& APdfFile,
                     const TPrintJobOptions& AOptions);

}  // namespace quarn::os
