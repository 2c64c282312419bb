#pragma once

#include "Classes/Base/IInterface.h"

#include <QString>
#include <QVariant>

#include <cstdint>

// A message between objects: a type, the sender's object ID and a list of values. Immutable once
// built, so several queue threads may read one message at the same time.
class IBaseMessage : public virtual IInterface {
public:
  static constexpr TGUID IID = "{48B8FA1A-685C-4A01-B672-4A3B5F94CC80}"_guid;

  // Object ID of the sender; 0 when the creator gave none.
  virtual std::int64_t GetSender() const = 0;
  // Upper-case words joined by "_" ("CHANGE", "PLAYLIST_CHANGE").
  virtual QString GetMessageType() const = 0;
  virtual int GetDataCount() const = 0;
  // The value at a zero-based index; raises ERangeError outside 0 .. count-1.
  virtual QVariant GetData(int iIndex) const = 0;
  // One line for logs: type, sender in hexadecimal, then each value.
  virtual QString GetInfo() const = 0;
  // Creation time on the clock's millisecond tick counter.
  virtual std::int64_t GetCreated() const = 0;
};
