// The error log ("error.log" in the user folder, emptied at each start) and
// ReportError, the one failure report: a warning is only logged; a critical
// report (level -3) is logged, shown in a message box and posts the quit;
// only the first critical report of a run shows its box.
// A run that a critical report ended does not end as a success: its exit
// code is EXIT_CODE_CRITICAL_ERROR.
#pragma once

#include "Platform/Types.h"

constexpr int32_t REPORT_WARNING = -2;
constexpr int32_t REPORT_CRITICAL = -3;
constexpr int EXIT_CODE_CRITICAL_ERROR = 3;

void ResetErrorLog();
void WriteErrorLogA(const char* format, ...);
void WriteErrorLogW(const WCHAR* format, ...);
void ReportError(int32_t level, const char* sourceFile, int32_t line, const WCHAR* format, ...);

// The start of a run forgets the critical reports made before it; the exit
// code a run ends with that would otherwise end with code.
void ClearCriticalErrorFlag();
int ExitCodeAfterReports(int code);
