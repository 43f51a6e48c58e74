// ./quarn report TEMPLATE.docx DATA.sqlite OUT [--param NAME=VALUE]...: a DOCX template filled with
// the records of a SQLite database, saved by OUT's extension.
#pragma once

namespace quarn {

// The command's help text.
extern const char* const kQuarnReportUsage;

// argv[1] is "report". Answers the exit code: 0 when OUT was written, 1 when the report failed
// (OUT then does not exist or is left as it was), 2 on bad arguments.
int QuarnReportCommand(int argc, char** argv);

}  // namespace quarn
