/*
 * Supplies the help window with its texts, pictures and release list, each built on the first
 * call, kept in a function-local static and handed out by const reference. The pictures are
 * painted in memory: a Canvas fills a texture with a vertical gradient, and its shape methods turn
 * the distance of each pixel centre from the shape's edge into a coverage, which blend() mixes
 * over what is already there. Later shapes therefore cover earlier ones, and the order of the
 * drawing calls matters. Callers address texts and pictures by index, so an entry's position is
 * part of its meaning.
 */
#include "game/ui/help/help_content.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace game::help {

using engine::Color;
using engine::TexturePtr;

// The initialiser lambda runs once, on the first call; later calls return the same vector.
const std::vector<std::string>& helpTexts() {
    static const std::vector<std::string> texts = [] {
        // Sized for the highest index used, 100. Slots that are not assigned stay empty strings,
        // so a new text can take a free index without moving the others.
        std::vector<std::string> t(101);
        // The rule drawn under headings; the help page repeats this one entry for several
        // sections.
        t[14] = "______________________________";
        t[33] = "Your top";
        t[35] =
            "A top is built from four parts: an attack ring, a weight disk, a base and a chip. The ring decides "
            "how hard you hit, the disk how heavy and steady the top is, the base how it moves on the floor, "
            "and the chip which special attack it carries. Change parts in the Workshop.";
        t[20] = "Starting a match";
        t[22] =
            "Choose Match in the main menu, pick a stadium and the series begins: the first to win two rounds "
            "takes the match. Career leads you through tournaments, one opponent after another.";
        t[23] = "Launching";
        t[24] =
            "When the countdown frees the launcher, drag it sideways fast and let go, or hold Space (the right "
            "trigger on a gamepad) and release it. The faster the pull, the more spin your top starts with. "
            "Wait too long and it fires by itself with no spin at all, and the round is lost.";
        t[25] = "Steering";
        t[26] =
            "Tilt the device (or your gamepad, or hold W A S D or the arrow keys) to push your top around the bowl. In "
            "the options you can steer with a swipe pad or an on-screen joystick instead, and set the "
            "sensitivity.";
        t[43] = "Spin is everything";
        t[45] =
            "The ring gauge shows how much spin your top has left. A top that slows down too much has "
            "stopped. Win the round by keeping yours spinning while every opponent stops or falls out.";
        t[52] = "Special attacks";
        t[54] =
            "Every hit charges the energy bar. Tops with a special chip unleash their attack when the bar is "
            "full: fireballs, a whirlwind, darkness or a shock wave.";
        t[81] = "Experience and the market";
        t[83] = "A won round pays 50 experience points, a lost one 4.";
        t[84] = "The arcade mode pays a tenth of its score.";
        t[85] = "Spend experience in the Market on new parts, complete tops and launch cords.";
        t[88] = "Ways to play";
        t[89] = "Match: a best-of-three series in the stadium of your choice.";
        t[90] = "Career: local and regional tournaments with a bracket of opponents.";
        t[92] = "Arcade: survive wave after wave of opponents for a high score.";
        t[99] = "Have fun, and may your top spin the longest!";
        t[100] = "Thanks for playing Korvalin";
        return t;
    }();
    return texts;
}

