#pragma once

#include "GUI/TFormClass.h"

class ISXMLNode;
class TBaseBrowserForm;

// The descriptor of a browser pane class: a form class whose panes are set up (FormCreate) once
// made, by default, from a preset's element, or after asking the user. Each pane class declares
// one with TBrowserFormClass::Declare<T, TParent>; a class that asks the user redeclares
//
//   static TBaseBrowserForm* CreateInstanceInteractive(const TBrowserFormClass& iClass, QWidget* iOwner,
//                                                      const Ref<IInstanceData>& iInstance);
//
// and returns none when the user cancels.
class TBrowserFormClass : public TFormClass {
public:
  using TCreateInteractive = TBaseBrowserForm* (*)(const TBrowserFormClass& iClass, QWidget* iOwner,
                                                   const Ref<IInstanceData>& iInstance);

  template <class T, class TParent>
  static TBrowserFormClass Declare(const QString& iName, TAttributeList iAttributes,
                                   TCreateAdapter iCreateAdapter = nullptr) {
    return TBrowserFormClass(TFormClass::Declare<T, TParent>(iName, std::move(iAttributes), iCreateAdapter),
                             &T::CreateInstanceInteractive);
  }

  // The pane with the default caption; raises for a class that cannot be made.
  TBaseBrowserForm* CreateInstanceDefault(QWidget* iOwner, const Ref<IInstanceData>& iInstance) const;
  TBaseBrowserForm* CreateInstanceInteractive(QWidget* iOwner, const Ref<IInstanceData>& iInstance) const {
    return fCreateInteractive(*this, iOwner, iInstance);
  }
  // The pane of a preset's element: its "Caption" and the class's own attributes.
  TBaseBrowserForm* CreateInstanceXML(QWidget* iOwner, const Ref<ISXMLNode>& iElement,
                                      const Ref<IInstanceData>& iInstance) const;
  // A pane not yet set up: the caller prepares it, then calls Setup.
  TBaseBrowserForm* NewPane(QWidget* iOwner, const Ref<IInstanceData>& iInstance) const;
  // Runs the pane's FormCreate; frees the pane and passes the error on when it raises.
  static TBaseBrowserForm* Setup(TBaseBrowserForm* iPane);

private:
  TBrowserFormClass(TFormClass&& iForm, TCreateInteractive iCreateInteractive)
      : TFormClass(std::move(iForm)), fCreateInteractive(iCreateInteractive) {}

  TCreateInteractive fCreateInteractive;
};
