/*
 * Draws the immediate-mode controls through ImGui and moves the keyboard choice among them. Nearly
 * everything works on the PassState set by setActivePass: resetFacade restores its defaults, and
 * controls draw nothing until a group is on its stack. A control maps its rectangle to the screen,
 * has its presses worked out, draws itself in the resulting state and lists itself for navigation.
 * finishNavigation has to run after the controls, because it chooses among the items they listed;
 * the next pass uses its choice and scroll requests. The layout functions take rectangles from the
 * group's cursor and hand them to the same controls.
 */
#include "engine/ui/gui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/ui/detail/fonts.h"
#include "engine/ui/detail/pass.h"
#include "engine/ui/detail/text.h"

namespace engine::ui::detail {

namespace {
// Not owned here. While it is null, setters do nothing, getters give defaults and controls return
// their input value or false.
PassState* g_active = nullptr;
}

PassState* activePass() { return g_active; }
void setActivePass(PassState* p) { g_active = p; }

// Built on first use and kept for the life of the process, so PassState::skin may point at it
// without holding a reference.
const gui::GuiSkin& defaultSkin() {
    static const gui::GuiSkin s = gui::GuiSkin::defaultSkin();
    return s;
}

// Queued presses, the list of drawn controls, reported scroll positions and the keyboard choice
// are left alone, since they have to outlive a pass. With the groups cleared, P() gives null until
// a new group is pushed.
void PassState::resetFacade() {
    skinRef.reset();
    skin = &defaultSkin();
    color = contentColor = backgroundColor = Color::white();
    enabled = true;
    focusable = true;
    matrix = {};
    groups.clear();
    nav.items.clear();
    // Counting has to restart with the pass: the second "Buy" in a window must get number 1 again,
    // or its id would change and a held press or the keyboard choice would be lost.
    occurrences.clear();
}

// Marks the first unused press of this label instead of erasing it. With "OK" queued twice, the
// first call takes one, the second call the other, and a third returns false.
bool PassState::takePress(std::string_view label) {
    for (auto& p : presses)
        if (!p.consumed && p.label == label) {
            p.consumed = true;
            return true;
        }
    return false;
}

bool PassState::hasPress(std::string_view label) const {
    for (auto& p : presses)
        if (!p.consumed && p.label == label) return true;
    return false;
}

// ImGui keeps its windows in order from back to front, so the windows after this one's root in the
// list are the ones that can cover it.
bool coveredByWindowInFront(ImGuiWindow* window, ImVec2 p) {
    ImGuiContext& g = *GImGui;
    ImGuiWindow* root = window->RootWindow;
    int at = -1;
    for (int i = 0; i < g.Windows.Size; ++i)
        if (g.Windows[i] == root) at = i;
    // A root that is not in the list has no known place in the order, so it counts as uncovered.
    if (at < 0) return false;
    // WasActive counts too: a window that is begun later in this pass is not Active yet, but it
    // was on screen in the last one and still covers what lies behind it.
    for (int i = at + 1; i < g.Windows.Size; ++i) {
        ImGuiWindow* w = g.Windows[i];
        // ImGui's implicit fallback window is never shown.
        if (w->RootWindow == root || w->IsFallbackWindow || !(w->Active || w->WasActive) || w->Hidden) continue;
        // Child windows lie within their root, which is tested itself, and windows without mouse
        // input let the pointer through.
        if (w->Flags & (ImGuiWindowFlags_ChildWindow | ImGuiWindowFlags_NoMouseInputs)) continue;
        if (w->Rect().Contains(p)) return true;
    }
    return false;
}

ImVec4 toImVec4(Color c) { return ImVec4(c.r, c.g, c.b, c.a); }

namespace {

// The item nearest to `from` in the direction (dx, dy), or -1. Controls in the same row (or
// column) come first, so a row of buttons is walked along the row; otherwise straight ahead
// counts more than off to the side.
int nearestInDirection(const std::vector<NavItem>& items, int from, float dx, float dy) {
    // Example for moving right: a control 100 ahead and level scores 100, one 40 ahead and 50 to
    // the side scores 40 + 2 * 50 = 140. If the second does not overlap the row, the first would
    // win even at 200 ahead, because being in line outranks the score.
    const ImRect& a = items[size_t(from)].rect;
    ImVec2 c = a.GetCenter();
    int best = -1;
    float bestScore = 0;
    bool bestInLine = false;
    for (size_t i = 0; i < items.size(); ++i) {
        if (int(i) == from) continue;
        const ImRect& b = items[i].rect;
        ImVec2 o = b.GetCenter();
        float ax = o.x - c.x, ay = o.y - c.y;
        float ahead = ax * dx + ay * dy;
        // Drops controls behind or level with the start, so a move makes real progress in the
        // asked direction.
        if (ahead <= 1.0f) continue;
        // The direction is a unit step along one axis, so this cross product is simply the
        // distance on the other axis.
        float aside = std::fabs(ax * dy - ay * dx);
        // In line means that the extents on the other axis overlap; edges that merely touch do not
        // count.
        bool inLine = dx != 0 ? (b.Min.y < a.Max.y && b.Max.y > a.Min.y) : (b.Min.x < a.Max.x && b.Max.x > a.Min.x);
        float score = ahead + 2.0f * aside;
        // The first in-line control replaces one that is not in line whatever the scores, and
        // never the reverse. Equal scores keep the control drawn earlier.
        if (best < 0 || (inLine && !bestInLine) || (inLine == bestInLine && score < bestScore)) {
            best = int(i);
            bestScore = score;
            bestInLine = inLine;
        }
    }
    return best;
}

}  // namespace

// Finds the old choice among this pass's items by id, moves it if a key went down, then updates
// the focused label, the scroll request and the outline. Items and keys are cleared at the end, so
// a second call in the same pass would find no items and drop the choice.
void finishNavigation(PassState& p) {
    NavState& n = p.nav;
    int at = -1;
    for (size_t i = 0; i < n.items.size(); ++i)
        if (n.items[i].id == n.focus) at = int(i);
    if (at < 0) {
        // The chosen control went (its window closed): the next key chooses afresh.
        n.focus = 0;
        n.visible = false;
    }
    if (n.anyKey() && !n.items.empty()) {
        if (at < 0) {
            // The first key, whichever it is, only picks the first control in drawing order; it
            // does not move on from there.
            at = 0;
        } else if (!n.visible) {
            // The pointer had hidden the choice: the key shows it again where it was.
        } else if (n.tab) {
            // Tab follows drawing order and wraps: with three items, the choice goes from index 2
            // to 0.
            at = (at + 1) % int(n.items.size());
        } else {
            // One direction counts per pass, with up tested first. Enter alone leaves next at -1,
            // so the choice stays where it is.
            int next = -1;
            if (n.up) next = nearestInDirection(n.items, at, 0, -1);
            else if (n.down) next = nearestInDirection(n.items, at, 0, 1);
            else if (n.left) next = nearestInDirection(n.items, at, -1, 0);
            else if (n.right) next = nearestInDirection(n.items, at, 1, 0);
            // Nothing further in that direction keeps the current choice; unlike Tab, the arrows
            // do not wrap.
            if (next >= 0) at = next;
        }
        n.visible = true;
        n.focus = n.items[size_t(at)].id;
    }
    n.focusedLabel.clear();
    if (n.visible && at >= 0) {
        const NavItem& item = n.items[size_t(at)];
        n.focusedLabel = item.label;
        // Tied to a key so that scrolling with the pointer is not pulled back to the chosen
        // control in passes without one.
        if (n.anyKey() && item.scrollId) {
            // Scroll just far enough to show the whole control (the view takes it next pass).
            float dx = 0, dy = 0;
            // Example: in a view from 100 to 300, a control from 290 to 330 gives min(30, 190) =
            // 30. A control from 150 to 400, taller than the view, gives min(100, 50) = 50, which
            // stops with its top at the view's top instead of pushing it out.
            if (item.rect.Min.y < item.view.Min.y) dy = item.rect.Min.y - item.view.Min.y;
            else if (item.rect.Max.y > item.view.Max.y) dy = std::min(item.rect.Max.y - item.view.Max.y, item.rect.Min.y - item.view.Min.y);
            if (item.rect.Min.x < item.view.Min.x) dx = item.rect.Min.x - item.view.Min.x;
            else if (item.rect.Max.x > item.view.Max.x) dx = std::min(item.rect.Max.x - item.view.Max.x, item.rect.Min.x - item.view.Min.x);
            // Scroll positions are in reference pixels, so the screen distance is divided by the
            // scale: 30 pixels at scale 1.5 ask for 20.
            if (dx != 0 || dy != 0) n.scrollBy[item.scrollId] = {dx / item.scale.x, dy / item.scale.y};
        }
    }
    // A control that is scrolled out or covered gets no outline in this pass; after the scroll
    // request is taken it can be outlined in the next.
    if (n.visible && at >= 0 && n.items[size_t(at)].inView) {
        const NavItem& item = n.items[size_t(at)];
        ImRect r = item.visible;
        r.Expand(2.0f);
        ImGui::GetForegroundDrawList()->AddRect(r.Min, r.Max, ImGui::ColorConvertFloat4ToU32(toImVec4(item.outline)),
                                                3.0f, 0, 2.5f);
    }
    n.items.clear();
    n.up = n.down = n.left = n.right = n.tab = n.enter = false;
}
Color mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace engine::ui::detail

namespace engine::gui {

using namespace engine::ui::detail;

namespace {

enum class Visual { Normal, Hover, Active };

// Gives the pass only when a group is open, so callers may use groups.back() without a check of
// their own.
PassState* P() {
    PassState* p = activePass();
    return (p && !p->groups.empty()) ? p : nullptr;
}

// On the screen the current matrix offset counts, even when it was changed in mid-pass. Inside
// windows and scroll views the origin was fixed when they began, so there a matrix change affects
// the scale alone.
ImVec2 groupOrigin(const PassState& p) {
    const Group& g = p.groups.back();
    if (g.kind == Group::Kind::Screen) return ImVec2(p.matrix.offset.x, p.matrix.offset.y);
    return g.origin;
}

// Example: with origin (10, 20) and scale 2, the rectangle (5, 5, 100, 30) becomes (20, 30) to
// (220, 90).
ImRect toScreen(const PassState& p, Rect r) {
    ImVec2 o = groupOrigin(p);
    ImVec2 a(o.x + r.x * p.matrix.scale.x, o.y + r.y * p.matrix.scale.y);
    return ImRect(a, ImVec2(a.x + r.width * p.matrix.scale.x, a.y + r.height * p.matrix.scale.y));
}

// A style without a size of its own takes the skin's. The absolute value keeps the size positive
// when the matrix mirrors the y axis.
float fontPixels(const PassState& p, const GuiStyle& s) {
    float ref = s.fontSize > 0 ? s.fontSize : p.skin->fontSize;
    return ref * std::fabs(p.matrix.scale.y);
}

TextFormat formatFor(const PassState& p, const GuiStyle& s, Color text) {
    TextFormat f;
    f.font = p.skin->font;
    f.size = fontPixels(p, s);
    f.bold = s.fontStyle == FontStyle::Bold;
    f.color = toImVec4(text);
    f.alignment = s.alignment;
    f.wrap = s.wordWrap;
    f.rich = s.richText;
    f.tagScale = std::fabs(p.matrix.scale.y);
    return f;
}

const GuiStyleState& stateOf(const GuiStyle& s, Visual v, bool on) {
    if (on) return v == Visual::Active ? s.onActive : v == Visual::Hover ? s.onHover : s.onNormal;
    return v == Visual::Active ? s.active : v == Visual::Hover ? s.hover : s.normal;
}

Color fade(const PassState& p, Color c) {
    if (!p.enabled) c.a *= 0.5f;
    return c;
}

// The factors multiply, alpha included: a style alpha of 0.8 under a colour alpha of 0.5 gives
// 0.4, and a disabled control halves that to 0.2.
Color backgroundTint(const PassState& p, Color c) { return fade(p, mul(mul(c, p.color), p.backgroundColor)); }
Color textTint(const PassState& p, Color c) { return fade(p, mul(mul(c, p.color), p.contentColor)); }

ImDrawList* drawList() { return ImGui::GetWindowDrawList(); }

// Fully transparent parts are skipped. The corner rounding grows with the matrix scale, while the
// border width is taken as screen pixels.
void drawBackground(const PassState& p, const ImRect& bb, const GuiStyle& s, const GuiStyleState& st) {
    float k = std::fabs(p.matrix.scale.y);
    Color bg = backgroundTint(p, st.background);
    if (bg.a > 0) drawList()->AddRectFilled(bb.Min, bb.Max, ImGui::ColorConvertFloat4ToU32(toImVec4(bg)), s.rounding * k);
    Color edge = backgroundTint(p, s.border);
    if (edge.a > 0 && s.borderWidth > 0)
        drawList()->AddRect(bb.Min, bb.Max, ImGui::ColorConvertFloat4ToU32(toImVec4(edge)), s.rounding * k, 0,
                            s.borderWidth);
}

ImRect inner(const PassState& p, const ImRect& bb, const GuiStyle& s) {
    float kx = std::fabs(p.matrix.scale.x), ky = std::fabs(p.matrix.scale.y);
    return ImRect(ImVec2(bb.Min.x + s.padding.left * kx, bb.Min.y + s.padding.top * ky),
                  ImVec2(bb.Max.x - s.padding.right * kx, bb.Max.y - s.padding.bottom * ky));
}

// The clip is intersected with the one already in force, so text in a scroll view stays inside the
// view as well as inside its box.
void drawTextIn(const PassState& p, const ImRect& box, std::string_view text, const GuiStyle& s, Color c,
                bool clipToBox) {
    if (text.empty()) return;
    TextFormat f = formatFor(p, s, textTint(p, c));
    if (clipToBox) drawList()->PushClipRect(box.Min, box.Max, true);
    drawText(drawList(), box, text, f);
    if (clipToBox) drawList()->PopClipRect();
}

struct Interaction {
    bool pressed = false, hovered = false, held = false;
};

// Hover, press and press-by-label for one labelled control.
Interaction interact(PassState& p, const ImRect& bb, std::string_view text, Interface::ControlKind kind) {
    Interaction r;
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    // Tags are removed first, so a press names the visible text and the id does not change when
    // only the markup does.
    std::string label = plainText(text);
    // The separator keeps window id and label apart: without it, window 1 with label "23" and
    // window 12 with label "3" would share a counter.
    std::string key = std::to_string(window->ID) + "\x1f" + label;
    int occurrence = p.occurrences[key]++;
    ImGuiID id = window->GetID(label.data(), label.data() + label.size());
    // Mixing in the count gives controls of the same label different ids. The count follows
    // drawing order, so if an earlier namesake is left out, the later ones take over its ids.
    id = ImHashData(&occurrence, sizeof occurrence, id);

    ImRect clip = window->ClipRect;
    ImRect visible = bb;
    visible.ClipWithFull(clip);
    // A control needs a visible part of real size; one whose edge just touches the clip rectangle
    // does not count.
    bool onScreen = !window->SkipItems && bb.Overlaps(clip) && visible.GetWidth() > 0 && visible.GetHeight() > 0;
    bool pressable = false;
    if (onScreen && p.enabled) {
        // Tested at the centre of the visible part, because the centre of the whole control may be
        // clipped away.
        pressable = !coveredByWindowInFront(window, visible.GetCenter());
        if (ImGui::ItemAdd(bb, id)) {
            ImGui::KeepAliveID(id);  // a press may be held over many passes
            r.pressed = ImGui::ButtonBehavior(bb, id, &r.hovered, &r.held);
        }
        // The order of the tests matters: takePress uses the press up, so it is tried last, after
        // a pointer press and a covering window have been ruled out.
        if (!r.pressed && pressable && p.takePress(label)) r.pressed = true;
        // Enter presses the control chosen in the passes before this one.
        if (pressable && p.focusable && !r.pressed && p.nav.enter && p.nav.visible && p.nav.focus == id) {
            r.pressed = true;
            // Used up here, so one Enter presses one control and finishNavigation no longer sees
            // it as a key.
            p.nav.enter = false;
        }
    }
    // A scroll view's hidden controls can be chosen too: choosing one scrolls it into view.
    const Group& g = p.groups.back();
    const bool inScroll = g.kind == Group::Kind::ScrollView && g.scroll;
    // Outside a scroll view a control must be pressable to be listed. Inside one, a control
    // scrolled out of sight is listed as well, with pressable false so that it gets no outline
    // yet.
    if (p.enabled && p.focusable && (pressable || (inScroll && !onScreen))) {
        NavItem item{id, bb, onScreen ? visible : bb, p.skin->focus, label, pressable};
        if (inScroll) {
            item.scrollId = g.scrollId;
            item.view = g.window->InnerRect;
            item.scale = g.scale;
        }
        p.nav.items.push_back(item);
    }
    // Recorded even when disabled, hidden or covered; the last field tells whether it could be
    // pressed.
    p.drawn.push_back({label, kind, Rect{bb.Min.x, bb.Min.y, bb.GetWidth(), bb.GetHeight()}, pressable});
    return r;
}

// A button held while the pointer has slid off it shows as hovered, not active.
Visual visualOf(const Interaction& i) {
    if (i.held && i.hovered) return Visual::Active;
    if (i.hovered || i.held) return Visual::Hover;
    return Visual::Normal;
}

// Takes the space as well as computing it, so call it once per control. From y 10, a height of 20
// returns y 10 and leaves the cursor at 34. A width of zero or less means the full width of the
// group.
Rect nextFlowRect(PassState& p, float height, float width) {
    Group& g = p.groups.back();
    constexpr float kGap = 4;
    Rect r{g.flow.x, g.flow.y, width > 0 ? width : g.flowWidth, height};
    g.flow.y += height + kGap;
    return r;
}

// In reference pixels, not scaled by the matrix: a font size of 14 gives 16.8.
float lineHeightOf(const PassState& p, const GuiStyle& s) {
    return (s.fontSize > 0 ? s.fontSize : p.skin->fontSize) * 1.2f;
}

}  // namespace

// The width alone picks the case, and in the middle one the axes scale separately. With a
// reference of 1000 x 500, capAbove 2000 and a cap of 1800 x 900, a 1500 x 600 screen gives (1.5,
// 1.2) and one 3000 wide gives (1.8, 1.8).
Vector2 layoutScale(int screenWidth, int screenHeight, const LayoutScaleRule& rule) {
    float w = float(screenWidth), h = float(screenHeight);
    if (w <= rule.referenceWidth) return {1, 1};
    if (w > rule.capAbove) return {rule.capWidth / rule.referenceWidth, rule.capHeight / rule.referenceHeight};
    return {w / rule.referenceWidth, h / rule.referenceHeight};
}

// ---------------------------------------------------------------- state

void setMatrix(Matrix m) {
    if (PassState* p = activePass()) p->matrix = m;
}
Matrix matrix() {
    PassState* p = activePass();
    return p ? p->matrix : Matrix{};
}

void setSkin(GuiSkinPtr s) {
    PassState* p = activePass();
    if (!p) return;
    p->skinRef = std::move(s);
    // skinRef keeps the skin alive for the raw pointer beside it, so the two have to change
    // together; a null skin means the default one.
    p->skin = p->skinRef ? p->skinRef.get() : &defaultSkin();
}
const GuiSkin& skin() {
    PassState* p = activePass();
    return p && p->skin ? *p->skin : defaultSkin();
}

void setColor(Color c) {
    if (PassState* p = activePass()) p->color = c;
}
Color color() {
    PassState* p = activePass();
    return p ? p->color : Color::white();
}
void setContentColor(Color c) {
    if (PassState* p = activePass()) p->contentColor = c;
}
Color contentColor() {
    PassState* p = activePass();
    return p ? p->contentColor : Color::white();
}
void setBackgroundColor(Color c) {
    if (PassState* p = activePass()) p->backgroundColor = c;
}
Color backgroundColor() {
    PassState* p = activePass();
    return p ? p->backgroundColor : Color::white();
}
void setEnabled(bool on) {
    if (PassState* p = activePass()) p->enabled = on;
}
bool enabled() {
    PassState* p = activePass();
    return p ? p->enabled : true;
}
void setKeyboardFocusable(bool on) {
    if (PassState* p = activePass()) p->focusable = on;
}
bool keyboardFocusable() {
    PassState* p = activePass();
    return p ? p->focusable : true;
}

StateScope::StateScope() {
    PassState* p = activePass();
    if (!p) return;
    // Set only when there was a pass to save from; otherwise the destructor would write members
    // that were never filled into a pass begun since.
    active_ = true;
    skin_ = p->skinRef;
    color_ = p->color;
    content_ = p->contentColor;
    background_ = p->backgroundColor;
    enabled_ = p->enabled;
    focusable_ = p->focusable;
    matrix_ = p->matrix;
}

StateScope::~StateScope() {
    PassState* p = activePass();
    if (!active_ || !p) return;
    // Goes through setSkin so that the held reference and the raw pointer are restored as a pair.
    setSkin(skin_);
    p->color = color_;
    p->contentColor = content_;
    p->backgroundColor = background_;
    p->enabled = enabled_;
    p->focusable = focusable_;
    p->matrix = matrix_;
}

Vector2 screenSize() {
    PassState* p = activePass();
    return p ? p->screenSize : Vector2{};
}
// Stricter than activePass(): it also needs an open group, which is the condition under which
// controls draw.
bool inPass() { return P() != nullptr; }

// ---------------------------------------------------------------- windows and scroll views

Rect window(int id, Rect rect, std::string_view title, const WindowFunction& fn) {
    PassState* p = P();
    if (!p) return rect;
    // Worked out before the new group is pushed, so rect is read in the coordinates of the group
    // around the window.
    ImRect bb = toScreen(*p, rect);
    const GuiStyle& ws = p->skin->window;
    char name[48];
    // The name comes from the id alone, so a changing title does not make ImGui see a new window.
    std::snprintf(name, sizeof name, "##gui.window.%d", id);
    ImGui::SetNextWindowPos(bb.Min, ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(std::max(1.0f, bb.GetWidth()), std::max(1.0f, bb.GetHeight())), ImGuiCond_Always);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1, 1));
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                             ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoScrollWithMouse;
    ImGui::Begin(name, nullptr, flags);
    // ImGui reads these values in Begin, so they are popped at once and do not reach windows
    // opened by the content function.
    ImGui::PopStyleVar(3);

