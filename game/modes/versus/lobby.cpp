/*
 * Lets several players on one machine gather, choose tops and a stadium, and start a versus
 * series. The update pass reads every input device and the GUI pass offers the same actions to the
 * pointer; both go through the same join, leave, step and start methods on the shared `slots`
 * list. A player's position in that list decides the colour and the record shown. Starting copies
 * the slots and stadium into a series object before the match scene loads, and start() reads them
 * back when a finished series returns here.
 */
#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/inspector.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/store/store.h"
#include "engine/ui/gui.h"
#include "game/content/parts.h"
#include "game/content/stadiums.h"
#include "game/modes/versus/versus.h"
#include "game/parts/catalogue.h"
#include "game/state/keys.h"

namespace game {

namespace {
// Plays at the main camera, or at the default position when there is none.
void play(const engine::AudioClipPtr& clip) {
    if (!clip) return;
    engine::Vector3 at;
    if (engine::Camera* cam = engine::Camera::main()) at = cam->transform().position();
    engine::playClipAtPoint(clip, at, 1.0f);
}

// Turns an axis into -1, 0 or 1 with a dead zone: 0.4 and exactly 0.5 count as centred, 0.7 as 1.
int sign(float v) { return v > 0.5f ? 1 : v < -0.5f ? -1 : 0; }
}  // namespace

// Leaves `ownedTops` with at least one entry, which the modulo by its size here and in join
// depends on.
void versuslobby::start() {
    ownedTops.clear();
    for (int n = 1; n <= parts::kFamilies; ++n)
        if (engine::store().getInt(keys::topKey(n)) == 1) ownedTops.push_back(n);
    // A profile always fights with something: the first top when the store names none.
    if (ownedTops.empty()) ownedTops.push_back(1);
    // Back from a finished series: the same players keep their places, tops and stadium (not
    // ready), so a rematch is one press each. A pad pulled out meanwhile has left.
    if (versusseries* series = versusseries::current(); series && series->over) {
        for (const versusplayer& p : series->players) {
            // The prefix test limits the connection check to pads; keyboard halves always keep
            // their place.
            if (p.device.rfind("Pad", 0) == 0 && !engine::Input::getButton(engine::deviceControl(p.device, "Connected")))
                continue;
            const bool owned = std::find(ownedTops.begin(), ownedTops.end(), p.top) != ownedTops.end();
            // A top the profile does not own is replaced by the one a newcomer in this place would
            // get.
            slots.push_back({p.device, owned ? p.top : ownedTops[slots.size() % ownedTops.size()], false});
        }
        // Everything needed is copied out before the series object is destroyed.
        stadium = series->stadium;
        series->gameObject().name = "versus(Ended)";
        world().destroy(series->gameObject());
    }
    if (showStadium) showStadium(stadium);
}

// Creates a centred entry on a device's first use. update uses the reference within one device's
// turn, before the next call can add an entry.
versuslobby::lean& versuslobby::leanOf(const std::string& device) {
    for (auto& [d, l] : leans_)
        if (d == device) return l;
    leans_.push_back({device, {}});
    return leans_.back().second;
}

// A full lobby and a device that already has a place are both ignored silently.
void versuslobby::join(const std::string& device) {
    if (slots.size() >= size_t(versus::kMaxPlayers)) return;
    if (std::any_of(slots.begin(), slots.end(), [&](auto& s) { return s.device == device; })) return;
    // Each newcomer starts on a different top where the profile owns enough.
    slot s{device, ownedTops[slots.size() % ownedTops.size()], false};
    slots.push_back(s);
    play(clip);
}

// Erasing moves later players one place down, so they take another colour and any index or
// reference held by the caller is stale.
void versuslobby::leave(size_t i) {
    if (i < slots.size()) slots.erase(slots.begin() + long(i));
    play(clip);
}

void versuslobby::stepTop(size_t i, int step) {
    if (i >= slots.size() || ownedTops.empty()) return;
    auto it = std::find(ownedTops.begin(), ownedTops.end(), slots[i].top);
    int at = it == ownedTops.end() ? 0 : int(it - ownedTops.begin());
    int n = int(ownedTops.size());
    // Adding n before the second modulo keeps the index from going negative: of three tops, -1
    // from the first gives (-1 + 3) % 3 = 2, the last. A top not in the list counts as the first.
    slots[i].top = ownedTops[size_t(((at + step) % n + n) % n)];
    slots[i].ready = false;
    play(clip);
}

void versuslobby::stepStadium(int step) {
    int n = content::kStadiumCount;
    // Stadiums count from 1, so the value is shifted to 0 for the wrap and back: one step down
    // from 1 gives n.
    stadium = ((stadium - 1 + step) % n + n) % n + 1;
    if (showStadium) showStadium(stadium);
    // The stadium is shared, so a change by one player makes everyone confirm again.
    for (auto& s : slots) s.ready = false;
    play(clip);
}

bool versuslobby::canStart() const { return slots.size() >= size_t(versus::kMinPlayers); }

void versuslobby::startSeries() {
    // Both update and the Start button lead here; `started_` keeps a second call from beginning
    // another series while the scene changes.
    if (!canStart() || started_) return;
    started_ = true;
    play(clip);
    versusseries& series = versusseries::begin(world());
    for (auto& s : slots) series.players.push_back({s.device, s.top});
    series.stadium = stadium;
    world().loadScene(versus::kMatchScene);
}

void versuslobby::update() {
    if (started_) return;
    if (engine::Input::getKeyDown(engine::Key::Escape)) {
        play(clip);
        world().loadScene("stadiumselect");
        started_ = true;
        return;
    }
    for (std::string_view d : engine::kDeviceNames) {
        std::string device(d);
        auto it = std::find_if(slots.begin(), slots.end(), [&](auto& s) { return s.device == device; });
        // Fetched for devices without a place too, so a stick already held while joining does not
        // step the top on the next frame.
        lean& l = leanOf(device);
        int h = sign(engine::Input::getAxis(engine::deviceControl(device, "Horizontal")));
        int v = sign(engine::Input::getAxis(engine::deviceControl(device, "Vertical")));
        bool jump = engine::Input::getButtonDown(engine::deviceControl(device, "Jump"));
        if (it == slots.end()) {
            if (jump) join(device);
        } else {
            size_t i = size_t(it - slots.begin());
            // Steps once per lean: holding the stick repeats nothing, while centring it or
            // swinging to the other side allows the next step.
            if (h != 0 && h != l.h) stepTop(i, h);
            if (v != 0 && v != l.v) stepStadium(v);
            // Comes after the stadium step, which clears all ready marks, so a press in the same
            // frame still counts. The press that joins does not also set ready, as it takes the
            // other branch.
            if (jump) {
                slots[i].ready = !slots[i].ready;
                play(clip);
            }
            // A pad pulled out leaves its place.
            if (device.rfind("Pad", 0) == 0 && engine::Input::getButtonUp(engine::deviceControl(device, "Connected")))
                leave(i);
        }
        l.h = h;
        l.v = v;
    }
    // all_of is true for an empty list, so canStart has to be asked as well. When an unready
    // player leaves, the others start at once if they are enough and all ready.
    if (canStart() && std::all_of(slots.begin(), slots.end(), [](auto& s) { return s.ready; })) startSeries();
}

void versuslobby::onGui() {
    namespace gui = engine::gui;
    gui::StateScope scope;
    // The lobby is driven by each player's own device; its buttons are for the pointer, so the
    // arrows and Enter of the keyboard's right half stay that player's.
    gui::setKeyboardFocusable(false);
    // Laid out for a 1280 x 720 window: larger windows scale it up, smaller ones down until it fits.
    const engine::Vector2 px = gui::screenSize();
    const float up = std::min(px.x / 1280.0f, px.y / 720.0f);
    // A 1920 x 1080 window scales by 1.5. Between 1000 x 560 and 1280 x 720 the scale stays 1, and
    // 800 x 600 gives 0.8, laid out as 1000 x 750.
    const float k = up >= 1 ? up : std::min({1.0f, px.x / 1000.0f, px.y / 560.0f});
    if (k > 0) gui::setMatrixScale({k, k});
    // A window without size gives k = 0, which must not be divided by.
    const engine::Vector2 sz = k > 0 ? engine::Vector2{px.x / k, px.y / k} : px;
    auto style = [](float size, engine::Color c, engine::gui::TextAnchor a = engine::gui::TextAnchor::MiddleCenter) {
        gui::GuiStyle st;
        st.fontSize = size;
        st.fontStyle = engine::gui::FontStyle::Bold;
        st.normal.text = c;
        st.alignment = a;
        return st;
    };
    const engine::Color white(1, 1, 1, 1), dim(0.75f, 0.78f, 0.85f, 1);
    gui::label({0, 14, sz.x, 44}, "Local Versus", style(34, engine::Color(1, 0.9f, 0.6f, 1)));
    gui::label({0, 56, sz.x, 26},
               "Join: Space (W A S D)  -  Enter (arrows)  -  A on a pad.   Left/right: top.   Up/down: stadium.   "
               "Join key again: ready",
               style(16, dim));

    // At a width of 1280 the cards are 280 wide with gaps of 32; at 1000 they are 235 with gaps of
    // 12. The 4 has to agree with versus::kMaxPlayers, which the loop runs to.
    float cardW = std::min(280.0f, (sz.x - 60) / 4), gap = (sz.x - cardW * 4) / 5, top = 96, cardH = 230;
    for (int i = 0; i < versus::kMaxPlayers; ++i) {
        float x = gap + float(i) * (cardW + gap);
        gui::box({x, top, cardW, cardH}, "");
        engine::Color c = versus::colour(i);
        gui::label({x, top + 8, cardW, 30}, "P" + std::to_string(i + 1) + "  " + std::string(versus::colourName(i)),
                   style(24, c));
        if (size_t(i) >= slots.size()) {
            gui::label({x, top + 70, cardW, 40}, "Press your join key", style(18, dim));
            // The first free card alone offers a button, for the first keyboard half not taken: W
            // A S D before the arrows.
            if (size_t(i) == slots.size()) {
                // Pointer players take a free keyboard half.
                for (const char* half : {"Keys1", "Keys2"})
                    if (std::none_of(slots.begin(), slots.end(), [&](auto& s) { return s.device == half; })) {
                        if (gui::button({x + 30, top + 130, cardW - 60, 40},
                                        std::string("Join with ") + (half == std::string("Keys1") ? "W A S D" : "arrows")))
                            join(half);
                        break;
                    }
            }
            continue;
        }
        slot& s = slots[size_t(i)];
        gui::label({x, top + 40, cardW, 24}, s.device, style(16, dim));
        gui::label({x, top + 80, cardW, 30}, content::topDisplayName(s.top), style(22, white));
        if (gui::button({x + 10, top + 80, 36, 30}, "<")) stepTop(size_t(i), -1);
        if (gui::button({x + cardW - 46, top + 80, 36, 30}, ">")) stepTop(size_t(i), 1);
        if (gui::button({x + 20, top + 130, cardW - 40, 36}, s.ready ? "Ready!" : "Not ready")) s.ready = !s.ready;
        if (gui::button({x + 20, top + 176, cardW - 40, 36}, "Leave")) {
            leave(size_t(i));
            // `s` refers to an erased or shifted slot after leave, so the remaining cards wait for
            // the next pass.
            break;
        }
    }

    float y = top + cardH + 20;
    std::string name = content::stadiumDisplayName(content::stadiumStyle(stadium));
    gui::label({0, y, sz.x, 34}, "Stadium " + std::to_string(stadium) + ": " + name, style(24, white));
    if (gui::button({sz.x / 2 - 240, y, 44, 34}, "<")) stepStadium(-1);
    if (gui::button({sz.x / 2 + 196, y, 44, 34}, ">")) stepStadium(1);

    // Wins are read by place, not by device, so they belong to the colour.
    std::string record = "Series won:";
    for (int i = 0; i < versus::kMaxPlayers; ++i)
        record += "   " + std::string(versus::colourName(i)) + " " +
                  std::to_string(engine::store().getInt(versus::recordKey(i)));
    gui::label({0, y + 44, sz.x, 28}, record, style(18, dim));

    float by = sz.y - 70;
    if (gui::button({sz.x / 2 - 230, by, 200, 48}, "Back")) {
        play(clip);
        started_ = true;
        world().loadScene("stadiumselect");
    }
    gui::setEnabled(canStart());
    // Unlike the start in update, this needs enough players but does not wait for them to be
    // ready.
    if (gui::button({sz.x / 2 + 30, by, 200, 48}, "Start")) startSeries();
}

void versuslobby::inspect(engine::Inspector& in) const {
    in.field("players", int32_t(slots.size()));
    in.field("stadium", int32_t(stadium));
    for (size_t i = 0; i < slots.size(); ++i) {
        in.field("device" + std::to_string(i + 1), slots[i].device);
        in.field("top" + std::to_string(i + 1), int32_t(slots[i].top));
        in.field("ready" + std::to_string(i + 1), slots[i].ready);
    }
}

}  // namespace game
