/*
 * Writes an ExportDate as zero-padded "yyyy-mm-dd" text, and builds today's date from the system
 * clock in local time.
 */
#include "layout/export/ExportDate.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace vornel {

std::string ExportDate::Text() const {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

ExportDate ExportDate::Today() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  // The tm fields count years from 1900 and months from 0, hence the offsets below.
  localtime_r(&now, &local);
  return ExportDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace vornel
