/*
 * Runs the pause menu and the result panel of a run, fits pictures and texts to the screen, and
 * builds both panels in code. Pausing slows the world's clock, and the ways out through Resume,
 * Restart, Quit and the result panel's buttons put it back through normalTime(). The result panel
 * books a run once, when it starts: it takes the verified score, reports it, updates the stored
 * counters and then shows the totals. The builders at the end create the objects, fill in the
 * references the behaviours need and connect the buttons to their methods.
 */
#include "game/ui/retained/retained.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/inspector.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/services/games_service.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/store/store.h"
#include "engine/tween/tween.h"
#include "engine/ui/kit.h"
#include "game/audio/resources.h"
#include "game/battle/score_guard.h"
#include "game/effects/helpers.h"
#include "game/modes/achievements.h"
#include "game/services/ads.h"
#include "game/services/games_screens.h"
#include "game/services/google_play.h"
#include "game/state/keys.h"
#include "game/state/state_manager.h"

namespace game {

namespace {

constexpr float kNormalStep = 0.033f;

// Pause() changes both values, so both are restored together; resetting timeScale alone would
// leave the tiny paused step in force.
void normalTime(engine::World& w) {
    w.time().timeScale = 1;
    w.time().fixedDeltaTime = kNormalStep;
}

void addSaturating(const char* key, int64_t amount) {
    engine::Store& s = engine::store();
    // The sum is made in 64 bits and then clamped, so a full counter stays put: 2147483647 + 1 is
    // stored as 2147483647 instead of wrapping to a negative number.
    const int64_t v = std::clamp<int64_t>(int64_t(s.getInt(key)) + amount, INT32_MIN, INT32_MAX);
    s.setInt(key, int32_t(v));
}

}  // namespace

// ---------------------------------------------------------------- PauseMenuUIController

void PauseMenuUIController::awake() {
    world().device().keepAwake = true;
    // update() accepts the pause keys and shows the corner button only while this shared flag is
    // set.
    StateManager::playing = true;
}

void PauseMenuUIController::update() {
    // A finished run has its own result panel over it: nothing left to pause.
    if (cornerButton && !paused && cornerButton->activeSelf() != StateManager::playing)
        cornerButton->setActive(StateManager::playing);
    // An open menu still takes the keys after the run has ended, so it can be closed; only opening
    // it needs a run in progress.
    if (!paused && !StateManager::playing) return;
    if (engine::Input::getKeyDown(engine::Key::Menu) || engine::Input::getKeyDown(engine::Key::Escape)) {
        if (paused) Resume();
        else Pause();
    }
}

void PauseMenuUIController::Pause() {
    // Time slows to a hundredth rather than stopping, so whatever counts scaled time still creeps
    // on. Anything that must move at normal speed meanwhile has to ignore the time scale, as the
    // result panel's slide does.
    world().time().timeScale = 0.01f;
    world().time().fixedDeltaTime = 0.00132f;
    if (pauseObject) pauseObject->setActive(true);
    if (cornerButton) cornerButton->setActive(false);
    paused = true;
}

void PauseMenuUIController::Resume() {
    normalTime(world());
    if (pauseObject) pauseObject->setActive(false);
    // The run may have ended while the menu was up, so the button returns only if there is still
    // something to pause.
    if (cornerButton) cornerButton->setActive(StateManager::playing);
    paused = false;
}

void PauseMenuUIController::Restart() {
    // The clock is reset before the load so that the scene does not begin at the paused speed.
    normalTime(world());
    world().loadScene(world().activeScene());
}

void PauseMenuUIController::LoadScene(const std::string& sceneName) { world().loadScene(sceneName); }

void PauseMenuUIController::Quit() {
    normalTime(world());
    world().loadScene("mainmenu2");
}

// ---------------------------------------------------------------- ScorePanel

void ScorePanel::start() {
    // The listener can outlive the panel, so it holds a Ref and checks it rather than using a bare
    // this.
    engine::Ref<ScorePanel> self = this;
    listener_ = JavaMessageHandler::addRewardListener([self](int reward) {
        if (self) self->OnRewardReceived(reward);
    });
    if (rTransform) {
        engine::GameObject& o = rTransform->gameObject();
        // The panel starts 400 below its anchor and slides up in 0.3 seconds; ignoring the time
        // scale keeps that length even when the clock is slowed.
        rTransform->setAnchoredPosition({0, -400});
        engine::tween::moveLocal(o, {0, 10, 0}, 0.3f).ease(engine::Ease::CubicOut).ignoreTimeScale();
    }
    GetResults();
}

// Clearing listener_ makes a second call harmless. OnRewardReceived() relies on this: it calls
// this method to unsubscribe, and the real destruction follows later.
void ScorePanel::onDestroy() {
    if (listener_) JavaMessageHandler::removeRewardListener(listener_);
    listener_ = 0;
}

void ScorePanel::GetResults() {
    // One booking per panel, whatever calls come after.
    if (booked) return;
    // With no verified score nothing is reported or stored, and booked stays false, so a later
    // call can still book the run.
    std::optional<float> run = ScoreGuard::verified();
    if (!run) {
        engine::logLine(ScoreGuard::kRefusedLine);
        return;
    }
    booked = true;
    // The clamp comes before the conversion to int, because converting a float outside the int
    // range is undefined. 1239.7 becomes 1239 and a negative score becomes 0.
    score = int(std::floor(std::clamp(double(*run), 0.0, double(kMaxScore))));

    if (engine::GamesService* games = gamesService()) {
        engine::Ref<ScorePanel> self = this;
        // The answer may arrive after the scene has changed. The Ref then reads as null and the
        // outcome is logged directly, with the same words Check() uses.
        games->reportScore(score, leaderboardId, [self](bool ok) {
            if (self) self->Check(ok);
            else engine::logLine(ok ? "score submission successful" : "score submission failed");
        });
    } else {
        Check(false);
    }
    engine::Store& s = engine::store();
    // Only a strictly higher score replaces the stored one, so equalling the best neither writes
    // nor celebrates. An empty scoreSaveId skips the best score altogether.
    if (!scoreSaveId.empty() && s.getInt(scoreSaveId) < score) {
        s.setInt(scoreSaveId, score);
        celebrate(world(), fireworkSounds());  // a new best score for this stadium
    }
    // Each booked run counts as one match and one win. Experience is a tenth of the score in whole
    // numbers, so 1239 gives 123.
    addSaturating(keys::kMatchesPlayed, 1);
    addSaturating(keys::kWins, 1);
    addSaturating(keys::kExp, score / 10);
    if (scoreText) scoreText->text = std::to_string(score);
    // This comes after the experience was added, so the "Current Exp" it reads from the store
    // already includes this run.
    SetExpText(score / 10);
    AchievementsManager::UpdateState();
    // The limits differ at the edge: exactly 4000 unlocks the lower achievement, while exactly
    // 9000 does not unlock the upper one.
    if (score > 9000) AchievementsManager::UnlockAchievement(GPGSIds::achievement_its_over_9000);
    if (score >= 4000) AchievementsManager::UnlockAchievement(GPGSIds::achievement_getting_better);
    s.save();
}

void ScorePanel::SetExpText(int exp) {
    if (expText)
        expText->text = "Exp +" + std::to_string(exp) + " | Current Exp " + std::to_string(engine::store().getInt(keys::kExp));
}

// The reward is only displayed here, not added to the store. With a score of 1239 and a reward of
// 50 the text shows "Exp +173", next to whatever total the store holds at that moment.
void ScorePanel::OnRewardReceived(int reward) {
    SetExpText(reward + score / 10);
    onDestroy();  // once
}

void ScorePanel::Check(bool result) { engine::logLine(result ? "score submission successful" : "score submission failed"); }

void ScorePanel::ButtonSound() {
    engine::Camera* cam = engine::Camera::main();
    // Without a main camera the sound plays at the world's origin.
    if (auto clip = loadSound(buttonSound)) engine::playClipAtPoint(clip, cam ? cam->transform().position() : engine::Vector3{});
}

void ScorePanel::NormalizeTime() { normalTime(world()); }

void ScorePanel::LoadScene(const std::string& scene) {
    ButtonSound();
    NormalizeTime();
    world().loadScene(scene);
}

void ScorePanel::Restart() {
    ButtonSound();
    NormalizeTime();
    world().loadScene(world().activeSceneIndex());
}

void ScorePanel::Leaderboards() {
    ButtonSound();
    services::openLeaderboards(world(), leaderboardId);
}

void ScorePanel::inspect(engine::Inspector& in) const {
    in.field("score", score);
    in.field("booked", booked);
    in.field("expText", expText ? expText->text : std::string());
}

// ---------------------------------------------------------------- scaling

void ScaleGUI::awake() { fit(false); }
void ScaleGUI::onEnable() { fit(false); }

void ScaleGUI::ClampSize() {
    // A maxWidth of zero or less means no limit. The height is worked out after this, so a clamped
    // picture keeps its shape.
    if (maxWidth > 0 && scaledWidth > maxWidth) scaledWidth = maxWidth;
}

// Takes the shape from the texture even when aspectFromTexture is off, which suits a picture whose
// texture has been exchanged.
void ScaleGUI::UpdateScale() { fit(true); }

// Sets the width as a share of the screen, centres it and derives the height from the shape. On a
// 1280 wide screen with size 0.5 and a 512 x 256 texture, the picture is 640 wide and 320 high
// with its inset at (320, -160), provided maxWidth allows it.
void ScaleGUI::fit(bool fromTexture) {
    if (!tex) tex = gameObject().getComponent<engine::ScreenTexture>();
    if (!tex) return;
    const int w = world().device().screenWidth;
    screenWidth = w;
    scaledWidth = float(w) * size;
    ClampSize();
    xPosition = float(w / 2) - scaledWidth / 2;
    if (fromTexture || aspectFromTexture) {
        if (tex->texture && tex->texture->height > 0) {
            textureWidth = tex->texture->width;
            textureHeight = tex->texture->height;
        }
    } else {
        // The shape comes from the present inset, which after an earlier fit is the one written
        // below.
        textureWidth = int(tex->pixelInset.width);
        textureHeight = int(tex->pixelInset.height);
    }
    // The inset is left as it was, and the check also keeps the two divisions below from dividing
    // by zero.
    if (textureHeight <= 0 || textureWidth <= 0) return;  // nothing to keep the shape of
    textureAspectRatio = float(textureWidth) / float(textureHeight);
    scaledHeight = scaledWidth / textureAspectRatio;
    tex->pixelInset = {xPosition, -scaledHeight / 2, scaledWidth, scaledHeight};
}

void ScaleSplash::start() { fit(false); }
void ScaleSplash::onEnable() { fit(false); }
// Every frame with the size it found, so the picture follows a resized window.
void ScaleSplash::update() {
    // Reuses the aspect ratio fit() found instead of reading the inset back, so rounding to whole
    // pixels cannot build up from frame to frame. Until fit() has found a picture and its size,
    // nothing happens.
    if (!tex || textureHeight <= 0) return;
    const int w = world().device().screenWidth;
    screenWidth = w;
    scaledWidth = float(w) * size;
    ClampSize();
    xPosition = float(w / 2) - scaledWidth / 2;
    scaledHeight = scaledWidth / textureAspectRatio;
    tex->pixelInset = {xPosition, -scaledHeight / 2, scaledWidth, scaledHeight};
}

void AlignGUI::awake() {
    trp = transform().localPosition();
    const auto& d = world().device();
    const float r = d.screenHeight > 0 ? float(d.screenWidth) / float(d.screenHeight) : 1.3333f;
    // The shift is the coefficient times the difference from a 4:3 screen. At 1920 x 1080 the
    // ratio is about 1.778, so an xcoef of 2 moves the object by about 0.89; at 4:3 it barely
    // moves. A screen height of zero counts as 4:3.
    transform().setLocalPosition(trp + engine::Vector3{r * xcoef - xcoef * 1.3333f, r * ycoef - ycoef * 1.3333f, 0});
}

// Runs every frame so that the position follows a resized window; the inset's width and height are
// left alone. With a width of 1280, divx 2 and plusx 10, x becomes 650. divx and divy must not be
// zero.
void GUIset::update() {
    auto* t = gameObject().getComponent<engine::ScreenTexture>();
    if (!t) return;
    const auto& d = world().device();
    t->pixelInset.x = float(d.screenWidth) / divx + plusx;
    t->pixelInset.y = float(d.screenHeight) / divy + plusy;
}

void GUIsett::update() {
    auto* t = gameObject().getComponent<engine::ScreenText>();
    if (!t) return;
    const auto& d = world().device();
    t->pixelOffset = {float(d.screenWidth) / divx + plusx, float(d.screenHeight) / divy + plusy};
}

void resize::start() {
    if (!gui) return;
    const int w = world().device().screenWidth;
    // Only these exact screen widths have a layout of their own; at any other width the inset
    // stays as the scene set it.
    if (w == 480) gui->pixelInset = {float(x320), float(y320), float(width320), float(height320)};
    else if (w == 320 || w == 400) gui->pixelInset = {float(x240), float(y240), float(width240), float(height240)};
}

void resizescreenres::start() {
    if (!gui) return;
    const auto& d = world().device();
    // Half the size is taken in whole pixels, so a width of 1281 starts at -640.
    gui->pixelInset = {float(-(d.screenWidth / 2)), float(-(d.screenHeight / 2)), float(d.screenWidth), float(d.screenHeight)};
}

void resolutionnotify::start() {
    engine::store().deleteKey(keys::kCount);
    if (world().device().screenWidth < 400 && under) {
        // Each object has its own active flag, so switching on the root alone would leave
        // switched-off children hidden; the walk therefore visits the whole tree.
        std::function<void(engine::GameObject&)> on = [&](engine::GameObject& o) {
            o.setActive(true);
            for (engine::Transform* c : o.transform().children()) on(c->gameObject());
        };
        on(*under);
    }
}

void ScreenOrientation::start() {
    landscapeAllowed = autoRotate;
    portraitAllowed = false;
}

const engine::Invocables& TimedDisable::invocables() const {
    // invoke() is given its target by name, so the name passed in onEnable() has to match an entry
    // here.
    return engine::invocablesOf<TimedDisable>({{"Disable", &TimedDisable::Disable}});
}

// The delay starts on enabling, so an object that is switched on again is switched off again after
// timer.
void TimedDisable::onEnable() { invoke("Disable", timer); }

void TimedDisable::Disable() {
    // Children are switched off before their parent and keep their own flags off, so enabling only
    // the parent later does not bring them back.
    std::function<void(engine::GameObject&)> off = [&](engine::GameObject& o) {
        for (engine::Transform* c : o.transform().children()) off(c->gameObject());
        o.setActive(false);
    };
    off(gameObject());
}

// ---------------------------------------------------------------- panels

namespace retained {

namespace {

engine::GameObject& canvas(engine::World& world, const char* name, int order) {
    engine::GameObject& root = world.create(name);
    // The order decides which canvas lies on top: the pause menu uses 15 and the result panel 12.
    root.add<engine::ui::Canvas>().sortingOrder = order;
    auto& scaler = root.add<engine::ui::CanvasScaler>();
    scaler.referenceResolution = {640, 360};
    // Halfway between following the width and following the height, so neither alone sets the
    // scale on screens that are not 16:9.
    scaler.matchWidthOrHeight = 0.5f;
    return root;
}

engine::ui::Label& label(engine::World& world, engine::GameObject& parent, const char* name, const char* text,
                         engine::Vector2 at, engine::Vector2 size, float fontSize, engine::Color c = engine::Color::white()) {
    engine::GameObject& o = world.create(name, &parent);
    auto& p = o.add<engine::ui::Panel>();
    p.sizeDelta = size;
    p.setAnchoredPosition(at);
    auto& l = o.add<engine::ui::Label>();
    l.text = text;
    l.fontSize = fontSize;
    l.color = c;
    return l;
}

engine::ui::Button& button(engine::World& world, engine::GameObject& parent, const char* text, engine::Vector2 at,
                           engine::Vector2 size = {130, 38}) {
    // The text also serves as the object's name.
    engine::GameObject& o = world.create(text, &parent);
    auto& p = o.add<engine::ui::Panel>();
    p.sizeDelta = size;
    p.setAnchoredPosition(at);
    p.rounding = 6;
    auto& b = o.add<engine::ui::Button>();
    b.text = text;
    return b;
}

}  // namespace

PauseMenuUIController& addPauseMenu(engine::World& world) {
    engine::GameObject& root = canvas(world, "PauseMenu", 15);
    engine::GameObject& panelObj = world.create("Pause panel", &root);
    auto& shade = panelObj.add<engine::ui::Panel>();
    shade.stretch();
    shade.color = engine::Color(0, 0, 0, 0.5f);
    engine::GameObject& box = world.create("Pause box", &panelObj);
    auto& bp = box.add<engine::ui::Panel>();
    bp.sizeDelta = {260, 220};
    bp.color = engine::Color(0.10f, 0.12f, 0.20f, 0.97f);
    bp.rounding = 10;
    label(world, box, "Pause title", "Paused", {0, 78}, {220, 36}, 26, engine::Color(1, 0.85f, 0.4f, 1));
    // The controller sits on the root and not on the panel, because the panel is switched off
    // while the game runs and update() must keep watching for the pause keys.
    auto& c = root.add<PauseMenuUIController>();
    engine::Ref<PauseMenuUIController> ref = &c;
    button(world, box, "Resume", {0, 28}).onClick.add([ref] { if (ref) ref->Resume(); });
    button(world, box, "Restart", {0, -20}).onClick.add([ref] { if (ref) ref->Restart(); });
    button(world, box, "Quit", {0, -68}).onClick.add([ref] { if (ref) ref->Quit(); });
    panelObj.setActive(false);
    c.pauseObject = &panelObj;
    // For a player with a mouse or a finger only: the corner button, gone while the menu is up or
    // the run is over.
    engine::GameObject& corner = world.create("Pause corner", &root);
    auto& cp = corner.add<engine::ui::Panel>();
    // Anchors and pivot all lie in the top right corner, so the offset of -6 is a margin from both
    // edges at any screen size.
    cp.anchorMin = cp.anchorMax = {1, 1};
    cp.pivot = {1, 1};
    cp.sizeDelta = {60, 24};
    cp.setAnchoredPosition({-6, -6});
    cp.rounding = 5;
    corner.add<engine::ui::Button>().text = "Pause";
    corner.getComponent<engine::ui::Button>()->onClick.add([ref] { if (ref && StateManager::playing) ref->Pause(); });
    c.cornerButton = &corner;
    return c;
}

ScorePanel& addScorePanel(engine::World& world, std::string leaderboardId, std::string scoreSaveId) {
    engine::GameObject& root = canvas(world, "ScorePanel", 12);
    root.setActive(false);  // switched on when the run ends
    engine::GameObject& panelObj = world.create("Score box", &root);
    auto& panel = panelObj.add<engine::ui::Panel>();
    panel.sizeDelta = {420, 250};
    panel.color = engine::Color(0.08f, 0.10f, 0.18f, 1.0f);
    panel.rounding = 12;
    label(world, panelObj, "Result title", "Run Over", {0, 96}, {380, 34}, 26, engine::Color(1, 0.85f, 0.4f, 1));
    auto& scoreLabel = label(world, panelObj, "Score value", "0", {0, 52}, {380, 44}, 36);
    auto& expLabel = label(world, panelObj, "Exp value", "", {0, 12}, {380, 26}, 15, engine::Color(0.7f, 0.95f, 0.75f, 1));
    // The root is already switched off here, so start(), which books the run, waits until the root
    // is switched on.
    auto& sp = root.add<ScorePanel>();
    sp.leaderboardId = std::move(leaderboardId);
    sp.scoreSaveId = std::move(scoreSaveId);
    sp.scoreText = &scoreLabel;
    sp.expText = &expLabel;
    // This is the box that start() slides in; the root canvas itself stays where it is.
    sp.rTransform = &panel;
    engine::Ref<ScorePanel> ref = &sp;
    button(world, panelObj, "Play Again", {-140, -40}).onClick.add([ref] { if (ref) ref->Restart(); });
    button(world, panelObj, "Menu", {0, -40}).onClick.add([ref] { if (ref) ref->LoadScene("stadiumselectload"); });
    button(world, panelObj, "LeaderBoard", {140, -40}).onClick.add([ref] { if (ref) ref->Leaderboards(); });
    // The rewarded video offer appears once a video has loaded.
    auto& free = button(world, panelObj, "FreeExp", {0, -92}, {220, 36});
    // The ad behaviour gets its own object, apart from the button it controls, so hiding the
    // button does not switch the behaviour off with it.
    engine::GameObject& offer = world.create("FreeExp offer", &panelObj);
    auto& ads = offer.add<RewardedAds>();
    ads.button = &free.gameObject();
    engine::Ref<RewardedAds> adsRef = &ads;
    free.onClick.add([adsRef] { if (adsRef) adsRef->ShowAd(); });
    return sp;
}

}  // namespace retained

}  // namespace game