namespace {

// A small painter for the help pictures: soft-edged discs, rings, boxes and thick lines.
struct Canvas {
    // Shared ownership: a drawing function returns this pointer, and the texture outlives the
    // Canvas that painted it.
    TexturePtr tex;
    // Row 0 gets the top colour and row h - 1 the bottom one, so with h = 128 the divisor is 127.
    // The height must be at least 2, as h = 1 would divide zero by zero.
    explicit Canvas(int w, int h, Color top, Color bottom) : tex(std::make_shared<engine::Texture>(w, h)) {
        tex->repeat = false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) tex->set(x, y, Color::lerp(top, bottom, float(y) / float(h - 1)));
    }
    // Pixels outside the texture are dropped here, so the shapes can loop over their full bounds
    // and may run past the edges without checks of their own.
    void blend(int x, int y, Color c, float a) {
        if (x < 0 || y < 0 || x >= tex->width || y >= tex->height || a <= 0) return;
        Color under = tex->get(x, y);
        // Coverage and the colour's own alpha multiply: a pixel half covered by a colour of alpha
        // 0.6 moves 0.5 * 0.6 = 0.3 of the way to that colour.
        Color out = Color::lerp(under, c, std::min(1.0f, a * c.a));
        // The picture itself stays opaque; a translucent colour only tints what lies under it.
        out.a = 1;
        tex->set(x, y, out);
    }
    // Coverage of a shape given its signed distance (negative inside), one pixel of soft edge.
    static float cover(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }
    // The loops go 2 pixels beyond the radius to take in the soft edge. Distances are measured
    // from pixel centres, hence the 0.5: for r = 9 a centre 9 away has distance 0 and coverage
    // 0.5, one 8.5 away is fully covered, and one 9.5 away is not covered at all.
    void disc(float cx, float cy, float r, Color c) {
        for (int y = int(cy - r - 2); y <= int(cy + r + 2); ++y)
            for (int x = int(cx - r - 2); x <= int(cx + r + 2); ++x)
                blend(x, y, c, cover(std::hypot(x + 0.5f - cx, y + 0.5f - cy) - r));
    }
    // r is the middle of the band, not its outer edge: r = 44 with width 14 paints from 37 to 51.
    // The angles select an arc in degrees, counted anticlockwise from the right, with fromDeg not
    // above toDeg; an arc across 0 degrees takes two calls.
    void ring(float cx, float cy, float r, float width, Color c, float fromDeg = 0, float toDeg = 360) {
        for (int y = int(cy - r - width - 2); y <= int(cy + r + width + 2); ++y)
            for (int x = int(cx - r - width - 2); x <= int(cx + r + width + 2); ++x) {
                float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
                // Texture rows count downwards here, so dy is negated to make 90 degrees point up
                // in the picture.
                float ang = std::atan2(-dy, dx) * 57.29578f;
                // atan2 returns -180 to 180; the lower half is moved to 180 to 360 to match the
                // range of the arguments.
                if (ang < 0) ang += 360;
                // The ends of an arc are cut hard, pixel by pixel; only the inner and outer edges
                // are soft.
                if (ang < fromDeg || ang > toDeg) continue;
                blend(x, y, c, cover(std::fabs(std::hypot(dx, dy) - r) - width / 2));
            }
    }
    // Takes two opposite corners, with x0 <= x1 and y0 <= y1, and round as the corner radius.
    void box(float x0, float y0, float x1, float y1, Color c, float round = 0) {
        for (int y = int(y0) - 1; y <= int(y1) + 1; ++y)
            for (int x = int(x0) - 1; x <= int(x1) + 1; ++x) {
                // qx and qy tell how far the pixel lies beyond the rectangle shrunk by round on
                // each side. Deep inside both are 0, so the distance is -round. Near a corner with
                // round = 4, qx = 3 and qy = 4 give 5 - 4 = 1, which is outside.
                float qx = std::max(std::fabs(x + 0.5f - (x0 + x1) / 2) - (x1 - x0) / 2 + round, 0.0f);
                float qy = std::max(std::fabs(y + 0.5f - (y0 + y1) / 2) - (y1 - y0) / 2 + round, 0.0f);
                blend(x, y, c, cover(std::hypot(qx, qy) - round));
            }
    }
    void line(float x0, float y0, float x1, float y1, float width, Color c) {
        // The floor on the squared length keeps the division below defined when both ends
        // coincide; the line then becomes a round dot.
        const float lx = x1 - x0, ly = y1 - y0, len2 = std::max(lx * lx + ly * ly, 1e-6f);
        for (int y = int(std::min(y0, y1) - width - 2); y <= int(std::max(y0, y1) + width + 2); ++y)
            for (int x = int(std::min(x0, x1) - width - 2); x <= int(std::max(x0, x1) + width + 2); ++x) {
                float px = x + 0.5f - x0, py = y + 0.5f - y0;
                // t is the nearest point of the segment, 0 at the start and 1 at the end. The
                // clamp makes pixels beyond an end measure from that end, which gives the line
                // round caps of half its width.
                float t = std::clamp((px * lx + py * ly) / len2, 0.0f, 1.0f);
                blend(x, y, c, cover(std::hypot(px - t * lx, py - t * ly) - width / 2));
            }
    }
    // (x, y) is the point of the arrow and (dx, dy) the way it points; any length will do except
    // zero, as the direction is divided by it.
    void arrowHead(float x, float y, float dx, float dy, float size, Color c) {
        float n = std::hypot(dx, dy);
        dx /= n, dy /= n;
        // Two strokes run back from the point, one to each side. For direction (1, 0) and size 16
        // they end at (x - 16, y + 9.6) and (x - 16, y - 9.6), each 5.6 wide.
        line(x, y, x - dx * size - dy * size * 0.6f, y - dy * size + dx * size * 0.6f, size * 0.35f, c);
        line(x, y, x - dx * size + dy * size * 0.6f, y - dy * size - dx * size * 0.6f, size * 0.35f, c);
    }
};

