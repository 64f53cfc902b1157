/*
 * Lays out the retained controls of the enabled canvases once per pass, turns pointer, label and
 * key input into callbacks, and draws the result behind ImGui's windows. runKit drives it:
 * buildLayout flattens the object tree into a list of elements in drawing order with their screen
 * rectangles, and hitTest searches that list from the top down. Input is judged against this
 * layout and most of it is collected as activations; once these have run, the layout is built
 * again, so callbacks may change the tree freely. Element indices are good for one layout, so what
 * must outlive a pass (the held control, the open dropdown) is kept in the pass state as component
 * references.
 */
#include "engine/ui/kit.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/detail/fonts.h"
#include "engine/ui/detail/pass.h"
#include "engine/ui/detail/text.h"
#include "engine/ui/interface.h"

namespace engine::ui {

// Lets the layout code store its results in private fields of Canvas and Panel, so that these
// classes need no public setters for values that each layout overwrites.
struct KitAccess {
    static void setScale(Canvas& c, float s) { c.current_ = s; }
    static void setPlaced(Panel& p, Rect screen, Vector2 size) {
        p.screen_ = screen;
        p.size_ = size;
    }
};

// ---------------------------------------------------------------- components

namespace {
// Lets buildLayout skip searching the whole world when no canvas exists. Relaxed ordering is
// enough because the number guards no other data.
std::atomic<int> g_liveCanvases{0};
}  // namespace

Canvas::Canvas() { g_liveCanvases.fetch_add(1, std::memory_order_relaxed); }
Canvas::~Canvas() { g_liveCanvases.fetch_sub(1, std::memory_order_relaxed); }
int Canvas::liveCount() { return g_liveCanvases.load(std::memory_order_relaxed); }

// Blends the two axis ratios as logarithms, so that doubling one axis and halving the other cancel
// out at a match of 0.5. With a reference of 1920x1080 and a screen of 3840x1080, match 0 gives 2,
// match 1 gives 1 and match 0.5 gives about 1.41.
float CanvasScaler::scaleFor(int screenWidth, int screenHeight) const {
    if (mode == Mode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    // A size of zero or less on either side would divide by zero or take the logarithm of a
    // non-positive number, so the scale falls back to 1.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 || screenHeight <= 0) return 1;
    float lw = std::log2(float(screenWidth) / referenceResolution.x);
    float lh = std::log2(float(screenHeight) / referenceResolution.y);
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(lw + (lh - lw) * m);
}

Vector2 Panel::anchoredPosition() const {
    Vector3 p = transform().localPosition();
    return {p.x, p.y};
}

// The anchored position is stored in the transform's local x and y, so moving the transform moves
// the panel as well. The z value is kept.
void Panel::setAnchoredPosition(Vector2 p) {
    Vector3 l = transform().localPosition();
    transform().setLocalPosition({p.x, p.y, l.z});
}

Vector2 Panel::scale() const {
    Vector3 s = transform().localScale();
    return {s.x, s.y};
}

void Panel::setScale(Vector2 s) {
    Vector3 l = transform().localScale();
    transform().setLocalScale({s.x, s.y, l.z});
}

// With both offsets at zero the rectangle equals the parent's whatever the pivot is, so the pivot
// is left as it stands. The scale is not reset either.
void Panel::stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    setAnchoredPosition({0, 0});
}

// Works in canvas units with y up, so the result's x and y are the lower left corner. In a parent
// of 800x600, with both anchors and the pivot at 0.5, sizeDelta 200x100 and position (0, 50), the
// pivot lands at (400, 350) and the result is (300, 300, 200, 100). The panel's own scale is left
// out here; visit applies it.
Rect Panel::layoutIn(Rect parent) const {
    Vector2 amin{parent.x + anchorMin.x * parent.width, parent.y + anchorMin.y * parent.height};
    Vector2 amax{parent.x + anchorMax.x * parent.width, parent.y + anchorMax.y * parent.height};
    // sizeDelta is added to the span between the anchors: with equal anchors it is the whole size,
    // with spread anchors a negative value makes a margin.
    Vector2 size{amax.x - amin.x + sizeDelta.x, amax.y - amin.y + sizeDelta.y};
    Vector2 ap = anchoredPosition();
    Vector2 pivotAt{amin.x + (amax.x - amin.x) * pivot.x + ap.x, amin.y + (amax.y - amin.y) * pivot.y + ap.y};
    return {pivotAt.x - size.x * pivot.x, pivotAt.y - size.y * pivot.y, size.x, size.y};
}

// The button's own text wins and is returned unchanged; text borrowed from a child label goes
// through plainText first. Presses by label compare against this string.
std::string Button::label() const {
    if (!text.empty()) return text;
    if (auto* t = gameObject().getComponentInChildren<TextLabel>()) return detail::plainText(t->text);
    return {};
}

void Button::click() {
    // Checked at the moment of the click, so a button that an earlier callback in the same pass
    // has disabled stays silent.
    if (interactable) onClick();
}

// Gives screen pixels with y down, as drawLayout recorded them. The result is an empty rectangle
// when there is no interface module or the control was not drawn in the last pass.
Rect lastDrawnRect(const Component& control) {
    Interface* ui = control.gameObject().world().module<Interface>();
    if (!ui) return {};
    auto& rects = ui->pass().kitRects;
    auto it = rects.find(&control);
    return it == rects.end() ? Rect{} : it->second;
}

}  // namespace engine::ui

