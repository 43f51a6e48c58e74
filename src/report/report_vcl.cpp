#include "report/report_vcl.h"

#include <type_traits>

namespace quarn {

// The class is complete in its header; this unit gives it a home in the library, so a host that
// names only the registered class links the engine with it.
static_assert(std::is_base_of_v<TQuarnReport, TQuarnReportVcl>);

}  // namespace quarn
