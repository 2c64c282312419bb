#pragma once

#include "Classes/Formats/TrevalonTypes.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class TBaseMainWindow;

// What a front end is given when it is created.
struct TMainWindowArguments {
  QString RootFolder;
  QString Mode;
  QString IconText;
  QString InstanceName;
};

// A front end as a module declares it: how to create its main window and what it needs.
struct TMainWindowClass {
  QString Name;
  // Front ends that show windows need a display and the widget application; the others run on
  // the core application (servers, importers, tests).
  bool NeedsDisplay = true;
  // The configuration parts its instance uses; none declared means all of them.
  std::optional<TInstanceConfigParts> ConfigParts;
  // Creates the main window, which creates and initialises its instance.
  std::function<std::unique_ptr<TBaseMainWindow>(const TMainWindowArguments&)> Create;

  TInstanceConfigParts GetConfigParts() const {
    return ConfigParts.value_or(TInstanceConfigParts{icpAudio, icpEncoder, icpRemotes});
  }
};
