// The dialog engine, the application frame and the exchange settings.
#include <algorithm>
#include <map>

#include "kovdialog.h"

// Drives commands as graphs of states. A dialog's Send sets the output of the agents that accept
// the notification, and a later call to Step follows the transitions whose conditions read those
// outputs; Send itself moves no command. Dialogs and agents point at each other without ownership,
// so each destructor detaches from the other side. A process-wide map of named integers holds the
// exchange settings.
int KovFrmFile::live = 0;
int KovDialogAgent::live = 0;

KovApplicationFrame* KovApplicationFrame::GetFrame() {
  static KovApplicationFrame frame;
  return &frame;
}

KovFrmFile::KovFrmFile(KovDlgWindow* /*parent*/, const std::string& n, int s) : name(n), style(s) {
  ++live;
}

KovFrmFile::~KovFrmFile() {
  // Without this, an agent that outlives the dialog would reach into its destroyed listener list
  // from its own destructor.
  for (KovDialogAgent* a : listeners)
    if (a->sender_ == this) a->sender_ = nullptr;
  --live;
}

void KovFrmFile::Send(KovDlgNotification n) {
  for (KovDialogAgent* a : listeners)
    if (a->sender_ == this &&
        std::find(a->accepted_.begin(), a->accepted_.end(), n) != a->accepted_.end())
      a->SetOutput();
}

KovDialogAgent::KovDialogAgent(const std::string& name, int, int) : name_(name) { ++live; }

KovDialogAgent::~KovDialogAgent() {
  if (sender_) {
    auto& l = sender_->listeners;
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
  }
  --live;
}

void KovDialogAgent::AcceptOnNotify(KovFrmFile* sender, KovDlgNotification n) {
  if (!sender) return;
  // Accepting a second kind from the same dialog must not list the agent twice; only accepted_
  // grows.
  if (sender_ != sender) {
    sender_ = sender;
    sender->listeners.push_back(this);
  }
  accepted_.push_back(n);
}

KovStateCommand::KovStateCommand(const std::string& name, int, int) : name_(name) {}
KovStateCommand::~KovStateCommand() = default;

const char* KovStateCommand::GetResourceFilename(int) { return "KovStateCommand"; }

// BuildGraph has to call GetInitialState, otherwise there is no current state and Step does
// nothing.
void KovStateCommand::Start() {
  BuildGraph();
  Step();
}

// Keeps moving until no transition from the current state holds, so one call can cross several
// states. A cycle of states therefore needs a condition that turns false.
void KovStateCommand::Step() {
  bool moved = true;
  while (moved && !ended_ && current_) {
    moved = false;
    // Transitions are tried in the order they were added and the first that holds wins. The scan
    // then restarts, because the current state has changed.
    for (const KovTransition& t : transitions_) {
      if (t.from != current_ || !t.condition || !t.condition->test()) continue;
      // The action runs while the old state is still current. It must not add transitions, since
      // `t` refers into that vector and is read again below.
      if (t.action && t.action->run) t.action->run();
      current_ = t.to;
      ended_ = current_ == nullptr;
      moved = true;
      break;
    }
  }
}

// Only the first call creates a state; later ones return the current state whatever name they
// pass.
KovDialogState* KovStateCommand::GetInitialState(const std::string& name) {
  if (!current_) {
    states_.push_back(std::make_shared<KovDialogState>(name));
    current_ = states_.back().get();
  }
  return current_;
}

void KovStateCommand::AddTransition(KovDialogState* from, KovDialogState* to,
                                    KovConditionPtr condition, KovActionPtr action) {
  transitions_.push_back({from, to, std::move(condition), std::move(action)});
}

KovConditionPtr KovStateCommand::IsOutputSetCondition(KovDialogAgent* agent) {
  auto c = std::make_shared<KovCondition>();
  // The agent is read at each test, not when the graph is built, so it must live as long as the
  // condition is used.
  c->test = [agent] { return agent && agent->IsOutputSet(); };
  return c;
}

KovConditionPtr KovStateCommand::OrCondition(KovConditionPtr a, KovConditionPtr b) {
  auto c = std::make_shared<KovCondition>();
  c->test = [a, b] { return (a && a->test()) || (b && b->test()); };
  return c;
}

namespace {
std::map<std::string, int>& settings() {
  // Never freed, so settings can still be read while static objects are being destroyed.
  static auto* s = new std::map<std::string, int>;
  return *s;
}
}  // namespace

int ZylSettings::Get(const std::string& name, int fallback) {
  auto it = settings().find(name);
  return it == settings().end() ? fallback : it->second;
}

void ZylSettings::Set(const std::string& name, int value) { settings()[name] = value; }

int ZylImportGetDimensionExplode(void) { return ZylSettings::Get("DimensionExplode", 0); }
