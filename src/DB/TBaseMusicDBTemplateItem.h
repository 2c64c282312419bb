#pragma once

#include "DB/IDBTemplateItemKinds.h"
#include "DB/TBaseDBTemplateItem.h"

// The music kinds: songs by the rules of block "Block" (attribute, 1 when missing or not a number)
// of the music template in use.
class TBaseMusicDBTemplateItem : public TBaseDBTemplateItem, public virtual IMusicDBTemplateItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBaseMusicDBTemplateItem(const Ref<IInstanceData>& iInstance);

  int GetBlock() override { return ReadLocked(fBlock); }
  void SetBlock(int iValue) override { SetFieldDefault(fBlock, iValue); }

private:
  std::int32_t fBlock = 1;
};

// Class ID "MusicOneSong": one song; new ones plan 210 seconds.
class TMusicOneSongDBTemplateItem : public TBaseMusicDBTemplateItem, public virtual IMusicOneSongDBTemplateItem {
public:
  static constexpr TTimeValue kNewDuration = 210;

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TMusicOneSongDBTemplateItem(const Ref<IInstanceData>& iInstance);
};

// Class ID "MusicBlock": songs until the block's picking yields no more.
class TMusicBlockDBTemplateItem : public TBaseMusicDBTemplateItem, public virtual IMusicBlockDBTemplateItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseMusicDBTemplateItem::TBaseMusicDBTemplateItem;
};

// Class ID "MusicFill": songs up to the position's target length; new ones are infinite.
class TMusicFillDBTemplateItem : public TBaseMusicDBTemplateItem, public virtual IMusicFillDBTemplateItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TMusicFillDBTemplateItem(const Ref<IInstanceData>& iInstance);
};
