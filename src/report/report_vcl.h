// The report component as hosts place it on their forms and the designer lists it: the report
// engine itself, adding nothing.
#pragma once

#include "report/report.h"

namespace quarn {

class TQuarnReportVcl : public TQuarnReport {
 public:
  using TQuarnReport::TQuarnReport;
};

}  // namespace quarn
