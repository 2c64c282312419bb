#pragma once

#include "Classes/Base/IInterface.h"

#include <cstdint>

// One of the computer's I/O ports. Each call opens the port device anew; failures raise Exception.
// The combining writes read the port and write the result back with nothing held in between.
class IIOPort : public virtual IInterface {
public:
  static constexpr TGUID IID = "{4C6D1E8B-93A2-4F57-B0E1-7A2C5D8F3E69}"_guid;

  virtual std::uint8_t Read() = 0;
  virtual void Write(std::uint8_t iValue) = 0;
  virtual void WriteAND(std::uint8_t iValue) = 0;
  virtual void WriteOR(std::uint8_t iValue) = 0;
  virtual void WriteXOR(std::uint8_t iValue) = 0;
};
