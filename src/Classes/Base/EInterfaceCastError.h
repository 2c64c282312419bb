#pragma once

#include "Classes/Base/Exception.h"
#include "Classes/Base/Ref.h"
#include "Classes/Base/Translate.h"

// A cast to an interface the object does not implement ("Interface not supported").
class EInterfaceCastError : public Exception {
public:
  using Exception::Exception;
};

// The interface T of the object; raises EInterfaceCastError when the object lacks it (or is none).
template <class T, class U>
Ref<T> InterfaceCast(const Ref<U>& iObject) {
  Ref<T> result = Supports<T>(iObject);
  if (!result) throw EInterfaceCastError(Translate("Interface not supported"));
  return result;
}
