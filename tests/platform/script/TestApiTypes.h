#pragma once

// The native side of TestApi.api.

#include "Classes/Base/Exception.h"
#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TEnumSet.h"

#include <QString>

#include <functional>

#define TREVALON_TTestKind(V) V(tkSmall) V(tkLarge) V(tkHuge)
TREVALON_ENUM(TTestKind, "tk", TREVALON_TTestKind)
using TTestKinds = TEnumSet<TTestKind>;

struct TTestPair {
  QString Name;
  int Count = 0;
};

class ETestFailure : public Exception {
public:
  using Exception::Exception;
};

// A type scripts do not know; the method that takes it holds its slot without being callable.
struct TNativeOnly {
  int Value = 0;
};

class IAnimal : public virtual IInterface {
public:
  static constexpr TGUID IID = "{6B1B7F0E-2B4D-4C1E-9A55-0F3C1D2E4A01}"_guid;
  virtual QString GetName() = 0;
  virtual void SetName(const QString& iValue) = 0;
  virtual int GetNative(TNativeOnly iValue) = 0;
  virtual QString Speak(int iTimes) = 0;
};

class IDog : public virtual IAnimal {
public:
  static constexpr TGUID IID = "{6B1B7F0E-2B4D-4C1E-9A55-0F3C1D2E4A02}"_guid;
  virtual TTestKinds Fetch(int& ioCount, TTestKind iKind) = 0;
  virtual TTestPair GetPair() = 0;
  virtual void SetPair(const TTestPair& iValue) = 0;
  virtual void Visit(int iTimes, const std::function<void(int)>& iProc) = 0;
};

class ICat : public virtual IAnimal {
public:
  static constexpr TGUID IID = "{6B1B7F0E-2B4D-4C1E-9A55-0F3C1D2E4A03}"_guid;
  virtual QString Purr() = 0;
};

Ref<IDog> CreateDog(const QString& iName);
Ref<ICat> CreateCat(const QString& iName);
// Animals alive now (made by the two functions above and not yet freed).
int LiveAnimals();
// Raises ETestFailure with the text.
void FailWith(const QString& iText);
