#pragma once

#include "modules/MatrixMixer/IMatrixMixerModule.h"
#include "modules/MatrixMixer/TMixPointInfo.h"
#include "Classes/Instance/CommandDeclarations.h"
#include "Classes/Instance/TModule.h"

#include <QHash>

class IObservable;

// "MatrixMixer": routes record devices to playback devices, each mix point a source of the
// playback device that plays the record device from the moment it is set until it is deleted or
// the module ends. The mix points live while the program runs and are not stored in the
// configuration; "MATRIXMIXER LOAD <file>" and "MATRIXMIXER SAVE <file>" read and write them as
// text files (one name a line) in the configuration folder, or anywhere inside the root folder.
// The dictionary is guarded by the module's lock; starting and ending sources happens inside it.
// The commands run on the module's own queue ("MessageThread TMatrixMixerModule"), as opening a
// device or a file may take a while.
class TMatrixMixerModule : public TModule, public virtual IMatrixMixerModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  static TCommandDeclarations Commands();

  explicit TMatrixMixerModule(const Ref<IInstanceData>& iInstance);
  ~TMatrixMixerModule() override;

  // Observes the remote controller for the module's commands.
  void Initialize() override;
  // Removes every mix point, which ends their sources.
  void Finalize() override;
  Ref<IStrings> GetCommandList() override;

  void SetMixPoint(const QString& iInput, const QString& iOutput) override;
  void DeleteMixPoint(const QString& iInput, const QString& iOutput) override;
  void ToggleMixPoint(const QString& iInput, const QString& iOutput) override;
  bool HasMixPoint(const QString& iInput, const QString& iOutput) override;
  Ref<IStrings> GetAllMixPoints() override;
  void SetAllMixPoints(const Ref<IStrings>& iMixPoints) override;

  // The commands' file operations; a name outside the root folder is refused with an error in the
  // system log and nothing is read or written. File errors raise.
  void LoadMixPointFile(const QString& iName);
  void SaveMixPointFile(const QString& iName);

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;

private:
  // Under the update lock.
  void DoSetMixPoint(const QString& iInput, const QString& iOutput);
  void DoDeleteAllMixPoints();
  // The file a command names, or empty after logging the refusal.
  QString CommandFile(const QString& iName);
  void LogError(const QString& iMessage);

  QHash<QString, TMixPointInfo> fMixPoints;
  Ref<IObservable> fRemoteController;
};
