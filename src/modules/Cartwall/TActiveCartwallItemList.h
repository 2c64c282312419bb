#pragma once

#include "modules/Cartwall/IActiveCartwallItemList.h"
#include "modules/Cartwall/TCartwallItemList.h"

#include <QSet>
#include <QString>

#include <optional>

class TCartwallPageControl;

// The carts of a page (see TCartwallItemList) with a TActiveCartwallItemMetadata, and so a player,
// beside each. A cart added with an empty ID, or one another cart has, gets a fresh GUID text. The
// players of the carts an update added start loading when it ends, or the page's update around it.
class TActiveCartwallItemList : public TCartwallItemList, public virtual IActiveCartwallItemList {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TActiveCartwallItemList(const Ref<IInstanceData>& iInstance, TCartwallPageControl* iPageControl);

  Ref<IActiveCartwallItemMetadata> GetMetadata(int iIndex) override;

protected:
  Ref<IInterface> CreateMetadata(const Ref<IInterface>& iItem) override;
  void ItemAdded(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex) override;
  void ItemRemoved(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex, bool iClearing) override;
  void DoEndUpdate() override;

private:
  // The carts' IDs while an update adds carts.
  std::optional<QSet<QString>> fIDsInUpdate;
  // Not counted: the page owns the list.
  TCartwallPageControl* fPageControl;
};
