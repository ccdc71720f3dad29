// Findings as a SARIF 2.1.0 log: one run of the lexmend tool with the rule
// "misspelled", one result a finding with its region (line and column from
// 1, columns in Unicode code points) and its suggestions as fixes. Written
// in three parts so that results can stream out file by file.
#pragma once

#include <string>
#include <string_view>

#include "host/Findings.h"

namespace lexmend::host {

// The log up to the opening bracket of the results.
std::string SarifBegin();
// One result (without a separating comma).
std::string SarifResult(std::string_view file, const TFinding& finding);
// The rest of the log; `any` tells whether a result was written.
std::string SarifEnd(bool any);
// A file name as a URI reference: relative paths stay relative, absolute
// ones become file:// URIs; characters outside the unreserved set and "/"
// are percent-encoded.
std::string SarifUri(std::string_view file);

} // namespace lexmend::host
