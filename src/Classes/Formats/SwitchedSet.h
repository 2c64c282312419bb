#pragma once

#include "Classes/Formats/TEnumSet.h"

#include <QString>

// The set after a text command's switch word: "ON" adds the value, "OFF" removes it, "ON/OFF"
// flips it.
template <class E>
TEnumSet<E> SwitchedSet(TEnumSet<E> iSet, E iValue, const QString& iSwitch) {
  if (iSwitch == QLatin1String("ON") || (iSwitch == QLatin1String("ON/OFF") && !iSet.Contains(iValue)))
    iSet.Include(iValue);
  else
    iSet.Exclude(iValue);
  return iSet;
}

// The set with the value added (iOn) or removed.
template <class E>
TEnumSet<E> WithValue(TEnumSet<E> iSet, E iValue, bool iOn) {
  if (iOn)
    iSet.Include(iValue);
  else
    iSet.Exclude(iValue);
  return iSet;
}
