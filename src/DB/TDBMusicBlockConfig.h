#pragma once

#include "DB/IDBMusicTemplate.h"
#include "Classes/Lists/TSerializableList.h"
#include "Classes/Objects/IFactoryClass.h"

// A music block (see IDBMusicBlockConfig), the element "BlockConfig" with "Source" and "Mode" as
// attributes and one "BlockConfigItem" per entry; no class names, and every entry read is an entry
// of a music block whatever class name it carries.
class TDBMusicBlockConfig : public TSerializableList, public virtual IDBMusicBlockConfig {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TDBMusicBlockConfig(const Ref<IInstanceData>& iInstance);

  TDBMusicSource GetSource() override { return ReadLocked(fSource); }
  void SetSource(TDBMusicSource iValue) override { SetFieldDefault(fSource, iValue); }
  TDBMusicBlockMode GetMode() override { return ReadLocked(fMode); }
  void SetMode(TDBMusicBlockMode iValue) override { SetFieldDefault(fMode, iValue); }
  Ref<IDBMusicBlockConfigItem> GetItem(int iIndex) override;

protected:
  std::vector<Ref<IFactoryClass>> GetItemClasses() override { return {}; }
  Ref<ISerializable> CreateItemByClassID(const std::vector<Ref<IFactoryClass>>& iClasses,
                                         const QString& iClassID) override;

private:
  TDBMusicSource fSource = msInternal;
  TDBMusicBlockMode fMode = mbmExactRepeat;
};