const Color kInk(0.93f, 0.95f, 1.0f, 1), kBlue(0.2f, 0.62f, 1.0f, 1), kOrange(1.0f, 0.55f, 0.15f, 1),
    kGreen(0.3f, 0.85f, 0.4f, 1), kRed(0.95f, 0.25f, 0.25f, 1), kGold(1.0f, 0.82f, 0.25f, 1),
    kPurple(0.6f, 0.35f, 0.95f, 1);

// A top seen from the side, its tip at (x, y).
void top(Canvas& c, float x, float y, float s, Color ring) {
    // Drawn first because its round cap reaches 2 * s above y - 10 * s, where the next box covers
    // it. The other parts stack upwards from there, each starting where the one below ends.
    c.line(x, y, x, y - 10 * s, 4 * s, Color(0.7f, 0.72f, 0.78f, 1));
    c.box(x - 16 * s, y - 22 * s, x + 16 * s, y - 10 * s, Color(0.35f, 0.37f, 0.42f, 1), 4 * s);
    c.box(x - 30 * s, y - 32 * s, x + 30 * s, y - 22 * s, ring, 3 * s);
    c.box(x - 8 * s, y - 38 * s, x + 8 * s, y - 32 * s, kGold, 2 * s);
}

TexturePtr launcherPicture() {
    Canvas c(256, 128, Color(0.1f, 0.14f, 0.24f, 1), Color(0.05f, 0.07f, 0.12f, 1));
    top(c, 70, 100, 1.2f, kBlue);
    c.box(40, 40, 100, 50, Color(0.55f, 0.58f, 0.65f, 1), 3);
    c.line(110, 45, 200, 45, 5, kOrange);
    c.arrowHead(220, 45, 1, 0, 16, kOrange);
    // The handle comes last so that it lies over the end of the cord and the back of the arrow.
    c.disc(205, 45, 9, kInk);
    return c.tex;
}

TexturePtr steeringPicture() {
    Canvas c(256, 128, Color(0.12f, 0.1f, 0.2f, 1), Color(0.06f, 0.05f, 0.1f, 1));
    // A device tilted to the right, the top rolling that way.
    c.line(40, 96, 150, 70, 14, Color(0.4f, 0.42f, 0.5f, 1));
    // A narrower dark line over the wider one leaves a border of about (14 - 8) / 2 = 3 pixels,
    // which reads as the device's frame.
    c.line(44, 94, 146, 70, 8, Color(0.16f, 0.22f, 0.34f, 1));
    c.arrowHead(160, 40, 1, 0.25f, 14, kGreen);
    c.line(80, 32, 158, 40, 4, kGreen);
    // The on-screen joystick.
    c.ring(212, 80, 28, 4, kInk);
    // The knob sits 12 right of and 8 above the ring's centre, as if pushed.
    c.disc(224, 72, 12, kBlue);
    return c.tex;
}

