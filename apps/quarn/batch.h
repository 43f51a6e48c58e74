// Many documents in one convert command: each file converted by a worker process of its own.
#pragma once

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

// Converts each of AFiles to AOptions.OutDir/<stem>.<To> with `quarn convert IN OUT` run as a
// worker process (AHost is this program), AOptions.Jobs of them at once. A failure is reported
// with the input's name and the rest go on. Returns 0 when every file was converted, 1 when any
// failed, 2 when the request itself is unusable (nothing is then converted).
int QuarnBatchConvert(const char* AHost, const std::vector<std::string>& AFiles,
                      const TQuarnBatchOptions& AOptions);

// Parses the value of -j: a whole number from 1 to 1024; raises std::invalid_argument otherwise.
int QuarnParseJobs(const std::string& AText);

}  // namespace quarn