namespace engine::ui::detail {
namespace {

// Canvas units (y up) to screen pixels (y down): X = (sx * x + tx) * k, Y = H - (sy * y + ty) * k.
struct Xf {
    float sx = 1, sy = 1, tx = 0, ty = 0;
    // Scaling about a centre c maps x to s * x + (c - c * s), and this transform is then applied
    // to that. From the identity, with centre 100 and scale 2, tx becomes -100, so 100 stays at
    // 100 and 110 goes to 120.
    Xf then(Vector2 centre, Vector2 s) const {
        // This transform applied after scaling about centre.
        Xf r;
        r.sx = sx * s.x;
        r.sy = sy * s.y;
        r.tx = sx * (centre.x - centre.x * s.x) + tx;
        r.ty = sy * (centre.y - centre.y * s.y) + ty;
        return r;
    }
};

// A Blocker is a panel with a visible background: it stops the pointer but has no action. Text is
// drawn and never catches the pointer.
enum class Kind { Blocker, Button, Toggle, Slider, Dropdown, KitDropdown, Text };

// The kind must match the real type behind raw, since later code uses static_cast on the strength
// of it. raw also serves as the component's identity when a layout is searched; comp is the
// reference to test once callbacks may have run.
struct Element {
    Kind kind;
    Ref<Component> comp;
    Component* raw = nullptr;
    ImRect rect;
    float pixels = 1;  // screen pixels per canvas unit here (text sizes)
    const ui::KitStyle* style = nullptr;
    std::string label;
    // False for blockers, texts and buttons that are not interactable.
    bool interactive = false;
};

struct ListItem {
    ImRect rect;
    std::string label;
    // Position in the dropdown's options, handed back to it when the item is chosen.
    int index;
};

struct Layout {
    std::vector<Element> elements;  // drawing order
    // The open dropdown's list, on top of everything.
    int openOwner = -1;             // element index of the open dropdown
    std::vector<ListItem> list;
    ImRect listRect;
};

ImU32 u32(Color c) { return ImGui::ColorConvertFloat4ToU32(toImVec4(c)); }

// Null for any element that is not a dropdown, which callers use as the test for that.
const std::vector<std::string>* optionsOf(const Element& e) {
    if (e.kind == Kind::Dropdown) return &static_cast<ui::Dropdown*>(e.raw)->options;
    if (e.kind == Kind::KitDropdown) return &static_cast<ui::KitDropdown*>(e.raw)->items;
    return nullptr;
}

int selectedOf(const Element& e) {
    if (e.kind == Kind::Dropdown) return static_cast<ui::Dropdown*>(e.raw)->value();
    if (e.kind == Kind::KitDropdown) return static_cast<ui::KitDropdown*>(e.raw)->currentIndex();
    return -1;
}

// Empty when the selection lies outside the options, for example -1 for no choice or an index left
// over from a longer list.
std::string captionOf(const Element& e) {
    const auto* opts = optionsOf(e);
    int v = selectedOf(e);
    if (!opts || v < 0 || v >= int(opts->size())) return {};
    return plainText((*opts)[size_t(v)]);
}

// A toggle's or button's label text from a TextLabel further down, when it has none of its own.
std::string childLabel(Component& c) {
    if (auto* t = c.gameObject().getComponentInChildren<ui::TextLabel>()) return plainText(t->text);
    return {};
}

// Walks a canvas depth first and appends each object's elements before those of its children, so a
// later element lies on top of an earlier one. The scale and style belong to the canvas being
// walked and are set anew for each.
class Builder {
public:
    Builder(PassState& p, Layout& out) : p_(p), out_(out) {}

