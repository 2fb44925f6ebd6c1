#pragma once
#include "redact_pdf/result.h"

// Prints a file's two report lines, and its notices on the error stream; true when it is clean.
bool report_result(const redact::Result& result);
