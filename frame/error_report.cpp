#include "frame/error_report.h"

#include <cstdio>

namespace frame {

using numbers::ErrorKind;

std::string_view kind_name(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::io: return "IOError";
    case ErrorKind::int_div_by_zero: return "IntDivByZero";
    case ErrorKind::float_overflow: return "FloatOverflow";
    case ErrorKind::float_div_by_zero: return "FloatDivByZero";
    case ErrorKind::float_invalid: return "FloatInvalid";
  }
  return "Error";
}

std::string error_report(const numbers::Failure& failure, std::string_view module) {
  char address[9];
  std::snprintf(address, sizeof address, "%08X", static_cast<unsigned>(failure.address));
  std::string report = "Exception ";
  report += kind_name(failure.kind);
  report += " in module ";
  report += module;
  report += " at ";
  report += address;
  report += ".\r\n";
  report += failure.message;
  if (failure.message.empty() || failure.message.back() != '.') report += '.';
  report += "\r\n\r\n";
  return report;
}

}  // namespace frame
