#pragma once

#include "Actions/ActionClasses.h"
#include "Playlist/PlaylistModelClasses.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Instance/TInstanceData.h"
#include "Classes/Instance/TModule.h"

#include <QDir>
#include <QTemporaryDir>

// A running instance for targets that read through the object model: the playlist model's and the
// actions library's classes in a temporary root folder. Made at the first call, kept for the run
// (libFuzzer ends the process without unwinding).
class TFuzzModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = [] {
      TAttributeList attributes = PlaylistModelClassAttributes();
      for (auto& attribute : ActionClassAttributes()) attributes.push_back(attribute);
      attributes.push_back(ClassIDAttribute(QStringLiteral("Fuzz")));
      return TInstanceObjectClass::Declare<TFuzzModule, TModule>(QStringLiteral("TFuzzModule"), attributes);
    }();
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TModule::TModule;
};

inline QTemporaryDir& FuzzRootFolder() {
  static QTemporaryDir folder;
  return folder;
}

inline const Ref<TInstanceData>& FuzzInstance() {
  static const Ref<TInstanceData> instance = [] {
    // The configuration folder is where services keep their stores (the REST server's users).
    QDir(FuzzRootFolder().path()).mkpath(QStringLiteral("config"));
    TInstanceArguments arguments;
    arguments.RootFolder = FuzzRootFolder().path();
    arguments.ModuleClasses = {&TFuzzModule::ClassInfo()};
    Ref<TInstanceData> created = TInstanceData::Create(arguments);
    created->Initialize();
    return created;
  }();
  return instance;
}