TexturePtr partsPicture() {
    Canvas c(256, 128, Color(0.08f, 0.16f, 0.22f, 1), Color(0.04f, 0.08f, 0.12f, 1));
    const Color colors[4] = {kRed, Color(0.55f, 0.58f, 0.65f, 1), Color(0.35f, 0.37f, 0.42f, 1), kGold};
    const float widths[4] = {70, 56, 34, 16};
    for (int i = 0; i < 4; ++i) {
        // Rows start at 22, 46, 70 and 94 and are 12 high, so equal gaps of 12 separate the parts.
        // The last one ends at 106, just above the tip drawn below.
        float y = 22 + i * 24.0f;
        c.box(128 - widths[i] / 2, y, 128 + widths[i] / 2, y + 12, colors[i], 4);
    }
    c.line(128, 112, 128, 124, 5, Color(0.7f, 0.72f, 0.78f, 1));
    return c.tex;
}

TexturePtr gaugePicture() {
    Canvas c(256, 128, Color(0.06f, 0.12f, 0.1f, 1), Color(0.03f, 0.06f, 0.05f, 1));
    // The full dim ring goes first and the arcs are painted over it. Nothing covers 0 to 40
    // degrees, so that part stays dim as the spent share of the gauge.
    c.ring(128, 64, 44, 14, Color(0.2f, 0.24f, 0.22f, 1));
    c.ring(128, 64, 44, 14, kGreen, 90, 360);
    c.ring(128, 64, 44, 14, kGold, 40, 90);
    return c.tex;
}

TexturePtr energyPicture() {
    Canvas c(256, 128, Color(0.14f, 0.08f, 0.2f, 1), Color(0.07f, 0.04f, 0.1f, 1));
    c.box(28, 54, 228, 74, Color(0.2f, 0.16f, 0.26f, 1), 10);
    // Inset by 2 pixels within the trough and 160 of its 200 pixels long, so the bar shows about
    // four fifths full.
    c.box(30, 56, 190, 72, kPurple, 8);
    // Sparks at x = 60, 88, ... 200; the odd ones sit 8 pixels higher.
    for (int i = 0; i < 6; ++i) c.disc(60.0f + i * 28, 36.0f - (i % 2) * 8, 4, kOrange);
    return c.tex;
}

TexturePtr marketPicture() {
    Canvas c(256, 128, Color(0.2f, 0.14f, 0.06f, 1), Color(0.1f, 0.07f, 0.03f, 1));
    for (int i = 0; i < 3; ++i) {
        // Centres at 80, 128 and 176 with radius 24, so neighbouring coins just touch.
        c.disc(80.0f + i * 48, 64, 24, kGold);
        c.ring(80.0f + i * 48, 64, 17, 3, Color(0.8f, 0.6f, 0.1f, 1));
    }
    return c.tex;
}

TexturePtr logoPicture() {
    Canvas c(256, 128, Color(0.1f, 0.2f, 0.4f, 1), Color(0.04f, 0.08f, 0.18f, 1));
    // Both rings are translucent and let the gradient through; the top is drawn after them and
    // hides what it overlaps.
    c.ring(128, 70, 50, 3, Color(0.4f, 0.7f, 1.0f, 0.6f));
    c.ring(128, 70, 38, 2, Color(0.4f, 0.7f, 1.0f, 0.4f));
    top(c, 128, 112, 1.5f, kOrange);
    return c.tex;
}

TexturePtr plainPicture(Color a, Color b) { return Canvas(256, 128, a, b).tex; }

}  // namespace

