#pragma once

#include "Classes/Instance/IDatabase.h"

// A folder scanned for audio files, shown as a library ("OnTheFly").
class IOnTheFlyDatabase : public virtual IDatabase {
public:
  static constexpr TGUID IID = "{4B1F7C52-93D0-4C1E-A6E3-5D8E2F17B604}"_guid;
};
