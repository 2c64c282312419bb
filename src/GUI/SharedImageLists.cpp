/*
 * Keeps one copy of each icon list for all windows, built on first use and held until
 * ReleaseSharedImageLists drops them.
 */
#include "GUI/SharedImageLists.h"

#include "GUI/TPngImageList.h"

#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <memory>

namespace {

struct TSharedImageLists {
  std::unique_ptr<TPngImageList> Timing16;
  std::unique_ptr<TPngImageList> Timing22;
  std::unique_ptr<TPngImageList> ItemType16;
};

TSharedImageLists gSharedImageLists;

// The icon names come from the keys of enum E and iPrefix; later calls return the stored list
// without looking at the arguments.
template <class E>
const TPngImageList& SharedList(std::unique_ptr<TPngImageList>& ioList, int iSize, const char* iPrefix) {
  if (!ioList)
    ioList = CreatePngImageListFromStrings(iSize, QString::fromLatin1(iPrefix), false, false,
                                           TEnum<E>::KeysToIStrings());
  return *ioList;
}

}  // namespace

const TPngImageList& TimingImages16() {
  return SharedList<TTiming>(gSharedImageLists.Timing16, 16, "timing_");
}
const TPngImageList& TimingImages22() {
  return SharedList<TTiming>(gSharedImageLists.Timing22, 22, "timing_");
}
const TPngImageList& ItemTypeImages16() {
  return SharedList<TPlaylistItemType>(gSharedImageLists.ItemType16, 16, "itemtype_");
}

void ReleaseSharedImageLists() {
  // Destroys the lists, so references handed out earlier dangle; a later call builds a new list.
  gSharedImageLists = {};
}
