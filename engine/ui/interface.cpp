/*
 * Runs a private ImGui context for each Interface and brackets every interface pass with guiBegin
 * and guiEnd. guiBegin feeds it the screen size, time, pointer and keys, then publishes the pass
 * state as the active pass, which controls drawn before guiEnd work on. guiEnd closes what is
 * open, adds toasts and the frame rate, stores the reports and produces the draw data. Presses and
 * toasts are queued and taken up by a later pass step. OpenGL is optional: without it a pass still
 * lays out and reports, but nothing is rendered.
 */
#include "engine/ui/interface.h"

#include <backends/imgui_impl_opengl3.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/detail/fonts.h"
#include "engine/ui/detail/pass.h"
#include "engine/ui/detail/text.h"

namespace engine {

using ui::detail::PassState;

namespace {

// Makes an interface's ImGui context current for a scope.
class ContextScope {
public:
    // For work that starts and ends within one function. A pass spans two calls, so guiBegin and
    // guiEnd save and restore the context through previousContext_ instead.
    explicit ContextScope(void* ctx) : previous_(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(static_cast<ImGuiContext*>(ctx));
    }
    ~ContextScope() { ImGui::SetCurrentContext(previous_); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ImGuiContext* previous_;
};

// Seconds a toast takes to fade, used for both ends in drawToast.
constexpr float kToastFade = 0.2f;

}  // namespace

// The font atlas is passed in, so the context does not own it and destroying the context leaves it
// alive for other interfaces. The caller's context is put back at the end, which lets an Interface
// be created while another one is in use.
Interface::Interface() : pass_(std::make_unique<PassState>()) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGuiContext* ctx = ImGui::CreateContext(&ui::detail::fontAtlas());
    ImGui::SetCurrentContext(ctx);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // layouts come from the game, nothing is written next to the binary
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    io.ConfigWindowsMoveFromTitleBarOnly = true;
    // Only a starting value; guiBegin replaces it with the device's size on every pass.
    io.DisplaySize = ImVec2(1280, 720);
    io.Fonts = &ui::detail::fontAtlas();
    io.FontDefault = ui::detail::pickFont(gui::GuiFont::Sans, false, 14);
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 0;
    style.WindowBorderSize = 0;
    style.ScrollbarRounding = 3;
    style.AntiAliasedFill = true;
    style.AntiAliasedLines = true;
    ImGui::SetCurrentContext(previous);
    context_ = ctx;
    pass_->owner = this;
    pass_->ctx = ctx;
    pass_->resetFacade();
}

// OpenGL goes first because its backend data hangs on the context destroyed below. The active pass
// pointer is cleared only if it is this object's, so another interface's pass is left alone.
Interface::~Interface() {
    if (glEnabled_) disableGlRendering();
    if (ui::detail::activePass() == pass_.get()) ui::detail::setActivePass(nullptr);
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::DestroyContext(static_cast<ImGuiContext*>(context_));
    // If this context was the current one, there is nothing left to go back to.
    if (previous != context_) ImGui::SetCurrentContext(previous);
}

// ---------------------------------------------------------------- the pass

void Interface::guiBegin(World& w) {
    // Passes never nest: a second begin finishes the open pass first, which also restores the
    // context saved by it.
    if (inPass_) guiEnd(w);
    previousContext_ = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(static_cast<ImGuiContext*>(context_));
    ImGuiIO& io = ImGui::GetIO();
    const Device& dev = w.device();
    io.DisplaySize = ImVec2(float(std::max(1, dev.screenWidth)), float(std::max(1, dev.screenHeight)));
    float dt = w.time().unscaledDeltaTime;
    // ImGui needs a positive time step, so a frame with no elapsed time counts as 1/60 s.
    io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f;

    // The pointer: pixels from the bottom-left in the input layer, from the top-left here. Without
    // a mouse held, the first touch stands in (phones).
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    for (bool& b : io.MouseDown) b = false;
    if (Input* in = w.module<Input>()) {
        const InputState& s = in->state();
        // Flips the vertical axis: on a 720 pixel high screen an input y of 700 becomes 20.
        io.MousePos = ImVec2(s.mousePosition.x, io.DisplaySize.y - s.mousePosition.y);
        for (int i = 0; i < 3; ++i) io.MouseDown[i] = s.mouse[size_t(i)].held;
        if (!io.MouseDown[0] && !s.touches.empty()) {
            const Touch& t = s.touches.front();
            io.MousePos = ImVec2(t.position.x, io.DisplaySize.y - t.position.y);
            // On the pass where the touch ends, the position is still set but the button is up, so
            // the release lands where the finger was and can complete a click.
            io.MouseDown[0] = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
        }
    }
    // The wheel: the notches the input layer saw this frame, and any the platform added itself.
    float wheel = wheel_;
    if (Input* in = w.module<Input>())
        if (auto it = in->state().axes.find("Mouse ScrollWheel"); it != in->state().axes.end()) wheel += it->second;
    io.MouseWheel = wheel;
    // Consumed here, so platform notches scroll in one pass only.
    wheel_ = 0;

    // Keyboard and pad navigation: keys for this pass; a pointer that moves or presses takes over
    // from the keys and hides their choice.
    ui::detail::NavState& nav = pass_->nav;
    if (Input* in = w.module<Input>()) {
        const InputState& s = in->state();
        auto down = [&](Key k) { return s.keys[size_t(k)].down; };
        nav.up = down(Key::Up);
        nav.down = down(Key::Down);
        nav.left = down(Key::Left);
        nav.right = down(Key::Right);
        nav.tab = down(Key::Tab);
        nav.enter = down(Key::Enter);
        bool pointerActed = s.mouse[0].down || (lastPointer_.x != s.mousePosition.x || lastPointer_.y != s.mousePosition.y);
        // A key in the same pass wins over the pointer. hadPointer_ skips the first pass with
        // input, when lastPointer_ holds no real earlier position to compare with.
        if (pointerActed && !nav.anyKey() && hadPointer_) nav.visible = false;
        lastPointer_ = s.mousePosition;
        hadPointer_ = true;
    }

    if (glEnabled_) ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();

    PassState& p = *pass_;
    p.world = &w;
    p.screenSize = {io.DisplaySize.x, io.DisplaySize.y};
    // Drops the skin, colours and matrix left by the previous pass, before any control is drawn.
    p.resetFacade();
    p.presses.clear();
    // Each label starts unconsumed. One queued while this pass runs goes to pendingPresses_ and
    // waits for the next guiBegin.
    for (auto& label : pendingPresses_) p.presses.push_back({std::move(label), false});
    pendingPresses_.clear();
    p.drawn.clear();
    ui::detail::setActivePass(&p);
    inPass_ = true;

    ui::detail::runKit(p);

    // With zero padding and the full display size, positions inside this window equal screen
    // pixels. Both settings apply to the next Begin only.
    ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always);
    ImGui::SetNextWindowSize(io.DisplaySize, ImGuiCond_Always);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::Begin("##gui.screen", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoScrollWithMouse);
    ImGui::PopStyleVar();
    p.screen = ImGui::GetCurrentWindow();
    // Keeps the screen-wide window behind the others, so it cannot cover them or take their hover.
    ImGui::BringWindowToDisplayBack(p.screen);
    // The bottom entry of the group stack, giving automatic layout the screen's width. guiEnd
    // treats whatever lies above it as left open.
    ui::detail::Group screen;
    screen.kind = ui::detail::Group::Kind::Screen;
    screen.window = p.screen;
    screen.flowWidth = io.DisplaySize.x;
    p.groups.push_back(screen);
}