    ImGuiWindow* w = ImGui::GetCurrentWindow();
    drawBackground(*p, bb, ws, ws.normal);
    float ky = std::fabs(p->matrix.scale.y);
    // Without a title height in the skin, the band is one and a half font sizes. Example: font
    // size 14 at scale 2 gives 28 / 2 * 1.5 = 21 reference pixels, which is 42 on screen.
    float band = (p->skin->titleHeight > 0 ? p->skin->titleHeight : fontPixels(*p, ws) / ky * 1.5f) * ky;
    ImRect titleBox(bb.Min, ImVec2(bb.Max.x, bb.Min.y + band));
    GuiStyle ts = ws;
    ts.alignment = TextAnchor::MiddleCenter;
    ts.wordWrap = false;
    drawTextIn(*p, titleBox, title, ts, ws.normal.text, true);

    Group g;
    g.kind = Group::Kind::Window;
    g.origin = bb.Min;
    g.window = w;
    // Automatic layout starts below the title band even when the top padding is smaller: a band of
    // 21 reference pixels with a padding of 8 starts it at 21.
    g.flow = {ws.padding.left, std::max(ws.padding.top, band / ky)};
    g.flowWidth = rect.width - ws.padding.left - ws.padding.right;
    g.scale = p->matrix.scale;
    // An index rather than a reference, because groups pushed by the content function may move the
    // vector's storage.
    size_t depth = p->groups.size();
    p->groups.push_back(g);
    if (fn) fn(id);
    // ImGui needs EndChild for an open child before End of its window, so scroll views left open
    // are closed first.
    if (p->groups.size() > depth + 1) {
        log::warn("interface: a window closed with a scroll view still open; closing it");
        while (p->groups.size() > depth + 1) endScrollView();
    }
    p->groups.resize(depth);
    ImGui::End();
    return rect;
}

