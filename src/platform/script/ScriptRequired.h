#pragma once

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Ref.h"
#include "Classes/Base/Translate.h"

// A script may pass nil where the C++ side takes an object for granted: glue adapters hand such
// arguments through this check, which raises "<name> is nil" instead of letting the call crash.
template <class T>
const Ref<T>& ScriptRequired(const Ref<T>& iValue, const char* iName) {
  if (!iValue) throw Exception(FormatText(Translate("%s is nil"), {QString::fromLatin1(iName)}));
  return iValue;
}
