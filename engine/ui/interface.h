#pragma once
// The interface module: runs every interface pass of the world. It begins an ImGui frame (screen
// size from the device, pointer from the Input module), draws the retained kit (canvases of
// panels, labels, buttons, toggles, sliders, dropdowns) from the object hierarchy, lets the
// behaviours' onGui hooks draw their immediate-mode controls (engine/ui/gui.h), draws the toasts
// on top, and ends the frame, keeping the draw data for the renderer.
//
// Headless, ImGui lays out and takes input exactly as in a window, only nothing is drawn. Scenarios
// press buttons by their label (pressButton) and read back what the last pass showed.
//
// In a window (platform code, after the GL context is current):
//
//     auto ui = world.module<engine::Interface>();
//     ui->enableGlRendering();   // uploads the font atlas; GLSL "#version 330 core" by default
//     ...each frame: world.frame(dt); then either
//     ui->renderDrawData();      // draws the last pass over the scene (if drawAtPassEnd is false)
//     ...swap buffers
//
// With drawAtPassEnd (the default) the module draws at the end of each pass itself, that is right
// after the render modules and before the platform swaps, so the platform needs no per-frame call.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/render/texture.h"

namespace engine {

namespace ui::detail {
struct PassState;
}

class Interface : public Module {
public:
    Interface();
    ~Interface() override;

    void guiBegin(World& w) override;
    void guiEnd(World& w) override;
    void shutdown(World& w) override;

    // ---- pressing by label (scenarios, tests) ----
    // The next pass reports the first visible, uncovered button with this exact label as clicked
    // (immediate-mode button or toggle, retained Button or Toggle, a dropdown's caption or one of
    // its open items). A press that finds nothing is dropped after that pass and listed in
    // unmatchedPresses().
    void pressButton(std::string label);
    const std::vector<std::string>& unmatchedPresses() const { return unmatched_; }

    enum class ControlKind { Button, Toggle, RetainedButton, RetainedToggle, DropdownCaption, DropdownItem };
    struct DrawnControl {
        std::string label;
        ControlKind kind;
        Rect rect;       // screen pixels, top-left origin
        bool pressable;  // visible, enabled and not covered
    };
    // Every labelled control of the last pass, in drawing order.
    const std::vector<DrawnControl>& drawnControls() const { return drawn_; }
    // Labels of the pressable buttons and toggles of the last pass.
    std::vector<std::string> buttonLabels() const;

    // ---- toasts ----
    struct Toast {
        std::string text;
        float seconds = 0;
    };
    // Shown one after another, each for its time (real time, so a slowed game does not hold them).
    void showToast(std::string text, float seconds);
    // The toast on screen now, or nullptr.
    const Toast* currentToast() const;
    size_t queuedToasts() const { return toasts_.size(); }

    // ---- renderer ----
    // Needs a current GL context. Returns false (and logs) if the backend cannot start.
    bool enableGlRendering(const char* glslVersion = "#version 330 core", bool drawAtPassEnd = true);
    bool glRenderingEnabled() const { return glEnabled_; }
    // Draws the draw data of the last pass with the current GL context; nothing when GL is off.
    void renderDrawData();
    void disableGlRendering();
    // Turns a texture into the GL texture name the backend draws with; set by the renderer.
    // Without one, images are laid out but not drawn.
    void setTextureResolver(std::function<std::uintptr_t(const Texture&)> resolve) {
        resolveTexture_ = std::move(resolve);
    }

    // Mouse-wheel steps since the last pass (positive: away from the user), for scroll views; the
    // platform's event loop feeds them.
    void addScroll(float steps) { wheel_ += steps; }

    // True while the pointer is over an interface window or control, so that 3D buttons can
    // ignore presses meant for the interface.
    bool pointerOverInterface() const { return pointerOver_; }

    // Label of the control the keyboard or pad has chosen in the last pass; empty while no
    // choice is shown.
    const std::string& focusedControl() const;

    // Vertices and index counts of the last pass (what a renderer would draw).
    int lastVertexCount() const { return lastVertices_; }

    // Internal: the pass state shared with the facade and the kit.
    ui::detail::PassState& pass() { return *pass_; }
    std::uintptr_t textureName(const Texture& t) const { return resolveTexture_ ? resolveTexture_(t) : 0; }

private:
    void updateToasts(double now);
    void drawToast(World& w);
    // Frames per second in the top right corner while the device asks for it (F9, "FPS").
    void drawFrameRate(World& w);
    void uploadFontTexture();
    float frameRate_ = 0;  // smoothed over about half a second

    std::unique_ptr<ui::detail::PassState> pass_;
    void* context_ = nullptr;  // ImGuiContext
    void* previousContext_ = nullptr;
    float wheel_ = 0;
    std::vector<std::string> pendingPresses_;
    std::vector<std::string> unmatched_;
    std::vector<DrawnControl> drawn_;
    std::deque<Toast> toasts_;
    double toastShownAt_ = -1;  // real time the front toast appeared; < 0: not yet shown
    double lastRealtime_ = 0;
    bool inPass_ = false;
    bool glEnabled_ = false;
    unsigned fontTexture_ = 0;  // GL name of the atlas's texture while GL is on
    bool drawAtPassEnd_ = true;
    bool pointerOver_ = false;
    Vector2 lastPointer_;
    bool hadPointer_ = false;
    int lastVertices_ = 0;
    std::function<std::uintptr_t(const Texture&)> resolveTexture_;
};

}  // namespace engine
