// A checked plan in the words both front ends show: an issue as one line,
// the counts of a preview, and a cell of the files they write.
#pragma once

#include <string>

#include "plan/PlanCheck.h"
#include "plan/PlanFile.h"

namespace trelvix::plan {

// "line 3, 00-20-4A-00-00-02: what is wrong"; the whole file's alone.
std::string PlanIssueLine(const TPlanIssue& issue);

// "Plan: 4 changes to 2 controllers, 1 unchanged, 0 not found"
std::string PlanSummary(const TPlanCheck& check);

// A CSV cell as the export writes one: a spreadsheet cell, quoted when it
// holds a comma or a quote.
std::string CsvCell(const std::string& text);

}  // namespace trelvix::plan
