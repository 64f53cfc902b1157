#pragma once
// State of one interface pass, shared by the interface module, the immediate-mode facade and the
// retained kit. Internal: behaviours use engine/ui/gui.h and engine/ui/kit.h.
#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/component.h"
#include "engine/ui/gui.h"
#include "engine/ui/interface.h"

namespace engine::ui::detail {

// A coordinate frame of the facade: the screen, a window's contents or a scroll view's contents.
struct Group {
    enum class Kind { Screen, Window, ScrollView } kind = Kind::Screen;
    ImVec2 origin{0, 0};            // screen position of the group's (0, 0); the screen uses the matrix offset
    ImGuiWindow* window = nullptr;  // ImGui window that holds the group's controls
    Vector2 flow{0, 0};             // automatic layout cursor, group coordinates
    float flowWidth = 0;
    Vector2* scroll = nullptr;      // scroll views: the caller's scroll position
    ImGuiID scrollId = 0;
    Vector2 scale{1, 1};            // matrix scale when the group began
};

struct Press {
    std::string label;
    bool consumed = false;
};

// What the retained kit remembers between passes.
struct KitState {
    Ref<Component> pressed;       // control under the pointer when it went down
    Ref<Component> openDropdown;  // the dropdown whose list is open
    int hoverItem = -1;
};

// Keyboard and pad navigation: the chosen control survives from pass to pass by its id.
struct NavItem {
    ImGuiID id = 0;
    ImRect rect;     // where the control is, even when its scroll view hides it
    ImRect visible;  // the part of it on screen
    Color outline;
    std::string label;
    bool inView = true;
    // Inside a scroll view: the view, its screen rectangle and scale, so that choosing a hidden
    // control scrolls it into view.
    ImGuiID scrollId = 0;
    ImRect view;
    Vector2 scale{1, 1};
};

struct NavState {
    ImGuiID focus = 0;
    bool visible = false;  // the outline is shown and Enter presses
    // Keys that went down for this pass.
    bool up = false, down = false, left = false, right = false, tab = false, enter = false;
    std::vector<NavItem> items;  // this pass, in drawing order
    std::string focusedLabel;    // of the last pass; empty without a shown choice
    // Scrolling that brings the chosen control into view, by scroll view, in reference pixels;
    // the view takes it when it begins in the next pass.
    std::unordered_map<ImGuiID, Vector2> scrollBy;

    bool anyKey() const { return up || down || left || right || tab || enter; }
};

struct PassState {
    Interface* owner = nullptr;
    World* world = nullptr;
    ImGuiContext* ctx = nullptr;
    ImGuiWindow* screen = nullptr;  // the transparent full-screen window of loose controls
    Vector2 screenSize;

    // facade state, reset every pass
    gui::GuiSkinPtr skinRef;
    const gui::GuiSkin* skin = nullptr;
    Color color = Color::white(), contentColor = Color::white(), backgroundColor = Color::white();
    bool enabled = true;
    bool focusable = true;
    gui::Matrix matrix;
    std::vector<Group> groups;
    std::unordered_map<std::string, int> occurrences;  // per window and label, for stable ids

    std::vector<Press> presses;
    std::vector<Interface::DrawnControl> drawn;
    std::unordered_map<ImGuiID, Vector2> reportedScroll;  // last scroll positions handed back
    KitState kit;
    NavState nav;
    bool pointerOnKit = false;  // the pointer is over a kit control or a blocking panel
    std::unordered_map<const Component*, Rect> kitRects;  // where the kit drew each control, this pass

    void resetFacade();
    // Takes a pending press of this label; true once per press.
    bool takePress(std::string_view label);
    bool hasPress(std::string_view label) const;
};

// Lays out the retained kit of every canvas, handles the pointer and label presses for it, and
// draws it behind the immediate-mode controls.
void runKit(PassState& p);

// Moves the keyboard choice by this pass's keys over this pass's items and outlines it.
void finishNavigation(PassState& p);

// The pass being run, or nullptr outside guiBegin..guiEnd.
PassState* activePass();
void setActivePass(PassState* p);

const gui::GuiSkin& defaultSkin();

// True when a window drawn in front of `window` (another root window) contains p.
bool coveredByWindowInFront(ImGuiWindow* window, ImVec2 p);

ImVec4 toImVec4(Color c);
Color mul(Color a, Color b);

}  // namespace engine::ui::detail