// The address of scrollPosition is kept in the group and written by endScrollView, so the variable
// has to live until then.
void beginScrollView(Rect position, Vector2& scrollPosition, Rect viewRect) {
    PassState* p = P();
    if (!p) return;
    ImRect bb = toScreen(*p, position);
    ImGuiWindow* parent = ImGui::GetCurrentWindow();
    std::string key = std::to_string(parent->ID) + "\x1fscroll";
    int occurrence = p->occurrences[key]++;
    ImGuiID id = ImHashData(&occurrence, sizeof occurrence, parent->GetID("##gui.scroll"));
    Vector2 s{std::fabs(p->matrix.scale.x), std::fabs(p->matrix.scale.y)};
    // A zero scale is replaced by 1, because endScrollView and finishNavigation divide by it.
    if (s.x <= 0) s.x = 1;
    if (s.y <= 0) s.y = 1;

    drawBackground(*p, bb, p->skin->scrollView, p->skin->scrollView.normal);
    ImGui::SetCursorScreenPos(bb.Min);
    // Tells ImGui how far the view can scroll; the controls are placed by rectangle and would not
    // give it the full size of viewRect.
    ImGui::SetNextWindowContentSize(ImVec2(std::max(0.0f, viewRect.width * s.x), std::max(0.0f, viewRect.height * s.y)));
    // A request left by finishNavigation is applied once and erased. It makes the position differ
    // from the one last reported, which is what sends it on to ImGui below.
    if (auto by = p->nav.scrollBy.find(id); by != p->nav.scrollBy.end()) {
        scrollPosition.x = std::max(0.0f, scrollPosition.x + by->second.x);
        scrollPosition.y = std::max(0.0f, scrollPosition.y + by->second.y);
        p->nav.scrollBy.erase(by);
    }
    // The position goes to ImGui only when the caller changed it since it was handed back, or on
    // first use. Otherwise ImGui's own scrolling by wheel or scrollbar carries on undisturbed.
    auto it = p->reportedScroll.find(id);
    if (it == p->reportedScroll.end() || !(it->second == scrollPosition))
        ImGui::SetNextWindowScroll(ImVec2(std::max(0.0f, scrollPosition.x * s.x), std::max(0.0f, scrollPosition.y * s.y)));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, std::max(2.0f, p->skin->scrollbarSize * s.x));
    ImGui::PushStyleColor(ImGuiCol_ScrollbarBg, toImVec4(p->skin->scrollbar));
    ImGui::PushStyleColor(ImGuiCol_ScrollbarGrab, toImVec4(p->skin->scrollbarThumb));
    ImGui::PushStyleColor(ImGuiCol_ScrollbarGrabHovered, toImVec4(p->skin->scrollbarThumb));
    ImGui::PushStyleColor(ImGuiCol_ScrollbarGrabActive, toImVec4(p->skin->scrollbarThumb));
    ImGui::BeginChild(id, ImVec2(std::max(1.0f, bb.GetWidth()), std::max(1.0f, bb.GetHeight())), false,
                      ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoNav);
    ImGui::PopStyleColor(4);
    ImGui::PopStyleVar(2);

    ImGuiWindow* child = ImGui::GetCurrentWindow();
    Group g;
    g.kind = Group::Kind::ScrollView;
    // Places the corner of viewRect at the child's corner, less the scroll. With the child at y
    // 200, scroll 40, viewRect.y 10 and scale 2, the origin is 200 - 40 - 20 = 140, so content at
    // y 10 lands at 160.
    g.origin = ImVec2(child->Pos.x - child->Scroll.x - viewRect.x * s.x, child->Pos.y - child->Scroll.y - viewRect.y * s.y);
    g.window = child;
    g.flow = {viewRect.x, viewRect.y};
    g.flowWidth = viewRect.width;
    g.scroll = &scrollPosition;
    g.scrollId = id;
    g.scale = s;
    p->groups.push_back(g);
}