    void canvas(ui::Canvas& canvas) {
        auto* scaler = canvas.gameObject().getComponent<ui::CanvasScaler>();
        // A missing or disabled scaler leaves the canvas's own scaleFactor in charge, and a factor
        // of zero or less counts as 1, because the screen size is divided by k below.
        float k = scaler && scaler->enabled() ? scaler->scaleFor(int(p_.screenSize.x), int(p_.screenSize.y))
                                              : (canvas.scaleFactor > 0 ? canvas.scaleFactor : 1.0f);
        ui::KitAccess::setScale(canvas, k);
        k_ = k;
        style_ = &canvas.style;
        Rect root{0, 0, p_.screenSize.x / k, p_.screenSize.y / k};
        GameObject& o = canvas.gameObject();
        // The canvas's own object bypasses visit, so a Panel on it cannot move or shrink the root:
        // its elements fill the whole screen.
        components(o, root, Xf{});
        for (Transform* child : o.transform().children()) visit(child->gameObject(), root, Xf{});
    }

private:
    ImRect toScreen(const Xf& xf, Rect r) const {
        float x0 = (xf.sx * r.x + xf.tx) * k_, x1 = (xf.sx * (r.x + r.width) + xf.tx) * k_;
        float y0 = p_.screenSize.y - (xf.sy * r.y + xf.ty) * k_;
        float y1 = p_.screenSize.y - (xf.sy * (r.y + r.height) + xf.ty) * k_;
        // The y flip swaps top and bottom, and a negative scale can swap either axis, so the
        // corners are sorted again. On a screen 600 high with k = 2, a rectangle at y 10 with
        // height 20 covers pixels 540 to 580.
        return ImRect(ImVec2(std::min(x0, x1), std::min(y0, y1)), ImVec2(std::max(x0, x1), std::max(y0, y1)));
    }

    void visit(GameObject& o, Rect parent, Xf xf) {
        // An inactive object hides its whole subtree, since its children are never reached.
        if (o.destroyed() || !o.activeSelf()) return;
        // An object without a Panel passes its parent's rectangle and scaling on unchanged, so
        // plain grouping objects do not disturb the layout.
        Rect r = parent;
        Xf here = xf;
        if (auto* panel = o.getComponent<ui::Panel>()) {
            r = panel->layoutIn(parent);
            Vector2 s = panel->scale();
            if (s.x != 1 || s.y != 1) {
                Vector2 pivotAt{r.x + r.width * panel->pivot.x, r.y + r.height * panel->pivot.y};
                // The scale goes into the transform and not into r, so children are still laid out
                // in the panel's unscaled units and shrink or grow together with it.
                here = xf.then(pivotAt, s);
            }
            ImRect sr = toScreen(here, r);
            // The screen rectangle includes all scaling, while the size is in unscaled canvas
            // units.
            ui::KitAccess::setPlaced(*panel, Rect{sr.Min.x, sr.Min.y, sr.GetWidth(), sr.GetHeight()}, {r.width, r.height});
        }
        components(o, r, here);
        for (Transform* child : o.transform().children()) visit(child->gameObject(), r, here);
    }

    void components(GameObject& o, Rect r, const Xf& xf) {
        ImRect sr = toScreen(xf, r);
        // Text sizes and corner rounding follow the vertical scale; the absolute value keeps them
        // positive in a mirrored panel.
        float pixels = k_ * std::fabs(xf.sy);
        for (auto& up : o.components()) {
            Component* c = up.get();
            // Skips this one component; the object's children are still visited.
            if (c->destroyed() || !c->enabled()) continue;
            Element e;
            e.comp = Ref<Component>(c);
            e.raw = c;
            e.rect = sr;
            e.pixels = pixels;
            e.style = style_;
            if (auto* panel = dynamic_cast<ui::Panel*>(c)) {
                // A fully transparent panel leaves no element, so it places its children without
                // catching the pointer.
                if (panel->color.a <= 0) continue;
                e.kind = Kind::Blocker;
            } else if (auto* b = dynamic_cast<ui::Button*>(c)) {
                e.kind = Kind::Button;
                e.label = b->label();
                e.interactive = b->interactable;
            } else if (auto* t = dynamic_cast<ui::Toggle*>(c)) {
                e.kind = Kind::Toggle;
                e.label = t->label.empty() ? childLabel(*t) : plainText(t->label);
                e.interactive = true;
            } else if (dynamic_cast<ui::Slider*>(c)) {
                e.kind = Kind::Slider;
                e.interactive = true;
            } else if (dynamic_cast<ui::Dropdown*>(c)) {
                e.kind = Kind::Dropdown;
                e.interactive = true;
            } else if (dynamic_cast<ui::KitDropdown*>(c)) {
                e.kind = Kind::KitDropdown;
                e.interactive = true;
            } else if (dynamic_cast<ui::TextLabel*>(c)) {
                e.kind = Kind::Text;
            } else {
                continue;
            }
            // The caption is filled in last because captionOf reads the element's kind.
            if (e.kind == Kind::Dropdown || e.kind == Kind::KitDropdown) e.label = captionOf(e);
            out_.elements.push_back(std::move(e));
        }
    }

