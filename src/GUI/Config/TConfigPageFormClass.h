#pragma once

#include "GUI/TFormClass.h"

#include <type_traits>

class TBaseConfigPageForm;

// The descriptor of a configuration page class: a form class whose pages are made with the runtime
// flag, and which places itself in the page tree by its path. Each page class declares one:
//
//   const TConfigPageFormClass& TMyPage::FormClassInfo() {
//     static const auto info = TConfigPageFormClass::Declare<TMyPage, TBaseConfigPageForm>(
//         "TMyPage", {ClassIDAttribute("MyPage")});
//     return info;
//   }
//
// with the constructor (owner, runtime, instance) and, for registered pages, a class function
// `static QString GetPath()`.
class TConfigPageFormClass : public TFormClass {
public:
  using TCreatePage = TBaseConfigPageForm* (*)(QWidget* iOwner, bool iRuntime,
                                               const Ref<IInstanceData>& iInstance);
  using TGetPath = QString (*)();

  template <class T, class TParent>
  static TConfigPageFormClass Declare(const QString& iName, TAttributeList iAttributes,
                                      TCreateAdapter iCreateAdapter = nullptr);

  // A new page of the class, its OnCreate handler run; raises for classes that cannot be created.
  TBaseConfigPageForm* CreatePage(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance) const;
  QString GetPath() const { return fGetPath ? fGetPath() : QString(); }
  // True when the class or one of its ancestors carries RuntimeConfigPageAttribute.
  bool IsRuntimeConfigPage() const;

private:
  TConfigPageFormClass(TFormClass&& iForm, TCreatePage iCreatePage, TGetPath iGetPath)
      : TFormClass(std::move(iForm)), fCreatePage(iCreatePage), fGetPath(iGetPath) {}

  TCreatePage fCreatePage;
  TGetPath fGetPath;
};

template <class T, class TParent>
TConfigPageFormClass TConfigPageFormClass::Declare(const QString& iName, TAttributeList iAttributes,
                                                   TCreateAdapter iCreateAdapter) {
  TCreatePage create = nullptr;
  if constexpr (!std::is_abstract_v<T> &&
                std::is_constructible_v<T, QWidget*, bool, const Ref<IInstanceData>&>) {
    create = [](QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance) -> TBaseConfigPageForm* {
      return new T(iOwner, iRuntime, iInstance);
    };
  }
  return TConfigPageFormClass(TFormClass::Declare<T, TParent>(iName, std::move(iAttributes), iCreateAdapter),
                              create, &T::GetPath);
}
