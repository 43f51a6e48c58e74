// Many documents in one convert command, converted by a few long-lived worker processes, each
// converting one file after another.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quarn {

struct TQuarnBatchOptions {
  std::string To;      // the outputs' extension without its dot: pdf, docx, rtf, html, txt
  std::string OutDir;  // where DIR/<stem>.<To> are written; made when missing
  int Jobs = 0;        // worker processes at once; 0 takes the processor count
  // The single convert's own options, handed to every worker as they were given.
  std::vector<std::string> ConvertArgs;
};

// Converts each of AFiles to AOptions.OutDir/<stem>.<To>. AOptions.Jobs worker processes
// (`AHost convert --batch-worker OPTIONS`, AHost being this program) each convert one file after
// another as the batch hands them out, so a program starts once for many files. A failure is
// reported with the input's name and the rest go on. A worker that dies (a crash, a kill) costs
// only the file it was converting: that file is reported and tried once more in a new worker.
// Returns 0 when every file was converted, 1 when any failed, 2 when the request itself is
// unusable (nothing is then converted).
int QuarnBatchConvert(const char* AHost, const std::vector<std::string>& AFiles,
                      const TQuarnBatchOptions& AOptions);

// What AConvert returns for a file that ran out of memory, after saying so on standard error.
constexpr int kQuarnBatchOutOfMemory = 3;

// The worker's side: takes jobs (an input and an output name) from the socket on descriptor 3
// until the batch closes it, converts each in this process with AConvert, which prints its
// messages on standard error as the single convert does and returns its exit status, and answers
// each job with that status on the same socket. A file that crashes the conversion takes the
// worker with it; one that runs out of memory ends the worker too. Either way the batch tries the
// file once more in a new worker. Returns 0 when the batch has no more jobs, 2 when descriptor 3
// is not a batch's socket.
int QuarnBatchWorker(const std::function<int(const char* AIn, const char* AOut)>& AConvert);

// Parses the value of -j: a whole number from 1 to 1024; raises std::invalid_argument otherwise.
int QuarnParseJobs(const std::string& AText);

}  // namespace quarn
