#include "Classes/Base/EOSError.h"

#include <cstring>

void RaiseOSError(int iError) {
  throw EOSError(QString::fromLocal8Bit(std::strerror(iError)), iError);
}
