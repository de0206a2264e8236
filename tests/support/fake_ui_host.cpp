// SPDX-License-Identifier: MIT
#include "support/fake_ui_host.h"

#include "draw/recording_dc.h"
#include "framework/dialog.h"
#include "framework/toolbar.h"

namespace {

// Plays the desktop for tests: no window opens, requests append short texts to the host's log, and
// answers come from fields the test sets. A FakePeer stands for one frame window and lends out the
// FakeViewHost inside it; both write to the FakeUiHost they refer to, so that host must outlive
// them. RunModalDialog runs a dialog within one call: onModal may call Press, which reaches the
// dialog's handlers, and a call to EndModalDialog from there records the result that the run
// returns.
class FakeViewHost : public ViewHost {
public:
    explicit FakeViewHost(FakeUiHost& host) : m_host(host) {}
    void InvalidateView(int) override { m_host.log.push_back("invalidate"); }
    int PreparePrinting(CPrintInfo& info) override {
        m_host.log.push_back(info.m_bPreview  ? "prepare preview"
                             : info.m_bDirect ? "prepare direct"
                                              : "print dialog");
        // Preview and direct jobs are accepted even when printDialogAccepts is false, since they
        // ask nobody.
        return info.m_bPreview || info.m_bDirect || m_host.printDialogAccepts;
    }
    CDC* StartPrintDoc(const std::string& docName) override {
        m_host.log.push_back("start doc");
        m_host.lastPrintDocName = docName;
        // The DC is a member lent to the caller, who must not delete it; null plays a device that
        // fails to open.
        return m_host.printDeviceOpens ? &m_dc : nullptr;
    }
    void StartPage(int page) override { m_host.log.push_back("page " + std::to_string(page)); }
    void EndPrintDoc() override { m_host.log.push_back("end doc"); }
    int ShowPrintPreview(CView&, const CPrintInfo&) override {
        m_host.log.push_back("show preview");
        return 1;
    }

private:
    FakeUiHost& m_host;
    RecordingDC m_dc;
};

class FakePeer : public FrameWindowPeer {
public:
    explicit FakePeer(FakeUiHost& host) : m_host(host), m_viewHost(host) {}
    ~FakePeer() override { m_host.log.push_back("window destroyed"); }
    void SetTitle(const std::string& title) override { m_host.log.push_back("title " + title); }
    void SetIcon(const IconResource*) override {}
    void SetMenuBar(const MenuResource* menu) override {
        m_host.log.push_back(menu ? "menu bar" : "no menu bar");
    }
    void SetAccelerators(const AcceleratorResource*) override {}
    // Each call lends the same member, so all views of one frame share one host and one DC.
    ViewHost* CreateViewWindow(CView&) override { return &m_viewHost; }
    int CreateToolBar(CToolBar& bar) override { return bar.GetResource() != nullptr; }
    void ShowToolBar(int show) override {
        m_host.log.push_back(show ? "toolbar on" : "toolbar off");
    }
    void MoveWindow(int x, int y, int cx, int cy, int) override {
        m_host.log.push_back("move " + std::to_string(x) + "," + std::to_string(y) + " " +
                             std::to_string(cx) + "x" + std::to_string(cy));
    }
    void ShowWindow(int cmdShow) override {
        m_host.log.push_back("show window " + std::to_string(cmdShow));
    }
    void UpdateWindow() override {}
    void DragAcceptFiles(int) override {}
    void PostClose() override { m_host.log.push_back("post close"); }
    void Hide() override { m_host.log.push_back("hide"); }

private:
    FakeUiHost& m_host;
    FakeViewHost m_viewHost;
};

}  // namespace

FakeUiHost::FakeUiHost() {
    SetUiHost(this);
}

FakeUiHost::~FakeUiHost() {
    // A host made later may have registered itself since, and it must stay registered.
    if (GetUiHost() == this)
        SetUiHost(nullptr);
}

