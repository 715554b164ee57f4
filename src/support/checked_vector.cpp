/*
 * Logs a bad container index, then asks the main window to close; an empty vector also throws,
 * after the report.
 */
#include "support/checked_vector.h"

#include <stdexcept>
#include <string>

#include "support/main_window_handle.h"
#include "support/report_log.h"

namespace {

void ReportIndexError(const char* format, int index, size_t size, size_t elementSize) {
  std::string message;
  FormatString(message, format, index, static_cast<int>(size), static_cast<int>(elementSize));
  ECLogWrite(message.c_str());
  ReportPrintf("%s", message.c_str());
  PostCloseMessage(hWndMain);
}

}  // namespace

void ReportVectorIndexError(int index, size_t size, size_t elementSize) {
  ReportIndexError("err V[%d] ( %d , %d )", index, size, elementSize);
  // Otherwise this returns and CheckedIndex falls back to element 0.
  if (size == 0) throw std::out_of_range("invalid vector<T> subscript");
}

// Returns even for an empty list, since operator[] then hands out the shared Fallback element.
void ReportListIndexError(int index, size_t size, size_t elementSize) {
  ReportIndexError("err L[%d] ( %d , %d )", index, size, elementSize);
}
