#pragma once

#include "Playlist/ICartwallPageControl.h"
#include "Classes/Lists/ISerializableList.h"

// The pages of a cartwall in their order. It refuses to delete a page while one of its carts
// plays. Change message "CARTWALLPAGELIST_CHANGE" (pages added, removed, moved); a page's change
// is forwarded as "CARTWALLPAGELIST_PAGECHANGE" with the page's object ID and change bits.
class ICartwallPageControlList : public virtual ISerializableList {
public:
  static constexpr TGUID IID = "{6463F61E-379F-4C2D-8D62-7FE479250290}"_guid;

  virtual Ref<ICartwallPageControl> GetItem(int iIndex) = 0;
};

inline const QString kCartwallPageListChange = QStringLiteral("CARTWALLPAGELIST_CHANGE");
inline const QString kCartwallPageListPageChange = QStringLiteral("CARTWALLPAGELIST_PAGECHANGE");
