#pragma once

#include <chrono>

namespace quelvara {

// Wall-clock instants as double seconds, like the timestamps samples carry.
using Seconds = std::chrono::duration<double>;
using Date = std::chrono::time_point<std::chrono::system_clock, Seconds>;

inline Date dateFromSecondsSince1970(double seconds) { return Date(Seconds(seconds)); }
inline double secondsSince1970(Date date) { return date.time_since_epoch().count(); }
inline Date currentDate() { return Date(std::chrono::system_clock::now()); }
inline double secondsBetween(Date from, Date to) { return (to - from).count(); }

}  // namespace quelvara
