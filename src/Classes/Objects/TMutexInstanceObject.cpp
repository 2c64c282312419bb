/*
 * Creates the class record of TMutexInstanceObject on the first call and returns the same one
 * afterwards.
 */
#include "Classes/Objects/TMutexInstanceObject.h"

const TInstanceObjectClass& TMutexInstanceObject::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TMutexInstanceObject, TBaseMutexInstanceObject>(
      QStringLiteral("TMutexInstanceObject"), {});
  return info;
}
