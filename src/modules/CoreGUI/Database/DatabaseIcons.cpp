/*
 * Provides one shared icon list, created by the first call and reused by later ones.
 */
#include "modules/CoreGUI/Database/DatabaseIcons.h"

#include "GUI/TPngImageList.h"

#include "Classes/Formats/IStrings.h"

#include <memory>

const TPngImageList& DatabaseImages16() {
  static const std::unique_ptr<TPngImageList> images = CreatePngImageListFromStrings(
      16, QStringLiteral("dbicon_"), false, false, TEnum<TDatabaseIcon>::KeysToIStrings());
  return *images;
}
