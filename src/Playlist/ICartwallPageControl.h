#pragma once

#include "Classes/Serialization/ISerializable.h"

#include <QMetaType>

// A page of the cartwall. "CARTWALL_ACTIVEPAGECHANGE" carries the old and the new page as
// Ref<ICartwallPageControl>. No operation is called so far.
class ICartwallPageControl : public virtual ISerializable {
public:
  static constexpr TGUID IID = "{96953B3E-E4A8-418C-A0AB-B5692DB36F77}"_guid;
};

Q_DECLARE_METATYPE(Ref<ICartwallPageControl>)
