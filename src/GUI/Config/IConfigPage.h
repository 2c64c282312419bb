#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"

#include <QString>

#include <functional>

class IInstanceData;
class QObject;
class QWidget;
class TBaseConfigPageForm;

// A callable told which object sent the notification.
using TNotifyEvent = std::function<void(QObject* iSender)>;

// A configuration page as its host sees it. Main thread only.
class IConfigPage : public virtual IInterface {
public:
  static constexpr TGUID IID = "{7CD77EC5-869D-425E-8D5F-A995B5EDCD16}"_guid;

  // Applies the page's edits to the running objects.
  virtual void Save() = 0;
  // Writes the page's settings to the configuration files; hosts call it right after Save.
  virtual void SavePermanently() = 0;
  // The event by which the page asks its host to close.
  virtual void SetOnCloseConfig(TNotifyEvent iEvent) = 0;
};

// The factory record of a page class, registered under this interface's GUID.
class IConfigPageAdapter : public virtual IInterface {
public:
  static constexpr TGUID IID = "{71FD2D00-FE00-4AAD-BE2D-C061AB61F5F8}"_guid;

  // A new page owned by iOwner; iRuntime when the running program's control panel edits the live
  // objects.
  virtual TBaseConfigPageForm* CreateForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                          bool iRuntime) = 0;
  // The page's place in the page tree: levels separated by "\".
  virtual QString GetPath() = 0;
  // Whether the class or an ancestor is marked as a page of the control panel.
  virtual bool IsRuntimeConfigPage() = 0;
};
