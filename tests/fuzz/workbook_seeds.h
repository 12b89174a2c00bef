#pragma once

#include <QString>

namespace quarvel::fuzz {

// Writes the seeds of fuzz_workbook into ROOT/fuzz_workbook: small .xlsx, .ods and .xls
// workbooks, the archives' parts stored rather than deflated so that mutations reach the XML.
void writeWorkbookSeeds(const QString &root);

} // namespace quarvel::fuzz