void endScrollView() {
    PassState* p = P();
    if (!p) return;
    // Leaves the stack as it is, so a stray call cannot pop the group of the window or screen
    // around it.
    if (p->groups.back().kind != Group::Kind::ScrollView) {
        log::warn("interface: endScrollView without beginScrollView");
        return;
    }
    // A copy, since the next line destroys the element on the stack.
    Group g = p->groups.back();
    p->groups.pop_back();
    Vector2 now{g.window->Scroll.x / g.scale.x, g.window->Scroll.y / g.scale.y};
    *g.scroll = now;
    // The same value the caller receives, so an untouched position compares exactly equal in the
    // next pass.
    p->reportedScroll[g.scrollId] = now;
    ImGui::EndChild();
}

// ---------------------------------------------------------------- controls

bool button(Rect r, std::string_view text) {
    PassState* p = P();
    return p ? button(r, text, p->skin->button) : false;
}

bool button(Rect r, std::string_view text, const GuiStyle& style) {
    PassState* p = P();
    if (!p) return false;
    ImRect bb = toScreen(*p, r);
    // Comes before the drawing, so the look already shows this pass's hover and hold.
    Interaction i = interact(*p, bb, text, Interface::ControlKind::Button);
    const GuiStyleState& st = stateOf(style, visualOf(i), false);
    drawBackground(*p, bb, style, st);
    drawTextIn(*p, inner(*p, bb, style), text, style, st.text, true);
    return i.pressed;
}

