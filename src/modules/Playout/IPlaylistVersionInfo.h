#pragma once

#include "Classes/Objects/IUpdateObject.h"

// What the library database knows of the version of a playlist's content (a database playlist
// slot's revision). Content that did not come from a database carries an empty one. The database
// model fills it; until it exists, every version info is empty.
class IPlaylistVersionInfo : public virtual IUpdateObject {
public:
  static constexpr TGUID IID = "{2E9A4C71-6B0D-4F35-A8E2-7C51D09B3F64}"_guid;

  virtual void Clear() = 0;
  virtual void Assign(const Ref<IPlaylistVersionInfo>& iSource) = 0;
  virtual Ref<IPlaylistVersionInfo> Clone() = 0;
};
