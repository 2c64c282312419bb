#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TEnum.h"

#include <QString>

#include <initializer_list>

// Helpers of the lists of known commands that the instance and the modules hand to command editors.

// Adds "<prefix> <suffix>" for every suffix, in their order.
void AddCommandVariants(const Ref<IStrings>& ioList, const QString& iPrefix,
                        std::initializer_list<const char*> iSuffixes);

// Adds "<prefix> <key> ON", "… OFF" and "… ON/OFF" for the values iFirst .. iEnd - 1 of E, where
// the key is the value's name without its prefix.
template <class E>
void AddSwitchCommands(const Ref<IStrings>& ioList, const QString& iPrefix, int iFirst = 0,
                       int iEnd = TEnum<E>::Count()) {
  for (int value = iFirst; value < iEnd; ++value)
    AddCommandVariants(ioList, iPrefix + QLatin1Char(' ') + TEnum<E>::ToKey(TEnum<E>::FromOrd(value)),
                       {"ON", "OFF", "ON/OFF"});
}
