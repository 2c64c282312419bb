#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"

#include <QString>

class IStrings;

// A remote that registers with the window of another program on the display (a console's or GPIO
// interface's control program), turns the input events that program posts into commands and sets
// that program's outputs.
class IWMClientRemote : public virtual IInterface {
public:
  static constexpr TGUID IID = "{5B0E7C1A-3F62-4D8E-9A41-7C2D6E18B9F3}"_guid;

  // Posts the set-output message with the output number and value. "WMClient interface not
  // enabled." while no server window has been found; ERangeError for a negative number. Any thread.
  virtual void SetOutput(int iNumber, int iValue) = 0;
  virtual QString GetWindowName() = 0;
  virtual void SetWindowName(const QString& iValue) = 0;
  virtual QString GetRegisterMessage() = 0;
  virtual void SetRegisterMessage(const QString& iValue) = 0;
  virtual QString GetUnregisterMessage() = 0;
  virtual void SetUnregisterMessage(const QString& iValue) = 0;
  virtual QString GetSetOutputMessage() = 0;
  virtual void SetSetOutputMessage(const QString& iValue) = 0;
  // The commands by input: name "<input>_<value>", value the command text. The list itself.
  virtual Ref<IStrings> GetMessages() = 0;
};
