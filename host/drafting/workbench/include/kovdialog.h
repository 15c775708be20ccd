// Stand-in for the host's dialog engine and application frame, as far as a
// state command with a file dialog uses them, and for the ZylSettings
// switch of the exchange.
//
// A command's graph is a set of states holding dialog agents, and
// transitions guarded by conditions on the agents' outputs. A dialog sends
// notifications; an agent that accepts one sets its output; the engine then
// takes the first transition of the current state whose condition holds,
// runs its action and moves on. Reaching no state ends the command.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kov/legacy.h"
#include "kovbase.h"
#include "kovdrafting.h"

class KOV_EXPORT KovDlgWindow : public KovFrmWindow {};

class KOV_EXPORT KovApplicationFrame {
 public:
  static KovApplicationFrame* GetFrame();
  KovDlgWindow* GetMainWindow() { return &main_; }

 private:
  KovDlgWindow main_;
};

// Notification kinds that a dialog sends.
enum class KovDlgNotification { OK, Cancel, WindowClose };

class KovDialogAgent;

// The file dialog.
class KOV_EXPORT KovFrmFile : public KovDlgWindow {
 public:
  KovFrmFile(KovDlgWindow* parent, const std::string& name, int style);
  ~KovFrmFile() override;
  void SetDirectory(const std::string& d) { directory = d; }
  void SetTitle(const std::string& t) { title = t; }
  void SetFilterPattern(const std::string& p) { filter = p; }
  void SetVisibility(int v) { visibility = v; }   // 2 shown, 4 hidden
  KovUnicodeString GetSelection() const { return selection; }
  // What the user does: choose a name, then press a button.
  void Choose(const KovUnicodeString& name) { selection = name; }
  void Send(KovDlgNotification n);

  std::string name, directory, title, filter;
  int style = 0, visibility = 0;
  KovUnicodeString selection;
  std::vector<KovDialogAgent*> listeners;
  static int live;   // file dialogs in existence
};

class KOV_EXPORT KovDialogAgent {
 public:
  KovDialogAgent(const std::string& name, int behaviour, int mode);
  ~KovDialogAgent();
  void AcceptOnNotify(KovFrmFile* sender, KovDlgNotification n);
  bool IsOutputSet() const { return output_; }
  void SetOutput() { output_ = true; }
  const std::string& Name() const { return name_; }
  static int live;   // agents in existence

 private:
  friend class KovFrmFile;
  std::string name_;
  KovFrmFile* sender_ = nullptr;
  std::vector<KovDlgNotification> accepted_;
  bool output_ = false;
};

class KovStateCommand;

class KOV_EXPORT KovCondition {
 public:
  std::function<bool()> test;
};
using KovConditionPtr = std::shared_ptr<KovCondition>;
class KOV_EXPORT KovAction {
 public:
  std::function<void()> run;
};
using KovActionPtr = std::shared_ptr<KovAction>;

class KOV_EXPORT KovDialogState {
 public:
  explicit KovDialogState(const std::string& name) : name_(name) {}
  void AddDialogAgent(KovDialogAgent* a) { agents_.push_back(a); }
  const std::string& Name() const { return name_; }
  const std::vector<KovDialogAgent*>& Agents() const { return agents_; }

 private:
  std::string name_;
  std::vector<KovDialogAgent*> agents_;
};

struct KOV_EXPORT KovTransition {
  KovDialogState* from;
  KovDialogState* to;  // null: the end of the command
  KovConditionPtr condition;
  KovActionPtr action;
};

class KOV_EXPORT KovStateCommand {
 public:
  KovStateCommand(const std::string& name, int behaviour, int mode);
  virtual ~KovStateCommand();
  KovStateCommand(const KovStateCommand&) = default;
  KovStateCommand& operator=(const KovStateCommand&) = default;

  virtual void BuildGraph() = 0;
  virtual const char* GetResourceFilename(int index);

  // The engine: builds the graph, then reacts to the agents.
  void Start();
  // Takes the transitions that hold; called by the dialogs after a
  // notification.
  void Step();
  bool Ended() const { return ended_; }
  const std::string& Name() const { return name_; }

 protected:
  KovDialogState* GetInitialState(const std::string& name);
  void AddTransition(KovDialogState* from, KovDialogState* to, KovConditionPtr condition,
                     KovActionPtr action = nullptr);
  KovConditionPtr IsOutputSetCondition(KovDialogAgent* agent);
  KovConditionPtr OrCondition(KovConditionPtr a, KovConditionPtr b);
  template <typename C>
  KovActionPtr Action(int (C::*method)(void*), void* undo = nullptr, void* redo = nullptr,
                      void* data = nullptr) {
    (void)undo, (void)redo;
    C* self = static_cast<C*>(this);
    auto a = std::make_shared<KovAction>();
    a->run = [self, method, data] { (self->*method)(data); };
    return a;
  }

 private:
  std::string name_;
  std::vector<std::shared_ptr<KovDialogState>> states_;
  std::vector<KovTransition> transitions_;
  KovDialogState* current_ = nullptr;
  bool ended_ = false;
};

// The ZylSettings switch: a named integer setting of the exchange.
class KOV_EXPORT ZylSettings {
 public:
  static int Get(const std::string& name, int fallback = 0);
  static void Set(const std::string& name, int value);
};
// Non-zero when every dimension is to be exploded on import (setting
// "DimensionExplode").
KOV_API int ZylImportGetDimensionExplode(void);
