#pragma once

#include "Classes/Instance/IDatabase.h"

#include <QString>

// A database whose operations are procedures of a user script (the scripting module's "Script").
class IScriptDatabase : public virtual IDatabase {
public:
  static constexpr TGUID IID = "{20CF6B57-2C31-440D-8873-9D5CA94E7D3B}"_guid;

  // The script file.
  virtual QString GetFilename() = 0;
  virtual void SetFilename(const QString& iValue) = 0;
};
