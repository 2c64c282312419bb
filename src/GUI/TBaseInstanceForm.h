#pragma once

#include "GUI/TFormClass.h"

#include "Classes/Base/Ref.h"

#include <QDialog>

#include <memory>

class IBaseMessage;
class IInstanceData;
class TMessageQueue;
class TPngImageList;
struct TPNGCacheData;

// Base of every window that belongs to a running instance: dialogs, configuration pages, tool
// windows, browsers, editors and main windows. It holds the instance, a main-thread message queue
// whose messages reach DoProcessMessage, the image lists of its class (built from the icons the
// class and its ancestors declare, shared by all open forms of the class), and keeps the window's
// position in configuration category "position" when the class names a preferences section.
// Main thread only.
class TBaseInstanceForm : public QDialog {
public:
  static const TFormClass& FormClassInfo();
  const TFormClass& FormClass() const { return fClass; }

  TBaseInstanceForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);
  ~TBaseInstanceForm() override;

  const Ref<IInstanceData>& Instance() const { return fInstance; }
  TMessageQueue& MessageQueue() const { return *fMessageQueue; }
  // The class's icons of that size (-1: the default size); raises for a size without a list.
  const TPngImageList& GetImages(int iSize = -1) const;
  // The greyed and blended icons, or none when the class declares no disabled images.
  const TPngImageList* GetDisabledImages(int iSize = -1) const;
  // How many open forms of exactly that class share its image lists (0: none are built).
  static int ImageListUseCount(const TFormClass& iClass);

protected:
  // Derived forms pass their own class descriptor.
  TBaseInstanceForm(const TFormClass& iClass, QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  // Every message that reaches the form's queue, on the main thread.
  virtual void DoProcessMessage(const Ref<IBaseMessage>& iMessage);
  // Called once, on the first show; the base restores the window position.
  virtual void RestorePosition();

  void showEvent(QShowEvent* iEvent) override;
  void keyPressEvent(QKeyEvent* iEvent) override;

private:
  void InitPNGCache();
  void ReleasePNGCache();

  const TFormClass& fClass;
  const Ref<IInstanceData> fInstance;
  bool fFirstFormShow = true;
  std::unique_ptr<TMessageQueue> fMessageQueue;
  TPNGCacheData* fPNGCacheData = nullptr;
};
