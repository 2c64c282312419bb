#pragma once

#include "Classes/Objects/IFactoryClass.h"

#include <QString>

class ISXMLNode;
class TBaseBrowserForm;

// A browser pane; also the factory key under which the pane classes are registered, in the order
// of the host's Add menu (class ID "DummyObject": a separator there).
class IBrowser : public virtual IInterface {
public:
  static constexpr TGUID IID = "{2E157EF2-D98D-4C5A-8C10-FD463B21C249}"_guid;
};

// The recycle bin pane, which the host adds to an empty browser and never twice; also the factory
// key of its class.
class IRecycleBinBrowser : public virtual IBrowser {
public:
  static constexpr TGUID IID = "{1D4C9130-6BC7-44AE-88FB-612B06817EF1}"_guid;
};

// Factory keys of the pane classes that open a folder as a list and as a tree (quick folders).
inline constexpr TGUID kDirectoryBrowserClasses = "{C48BF3EC-7D3E-49E0-87E9-C0B58435AC9D}"_guid;
inline constexpr TGUID kDirectoryTreeBrowserClasses = "{C349A942-09D4-4EC1-A030-9593EEF94BB3}"_guid;

// The factory record of a pane class. Each operation returns a new pane without owner (the host
// frees it) or none; a pane class that asks the user returns none when the user cancels.
class IBrowserClass : public virtual IFactoryClass {
public:
  static constexpr TGUID IID = "{F3FAB9D8-70A3-4E7E-91B2-958717B8FAD5}"_guid;

  virtual TBaseBrowserForm* CreateInstanceDefault(const Ref<IInstanceData>& iInstance) = 0;
  virtual TBaseBrowserForm* CreateInstanceInteractive(const Ref<IInstanceData>& iInstance) = 0;
  // A pane of a preset's element.
  virtual TBaseBrowserForm* CreateInstanceXML(const Ref<IInstanceData>& iInstance, const Ref<ISXMLNode>& iElement) = 0;
};

// The factory record of the folder pane classes.
class IDirectoryBrowserClass : public virtual IBrowserClass {
public:
  static constexpr TGUID IID = "{1E8AEB3B-9F0B-492F-AB77-4FDD3D14A1B7}"_guid;

  virtual TBaseBrowserForm* CreateInstanceDirectory(const Ref<IInstanceData>& iInstance, const QString& iFolder) = 0;
};