void Interface::guiEnd(World& w) {
    if (!inPass_) return;
    PassState& p = *pass_;
    if (p.groups.size() > 1) {
        log::warn("interface: a scroll view was left open at the end of the pass; closing it");
        while (p.groups.size() > 1 && p.groups.back().kind == ui::detail::Group::Kind::ScrollView) gui::endScrollView();
    }
    p.groups.clear();
    // Runs while the screen window is still open and after all controls have been drawn.
    ui::detail::finishNavigation(p);
    ImGui::End();  // the screen window

    ImGuiContext& g = *GImGui;
    // Hovering the bare screen window does not count as being over the interface. The id checks
    // catch controls drawn straight on it, and ActiveId also covers a drag that has left its
    // control.
    pointerOver_ = (g.HoveredWindow && g.HoveredWindow != p.screen) || g.HoveredId != 0 || g.ActiveId != 0 ||
                   p.pointerOnKit;

    // Must come before drawToast, which reads the start time and clock set here.
    updateToasts(w.time().realtimeSinceStartup);
    drawToast(w);
    drawFrameRate(w);

    // Holds the labels of the latest pass only; each was asked for but no control consumed it.
    unmatched_.clear();
    for (auto& pr : p.presses)
        if (!pr.consumed) {
            log::warn("interface: no button labelled \"" + pr.label + "\" to press");
            unmatched_.push_back(pr.label);
        }
    p.presses.clear();
    // Kept after the pass so that buttonLabels can answer between passes.
    drawn_ = std::move(p.drawn);
    p.drawn.clear();

    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    lastVertices_ = data ? data->TotalVtxCount : 0;
    // With drawAtPassEnd_ off, the data waits for renderDrawData, so the host can draw the
    // interface later in its frame.
    if (glEnabled_ && drawAtPassEnd_ && data) ImGui_ImplOpenGL3_RenderDrawData(data);

    ui::detail::setActivePass(nullptr);
    inPass_ = false;
    ImGui::SetCurrentContext(static_cast<ImGuiContext*>(previousContext_));
}

