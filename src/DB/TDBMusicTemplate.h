#pragma once

#include "DB/IDBMusicTemplate.h"
#include "DB/IDBTransitionTemplate.h"
#include "Playlist/IPlaylistImportSettings.h"
#include "Classes/Serialization/TSerializableObject.h"

#include <array>

// A music template (see IDBMusicTemplate), the element "TDBMusicTemplate" without "Class": "Name"
// and "Description", "ImportSettings" when they say anything, "TransitionRules" when there are
// rules, and always sixteen "BlockConfig" elements, each with its number in "Block". In JSON the
// blocks are the array "BlockConfig". The blocks and the rule list share the template's lock; the
// import settings keep their own.
class TDBMusicTemplate : public TSerializableObject, public virtual IDBMusicTemplate {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TDBMusicTemplate(const Ref<IInstanceData>& iInstance);

  QString GetID() override { return ReadLocked(fID); }
  void SetID(const QString& iValue) override { SetFieldDefault(fID, iValue); }
  QString GetName() override { return ReadLocked(fName); }
  void SetName(const QString& iValue) override { SetFieldDefault(fName, iValue); }
  QString GetDescription() override { return ReadLocked(fDescription); }
  void SetDescription(const QString& iValue) override { SetFieldDefault(fDescription, iValue); }
  Ref<IPlaylistImportSettings> GetImportSettings() override { return fImportSettings; }
  Ref<IDBTransitionRuleList> GetTransitionRules() override { return fTransitionRules; }
  Ref<IDBMusicBlockConfig> GetBlockConfig(int iBlock) override;

  void ReadXMLData(const Ref<ISXMLNode>& iNode) override;
  void WriteXMLData(const Ref<ISXMLNode>& iNode, std::uint32_t iFilter) override;
  void ReadPersistentData(const Ref<IPersistentObject>& iObject) override;
  void WritePersistentData(std::uint32_t iFilter, const Ref<IPersistentObject>& iObject) override;
  void AssignFields(const Ref<ISerializable>& iSource, bool iCopy) override;

protected:
  void SetMutex(const Ref<IMutex>& iMutex) override;

private:
  void ClearBlockEntries();

  QString fID;
  QString fName;
  QString fDescription;
  Ref<IPlaylistImportSettings> fImportSettings;
  Ref<IDBTransitionRuleList> fTransitionRules;
  std::array<Ref<IDBMusicBlockConfig>, kBlockCount> fBlockConfigs;
};
