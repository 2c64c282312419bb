#pragma once

#include "DB/IDBTemplateItemKinds.h"
#include "DB/TBaseDBTemplateItem.h"

#include <array>

// Class ID "RegionContainer": "Title", "Artist" and "ItemType" as attributes, "AutoFill" as a child
// element, and the sub-playlist of each region in a form of its own: in XML one element "Mapping"
// per region that has a sub-playlist other than 0, in ascending order, with "Region" and
// "SubPlaylist" (older files: "CategoryMapping" with "Category" and "Region", read only); in JSON
// the object "Mapping" with a member per such region, named by its number, always written. Reading
// replaces the whole table; an element for a region outside 1 to 255 is ignored.
class TRegionContainerDBTemplateItem : public TBaseDBTemplateItem, public virtual IRegionContainerDBTemplateItem {
public:
  static constexpr int kRegionCount = 255;

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TRegionContainerDBTemplateItem(const Ref<IInstanceData>& iInstance);

  int GetSubPlaylist(std::uint8_t iRegion) override;
  void SetSubPlaylist(std::uint8_t iRegion, int iValue) override;
  QString GetTitle() override { return ReadLocked(fTitle); }
  void SetTitle(const QString& iValue) override { SetFieldDefault(fTitle, iValue); }
  QString GetArtist() override { return ReadLocked(fArtist); }
  void SetArtist(const QString& iValue) override { SetFieldDefault(fArtist, iValue); }
  TPlaylistItemType GetItemType() override { return ReadLocked(fItemType); }
  void SetItemType(TPlaylistItemType iValue) override { SetFieldDefault(fItemType, iValue); }
  TAutoFillMethod GetAutoFillMethod() override { return ReadLocked(fAutoFillMethod); }
  void SetAutoFillMethod(TAutoFillMethod iValue) override { SetFieldDefault(fAutoFillMethod, iValue); }

  void ReadXMLData(const Ref<ISXMLNode>& iNode) override;
  void WriteXMLData(const Ref<ISXMLNode>& iNode, std::uint32_t iFilter) override;
  void ReadPersistentData(const Ref<IPersistentObject>& iObject) override;
  void WritePersistentData(std::uint32_t iFilter, const Ref<IPersistentObject>& iObject) override;
  void AssignFields(const Ref<ISerializable>& iSource, bool iCopy) override;

private:
  // Entry r - 1 holds region r.
  using TRegionTable = std::array<std::int32_t, kRegionCount>;

  // Reads the elements of one name, with the sub-playlist in iNumberAttribute; whether there was one.
  bool ReadMappingElements(const Ref<ISXMLNode>& iNode, const QString& iElementName,
                           const QString& iNumberAttribute);

  QString fTitle;
  QString fArtist;
  TPlaylistItemType fItemType = pitUnknown;
  TAutoFillMethod fAutoFillMethod = afmSilence;
  TRegionTable fSubPlaylists{};
};