void Interface::shutdown(World& w) {
    if (inPass_) guiEnd(w);
    if (glEnabled_) disableGlRendering();
}

// ---------------------------------------------------------------- presses and reports

void Interface::pressButton(std::string label) { pendingPresses_.push_back(ui::detail::plainText(label)); }

const std::string& Interface::focusedControl() const { return pass_->nav.focusedLabel; }

std::vector<std::string> Interface::buttonLabels() const {
    std::vector<std::string> out;
    for (auto& c : drawn_)
        if (c.pressable) out.push_back(c.label);
    return out;
}

// ---------------------------------------------------------------- toasts

void Interface::showToast(std::string text, float seconds) {
    // A duration that is NaN, infinite or negative becomes 0. updateToasts drops such a toast
    // before it is drawn, whereas an infinite one would block the queue for good.
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    toasts_.push_back({std::move(text), seconds});
}

// Null also while a toast is queued but no pass has started its clock; a negative toastShownAt_
// means not started.
const Interface::Toast* Interface::currentToast() const {
    return (!toasts_.empty() && toastShownAt_ >= 0) ? &toasts_.front() : nullptr;
}

// Retires every toast whose time has passed, possibly several at once. With toasts of 2 s and 3 s,
// the first shown at 10, a pass at 12.5 drops the first, dates the second from 12 and keeps it
// until 15. A pass at 16 would drop both, the second undrawn.
void Interface::updateToasts(double now) {
    lastRealtime_ = now;
    while (!toasts_.empty()) {
        if (toastShownAt_ < 0) toastShownAt_ = now;
        double until = toastShownAt_ + double(toasts_.front().seconds);
        // The small tolerance stops rounding from holding a toast for one more pass.
        if (now + 1e-6 < until) break;
        toasts_.pop_front();
        // The next toast starts when this one ended, so a queue keeps its rhythm between passes.
        toastShownAt_ = toasts_.empty() ? -1 : until;
    }
}

void Interface::drawToast(World& w) {
    const Toast* t = currentToast();
    if (!t) return;
    (void)w;
    float elapsed = float(lastRealtime_ - toastShownAt_);
    float remaining = t->seconds - elapsed;
    // The smaller of fade-in and fade-out wins. A 2 s toast starts at 0.35, is opaque from 0.13 s,
    // and is back to 0.5 at 1.9 s. Starting above zero makes it visible in its very first pass.
    float alpha = std::clamp(std::min(elapsed / kToastFade + 0.35f, remaining / kToastFade), 0.0f, 1.0f);
    Vector2 screen = pass_->screenSize;
    float size = std::max(14.0f, screen.y / 26.0f);
    ui::detail::TextFormat f;
    f.size = size;
    f.color = ImVec4(1, 1, 1, alpha);
    f.alignment = gui::TextAnchor::MiddleCenter;
    f.wrap = true;
    f.rich = false;
    float maxW = screen.x * 0.8f;
    ImVec2 ts = ui::detail::measureText(t->text, f, maxW);
    float padX = size * 1.0f, padY = size * 0.6f;
    // A pixel of slack so that rounding the box never wraps a line that fits.
    float bw = std::ceil(std::min(maxW, ts.x)) + 2 + padX * 2, bh = ts.y + padY * 2;
    ImVec2 c(screen.x * 0.5f, screen.y * 0.82f);
    ImRect box(ImVec2(std::floor(c.x - bw * 0.5f), std::floor(c.y - bh * 0.5f)),
               ImVec2(std::floor(c.x + bw * 0.5f), std::floor(c.y + bh * 0.5f)));
    // The foreground list draws above every window, and has to be filled before ImGui::Render.
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    // A radius of half the height gives the box fully round ends.
    dl->AddRectFilled(box.Min, box.Max, ImGui::ColorConvertFloat4ToU32(ImVec4(0.13f, 0.13f, 0.14f, 0.9f * alpha)), bh * 0.5f);
    ImRect inner(ImVec2(box.Min.x + padX, box.Min.y + padY), ImVec2(box.Max.x - padX, box.Max.y - padY));
    ui::detail::drawText(dl, inner, t->text, f);
}