bool toggle(Rect r, bool value, std::string_view text) {
    PassState* p = P();
    return p ? toggle(r, value, text, p->skin->toggle) : value;
}

bool toggle(Rect r, bool value, std::string_view text, const GuiStyle& style) {
    PassState* p = P();
    if (!p) return value;
    ImRect bb = toScreen(*p, r);
    Interaction i = interact(*p, bb, text, Interface::ControlKind::Toggle);
    // The flipped value is drawn in this same pass, but nothing is stored here: the caller has to
    // keep the result and pass it in next time.
    bool now = i.pressed ? !value : value;
    const GuiStyleState& st = stateOf(style, visualOf(i), now);

    ImRect in = inner(*p, bb, style);
    // The check box is a little larger than the text but never higher than the inner area: font
    // size 14 at scale 1 in a height of 20 gives 16.1.
    float side = std::min(in.GetHeight(), fontPixels(*p, style) * 1.15f);
    ImVec2 bmin(in.Min.x, std::floor(in.Min.y + (in.GetHeight() - side) * 0.5f));
    ImRect check(bmin, ImVec2(bmin.x + side, bmin.y + side));
    drawBackground(*p, check, style, st);
    if (now) {
        Color mark = textTint(*p, st.text);
        ImU32 c = ImGui::ColorConvertFloat4ToU32(toImVec4(mark));
        float t = std::max(1.5f, side * 0.14f);
        // The tick is two strokes, from a down to b and up to d, at fixed fractions of the box so
        // that it scales with it.
        ImVec2 a(check.Min.x + side * 0.22f, check.Min.y + side * 0.52f);
        ImVec2 b(check.Min.x + side * 0.42f, check.Min.y + side * 0.72f);
        ImVec2 d(check.Min.x + side * 0.78f, check.Min.y + side * 0.28f);
        drawList()->AddLine(a, b, c, t);
        drawList()->AddLine(b, d, c, t);
    }
    ImRect textBox(ImVec2(check.Max.x + side * 0.4f, in.Min.y), in.Max);
    drawTextIn(*p, textBox, text, style, st.text, false);
    return now;
}