std::unique_ptr<FrameWindowPeer> FakeUiHost::CreateFrameWindow(CFrameWnd&, const CREATESTRUCT&) {
    if (!framesCanBeMade)
        return nullptr;
    return std::make_unique<FakePeer>(*this);
}

FakeDialogControls::FakeDialogControls(const DialogTemplate& t) {
    for (std::size_t i = 0; i < t.controlCount; ++i) {
        const DialogControl& c = t.controls[i];
        // Indexing the map is enough to create the entry.
        if (c.kind == DialogControl::kEdit)
            texts[c.id];
        // Zero means that no control has the focus yet, so with tab stops 5 and 7 in that order
        // the focus stays at 5.
        if (!focus && IsTabStop(c.kind))
            focus = c.id;
    }
}

std::string FakeDialogControls::GetText(unsigned id) {
    reads.push_back(id);
    return texts[id];
}

int FakeUiHost::RunModalDialog(CDialog& dialog) {
    log.push_back("dialog " + std::to_string(dialog.GetTemplateID()));
    const DialogTemplate* t = dialog.GetTemplate();
    if (!t)
        return -1;
    dialogControls = std::make_unique<FakeDialogControls>(*t);
    // Kept so that a dialog run from inside onModal can hand Press back to the outer one when it
    // finishes.
    CDialog* outer = m_running;
    m_running = &dialog;
    // Cleared before OnInitDialog, so that an end requested while the dialog fills its controls
    // still counts.
    m_ended = false;
    dialog.AttachControls(dialogControls.get());
    dialog.OnInitDialog();
    int result = onModal ? onModal(dialog) : dialogResult;
    // A recorded end wins: if the dialog ended with 2 and onModal returns 1, the result is 2.
    if (m_ended)
        result = m_endResult;
    // The controls stay alive for Edit after the run, but the dialog must let go of them because
    // the next run replaces them.
    dialog.AttachControls(nullptr);
    m_running = outer;
    m_ended = false;
    return result;
}

void FakeUiHost::EndModalDialog(CDialog& dialog, int result) {
    log.push_back("end dialog " + std::to_string(result));
    // An end for any other dialog is logged and otherwise ignored; a second end of the running one
    // overwrites the first result.
    if (&dialog == m_running) {
        m_ended = true;
        m_endResult = result;
    }
}

int FakeUiHost::Press(unsigned id) {
    if (!m_running)
        return 0;
    if (id == IDOK)
        m_running->OnOK();
    else if (id == IDCANCEL)
        m_running->OnCancel();
    else
        m_running->OnCmdMsg(id, CCmdTarget::kCommand, nullptr);
    // The flag lasts until the run finishes, so a later press in the same run also returns 1.
    return m_ended ? 1 : 0;
}

int FakeUiHost::ChooseColor(COLORREF initial, COLORREF& chosen) {
    log.push_back("choose color");
    lastColorSeed = initial;
    // On cancel the caller's colour is left untouched.
    if (!colorAnswers)
        return 0;
    chosen = chosenColor;
    return 1;
}

int FakeUiHost::ChooseFile(int open, const std::string& filter, const std::string& defaultExt,
                           const std::string& initialFolder, const std::string& initialName,
                           unsigned flags, std::string& path) {
    log.push_back(open ? "choose open" : "choose save");
    lastChooserFilter = filter;
    lastChooserExt = defaultExt;
    lastChooserFolder = initialFolder;
    lastChooserName = initialName;
    lastChooserFlags = flags;
    // Recorded before the answer is decided, so cancelled choosers are listed too.
    choosers.push_back({open, filter, defaultExt, initialFolder, initialName, flags});
    if (!chooserAnswers)
        return 0;
    path = chosenFile;
    return 1;
}

int FakeUiHost::MessageBox(const std::string& text, const std::string& caption, unsigned type) {
    log.push_back("message " + text);
    messages.push_back({text, caption, type});
    return messageAnswer;
}

int FakeUiHost::RunMessageLoop() {
    log.push_back("loop");
    return 0;
}
