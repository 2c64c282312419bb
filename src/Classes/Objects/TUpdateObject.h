#pragma once

#include "Classes/Objects/IUpdateObject.h"
#include "Classes/Objects/TMutexInstanceObject.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QVariantList>

#include <mutex>
#include <vector>

// The observable base of the object model: a random object ID, one re-entrant lock for reading and
// updating (shareable across a tree), an update bracket that collects change bits and sends one
// change message from the outermost EndUpdate, observers, a weak owner and temporary data. Its own
// message handlers run inside an update bracket.
class TUpdateObject : public TMutexInstanceObject, public virtual IUpdateObject {
public:
  static constexpr std::uint32_t kOwnerChanged = 0x04000000;
  static constexpr std::uint32_t kInvalidated = 0x08000000;
  static constexpr std::uint32_t kAllChanged = 0xFFFFFFFF;

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TUpdateObject(const Ref<IInstanceData>& iInstance);
  ~TUpdateObject() override;

  void AddObserver(TMessageHandle iHandle) override;
  void RemoveObserver(TMessageHandle iHandle) override;
  std::int64_t GetObjectID() override { return fObjectID; }

  void BeginRead() override;
  void EndRead() override;
  void BeginUpdate() override;
  bool BeginUpdateWithTimeout(std::uint32_t iMilliseconds) override;
  void EndUpdate() override;
  void Invalidate() override;
  void SetSharedLock(const Ref<IMutex>& iLock) override;
  int GetUpdateState() override;
  TMessageHandle GetMessageHandle() override { return TInstanceObject::GetMessageHandle(); }
  Ref<IStrings> GetTempData() override;
  Ref<IInterface> GetOwner() override;
  void SetOwner(const Ref<IInterface>& iOwner) override;
  QString GetObjectClassID() const override { return TInstanceObject::GetObjectClassID(); }
  QString GetObjectClassDescription() const override { return TInstanceObject::GetObjectClassDescription(); }
  TColor GetObjectClassColor() const override { return TInstanceObject::GetObjectClassColor(); }

protected:
  // Sets the change bits of the bracket; call inside one. The field setters below report through it.
  virtual void AddChanged(std::uint32_t iBits) { fChanged |= iBits; }
  // The change bits collected by the running bracket (Invalidate and owner changes included);
  // subclasses that report the bits elsewhere read them in IncUpdateState or SendChangeMessage.
  std::uint32_t PendingChanges() const { return fChanged; }
  virtual void CheckChanged(bool& ioChanged);
  virtual void SendChangeMessage();
  // The change message's data: its bits, and what a subclass tells after them.
  virtual QVariantList ChangeMessageData(std::uint32_t iBits) { return {QVariant::fromValue<uint>(iBits)}; }
  virtual void IncUpdateState();
  virtual void DoBeginUpdate() {}
  virtual void DoEndUpdate() {}

  bool TryBeginProcessMessage() override { return BeginUpdateWithTimeout(100); }
  void EndProcessMessage() override { EndUpdate(); }

  void SendMessage(const QString& iMessageType);
  void SendMessageWithData(const QString& iMessageType, const QVariantList& iValues);
  // Posts to every observer (forgetting those whose queue is gone), then broadcasts.
  void NotifyObservers(const Ref<IBaseMessage>& iMessage);
  // Destructors of subclasses call it first, so that no change message leaves a dying object.
  void MarkDeleting();

  // Locked field access: reads copy under the lock; setters store and set the bits only when the
  // value differs (exact comparison), inside an update bracket.
  template <class T>
  T ReadLocked(const T& iField) {
    TReadGuard guard(*this);
    return iField;
  }
  template <class T, class U>
  void SetField(T& ioField, std::uint32_t iChangedBits, const U& iValue) {
    TUpdateGuard guard(*this);
    if (ioField == iValue) return;
    ioField = iValue;
    AddChanged(iChangedBits);
  }
  template <class T, class U>
  void SetFieldDefault(T& ioField, const U& iValue) {
    SetField(ioField, fDefaultChangedDetails, iValue);
  }
  // Stores the value rounded to 0.001 when it differs beyond the tolerance (0: a relative default).
  void SetFloatField(double& ioField, std::uint32_t iChangedBits, double iValue, double iTolerance = 0);
  void SetFloatFieldDefault(double& ioField, double iValue, double iTolerance = 0) {
    SetFloatField(ioField, fDefaultChangedDetails, iValue, iTolerance);
  }

  QString fChangeMessage = QStringLiteral("CHANGE");
  bool fAutoObserveOwner = false;
  std::uint32_t fDefaultChangedDetails = kAllChanged;

private:
  // Counts a bracket whose lock was just taken.
  void OpenBracket();

  int fUpdateCount = 0;
  bool fInUpdateLoop = false;
  std::uint32_t fChanged = 0;
  std::mutex fObserverMutex;
  std::vector<TMessageHandle> fObservers;
  const std::int64_t fObjectID;
  int fUpdateState = 0;
  Ref<IStrings> fTempData;
  IInterface* fOwner = nullptr;
};
