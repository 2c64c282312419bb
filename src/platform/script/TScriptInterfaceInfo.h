#pragma once

#include "Classes/Base/TGUID.h"
#include "platform/script/TScriptNativeCall.h"
#include "platform/script/TScriptType.h"

#include <QString>

#include <memory>
#include <vector>

// The native side of an interface: whether an object supports it, and the glue of its own methods
// in slot order (null where a slot has no glue: placeholders and methods scripts cannot call).
struct TScriptInterfaceBinding {
  TGUID Guid;
  bool (*Supports)(IInterface* iObject) = nullptr;
  std::vector<TScriptInterfaceThunk> Slots;
};

// One slot of an interface's method table.
struct TScriptMethodSlot {
  QString Name;  // empty: the slot holds its place but scripts cannot name it
  std::shared_ptr<const TScriptSignature> Signature;
  bool Callable = true;  // false for placeholders
};

// An interface known to the compiler: its parent, GUID and own methods in slot order. A script
// calls a method by its slot: IUnknown's three, each ancestor's own from the root down, then its
// own, so that the script side and the native object agree on the order.
class TScriptInterfaceInfo {
public:
  QString Name;
  TScriptInterfaceInfo* Parent = nullptr;
  TGUID Guid;
  std::vector<TScriptMethodSlot> Methods;
  bool Complete = false;  // declared in full (not only in advance)
  const TScriptInterfaceBinding* Binding = nullptr;
  const TScriptType* Type = nullptr;

  // The method named iName (letter case ignored) here or in an ancestor, and the interface that
  // declares it; null when there is none.
  const TScriptMethodSlot* FindMethod(const QString& iName, const TScriptInterfaceInfo** oOwner) const;
  // The slot number of own method iIndex in the whole table.
  int SlotNumber(int iIndex) const;
  bool InheritsFrom(const TScriptInterfaceInfo* iOther) const;
};
