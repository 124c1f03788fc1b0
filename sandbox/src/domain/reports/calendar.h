#pragma once
// Calendar days and the organization's time zone: report periods are cut at local midnight.
#include <string>

#include "util/calendar_day.h"
#include "util/zone.h"

namespace veskar::reports {

using calendar_day::civilFromDay;
using calendar_day::Day;
using calendar_day::dayFromCivil;
using calendar_day::formatDay;
using calendar_day::parseDay;
using zone::dayStart;
using zone::localDay;
using zone::offsetSeconds;

// 0 for Monday ... 6 for Sunday.
int weekday(Day day);

// A zone name the system knows, else the default business zone.
std::string knownZone(const std::string& zone);

}  // namespace veskar::reports