float horizontalSlider(Rect r, float value, float min, float max) {
    PassState* p = P();
    if (!p) return value;
    ImRect bb = toScreen(*p, r);
    const GuiStyle& track = p->skin->horizontalSlider;
    const GuiStyle& thumb = p->skin->horizontalSliderThumb;
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    std::string key = std::to_string(window->ID) + "\x1fslider";
    int occurrence = p->occurrences[key]++;
    ImGuiID id = ImHashData(&occurrence, sizeof occurrence, window->GetID("##gui.slider"));

    // At least 8 pixels wide but no wider than the slider: a slider of 200 x 20 gets a thumb of 18
    // and leaves a span of 182 for it to travel.
    float thumbW = std::min(bb.GetWidth(), std::max(8.0f, bb.GetHeight() * 0.9f));
    float span = bb.GetWidth() - thumbW;
    bool hovered = false, held = false;
    if (p->enabled && !window->SkipItems && ImGui::ItemAdd(bb, id)) {
        // A drag lasts many passes; the item has to say each pass that it is still there.
        ImGui::KeepAliveID(id);
        ImGui::ButtonBehavior(bb, id, &hovered, &held, ImGuiButtonFlags_PressedOnClick);
        if (held && span > 0 && min != max) {
            // Half the thumb is taken off so that it centres on the pointer. With the slider at x
            // 0, thumb 18 and span 182, a pointer at 100 gives 91 / 182 = 0.5, the middle of the
            // range.
            float t = std::clamp((ImGui::GetIO().MousePos.x - bb.Min.x - thumbW * 0.5f) / span, 0.0f, 1.0f);
            value = min + (max - min) * t;
        }
    }
    // The keyboard's choice on a slider: left and right move the thumb by a twentieth of the
    // range instead of moving the choice.
    if (p->enabled && p->focusable && !window->SkipItems && bb.Overlaps(window->ClipRect)) {
        NavState& n = p->nav;
        ImRect visible = bb;
        visible.ClipWithFull(window->ClipRect);
        n.items.push_back({id, bb, visible, p->skin->focus, "slider", true});
        if (n.visible && n.focus == id && (n.left || n.right) && min != max) {
            // A range of 0 to 10 moves by 0.5. With min above max the difference is negative, so
            // right still moves towards max.
            value += (n.right ? 1.0f : -1.0f) * (max - min) / 20.0f;
            // Cleared so that finishNavigation does not also move the choice to a neighbouring
            // control.
            n.left = n.right = false;
        }
    }
    // std::clamp needs ordered bounds, and min may be the larger one. This also pulls a caller's
    // value from outside the range back into it.
    float lo = std::min(min, max), hi = std::max(min, max);
    value = std::clamp(value, lo, hi);
    // Equal ends would divide by zero, so the thumb then rests at the left.
    float t = (max == min) ? 0.0f : (value - min) / (max - min);

    float ky = std::fabs(p->matrix.scale.y);
    float trackH = std::max(2.0f, std::min(bb.GetHeight(), 6.0f * ky));
    float cy = (bb.Min.y + bb.Max.y) * 0.5f;
    drawBackground(*p, ImRect(ImVec2(bb.Min.x, cy - trackH * 0.5f), ImVec2(bb.Max.x, cy + trackH * 0.5f)), track, track.normal);
    float tx = bb.Min.x + span * t;
    Visual v = held ? Visual::Active : hovered ? Visual::Hover : Visual::Normal;
    drawBackground(*p, ImRect(ImVec2(tx, bb.Min.y), ImVec2(tx + thumbW, bb.Max.y)), thumb, stateOf(thumb, v, false));
    return value;
}