void Interface::drawFrameRate(World& w) {
    const float dt = w.time().unscaledDeltaTime;
    // Smoothed by time, not by frame count: each frame closes dt * 2 of the gap. From 60, a frame
    // of 0.05 s (20 FPS) gives 60 - 40 * 0.1 = 56; a frame of half a second or more jumps straight
    // to its own rate. It runs before the visibility test, so the counter is up to date when
    // switched on.
    if (dt > 0) frameRate_ = frameRate_ <= 0 ? 1.0f / dt : frameRate_ + (1.0f / dt - frameRate_) * std::min(1.0f, dt * 2);
    if (!w.device().showFrameRate) return;
    const Vector2 screen = pass_->screenSize;
    ui::detail::TextFormat f;
    f.size = std::max(12.0f, screen.y / 40.0f);
    f.color = ImVec4(1, 1, 0.6f, 1);
    f.alignment = gui::TextAnchor::UpperLeft;
    f.rich = false;
    const std::string text = std::to_string(int(std::lround(frameRate_))) + " FPS";
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    // Top left: a match keeps its pause button in the top right corner, and the counter covered it.
    const ImRect box(ImVec2(f.size * 0.6f, f.size * 0.4f), ImVec2(f.size * 8, f.size * 1.8f));
    dl->AddRectFilled(ImVec2(box.Min.x - 4, box.Min.y - 2), ImVec2(box.Min.x + f.size * 4.2f, box.Max.y),
                      ImGui::ColorConvertFloat4ToU32(ImVec4(0, 0, 0, 0.45f)), 4);
    ui::detail::drawText(dl, box, text, f);
}

// ---------------------------------------------------------------- renderer

bool Interface::enableGlRendering(const char* glslVersion, bool drawAtPassEnd) {
    // A repeated call changes nothing, not even drawAtPassEnd_. The first call needs a current
    // OpenGL context.
    if (glEnabled_) return true;
    ContextScope scope(context_);
    if (!ImGui_ImplOpenGL3_Init(glslVersion)) {
        log::error("interface: the OpenGL backend could not start; the interface is not drawn");
        return false;
    }
    uploadFontTexture();
    glEnabled_ = true;
    drawAtPassEnd_ = drawAtPassEnd;
    return true;
}

// The backend would upload the atlas as RGBA, four bytes a pixel on the CPU and in the driver,
// for white letters on alpha; one channel is uploaded instead and read as white with that alpha.
// The backend makes its shaders and buffers against a one-pixel stand-in, which it lets go of.
void Interface::uploadFontTexture() {
    ImGuiIO& io = ImGui::GetIO();
    ImFontAtlas* fonts = io.Fonts;
    {
        ImFontAtlas standIn;
        standIn.TexWidth = standIn.TexHeight = 1;
        // Filled in beforehand so the backend finds RGBA pixels and builds no atlas. Allocated
        // with IM_ALLOC because the atlas destructor frees it through ImGui.
        standIn.TexPixelsRGBA32 = static_cast<unsigned int*>(IM_ALLOC(4));
        *standIn.TexPixelsRGBA32 = 0xFFFFFFFFu;
        io.Fonts = &standIn;
        ImGui_ImplOpenGL3_CreateDeviceObjects();
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        io.Fonts = fonts;
    }
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
    // The binding and alignment changed below are put back afterwards, so the host's own texture
    // code sees no difference.
    GLint lastTexture = 0, lastAlignment = 4;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &lastTexture);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &lastAlignment);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // A stored byte a is sampled as (1, 1, 1, a), which is what the backend's shader expects of an
    // RGBA font texture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    // Rows are w single bytes with no padding; the default alignment of 4 would skew the image
    // whenever w is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, lastAlignment);
    glBindTexture(GL_TEXTURE_2D, GLuint(lastTexture));
    fontTexture_ = tex;
    // Stored in the atlas, which other interfaces use too; disableGlRendering checks for that
    // before clearing it.
    fonts->SetTexID(reinterpret_cast<ImTextureID>(std::intptr_t(tex)));
    // The driver keeps its own copy; the atlas's comes back from the cache should another window want it.
    ui::detail::releaseAtlasPixels();
}

// Draws the last finished pass again or for the first time. During a pass it does nothing, since
// NewFrame has made the earlier draw data invalid.
void Interface::renderDrawData() {
    if (!glEnabled_ || inPass_) return;
    ContextScope scope(context_);
    ImDrawData* data = ImGui::GetDrawData();
    if (data && data->Valid) ImGui_ImplOpenGL3_RenderDrawData(data);
}

void Interface::disableGlRendering() {
    if (!glEnabled_) return;
    ContextScope scope(context_);
    if (fontTexture_) {
        const GLuint tex = fontTexture_;
        glDeleteTextures(1, &tex);
        ImGuiIO& io = ImGui::GetIO();
        // Another interface may have put its own texture in the shared atlas since, and that id
        // must stay.
        if (io.Fonts->TexID == reinterpret_cast<ImTextureID>(std::intptr_t(tex))) io.Fonts->SetTexID(nullptr);
        fontTexture_ = 0;
    }
    ImGui_ImplOpenGL3_Shutdown();
    glEnabled_ = false;
}

}  // namespace engine
