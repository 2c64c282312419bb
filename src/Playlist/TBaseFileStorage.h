#pragma once

#include "Playlist/IPlaylistStorage.h"
#include "Classes/Objects/TFactoryClassAdapter.h"
#include "Classes/Objects/TUpdateObject.h"

// The base of every playlist file format: the warnings an import collects, and the class-side
// answers (extensions, default extension, dialog filter lines) read from the class's attributes.
class TBaseFileStorage : public TUpdateObject, public virtual IFileStorage {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBaseFileStorage(const Ref<IInstanceData>& iInstance);
  ~TBaseFileStorage() override;

  Ref<IStrings> GetWarnings() override;

  // The extensions the class declares, in declaration order.
  static Ref<IStrings> GetExtensions(const TInstanceObjectClass& iClass);
  static QString GetDefaultExtension(const TInstanceObjectClass& iClass);
  // Ignoring letter case; callers pass the extension without its point.
  static bool SupportsExtension(const TInstanceObjectClass& iClass, const QString& iExtension);
  // "description (*.ext)=*.ext" per extension.
  static Ref<IStrings> GetFileFilter(const TInstanceObjectClass& iClass);

protected:
  void AddWarning(const QString& iText);

private:
  Ref<IStrings> fWarnings;
};

// The factory's record of a playlist file format.
class TBaseFileStorageAdapter : public TFactoryClassAdapter, public virtual IFileStorageClass {
public:
  using TFactoryClassAdapter::TFactoryClassAdapter;

  Ref<IStrings> GetExtensions() override { return TBaseFileStorage::GetExtensions(Class()); }
  Ref<IStrings> GetFileFilter() override { return TBaseFileStorage::GetFileFilter(Class()); }
  bool SupportsExtension(const QString& iExtension) override {
    return TBaseFileStorage::SupportsExtension(Class(), iExtension);
  }
  QString GetDefaultExtension() override { return TBaseFileStorage::GetDefaultExtension(Class()); }
};