void label(Rect r, std::string_view text) {
    if (PassState* p = P()) label(r, text, p->skin->label);
}

void label(Rect r, std::string_view text, const GuiStyle& style) {
    PassState* p = P();
    if (!p) return;
    ImRect bb = toScreen(*p, r);
    drawBackground(*p, bb, style, style.normal);
    // Not clipped, so a label's text may run past its rectangle; box clips its text.
    drawTextIn(*p, inner(*p, bb, style), text, style, style.normal.text, false);
}

void box(Rect r, std::string_view text) {
    if (PassState* p = P()) box(r, text, p->skin->box);
}

void box(Rect r, std::string_view text, const GuiStyle& style) {
    PassState* p = P();
    if (!p) return;
    ImRect bb = toScreen(*p, r);
    drawBackground(*p, bb, style, style.normal);
    drawTextIn(*p, inner(*p, bb, style), text, style, style.normal.text, true);
}

void drawTexture(Rect r, const TexturePtr& texture) {
    PassState* p = P();
    if (!p || !texture) return;
    ImRect bb = toScreen(*p, r);
    // Zero means there is no interface or no usable texture name, and nothing is drawn.
    std::uintptr_t name = p->owner ? p->owner->textureName(*texture) : 0;
    if (name == 0) return;
    // Pictures take the general colour and the fading of disabled controls, but neither the
    // background nor the content colour.
    Color tint = fade(*p, p->color);
    // Textures go to the GPU bottom row first (the convention of the 3D models' uvs), so the
    // picture's top is at v = 1.
    drawList()->AddImage(reinterpret_cast<ImTextureID>(name), bb.Min, bb.Max, ImVec2(0, 1), ImVec2(1, 0),
                         ImGui::ColorConvertFloat4ToU32(toImVec4(tint)));
}

