#pragma once

#include "Classes/Base/IInterface.h"

// What the advertising module provides besides being a module: a database connection asks the
// module list for it to learn whether advertising is available (the database tree then shows its
// category).
class IDBAdvertisingModule : public virtual IInterface {
public:
  static constexpr TGUID IID = "{113DAA08-4416-4176-A6FA-C46D1F1AAD5A}"_guid;
};
