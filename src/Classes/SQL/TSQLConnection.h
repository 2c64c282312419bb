#pragma once

#include "Classes/Base/TInterfacedObject.h"
#include "Classes/SQL/ISQLConnection.h"

// What the drivers' connections share: the isolation level of the next transaction.
class TSQLConnection : public TInterfacedObject, public ISQLConnection {
public:
  void SetIsolationLevel(TSQLIsolationLevel iLevel) override { fIsolationLevel = iLevel; }
  // Whether an explicit transaction is open. Outside one, a statement that failed on a
  // serialisation conflict is its own transaction and may simply run again.
  virtual bool InTransaction() = 0;

protected:
  TSQLIsolationLevel fIsolationLevel = ilSerializable;
};
