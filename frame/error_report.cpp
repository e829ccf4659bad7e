/*
 * Builds the text of the error report from a failure, its code address and the module name.
 */
#include "frame/error_report.h"

#include <cstdio>

namespace frame {

std::string error_report(const numbers::Failure& failure, std::uint32_t code_address, std::string_view module) {
  // Room for eight hex digits and the terminating zero.
  char address[9];
  std::snprintf(address, sizeof address, "%08X", static_cast<unsigned>(code_address));
  std::string report = "Exception ";
  report += numbers::kind_name(failure.kind);
  report += " in module ";
  report += module;
  report += " at ";
  report += address;
  report += ".\r\n";
  report += failure.message;
  // An empty message still gets its period; back() must not be called on it.
  if (failure.message.empty() || failure.message.back() != '.') report += '.';
  report += "\r\n\r\n";
  return report;
}

}  // namespace frame
