#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <ctime>
#include <vector>

// Caches keep their rows for whole local days: these zones make the local day differ from the UTC
// day at any hour (14 hours ahead or 12 behind), one of them with a change of daylight saving
// time 10 days ago, so that a prune that counts days in UTC or in hours keeps or drops the wrong row.
inline std::vector<QByteArray> DayBoundaryTimeZones() {
  // POSIX rules count days of the year 1 to 365 without 29 February ("Jn").
  const auto julian = [](QDate iDate) {
    const bool afterLeapDay = QDate::isLeapYear(iDate.year()) && iDate.month() > 2;
    return iDate.dayOfYear() - (afterLeapDay ? 1 : 0);
  };
  const QDate today = QDate::currentDate();
  const QByteArray dst = "XST+12XDT-14,J" + QByteArray::number(julian(today.addDays(-10))) + "/0,J" +
                         QByteArray::number(julian(today.addDays(5))) + "/0";
  return {"Etc/GMT-14", "Etc/GMT+12", dst};
}

// The local times (in the zone installed now, as a cache stores them) of the last second pruned
// and the first second kept by a prune that keeps iDays whole days before today.
struct TDayBoundary {
  QString LastPruned;
  QString FirstKept;
};

inline TDayBoundary LocalDayBoundary(int iDays) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const QDate firstKept = QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday).addDays(-iDays);
  return {firstKept.addDays(-1).toString(Qt::ISODate) + QStringLiteral(" 23:59:59"),
          firstKept.toString(Qt::ISODate) + QStringLiteral(" 00:00:00")};
}