// Measured in reference pixels without the matrix scale, so the result can be used directly as a
// rectangle's height. It uses skin(), so it also works outside a pass, with the default skin.
float textHeight(std::string_view text, float width, const GuiStyle& style) {
    const GuiSkin& sk = skin();
    TextFormat f;
    f.font = sk.font;
    f.size = style.fontSize > 0 ? style.fontSize : sk.fontSize;
    f.bold = style.fontStyle == FontStyle::Bold;
    f.wrap = style.wordWrap;
    f.rich = style.richText;
    // The text wraps inside the padding, as it does when drawn; the padding is added back to the
    // height below.
    float w = width - style.padding.left - style.padding.right;
    return measureText(text, f, w).y + style.padding.top + style.padding.bottom;
}

float textWidth(std::string_view text, const GuiStyle& style) {
    const GuiSkin& sk = skin();
    TextFormat f;
    f.font = sk.font;
    f.size = style.fontSize > 0 ? style.fontSize : sk.fontSize;
    f.bold = style.fontStyle == FontStyle::Bold;
    f.rich = style.richText;
    // A maximum width of 0 turns wrapping off, so this is the widest line as broken by '\n' alone.
    return measureText(text, f, 0).x + style.padding.left + style.padding.right;
}

// ---------------------------------------------------------------- automatic layout

namespace layout {

void label(std::string_view text) {
    if (PassState* p = P()) label(text, p->skin->label);
}

void label(std::string_view text, const GuiStyle& style) {
    PassState* p = P();
    if (!p) return;
    float width = p->groups.back().flowWidth;
    // Empty text still takes one line, so a label that is filled later does not shift what
    // follows.
    float h = text.empty() ? lineHeightOf(*p, style) : std::max(lineHeightOf(*p, style), textHeight(text, width, style));
    gui::label(nextFlowRect(*p, h, 0), text, style);
}

bool button(std::string_view text, float width, float height) {
    PassState* p = P();
    if (!p) return false;
    const GuiStyle& s = p->skin->button;
    // With font size 14 and a padding of 4 above and below, the height is 16.8 + 8 + 6 = 30.8
    // reference pixels.
    float h = height > 0 ? height : lineHeightOf(*p, s) + s.padding.top + s.padding.bottom + 6;
    return gui::button(nextFlowRect(*p, h, width), text);
}

bool toggle(bool value, std::string_view text, float height) {
    PassState* p = P();
    if (!p) return value;
    const GuiStyle& s = p->skin->toggle;
    float width = p->groups.back().flowWidth;
    // The text is measured in a narrower width to leave room for the check box and its gap. At
    // font size 14 that reserves 26.9, while box and gap take at most 16.1 + 6.4 = 22.5.
    float h = height > 0 ? height : std::max(lineHeightOf(*p, s), textHeight(text, width - lineHeightOf(*p, s) * 1.6f, s));
    return gui::toggle(nextFlowRect(*p, h, 0), value, text);
}

float horizontalSlider(float value, float min, float max, float height) {
    PassState* p = P();
    if (!p) return value;
    float h = height > 0 ? height : lineHeightOf(*p, p->skin->label);
    return gui::horizontalSlider(nextFlowRect(*p, h, 0), value, min, max);
}

void texture(const TexturePtr& tex, float width, float height) {
    PassState* p = P();
    if (!p || !tex) return;
    float w = width > 0 ? width : std::min(p->groups.back().flowWidth, float(tex->width));
    // Keeps the picture's proportions: a 400 x 200 texture in a group 300 wide is drawn at 300 x
    // 150. A texture of zero width gets height 0 instead of a division by zero.
    float h = height > 0 ? height : (tex->width > 0 ? w * float(tex->height) / float(tex->width) : 0);
    gui::drawTexture(nextFlowRect(*p, h, w), tex);
}

void space(float pixels) {
    // Adds no gap of its own, and a negative amount moves the cursor back up.
    if (PassState* p = P()) p->groups.back().flow.y += pixels;
}

// The top left of the next automatic control, in the coordinates of the current group.
Vector2 cursor() {
    PassState* p = P();
    return p ? p->groups.back().flow : Vector2{};
}

}  // namespace layout

}  // namespace engine::gui
