#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Objects/TAttribute.h"

#include <QString>

class IStrings;
class TInstanceObjectClass;

// The class metadata of one class, read from the attributes declared on the class itself (not its
// ancestors) and cached for the life of the process.
struct TClassAttributes {
  QString ID;
  // Alias class IDs in declaration order; compared ignoring letter case.
  Ref<IStrings> OtherIDs;
  QString Description;
  QString Category;
  std::int32_t Priority = 0;
  TColor Color = clNone;

  // The cached record of a class; translation happens once, with the language active then.
  static const TClassAttributes& Of(const TInstanceObjectClass& iClass);
};
