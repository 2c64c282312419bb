/*
 * Keeps two icon lists for the database views, normal and grey, each created by the first call
 * that asks for it. Both come from the same key list, so one icon index fits either.
 */
#include "DB/GUI/TreeViews/DBIcons.h"

#include "GUI/TPngImageList.h"

#include "Classes/Formats/IStrings.h"

#include <memory>

namespace {

std::unique_ptr<TPngImageList> CreateDBIconList(bool iGrayed) {
  return CreatePngImageListFromStrings(16, QStringLiteral("dbicon_"), iGrayed, iGrayed,
                                       TEnum<TDatabaseIcon>::KeysToIStrings());
}

}  // namespace

const TPngImageList& DBIconImages() {
  static const std::unique_ptr<TPngImageList> images = CreateDBIconList(false);
  return *images;
}

const TPngImageList& DBIconImagesGrayed() {
  static const std::unique_ptr<TPngImageList> images = CreateDBIconList(true);
  return *images;
}