    PassState& p_;
    Layout& out_;
    float k_ = 1;
    const ui::KitStyle* style_ = nullptr;
};

// Replaces the whole layout, which makes every index and rectangle taken from the old one invalid.
// It also clears the open dropdown when that can no longer show a list.
void buildLayout(PassState& p, Layout& out) {
    out = Layout{};
    std::vector<ui::Canvas*> canvases;
    if (ui::Canvas::liveCount() > 0) {
        for (ui::Canvas* c : p.world->findObjectsOfType<ui::Canvas>()) {
            if (!c->enabled()) continue;
            // A canvas inside another canvas is drawn as part of its parent.
            Transform* up = c->transform().parent();
            bool nested = false;
            for (; up; up = up->parent())
                if (auto* outer = up->gameObject().getComponent<ui::Canvas>(); outer && outer->enabled()) nested = true;
            if (!nested) canvases.push_back(c);
        }
    }
    // Higher sorting orders come later and so lie on top; the stable sort keeps canvases of equal
    // order as they were found.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const ui::Canvas* a, const ui::Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    Builder b(p, out);
    for (ui::Canvas* c : canvases) b.canvas(*c);

    // The open dropdown's list hangs below its caption, or above when the screen ends first.
    Component* open = p.kit.openDropdown.get();
    if (!open) return;
    for (size_t i = 0; i < out.elements.size(); ++i) {
        const Element& e = out.elements[i];
        if (e.raw != open) continue;
        const auto* opts = optionsOf(e);
        if (!opts || opts->empty()) break;
        out.openOwner = int(i);
        float itemH = e.rect.GetHeight();
        float total = itemH * float(opts->size());
        float top = e.rect.Max.y;
        // With a screen 600 high, a caption from 500 to 530 and four options, the list needs 120
        // and would end at 650, so it starts at 380 instead. If it fits neither way, it hangs
        // below and runs off the screen.
        if (top + total > p.screenSize.y && e.rect.Min.y - total >= 0) top = e.rect.Min.y - total;
        out.listRect = ImRect(ImVec2(e.rect.Min.x, top), ImVec2(e.rect.Max.x, top + total));
        for (size_t k = 0; k < opts->size(); ++k) {
            float y = top + itemH * float(k);
            out.list.push_back({ImRect(ImVec2(e.rect.Min.x, y), ImVec2(e.rect.Max.x, y + itemH)), plainText((*opts)[k]), int(k)});
        }
        break;
    }
    // Reached with no owner when the dropdown has been hidden, disabled or emptied. Forgetting it
    // here keeps the list from springing open when the dropdown comes back.
    if (out.openOwner < 0) p.kit.openDropdown.reset();
}

// What the pointer would hit at a point: an element, an item of the open list, or nothing.
struct Hit {
    int element = -1;  // index in Layout::elements
    int item = -1;     // list item index, with element the open dropdown
    bool outsideOpenList = false;
    bool blocker = false;  // a panel with a background caught it
    bool operator==(const Hit&) const = default;
};

// Searches in reverse drawing order, so the topmost element wins. Texts are passed over, so a
// label lying on a button does not take its press, and a button that is not interactable lets the
// search go on to what lies behind it.
Hit hitTest(const Layout& L, ImVec2 pt) {
    Hit h;
    // While a list is open nothing but its items and its caption can be hit. The same rule makes
    // pressable refuse the other controls until the list closes.
    if (L.openOwner >= 0) {
        for (const ListItem& it : L.list)
            if (it.rect.Contains(pt)) return {L.openOwner, it.index, false};
        if (L.elements[size_t(L.openOwner)].rect.Contains(pt)) return {L.openOwner, -1, false};
        h.outsideOpenList = true;  // an open list catches every press so that it can close
        return h;
    }
    for (int i = int(L.elements.size()) - 1; i >= 0; --i) {
        const Element& e = L.elements[size_t(i)];
        if (e.kind == Kind::Text || !e.comp) continue;
        if (!e.interactive && e.kind != Kind::Blocker) continue;
        if (e.rect.Contains(pt)) {
            h.element = e.kind == Kind::Blocker ? -1 : i;
            h.blocker = e.kind == Kind::Blocker;
            return h;
        }
    }
    return h;
}

// Clipping clamps both corners to the screen, so a rectangle wholly outside ends up with no width
// or no height and counts as not visible.
bool onScreen(const ImRect& r, Vector2 screen, ImRect& visible) {
    visible = r;
    visible.ClipWithFull(ImRect(ImVec2(0, 0), ImVec2(screen.x, screen.y)));
    return visible.GetWidth() > 0 && visible.GetHeight() > 0;
}

// The thumb's centre travels the width less one thumb, half a thumb in from each end. For a slider
// of 220x20 the thumb is 20 and the travel 200, so a pointer 60 from the left gives (60 - 10) /
// 200 = 0.25. A slider no wider than it is high has no travel and gives 0.
float sliderFraction(const Element& e, float x) {
    float thumb = std::min(e.rect.GetWidth(), e.rect.GetHeight());
    float span = e.rect.GetWidth() - thumb;
    if (span <= 0) return 0;
    return std::clamp((x - e.rect.Min.x - thumb * 0.5f) / span, 0.0f, 1.0f);
}

void setSliderFrom(const Element& e, float x) {
    auto* s = static_cast<ui::Slider*>(e.raw);
    s->setValue(s->minValue + (s->maxValue - s->minValue) * sliderFraction(e, x));
}

// Holds a reference and not an element index, because an earlier activation may change the tree.
// The item is -1 for anything but a list item.
struct Activation {
    Ref<Component> comp;
    Kind kind;
    int item;
};

void activate(PassState& p, const Activation& a) {
    Component* c = a.comp.get();
    // The component may have gone away in the callback of an activation before this one.
    if (!c) return;
    switch (a.kind) {
        case Kind::Button: static_cast<ui::Button*>(c)->click(); break;
        case Kind::Toggle: {
            auto* t = static_cast<ui::Toggle*>(c);
            t->setIsOn(!t->isOn());
            break;
        }
        case Kind::Dropdown:
        case Kind::KitDropdown:
            // Pressing the caption toggles its list. There is a single slot for the open dropdown,
            // so opening one closes another.
            if (a.item < 0) {
                if (p.kit.openDropdown.get() == c) p.kit.openDropdown.reset();
                else p.kit.openDropdown.reset(c);
            } else {
                // The list is closed before the value is set, so that if setting it runs code that
                // opens a dropdown, that one stays open.
                p.kit.openDropdown.reset();
                if (a.kind == Kind::Dropdown) static_cast<ui::Dropdown*>(c)->setValue(a.item);
                else static_cast<ui::KitDropdown*>(c)->select(a.item, true);
            }
            break;
        default: break;
    }
}

// ---------------------------------------------------------------- drawing

void drawLabelText(ImDrawList* dl, const ImRect& box, std::string_view text, const ui::KitStyle& st, float pixels,
                   float fontSize, Color color, gui::TextAnchor align, bool bold, bool wrap, bool rich) {
    TextFormat f;
    f.font = st.font;
    // Font sizes are in canvas units: 14 at 2 pixels per unit is drawn 28 pixels high.
    f.size = fontSize * pixels;
    f.bold = bold;
    f.color = toImVec4(color);
    f.alignment = align;
    f.wrap = wrap;
    f.rich = rich;
    f.tagScale = pixels;
    drawText(dl, box, text, f);
}

void drawCheck(ImDrawList* dl, const ImRect& box, ImU32 col) {
    // All points are fractions of the width, so the box is expected to be square.
    float s = box.GetWidth();
    float t = std::max(1.5f, s * 0.14f);
    ImVec2 a(box.Min.x + s * 0.22f, box.Min.y + s * 0.52f);
    ImVec2 b(box.Min.x + s * 0.42f, box.Min.y + s * 0.72f);
    ImVec2 c(box.Min.x + s * 0.78f, box.Min.y + s * 0.28f);
    dl->AddLine(a, b, col, t);
    dl->AddLine(b, c, col, t);
}

void drawArrow(ImDrawList* dl, const ImRect& r, ImU32 col, bool up) {
    float h = r.GetHeight() * 0.22f;
    // The arrow is centred in a square at the right end whose side is the control's height. The
    // caption text ends where that square begins.
    ImVec2 c(r.Max.x - r.GetHeight() * 0.5f, (r.Min.y + r.Max.y) * 0.5f);
    if (up) dl->AddTriangleFilled(ImVec2(c.x - h, c.y + h * 0.5f), ImVec2(c.x + h, c.y + h * 0.5f), ImVec2(c.x, c.y - h * 0.6f), col);
    else dl->AddTriangleFilled(ImVec2(c.x - h, c.y - h * 0.5f), ImVec2(c.x + h, c.y - h * 0.5f), ImVec2(c.x, c.y + h * 0.6f), col);
}

// Both hits must come from this same layout, since they are compared by element index.
void drawLayout(PassState& p, const Layout& L, const Hit& hover, const Hit& pressed) {
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    for (size_t i = 0; i < L.elements.size(); ++i) {
        const Element& e = L.elements[i];
        Component* c = e.comp.get();
        if (!c) continue;
        const ui::KitStyle& st = *e.style;
        float round = st.rounding * e.pixels;
        // A hovered list item carries its dropdown's index too; the item test keeps the caption
        // from lighting up with it.
        bool hov = hover.element == int(i) && hover.item < 0;
        bool prs = pressed.element == int(i) && pressed.item < 0;
        // A held control shows the pressed colour while the pointer is on it and falls back to
        // highlighted when the pointer is dragged off, where a release would do nothing.
        Color bg = !e.interactive ? st.disabled : (prs && hov) ? st.pressed : (hov || prs) ? st.highlighted : st.control;
        p.kitRects[c] = Rect{e.rect.Min.x, e.rect.Min.y, e.rect.GetWidth(), e.rect.GetHeight()};
        switch (e.kind) {
            case Kind::Blocker: {
                auto* panel = static_cast<ui::Panel*>(c);
                // A name of 0 means there is no texture to draw with, and the panel is then filled
                // with its plain colour.
                std::uintptr_t tex = (panel->image && p.owner) ? p.owner->textureName(*panel->image) : 0;
                if (tex) dl->AddImage(reinterpret_cast<ImTextureID>(tex), e.rect.Min, e.rect.Max, ImVec2(0, 0), ImVec2(1, 1), u32(panel->color));
                else dl->AddRectFilled(e.rect.Min, e.rect.Max, u32(panel->color), panel->rounding * e.pixels);
                break;
            }
            case Kind::Button: {
                auto* b = static_cast<ui::Button*>(c);
                dl->AddRectFilled(e.rect.Min, e.rect.Max, u32(bg), round);
                // Text borrowed from a child label is not drawn here, because that label is an
                // element of its own and would appear twice.
                if (!b->text.empty())
                    drawLabelText(dl, e.rect, b->text, st, e.pixels, st.fontSize, st.text, gui::TextAnchor::MiddleCenter,
                                  false, false, true);
                break;
            }
            case Kind::Toggle: {
                auto* t = static_cast<ui::Toggle*>(c);
                // The box follows the font size but never exceeds the control's height: a font of
                // 20 at one pixel per unit gives 26, or 18 in a row 18 high.
                float side = std::min(e.rect.GetHeight(), st.fontSize * 1.3f * e.pixels);
                float y = std::floor((e.rect.Min.y + e.rect.Max.y - side) * 0.5f);
                ImRect box(ImVec2(e.rect.Min.x, y), ImVec2(e.rect.Min.x + side, y + side));
                dl->AddRectFilled(box.Min, box.Max, u32(t->isOn() ? st.accent : bg), round);
                if (t->isOn()) drawCheck(dl, box, u32(st.text));
                if (!t->label.empty()) {
                    ImRect text(ImVec2(box.Max.x + side * 0.4f, e.rect.Min.y), e.rect.Max);
                    drawLabelText(dl, text, t->label, st, e.pixels, st.fontSize, st.text, gui::TextAnchor::MiddleLeft,
                                  false, true, true);
                }
                break;
            }
            case Kind::Slider: {
                auto* s = static_cast<ui::Slider*>(c);
                float range = s->maxValue - s->minValue;
                // Equal limits would divide by zero, so the knob then rests at the left end.
                float t = range != 0 ? std::clamp((s->value() - s->minValue) / range, 0.0f, 1.0f) : 0.0f;
                float thumb = std::min(e.rect.GetWidth(), e.rect.GetHeight());
                float cy = (e.rect.Min.y + e.rect.Max.y) * 0.5f, th = std::max(2.0f, e.rect.GetHeight() * 0.25f);
                // Uses the same travel as sliderFraction, which keeps the knob's centre under the
                // pointer during a drag.
                float tx = e.rect.Min.x + (e.rect.GetWidth() - thumb) * t;
                dl->AddRectFilled(ImVec2(e.rect.Min.x, cy - th * 0.5f), ImVec2(e.rect.Max.x, cy + th * 0.5f), u32(st.track), th * 0.5f);
                dl->AddRectFilled(ImVec2(e.rect.Min.x, cy - th * 0.5f), ImVec2(tx + thumb * 0.5f, cy + th * 0.5f), u32(st.accent), th * 0.5f);
                Color knob = (hov || prs) ? st.text : Color::lerp(st.text, st.control, 0.2f);
                dl->AddCircleFilled(ImVec2(tx + thumb * 0.5f, cy), thumb * 0.42f, u32(knob));
                break;
            }
            case Kind::Dropdown:
            case Kind::KitDropdown: {
                dl->AddRectFilled(e.rect.Min, e.rect.Max, u32(bg), round);
                float pad = e.rect.GetHeight() * 0.3f;
                ImRect text(ImVec2(e.rect.Min.x + pad, e.rect.Min.y), ImVec2(e.rect.Max.x - e.rect.GetHeight(), e.rect.Max.y));
                drawLabelText(dl, text, e.label, st, e.pixels, st.fontSize, st.text, gui::TextAnchor::MiddleLeft, false, false, false);
                drawArrow(dl, e.rect, u32(st.text), L.openOwner == int(i));
                break;
            }
            case Kind::Text: {
                auto* t = static_cast<ui::TextLabel*>(c);
                auto* l = dynamic_cast<ui::Label*>(t);
                // A plain TextLabel has no layout settings of its own and gets upper left, wrapped
                // and rich text; a Label supplies them itself.
                drawLabelText(dl, e.rect, t->text, st, e.pixels, t->fontSize, t->color,
                              l ? l->alignment : gui::TextAnchor::UpperLeft, l && l->fontStyle == gui::FontStyle::Bold,
                              l ? l->wordWrap : true, l ? l->richText : true);
                break;
            }
        }
    }
    // Drawn after all elements, so the list covers even controls of canvases with a higher sorting
    // order.
    if (L.openOwner >= 0) {
        const Element& e = L.elements[size_t(L.openOwner)];
        const ui::KitStyle& st = *e.style;
        dl->AddRectFilled(L.listRect.Min, L.listRect.Max, u32(st.list), st.rounding * e.pixels);
        dl->AddRect(L.listRect.Min, L.listRect.Max, u32(st.outline), st.rounding * e.pixels);
        int selected = selectedOf(e);
        for (const ListItem& it : L.list) {
            bool hov = hover.element == L.openOwner && hover.item == it.index;
            if (hov) dl->AddRectFilled(it.rect.Min, it.rect.Max, u32(st.highlighted));
            float side = it.rect.GetHeight() * 0.5f;
            // Leaves a square column for the check mark on every item, so the texts line up
            // whether or not an item is selected. An item 30 high has its box from 6 to 21 and its
            // text from 28.5.
            ImRect box(ImVec2(it.rect.Min.x + side * 0.4f, it.rect.Min.y + side * 0.5f),
                       ImVec2(it.rect.Min.x + side * 1.4f, it.rect.Min.y + side * 1.5f));
            if (it.index == selected) drawCheck(dl, box, u32(st.accent));
            ImRect text(ImVec2(box.Max.x + side * 0.5f, it.rect.Min.y), it.rect.Max);
            drawLabelText(dl, text, it.label, st, e.pixels, st.fontSize, st.text, gui::TextAnchor::MiddleLeft, false, false, false);
        }
    }
}

Interface::ControlKind reportKind(Kind k, bool item) {
    if (item) return Interface::ControlKind::DropdownItem;
    switch (k) {
        case Kind::Toggle: return Interface::ControlKind::RetainedToggle;
        case Kind::Dropdown:
        case Kind::KitDropdown: return Interface::ControlKind::DropdownCaption;
        // Callers leave out sliders, blockers and texts, so what arrives here is a button.
        default: return Interface::ControlKind::RetainedButton;
    }
}

}  // namespace

// Must run inside an ImGui frame. Input is gathered first, then activations run, then everything
// is drawn and reported from the layout as the callbacks left it.
void runKit(PassState& p) {
    p.kitRects.clear();
    Layout L;
    buildLayout(p, L);

    ImGuiIO& io = ImGui::GetIO();
    ImGuiContext& g = *GImGui;
    // The pointer belongs to the immediate-mode interface while it is over one of its windows or
    // scroll views, or while one of its controls is held.
    bool blocked = (g.HoveredWindow && g.HoveredWindow != p.screen) || g.ActiveId != 0;
    // While the pointer is blocked, hover stays empty, so a press starts nothing here and a
    // release activates nothing.
    bool pointerValid = ImGui::IsMousePosValid(&io.MousePos) && !blocked;
    ImVec2 pt = io.MousePos;
    Hit hover = pointerValid ? hitTest(L, pt) : Hit{};
    // Also true over a bare panel background and, while a list is open, anywhere on the screen,
    // since a press there goes to the list.
    p.pointerOnKit = hover.element >= 0 || hover.outsideOpenList || hover.blocker;

    std::vector<Activation> acts;
    bool listClosed = false;
    auto elementHit = [&](const Hit& h) -> const Element* {
        return h.element >= 0 ? &L.elements[size_t(h.element)] : nullptr;
    };
    if (pointerValid && io.MouseClicked[0]) {
        p.kit.pressed.reset();
        p.kit.hoverItem = -1;
        // This press is spent on closing the list; the control under the pointer is not pressed by
        // it. The layout still holds the list, so listClosed forces a rebuild before drawing.
        if (hover.outsideOpenList) {
            p.kit.openDropdown.reset();
            listClosed = true;
        } else if (const Element* e = elementHit(hover); e && e->interactive) {
            p.kit.pressed = e->comp;
            p.kit.hoverItem = hover.item;
            // A slider acts at once on the press, while the other controls wait for the release.
            if (e->kind == Kind::Slider) setSliderFrom(*e, pt.x);
        }
    }
    // A held slider follows the pointer even outside its track.
    Component* pressedComp = p.kit.pressed.get();
    Hit pressedHit;
    for (size_t i = 0; pressedComp && i < L.elements.size(); ++i)
        if (L.elements[i].raw == pressedComp) pressedHit = {int(i), p.kit.hoverItem, false};
    if (pressedComp && io.MouseDown[0] && !io.MouseClicked[0] && pressedHit.element >= 0) {
        const Element& e = L.elements[size_t(pressedHit.element)];
        if (e.kind == Kind::Slider && ImGui::IsMousePosValid(&io.MousePos)) setSliderFrom(e, io.MousePos.x);
    }
    if (pressedComp && io.MouseReleased[0]) {
        // A click counts when the release hits the same element and the same list item as the
        // press, so dragging off a control cancels it.
        if (pointerValid && pressedHit.element >= 0 && hover == pressedHit) {
            const Element& e = L.elements[size_t(pressedHit.element)];
            if (e.kind != Kind::Slider) acts.push_back({e.comp, e.kind, pressedHit.item});
        }
        p.kit.pressed.reset();
        p.kit.hoverItem = -1;
    }
    if (!pressedComp && io.MouseReleased[0]) p.kit.pressed.reset();

    // Presses by label: the first visible control with the label that a pointer at its centre
    // would reach.
    auto pressable = [&](const ImRect& r, int element, int item) {
        ImRect visible;
        if (!onScreen(r, p.screenSize, visible)) return false;
        // Tests the centre of the visible part: a button 100 wide with 60 pixels off the left edge
        // is tested 20 pixels from that edge. A control covered at that one point is not
        // pressable, even if its edges are free.
        Hit h = hitTest(L, visible.GetCenter());
        return h.element == element && h.item == item;
    };
    for (Press& pr : p.presses) {
        if (pr.consumed) continue;
        // Items of the open list go first, so an item wins over a caption with the same label.
        // With duplicate labels, the first pressable one takes the press.
        for (const ListItem& it : L.list)
            if (it.label == pr.label && pressable(it.rect, L.openOwner, it.index)) {
                const Element& owner = L.elements[size_t(L.openOwner)];
                acts.push_back({owner.comp, owner.kind, it.index});
                // Marks the press as taken, so one request presses one control; a press that
                // matches nothing here stays unconsumed.
                pr.consumed = true;
                break;
            }
        if (pr.consumed) continue;
        for (size_t i = 0; i < L.elements.size(); ++i) {
            const Element& e = L.elements[i];
            if (!e.interactive || e.kind == Kind::Slider || e.label != pr.label) continue;
            if (!pressable(e.rect, int(i), -1)) continue;
            acts.push_back({e.comp, e.kind, -1});
            pr.consumed = true;
            break;
        }
    }

    // Keys and pads choose and press the kit's buttons and toggles as they do the immediate-mode
    // controls: Enter presses the one chosen in the passes before.
    auto navId = [](const Element& e) {
        const void* raw = e.raw;
        // Hashes the bytes of the address, not the object, so the id stays the same from pass to
        // pass while the component lives, even when its index or label changes.
        return ImHashData(&raw, sizeof raw, 0x6b697400u);
    };
    auto navigable = [](const Element& e) { return e.interactive && (e.kind == Kind::Button || e.kind == Kind::Toggle); };
    // The focus was picked from the items registered at the end of an earlier pass, so the control
    // is checked again in case it has since been covered or disabled. Clearing enter makes one key
    // press count once.
    if (p.nav.enter && p.nav.visible && p.nav.focus != 0)
        for (size_t i = 0; i < L.elements.size(); ++i) {
            const Element& e = L.elements[i];
            if (!navigable(e) || navId(e) != p.nav.focus || !pressable(e.rect, int(i), -1)) continue;
            acts.push_back({e.comp, e.kind, -1});
            p.nav.enter = false;
            break;
        }

    if (!acts.empty() || listClosed) {
        // Callbacks may destroy components whose raw pointers the old layout still holds, so
        // nothing may read that layout between here and the rebuild.
        for (const Activation& a : acts) activate(p, a);
        // What the callbacks changed (panels shown, values set) is drawn in this same pass.
        buildLayout(p, L);
        // The indices have changed with the layout, and a panel just shown may now lie under the
        // pointer.
        hover = pointerValid ? hitTest(L, pt) : Hit{};
        pressedHit = {};
    }

    // Looked up in the final layout. After a release the reference is already cleared, so the
    // control is no longer drawn as pressed.
    Hit pressedNow;
    if (Component* pc = p.kit.pressed.get())
        for (size_t i = 0; i < L.elements.size(); ++i)
            if (L.elements[i].raw == pc) pressedNow = {int(i), p.kit.hoverItem, false};
    drawLayout(p, L, hover, pressedNow);

    for (size_t i = 0; i < L.elements.size(); ++i) {
        const Element& e = L.elements[i];
        ImRect visible;
        // Offers keys and pads just the controls a pointer could reach now, so the focus cannot
        // land on one that is covered or off the screen.
        if (navigable(e) && pressable(e.rect, int(i), -1) && onScreen(e.rect, p.screenSize, visible))
            p.nav.items.push_back(NavItem{navId(e), e.rect, visible, p.skin->focus, e.label});
    }
    for (size_t i = 0; i < L.elements.size(); ++i) {
        const Element& e = L.elements[i];
        // Blockers, texts and buttons that are not interactable drop out by the first test;
        // sliders have no label to press them by.
        if (!e.interactive || e.kind == Kind::Slider) continue;
        p.drawn.push_back({e.label, reportKind(e.kind, false),
                           Rect{e.rect.Min.x, e.rect.Min.y, e.rect.GetWidth(), e.rect.GetHeight()},
                           pressable(e.rect, int(i), -1)});
    }
    // List items follow all other controls, matching the drawing order. Their rectangles are not
    // clipped, so an item below the screen's edge is listed but not pressable.
    for (const ListItem& it : L.list)
        p.drawn.push_back({it.label, Interface::ControlKind::DropdownItem,
                           Rect{it.rect.Min.x, it.rect.Min.y, it.rect.GetWidth(), it.rect.GetHeight()},
                           pressable(it.rect, L.openOwner, it.index)});
}

}  // namespace engine::ui::detail