const std::vector<TexturePtr>& helpPictures() {
    // The order is the index the help page asks for: 1 launcher, 2 steering, 3 parts, 4 gauge, 5
    // energy, 7 market, 9 logo. The plain gradients hold 0, 6 and 8, so removing one would shift
    // the pictures after it.
    static const std::vector<TexturePtr> pictures = {
        plainPicture(Color(0.1f, 0.14f, 0.24f, 1), Color(0.05f, 0.07f, 0.12f, 1)),
        launcherPicture(),
        steeringPicture(),
        partsPicture(),
        gaugePicture(),
        energyPicture(),
        plainPicture(Color(0.14f, 0.08f, 0.2f, 1), Color(0.07f, 0.04f, 0.1f, 1)),
        marketPicture(),
        plainPicture(Color(0.2f, 0.14f, 0.06f, 1), Color(0.1f, 0.07f, 0.03f, 1)),
        logoPicture(),
    };
    return pictures;
}

const std::vector<Release>& changeLog() {
    // The window lists these in the order written, so a new release goes at the front. The fields
    // point to string literals, which live as long as the program.
    static const std::vector<Release> releases = {
        {"0.9.9", "(4.10.2018)", "* Faster loading of the stadiums\n* Launch cords in the market"},
        {"0.9.8 b3", "(27.7.2018)", "* Fixed the launcher sometimes firing twice"},
        {"0.9.8", "(14.12.2017)", "* New special attack: Hurricane Spin\n* Improved graphics when shadows are disabled"},
        {"0.9.7", "(29.5.2017)", "* Regional tournaments\n* Achievements for long winning runs"},
        {"0.9.6", "(17.2.2017)", "* On-screen joystick\n* Left-handed launcher"},
        {"0.9.5.4b", "(25.8.2015)", "* Smoother camera in small stadiums"},
        {"0.9.5.3b", "(21.8.2015)", "* Fixed the statistics after an arcade game"},
        {"0.9.5.2b", "(26.5.2015)", "* Honeycomb stadium"},
        {"0.9.5.1b", "(18.1.2015)", "* Sparks are brighter on hard hits"},
        {"0.9.5.0b", "(30.12.2013)", "* Arcade mode\n* Arcade leaderboards"},
        {"0.9.4.9b", "(3.12.2013)", "* New weight disks"},
        {"0.9.4.8b", "(13.10.2013)", "* Swipe steering"},
        {"0.9.4.7b", "(28.7.2013)", "* Local tournaments with a bracket"},
        {"0.9.4.6b", "(16.5.2013)", "* Sensitivity setting for tilt steering"},
        {"0.9.4.5b quickfix", "(21.2.2013)", "* Fixed a crash when the music was switched off"},
        {"0.9.4.5b", "(20.2.2013)", "* Music player with several tracks"},
        {"0.9.4.4b", "(3.1.2013)", "* Parts market"},
        {"0.9.4.3b", "(2.12.2012)", "* Three-round matches"},
        {"0.9.4.2b", "(7.11.2012)", "* Opponents avoid the stadium edge"},
        {"0.9.4.1b", "(19.10.2012)", "* Vibration on hits"},
        {"0.9.4.0b", "(9.10.2012)", "* Workshop with part previews"},
        {"0.9.3.9.9b", "(28.9.2012)", "* Better tilt calibration"},
        {"0.9.3.9.8b", "(11.9.2012)", "* Oval stadium"},
        {"0.9.3.9.7b", "(31.8.2012)", "* Spin gauge"},
        {"0.9.3.9.6b", "(30.8.2012)", "* Fixed tops falling through the floor"},
        {"0.9.3.9.5b", "(21.8.2012)", "* Three opponents at once"},
        {"0.9.3.9.4b", "(18.8.2012)", "* Launcher with pull strength"},
        {"0.9.3.9.3b", "(12.8.2012)", "* Sound effects"},
        {"0.9.3.9.2b", "(8.8.2012)", "* Options screen"},
        {"0.9.3.9.1b", "(7.8.2012)", "* First computer opponent"},
        {"0.9.3.9.0b", "(6.8.2012)", "* First version of public beta"},
    };
    return releases;
}

const char* plannedFeatures() {
    // One bullet per line, in the same form as a release's notes, since the window draws both with
    // the same style.
    return "* More stadiums\n* Two players on one device\n* New chips with their own special attacks\n"
           "* Weekly challenges";
}

}  // namespace game::help
