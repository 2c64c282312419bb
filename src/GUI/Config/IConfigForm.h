#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"

class IInstanceData;
class QWidget;
class TBaseConfigForm;

// A configuration dialog as a form that embeds it sees it. Main thread only.
class IConfigForm : public virtual IInterface {
public:
  static constexpr TGUID IID = "{AADEF5EE-DD1D-4BAD-B1D4-ECD6A4B18960}"_guid;

  virtual bool GetEmbedded() = 0;
  // Embedded: no buttons and no border, the host places the dialog and calls Save itself.
  virtual void SetEmbedded(bool iValue) = 0;
  // Saves the controls into the object inside the object's update bracket.
  virtual void Save() = 0;
};

// The factory record of a dialog class, registered under this interface's GUID. The context
// pointer passes unchanged from the caller to the dialog; the framework never reads or frees it.
class IConfigFormAdapter : public virtual IInterface {
public:
  static constexpr TGUID IID = "{13D2D4D6-1681-4179-BFF6-A5AE1C0BAEF7}"_guid;

  // The class's score for the object; 0: it does not handle it.
  virtual int SupportsObject(const Ref<IInterface>& iObject) = 0;
  // Asked before a new object is first configured and added to a list.
  virtual bool PreConfigureObject(const Ref<IInstanceData>& iInstance, const Ref<IInterface>& iObject,
                                  void* iData) = 0;
  // Shows the dialog for the object modally; true when the user confirmed.
  virtual bool ConfigureObject(const Ref<IInstanceData>& iInstance, const Ref<IInterface>& iObject,
                               void* iData) = 0;
  // A new dialog for the object, embedded in iOwner.
  virtual TBaseConfigForm* CreateEmbeddedConfigForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                                    void* iData, const Ref<IInterface>& iObject) = 0;
};
