#pragma once

#include "Classes/Lists/ISerializableList.h"

class TBaseToolWindowForm;

// An object that carries a form (the entries of the tool window list).
class IFactoryForm : public virtual IInterface {
public:
  static constexpr TGUID IID = "{EABCE4F2-1C26-48DB-B74F-64371CA2350F}"_guid;
  virtual TBaseToolWindowForm* GetForm() = 0;
};

// A tool window ("screen object") of the user's list; its classes are registered under this GUID.
class IToolWindow : public virtual IFactoryForm {
public:
  static constexpr TGUID IID = "{044C6005-9F54-4E4A-9B4C-9D1E35CD09AB}"_guid;
};

// The user's tool windows, kept in configuration category "screenobjects".
class IToolWindowList : public virtual ISerializableList {
public:
  static constexpr TGUID IID = "{072672A7-7CFC-42E0-98A4-119CA4957F4A}"_guid;
};
