/*
 * Runs the small windows around the help page, along with the two text helpers the news ticker
 * relies on. First-run help, the hints and the rating prompt read their progress from
 * engine::store() in start() and write it back as they are shown or answered, so it decides what
 * appears on a later run. Credits and the hints meet in StateManager::state: opening the credits
 * changes it, which hides the hints until closing them sets it back to Neutral. The ticker scrolls
 * the scene's own text while a fetch runs, and take() then decides which text stays.
 */
#include "game/ui/help/info.h"

#include <algorithm>
#include <cmath>

#include "engine/core/inspector.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/platform/services/system.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/store/store.h"
#include "engine/ui/gui.h"
#include "game/state/keys.h"
#include "game/state/state_manager.h"
#include "game/ui/help/help_content.h"
#include "game/ui/help/links.h"
#include "game/ui/menu/menu.h"

namespace game {

using engine::Input;
using engine::Vector2;
using engine::Vector3;
namespace gui = engine::gui;
using State = StateManager::State;

// ---------------------------------------------------------------- plain text

namespace {

// Length of the UTF-8 sequence starting at s[i] when it is valid (shortest form, no surrogates,
// at most U+10FFFF), else 0; the code point goes to cp.
size_t utf8Sequence(std::string_view s, size_t i, uint32_t& cp) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    size_t n;
    uint32_t min;
    // Here min is the smallest code point that needs n bytes, so a longer spelling of a smaller
    // one is refused at the end: C0 80 decodes to 0, below 0x80. A continuation byte in lead
    // position matches none of the patterns and gives 0.
    if ((c & 0xE0) == 0xC0) n = 2, cp = c & 0x1F, min = 0x80;
    else if ((c & 0xF0) == 0xE0) n = 3, cp = c & 0x0F, min = 0x800;
    else if ((c & 0xF8) == 0xF0) n = 4, cp = c & 0x07, min = 0x10000;
    else return 0;
    // Has to come before the loop, which reads up to s[i + n - 1] without a bounds check of its
    // own.
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes 0x02, 0x82, 0x20AC.
        cp = (cp << 6) | (d & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

// Counts code points rather than bytes, so a multi-byte character is never cut in half at the
// limit. Trailing spaces are trimmed after counting, so the result can be shorter than maxChars
// even when the input was longer.
std::string plainText(std::string_view raw, size_t maxChars) {
    std::string out;
    size_t chars = 0;
    for (size_t i = 0; i < raw.size() && chars < maxChars;) {
        uint32_t cp = 0;
        const size_t n = utf8Sequence(raw, i, cp);
        if (n == 0) {
            // Moving on by a single byte lets decoding pick up again at the next good lead byte:
            // E2 82 followed by 'A' loses two bytes and keeps the 'A'.
            ++i;  // a stray byte: dropped
            continue;
        }
        const bool space = cp == '\n' || cp == '\r' || cp == '\t';
        const bool control = cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F);
        // Tested before control, because line breaks and tabs are control characters too. A run of
        // them becomes one space, so "a\r\n\tb" gives "a b", and leading ones vanish. Ordinary
        // spaces take the other branch and are kept as they are.
        if (space) {
            if (!out.empty() && out.back() != ' ') out += ' ', ++chars;
        } else if (!control) {
            out.append(raw.substr(i, n));
            ++chars;
        }
        i += n;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Counts the bytes that are not continuation bytes, so C3 A9 is one character.
size_t characterCount(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// ---------------------------------------------------------------- first-run help

void tutorial::start() {
    if (engine::store().getInt(keys::kTutorial) != 0) return;
    if (engine::GameObject* h = world().instantiate(help)) h->name = "Help";
    engine::store().setInt(keys::kTutorial, 1);
}

void tutorial2::start() {
    if (tpg1) tpg1->setActive(true);
    if (ffb) world().instantiate(ffb);
    if (gui) gui->setEnabled(true);
}

// Once the hints are done the whole object goes, not just this component. Otherwise the scale is
// worked out here from the screen size and not updated later.
void Tutorial::start() {
    if (engine::store().getInt(keys::kTutorialDone) == 1) {
        destroy(&gameObject());
        return;
    }
    scale = gui::layoutScale(world().device().screenWidth, world().device().screenHeight,
                             {originalWidth, originalHeight, 1024, 600, 1020});
}

// The first OK moves step from 0 to 1 and brings up hint2. Step itself is not stored, so a player
// who quits between the two hints starts again at the first.
void Tutorial::ok() {
    playClick(clip);
    // The second OK ends the hints for good.
    if (++step >= 2) {
        engine::store().setInt(keys::kTutorialDone, 1);
        engine::store().save();
        destroy(&gameObject());
    }
}

void Tutorial::inspect(engine::Inspector& in) const {
    in.field("step", step);
    in.field("title", title());
    in.field("showing", showing());
}

void Tutorial::onGui() {
    // Not over another window: the help page comes first on a first run.
    // Nor over the games-service question: one question at a time.
    if (!showing()) return;
    gui::StateScope keep;
    gui::setSkin(skin);
    const Vector2 s = gui::screenSize();
    // The middle half of the screen: on 640 by 360 this is x 160, y 90, 320 wide and 180 high.
    const engine::Rect r{s.x * 0.25f, s.y * 0.25f, s.x - s.x * 0.5f, s.y - s.y * 0.5f};
    gui::window(3, r, title(), [&](int) {
        // A copy, so the changes below leave the skin's own label style alone.
        gui::GuiStyle text = gui::skin().label;
        text.wordWrap = true;
        text.alignment = gui::TextAnchor::MiddleCenter;
        text.fontSize = 18;
        // In a window 180 high at scale 1 the text runs from 30 to 130 and the button from 140 to
        // 170, so they don't overlap.
        gui::label({12, 30 * scale.y, r.width - 24, r.height - 80 * scale.y}, step == 0 ? hint1 : hint2, text);
        // The else matters: a click and the key in the same frame count as one OK, where two would
        // skip the second hint unread.
        if (gui::button({(r.width - 180 * scale.x) / 2, r.height - 40 * scale.y, 180 * scale.x, 30 * scale.y}, "OK")) ok();
        else if (okKey_.pressed(world())) ok();
    });
}

// ---------------------------------------------------------------- Credits

void Credits::onEnable() {
    StateManager::state = State::Credits;
    if (buttonSlide) buttonSlide->setActive(false);
    if (updateButton) updateButton->setEnabled(false);
    // The showcase stands between the camera and the rolling lines: it goes while they roll.
    if (engine::GameObject* tops = find("Tops")) {
        if (auto* c = tops->getComponent<engine::Collider>()) c->setEnabled(false);
        tops->setActive(false);
    }
    if (menubuttons) menubuttons->setEnabled(false);
    // onEnable runs at every opening, but the buttons must be added to buttons_ once.
    if (!buttonsAdded_) {
        buttonsAdded_ = true;
        buttons_.camera = mainCamera.get();
        for (const char* name : {"Cross", "Special Thanks", "GameBy"})
            if (engine::GameObject* b = world().findIncludingInactive(name))
                buttons_.add(*b, engine::Color(0.95f, 0.38f, 0.1f, 1),
                             std::string(name) == "Cross" ? engine::Color(0.7f, 0.12f, 0.12f, 1)
                                                          : engine::Color(0.1f, 0.26f, 0.55f, 1));
        buttons_.focus("Cross");
    }
    // Drops a press left over from the last opening, so a stray release can't act on it.
    nam.clear();
}

void Credits::onDisable() {
    // onEnable made this object inactive, so the lookup has to include inactive ones.
    if (engine::GameObject* tops = world().findIncludingInactive("Tops")) {
        tops->setActive(true);
        if (auto* c = tops->getComponent<engine::Collider>()) c->setEnabled(true);
    }
    if (menubuttons) menubuttons->setEnabled(true);
    StateManager::state = State::Neutral;
    if (buttonSlide) buttonSlide->setActive(true);
    if (updateButton) updateButton->setEnabled(true);
    if (texts) texts->transform().setLocalPosition(kTextsHome);
}

void Credits::update() {
    if (texts) {
        Vector3 p = texts->transform().localPosition();
        // At the default speed the lines climb from -2.8 to 10.5 in about 6.7 seconds before they
        // start over.
        p.y += rollSpeed * world().time().deltaTime;
        if (p.y > 10.5f) p.y = kTextsHome.y;  // the last line has gone under the title: roll again
        texts->transform().setLocalPosition(p);
    }
    menu::ButtonEvent e = buttons_.poll();
    const engine::Vector3 m = Input::mousePosition();
    // A key has no press and release points, so the same made-up point serves as both and Check
    // sees no movement between them.
    if (e.fromKeyboard) {
        nam = e.pressed;
        pos = {1, 1};
        Check(pos);
        return;
    }
    // The press remembers its button and position, and the release decides. Handling the press
    // first lets a click that starts and ends within one frame still work.
    if (Input::getMouseButtonDown(0)) {
        pos = {m.x, m.y};
        nam = e.pressed;
    }
    if (Input::getMouseButtonUp(0)) Check({m.x, m.y});
}

void Credits::Check(Vector2 release) {
    // Taken and cleared before the test, so each press acts at most once, even when the release is
    // too far away. A press on no button leaves an empty name, which matches none of the branches.
    const std::string name = nam;
    nam.clear();
    if (!menu::Buttons3D::releaseWithin(pos, release)) return;
    if (name == "Cross") gameObject().setActive(false);
    else if (name == "Special Thanks") engine::services::openUrl(links::kThanksPage);
    else if (name == "GameBy") engine::services::openUrl(links::kHomePage);
}

void Credits::inspect(engine::Inspector& in) const {
    in.field("nam", nam);
    in.field("focused", buttons_.focused());
}

// ---------------------------------------------------------------- rating prompt

bool rate::due(int matches, int rated) { return matches > 8 && (rated == 0 || (rated == 2 && matches > 18)); }

void rate::start() {
    const engine::Store& s = engine::store();
    // With rated at 0 the prompt comes from the 9th match; with 2, after one "no", from the 19th;
    // with 1 it stays away. So 12 matches and a rated of 2 show nothing.
    if (!due(s.getInt(keys::kMatchesPlayed), s.getInt(keys::kRated))) return;
    if (rate_) rate_->setEnabled(true);
    if (auto* c = gameObject().getComponent<engine::Collider>()) c->setEnabled(true);
}

void rate1::onGui() {
    // After "YES" the component stays enabled for the half second rate() waits, and this hides the
    // window meanwhile.
    if (answered_) return;
    gui::StateScope keep;
    gui::setSkin(skin);
    const Vector2 s = gui::screenSize();
    const float w = s.x, h = s.y;
    gui::GuiStyle text = gui::skin().box;
    text.wordWrap = true;
    text.alignment = gui::TextAnchor::UpperCenter;
    text.padding = {10, 10, 12, 8};
    gui::box({w - 220, h - 180, 220, 180}, "If you like Korvalin, would you want to rate it?", text);
    if (gui::button({w - 160, h - 100, 100, 30}, "YES")) yes();
    else if (gui::button({w - 150, h - 60, 80, 28}, "no")) no();
}

void rate1::yes() {
    if (answered_) return;
    answered_ = true;
    // Stored and saved before the wait, so quitting before the page opens doesn't bring the
    // question back.
    engine::store().setInt(keys::kRated, 1);
    engine::store().save();
    startRoutine(rate());
}

engine::Routine rate1::rate() {
    co_await engine::waitSeconds(0.5);
    engine::services::openUrl(links::kStorePage);
    close();
}

void rate1::no() {
    if (answered_) return;
    answered_ = true;
    engine::Store& s = engine::store();
    // The first "no" turns 0 into 2, which allows one later reminder; the second turns 2 into 1,
    // which ends the asking.
    s.setInt(keys::kRated, s.getInt(keys::kRated) == 2 ? 1 : 2);
    s.save();
    close();
}

void rate1::close() {
    if (auto* c = gameObject().getComponent<engine::Collider>()) c->setEnabled(false);
    setEnabled(false);
}

// ---------------------------------------------------------------- Ticker

void Ticker::start() {
    if (!tr) tr = &gameObject();
    if (!tMesh) tMesh = gameObject().getComponent<engine::TextMesh>();
    // Measured before the fetch answers, so the scene's own text already scrolls. A length of 0
    // keeps update() from moving anything.
    if (tMesh) textLength = int(characterCount(tMesh->text));
    fetch_ = engine::net::fetch(*this, url, [this](const engine::net::FetchResult& r) { take(r); },
                                {.timeout = 10, .maxBytes = kMaxBytes});
}

void Ticker::take(const engine::net::FetchResult& r) {
    if (!r.ok()) {
        if (tMesh) tMesh->text.clear();
        textLength = 0;
        return;
    }
    // One more than the limit is enough to tell a text that is too long.
    std::string news = plainText(r.body, kLongest + 1);
    // A body of 300 characters is cut to 251, fails this test and leaves the scene's text in
    // place; 249 is the longest that gets in. An empty body passes, blanks the line and stops the
    // scrolling.
    if (characterCount(news) < kLongest && tMesh) tMesh->text = news;
    textLength = tMesh ? int(characterCount(tMesh->text)) : 0;
}

void Ticker::update() {
    if (textLength <= 0 || !tr) return;
    engine::Transform& t = tr->transform();
    Vector3 p = t.localPosition();
    p.x -= speed * world().time().deltaTime;
    // Allows 1.5 units per character plus 75: a text of 100 characters restarts once x is below
    // -225, about 37 seconds after leaving 68 at the default speed.
    if (p.x < -1.5f * float(textLength) - 75) p = restart;
    t.setLocalPosition(p);
}

void Ticker::inspect(engine::Inspector& in) const {
    in.field("textLength", textLength);
    in.field("text", tMesh ? tMesh->text : std::string());
}

// ---------------------------------------------------------------- start-up

void TouchToContinue::awake() { world().time().targetFrameRate = 120; }

namespace {
// Kept outside the class so the static playing() can answer without an instance.
bool gReelPlaying = false;
}

bool playmovie::playing() { return gReelPlaying; }

void playmovie::awake() {
    gReelPlaying = true;
    elapsed_ = 0;
}

void playmovie::end() {
    // Makes a second call harmless once the reel has ended.
    if (!gReelPlaying) return;
    gReelPlaying = false;
    // The screen stays lit for as long as the game runs.
    world().device().keepAwake = true;
    setEnabled(false);
}

void playmovie::update() {
    // Unscaled time, so the reel keeps its length whatever the game's time scale is.
    elapsed_ += world().time().unscaledDeltaTime;
    bool touched = Input::touchCount() > 0 && Input::getTouch(0).phase == engine::TouchPhase::Began;
    bool key = false;
    for (int k = 0; k < int(engine::Key::Count); ++k) key = key || Input::getKeyDown(engine::Key(k));
    if (elapsed_ >= seconds || Input::getMouseButtonDown(0) || touched || key) end();
}

void playmovie::onGui() {
    if (!gReelPlaying) return;
    gui::StateScope keep;
    const Vector2 s = gui::screenSize();
    // Black, then the emblem and the name fading in and out again.
    const float t = std::clamp(elapsed_ / std::max(seconds, 0.01f), 0.0f, 1.0f);
    // Rises over the first third, holds, and falls over the last: t of 0.1 gives 0.3, 0.5 is
    // clamped to 1, and 0.9 gives 0.3 again.
    const float fade = std::clamp(std::min(t * 3.0f, (1 - t) * 3.0f), 0.0f, 1.0f);
    gui::GuiStyle black = gui::skin().box;
    black.normal.background = engine::Color(0, 0, 0, 1);
    black.border = engine::Color::clear();
    gui::box({0, 0, s.x, s.y}, "", black);
    // Set after the black box is drawn, so the backdrop stays opaque while the emblem and name
    // fade.
    gui::setColor(engine::Color(1, 1, 1, fade));
    // Needs at least ten entries in the help pictures.
    const engine::TexturePtr& logo = help::helpPictures()[9];
    const float w = std::min(s.x * 0.5f, 512.0f), h = w / 2;
    gui::drawTexture({(s.x - w) / 2, s.y * 0.42f - h / 2, w, h}, logo);
    gui::GuiStyle name = gui::skin().label;
    name.fontSize = 40;
    name.fontStyle = gui::FontStyle::Bold;
    name.alignment = gui::TextAnchor::MiddleCenter;
    name.normal.text = engine::Color(1, 0.9f, 0.55f, 1);
    gui::label({0, s.y * 0.42f + h / 2, s.x, 60}, "KORVALIN", name);
}

}  // namespace game
