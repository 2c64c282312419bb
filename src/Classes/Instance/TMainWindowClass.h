#pragma once

#include "Classes/Formats/TrevalonTypes.h"

#include <QString>
#include <QStringList>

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
  // The command line's arguments that are no option, in order.
  QStringList Parameters;
};

// Whether a front end needs a display and the widget application: always, never, or as its
// front-end arguments say (a server that also runs without one for "-headless").
class TNeedsDisplay {
public:
  using TDecide = bool (*)(const QStringList& iParameters);

  TNeedsDisplay(bool iValue) : fValue(iValue) {}
  TNeedsDisplay(TDecide iDecide) : fDecide(iDecide) {}

  bool For(const QStringList& iParameters) const { return fDecide ? fDecide(iParameters) : fValue; }

private:
  bool fValue = true;
  TDecide fDecide = nullptr;
};

// A front end as a module declares it: how to create its main window and what it needs.
struct TMainWindowClass {
  QString Name;
  // Front ends that show windows need a display and the widget application; the others run on
  // the core application (servers, importers, tests).
  TNeedsDisplay NeedsDisplay = true;
  // The configuration parts its instance uses; none declared means all of them.
  std::optional<TInstanceConfigParts> ConfigParts;
  // Creates the main window, which creates and initialises its instance.
  std::function<std::unique_ptr<TBaseMainWindow>(const TMainWindowArguments&)> Create;

  TInstanceConfigParts GetConfigParts() const {
    return ConfigParts.value_or(TInstanceConfigParts{icpAudio, icpEncoder, icpRemotes});
  }
};
