#pragma once

#include "Playlist/IActionList.h"
#include "Classes/Lists/TSerializableList.h"

// A list of actions (element "ActionList", one "Action" element per action with its class ID in
// "Class"; the files ".tra" hold one such list). It holds its actions by reference without owning
// them. Actions stored under an element named after their class ID load too, and the class IDs of
// older encoder input actions load as "EncoderSwitchInput".
class TActionList : public TSerializableList, public virtual IActionList {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TActionList(const Ref<IInstanceData>& iInstance);

  Ref<IAction> GetItem(int iIndex) override;
  QString GetCaptions() override;
  void Execute(int iPlaylist, int iTimeOffset) override;
  void ExecuteAsync(int iDefaultPlaylist, int iTimeOffset) override;

protected:
  QString GetClassNameFromXML(const Ref<ISXMLNode>& iItemNode) override;
  void TranslateClassName(QString& ioClassName) override;
};
