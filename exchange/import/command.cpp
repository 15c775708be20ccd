// The command that imports a legacy drafting model file into the drawing
// of the host's current window.
#include <new>

#include "zylimport.h"

namespace {

KovTrace g_trace1("ZylImport1", "ZylImport1 Trace ", 0, "STDERR", 1024);
KovTrace g_trace2("ZylImport2", "ZylImport2 Trace ", 0, "STDERR", 1024);
KovTrace g_trace3("ZylImport3", "ZylImport3 Trace ", 0, "STDERR", 1024);

}  // namespace

// Allocates with nothrow, so a shortage of memory for the command object gives a null pointer to
// the caller instead of an exception.
KovZylNxFileCmd* fctCreateZylImport(void) { return new (std::nothrow) KovZylNxFileCmd; }

namespace {

void* create_command() { return fctCreateZylImport(); }

// The constructor of the static g_registration runs during static initialization, which enters
// "ZylImport" with create_command before the host can look the command up. The unnamed namespace
// keeps this struct apart from the Registration in document.cpp.
struct Registration {
  Registration() { KovFillDictionary("ZylImport", create_command); }
} g_registration;

}  // namespace

KovZylNxFileCmd::KovZylNxFileCmd() : KovStateCommand("KovZylNxFileCmd", 0, 0) {
  KovDlgWindow* main = KovApplicationFrame::GetFrame()->GetMainWindow();
  file_dialog = new KovFrmFile(main, "_pDlgFileView", 0x200);
  file_dialog->SetDirectory(".");
  file_dialog->SetTitle("Zyl Model File");
  file_dialog->SetFilterPattern("*.zyd");
  file_dialog->SetVisibility(2);
}

// The agents were subscribed to notifications of file_dialog, so they are deleted before the
// dialog itself.
KovZylNxFileCmd::~KovZylNxFileCmd() {
  delete ok_agent;
  delete cancel_agent;
  delete close_agent;
  delete file_dialog;
  ok_agent = cancel_agent = close_agent = nullptr;
  file_dialog = nullptr;
}

// Wires one state with two ways out. The OK agent runs ActOK; the cancel and window-close agents
// share a transition that has no action, so nothing is imported. Both transitions pass null as the
// target state.
void KovZylNxFileCmd::BuildGraph() {
  ok_agent = new KovDialogAgent("_daFileViewOK", 0, 3);
  ok_agent->AcceptOnNotify(file_dialog, KovDlgNotification::OK);
  cancel_agent = new KovDialogAgent("_daFileViewCancel", 0, 3);
  cancel_agent->AcceptOnNotify(file_dialog, KovDlgNotification::Cancel);
  close_agent = new KovDialogAgent("_daFileViewClose", 0, 3);
  close_agent->AcceptOnNotify(file_dialog, KovDlgNotification::WindowClose);
  KovDialogState* start = GetInitialState("stStart");
  start->AddDialogAgent(ok_agent);
  start->AddDialogAgent(cancel_agent);
  start->AddDialogAgent(close_agent);
  AddTransition(start, nullptr, IsOutputSetCondition(ok_agent),
                Action(&KovZylNxFileCmd::ActOK, nullptr, nullptr, nullptr));
  AddTransition(start, nullptr,
                OrCondition(IsOutputSetCondition(cancel_agent), IsOutputSetCondition(close_agent)));
}

// Changes the dialog's visibility before the import starts, and returns 1 however the import went,
// because ReadZyl reports failure through the trace alone.
int KovZylNxFileCmd::ActOK(void*) {
  if (!file_dialog) return 1;
  file_dialog->SetVisibility(4);
  ReadZyl(file_dialog->GetSelection());
  return 1;
}

void KovZylNxFileCmd::ReadZyl(const KovUnicodeString& name) {
  // Out of memory, the command ends with the import failed.
  try {
    const std::string file = KovUnicodeToUtf8(name);
    // The nothrow form covers the model object's own memory; whatever its constructor allocates
    // may still throw and is caught by the outer handler.
    auto* model = new (std::nothrow) ZylImportableModel(file.c_str());
    if (!model) return;
    try {
      if (model->ReadStatus() == 0)
        model->Translate();
      else
        g_trace3.Trace("Import of " + file + " failed: the Zyl model could not be read");
    } catch (...) {
      // The model is owned by a plain pointer, so it has to be deleted before the exception
      // travels on. A bad_alloc then reaches the handler below; other exceptions leave ReadZyl.
      delete model;
      throw;
    }
    delete model;
  } catch (const std::bad_alloc&) {
    // Tracing may need memory too, so a second bad_alloc is swallowed here rather than escaping
    // into the host.
    try {
      g_trace3.Trace("Import failed: out of memory");
    } catch (const std::bad_alloc&) {
    }
  }
}

int KovZylNxFileCmd::Activate(void*, void*) { return 0; }

// Index 0 names this class's own resource and higher indexes go to the base class shifted down by
// one: index 1 asks the base for its index 0.
const char* KovZylNxFileCmd::GetResourceFilename(int index) {
  if (index > 0) return KovStateCommand::GetResourceFilename(index - 1);
  return "KovZylNxFileCmd";
}
